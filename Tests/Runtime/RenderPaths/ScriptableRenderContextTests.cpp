// Constructing a scriptable render context: the blit-with-depth material is made once from its
// shader, and a build without the shader is told so at every construction.
#include <gtest/gtest.h>

#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/ScriptableRenderContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace
{
// The blit material is static and outlives any one context, so the fixture forgets it before each
// test and deletes it after. A script mapper of its own, empty at first, decides whether the
// shader can be found by name.
class ScriptableRenderContextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ScriptableRenderContext::ForgetBlitWithDepthMaterial();
        m_PreviousMapper = GetGlobalManager(kScriptMapperIndex);
        m_Mapper = CreateObject<ScriptMapper>();
        SetGlobalManager(kScriptMapperIndex, m_Mapper);
    }
    void TearDown() override
    {
        // Deleting comes first and forgetting second: once forgotten the material could no longer
        // be reached, and without forgetting the static pointer would name a deleted object.
        if (Material* material = ScriptableRenderContext::GetBlitWithDepthMaterial())
            DeleteObject(material);
        ScriptableRenderContext::ForgetBlitWithDepthMaterial();
        SetGlobalManager(kScriptMapperIndex, m_PreviousMapper);
        DeleteObject(m_Mapper);
    }

    orvan::test::MaterialShaderScope m_Shaders;
    GameManager* m_PreviousMapper = nullptr;
    ScriptMapper* m_Mapper = nullptr;
};

TEST_F(ScriptableRenderContextTest, WithoutTheShaderEveryConstructionPostsTheError)
{
    orvan::test::LogCapture log;
    // The second round shows that the failure is not remembered: the error is posted again instead
    // of once per process.
    for (int i = 0; i < 2; ++i)
    {
        ScriptableRenderContext context;
        context.Construct();
        EXPECT_NE(context.GetCommandBuffer(), nullptr);
        // The record list has room for 128 and the linear buffer its first page.
        EXPECT_TRUE(context.GetRecords().empty());
        EXPECT_GE(context.GetRecords().capacity(), ScriptableRenderContext::kReservedRecords);
        EXPECT_NE(context.GetBuffer().page, nullptr);
        context.Destroy();
        EXPECT_EQ(context.GetCommandBuffer(), nullptr);
        EXPECT_EQ(context.GetBuffer().page, nullptr);
        // A capacity of 0, not just an empty list, shows that Destroy gives back the reserved
        // storage.
        EXPECT_EQ(context.GetRecords().capacity(), 0u);
    }
    EXPECT_EQ(log.Messages(), (std::vector<std::string>(2, "Unable to use Blit. Shader is not yet initialized!")));
    EXPECT_EQ(ScriptableRenderContext::GetBlitWithDepthMaterial(), nullptr);
}

TEST_F(ScriptableRenderContextTest, TheMaterialIsMadeOnceFromTheShaderAndHidden)
{
    Shader* shader = m_Shaders.Load(orvan::test::MaterialTestShaderBytes("Hidden/BlitCopyWithDepth", false));
    m_Mapper->AddShader(shader->GetInstanceID(), core::string("Hidden/BlitCopyWithDepth"));
    // The constructor finds the shader by name, so the index is rebuilt after the shader is added
    // and before the first Construct.
    m_Mapper->RebuildNameIndex();
    orvan::test::LogCapture log;
    ScriptableRenderContext first;
    first.Construct();
    Material* material = ScriptableRenderContext::GetBlitWithDepthMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetShader(), shader);
    EXPECT_EQ(material->GetHideFlags(), 0x3Du);
    ScriptableRenderContext second;
    second.Construct();
    // The second context finds the material already made and keeps the same pointer. Neither
    // Destroy below deletes it; TearDown does.
    EXPECT_EQ(ScriptableRenderContext::GetBlitWithDepthMaterial(), material);
    second.Destroy();
    first.Destroy();
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(ScriptableRenderContextTest, DestroyDropsTheHeldReferencesAndOnlyTheLastOneFreesItsBuffer)
{
    orvan::test::LogCapture log;
    ScriptableRenderContext context;
    context.Construct();
    // One buffer is shared with a camera that still runs it; the other only the context holds now.
    RenderingCommandBuffer* shared = RenderingCommandBuffer::Create(kMemRenderer);
    RenderingCommandBuffer* onlyHeld = RenderingCommandBuffer::Create(kMemTempAlloc);
    // A new buffer starts with one reference and holding adds another, so both stand at 2 here.
    // Releasing the creator's reference on onlyHeld brings it to 1, and the context is then its
    // last owner.
    context.HoldReference(*shared);
    context.HoldReference(*onlyHeld);
    onlyHeld->Release();
    EXPECT_EQ(shared->GetRefCount(), 2);
    EXPECT_EQ(onlyHeld->GetRefCount(), 1);
    // Counting starts just before Destroy, so frees made while setting up are left out. The check
    // is for at least one, since other memory with the same label may be freed too.
    orvan::test::AllocationCounter counter;
    context.Destroy();
    EXPECT_TRUE(context.GetHeldReferences().empty());
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_GE(counter.Frees(kMemTempAlloc), 1) << "the last reference freed its buffer with the buffer's own label";
    // This gives up the test's own reference, the last one left on the shared buffer.
    shared->Release();
    EXPECT_EQ(log.Count(), 1u) << "only the missing shader was told";
}
} // namespace
