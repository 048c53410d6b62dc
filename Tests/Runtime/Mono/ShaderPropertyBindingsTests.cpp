/*
 * Checks that Shader_PropertyToID gives -1 for a null name, and for real text an ID from the
 * installed FakeShaderPropertyNames, which then holds that name.
 */
#include "Runtime/Mono/ShaderPropertyBindings.h"

#include <gtest/gtest.h>

#include "Runtime/Scripting/ScriptingValues.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Support/FakeShaderPropertyNames.h"

namespace
{
TEST(ShaderPropertyBindings, ANullNameIsMinusOneAndTextIsNamedByTheShaderModule)
{
    ScopedMonoManager manager;
    FakeShaderPropertyNames names;
    EXPECT_EQ(Shader_PropertyToID(nullptr), -1);
    EXPECT_EQ(Shader_PropertyToID(NewManagedString("_Glow")), 100);
    EXPECT_EQ(names.ids.count("_Glow"), 1u);
}
}
