/*
 * Checks what managed debug calls leave in the engine log, by capturing entries and comparing
 * their message, mode, file, line and instance ID. The first two tests call the internal log
 * handler directly. The last one goes through Debug and its logger, where a type filter applies,
 * and through the log writer, whose text reaches the console without becoming an entry. The
 * logger's filter is shared state, so the test that narrows it also sets it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Managed::OrvanEngine::Debug;
using Managed::OrvanEngine::DebugLogHandler;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::LogType;
using Managed::OrvanEngine::OrvanLogWriter;
using Managed::System::String;
using zorbel::Ref;

using DebugBindingTest = BindingTest;

TEST_F(DebugBindingTest, EachLogTypeBecomesAnEntryWithItsModeFromTheBindingsFile)
{
    // Types 5, 7 and -1 are expected to get the same mode as type 1, 0x204000, so a number without
    // a mode of its own still logs.
    const struct
    {
        int32_t type;
        int32_t mode;
    } cases[] = {{0, 0x4100}, {1, 0x204000}, {2, 0x4200}, {3, 0x4400}, {4, 0x24000}, {5, 0x204000}, {7, 0x204000}, {-1, 0x204000}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        // A new capture for each case keeps Count at 1 and index 0 tied to that case.
        orvan::test::LogCapture log;
        DebugLogHandler::Internal_Log(static_cast<LogType>(c.type), String::FromUtf8("hello"), nullptr);
        ASSERT_EQ(log.Count(), 1u);
        const auto entry = log.Entries()[0];
        EXPECT_EQ(entry.message, "hello");
        EXPECT_EQ(entry.mode, c.mode);
        EXPECT_EQ(entry.file, "./Runtime/Export/Debug.bindings");
        EXPECT_EQ(entry.line, 45);
        EXPECT_EQ(entry.instanceID, 0);
    }
}

TEST_F(DebugBindingTest, TheContextGivesItsInstanceIDOnlyOnTheMainThread)
{
    Ref<GameObject> context = zorbel::New<GameObject>(String::FromUtf8("Context"));
    Track(context);
    orvan::test::LogCapture log;
    DebugLogHandler::Internal_Log(LogType::Log, nullptr, context);
    std::thread worker([&] {
        // The thread attaches to the domain before it creates a managed string or makes a managed
        // call.
        zorbel::AttachThread(zorbel::CurrentDomain());
        DebugLogHandler::Internal_Log(LogType::Log, String::FromUtf8("from a worker"), context);
    });
    worker.join();
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    // A null message is logged as an empty string. The same context object is passed both times,
    // so the 0 in the second entry comes from the calling thread alone.
    EXPECT_EQ(entries[0].message, "");
    EXPECT_EQ(entries[0].instanceID, context->GetInstanceID());
    EXPECT_EQ(entries[1].message, "from a worker");
    EXPECT_EQ(entries[1].instanceID, 0);
}

TEST_F(DebugBindingTest, DebugMessagesPassTheLoggerFilterAndTheWriterPrintsTextAsIs)
{
    orvan::test::LogCapture log;
    Debug::Log(nullptr);
    Debug::LogWarning(String::FromUtf8("careful"));
    Debug::get_logger()->set_filterLogType(LogType::Warning);
    Debug::Log(String::FromUtf8("hidden"));
    Debug::LogError(String::FromUtf8("broken"));
    // The logger comes from a static getter, so a filter left at Warning could go on hiding plain
    // messages after this test.
    Debug::get_logger()->set_filterLogType(LogType::Log);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Null", "careful", "broken"}));
    EXPECT_EQ(log.Entries()[1].mode, 0x4200);

    log.Clear();
    // The percent sequences would be altered if the text were ever used as a printf format, so
    // finding them unchanged shows it is printed as data.
    OrvanLogWriter::WriteStringToOrvanLog(String::FromUtf8("100%s done %d"));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_NE(log.ConsoleText().find("100%s done %d"), std::string::npos);
    EXPECT_FALSE(Debug::get_isDebugBuild());
}
}
