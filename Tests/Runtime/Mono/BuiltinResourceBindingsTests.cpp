/*
 * Checks how a lookup of a built-in resource by type and path ends: an empty or null path raises a
 * managed exception, which a helper turns into comparable text, while an unknown name quietly
 * returns null.
 */
#include "Runtime/Mono/BuiltinResourceBindings.h"

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Scripting/FatalExceptionFlag.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/TestScripts.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace
{
// Runs the lookup and gives the exception as class name and message, for example
// "ArgumentException: Invalid path", or "nothing" when the call returns normally. Other C++
// exceptions pass through.
std::string RaisedMessage(ScriptingObjectRef type, ScriptingStringPtr path)
{
    try
    {
        Resources_GetBuiltinResource(type, path);
    }
    catch (const zorbel::ManagedException& e)
    {
        auto* exception = static_cast<Managed::System::Exception*>(e.Get());
        return std::string(zorbel::ClassName(zorbel::ObjectClass(exception))) + ": " + exception->_message->ToUtf8();
    }
    return "nothing";
}

TEST(BuiltinResourceBindings, AnEmptyPathIsRefusedAndAnUnknownNameGivesNull)
{
    ScopedMonoManager manager;
    FatalExceptionFlagOverride notFatal{false};
    ScriptingObjectRef objectType = GetSystemTypeObject(&Managed::OrvanEngine::Object::StaticClass());
    EXPECT_EQ(RaisedMessage(objectType, NewManagedString("")), "ArgumentException: Invalid path");
    EXPECT_EQ(RaisedMessage(objectType, nullptr), "ArgumentException: Invalid path");
    // Before the engine's graphics start the table is empty: nothing is found and nothing logged.
    orvan::test::LogCapture log;
    EXPECT_EQ(Resources_GetBuiltinResource(objectType, NewManagedString("Cube.fbx")), nullptr);
    EXPECT_EQ(log.Count(), 0u);
}
}
