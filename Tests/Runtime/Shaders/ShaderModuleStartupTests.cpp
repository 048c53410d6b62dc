// The start-up order of the shader module's registries through the runtime initialisation list:
// keywords, then tags (order -1), then property names (order 0); a restart gives the same indices.
#include <gtest/gtest.h>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Profiler/ShaderKeywordTable.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
struct Indices
{
    uint32_t keyword;
    ShaderTagID tag;
    int32_t emptyName;
    int32_t propertyName;
    bool keywordTableInstalled;
};

Indices StartAndRegister()
{
    RunRuntimeInitCallbacks();
    Indices indices;
    indices.keyword = GetShaderKeywordIndex("RESTART_KEYWORD");
    indices.tag = GetShaderTagID("RestartTag");
    indices.emptyName = PropertyNameToIndex("");
    indices.propertyName = PropertyNameToIndex("_RestartProperty");
    indices.keywordTableInstalled = GetShaderKeywordTable() != nullptr;
    return indices;
}

TEST(ShaderModuleStartupTest, TheRuntimeStartRegistersEverythingAndARestartGivesTheSameIndices)
{
    int32_t firstPropertyName = -1;
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        const Indices indices = StartAndRegister();
        EXPECT_EQ(GetShaderKeywordIndex("SHADOWS_SCREEN"), 6u);
        EXPECT_EQ(GetShaderTagID("RenderType"), 14);
        EXPECT_EQ(indices.keyword, 33u);
        EXPECT_EQ(indices.tag, 28);
        EXPECT_EQ(indices.emptyName, 0);
        // Names registered at start-up (the built-in buffers) come first; a new name follows them, at
        // the same index after a restart.
        EXPECT_GT(indices.propertyName, 0);
        if (run == 0)
            firstPropertyName = indices.propertyName;
        EXPECT_EQ(indices.propertyName, firstPropertyName);
        EXPECT_TRUE(indices.keywordTableInstalled);
        RunRuntimeCleanupCallbacks();
        EXPECT_EQ(GetShaderKeywordTable(), nullptr);
        EXPECT_EQ(GetShaderKeywordCount(), 0u);
    }
}
}
