/*
 * Checks a sample sprite renderer from both ends: the bytes the writer stores for it, and what the
 * engine does with one loaded from a scene. The first test builds the expected record by hand and
 * compares it with the writer's output. The second writes a level with one renderer, loads it
 * through the scene manager and follows its node in the culling scene as its GameObject is
 * switched off and on and the scene is unloaded. Both start the sample-data engine first, since
 * they create engine objects.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/Cameras/TestRenderer.h"
#include "Tests/Runtime/PlayerLoop/SceneLoadingEnvironment.h"
#include "Tests/Tools/SampleData/SampleDataTestFolder.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleRendererFields.h"

namespace
{
// Appends raw values one after another and adds no padding, so a caller must write alignment bytes
// itself.
class RendererBytes
{
public:
    void I32(int32_t v) { Put(&v, 4); }
    void I64(int64_t v) { Put(&v, 8); }
    void F32(float v) { Put(&v, 4); }
    void U16(uint16_t v) { Put(&v, 2); }
    void U8(uint8_t v) { Put(&v, 1); }
    // A stored reference takes 12 bytes: a 32-bit number followed by a 64-bit one, which stays
    // zero here.
    void Reference(int32_t id)
    {
        I32(id);
        I64(0);
    }
    std::vector<uint8_t> bytes;

private:
    void Put(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
};

// The sample sprite's renderer fields, worked out by hand from the stored layout.
std::vector<uint8_t> HandComputedRendererBytes(int32_t material)
{
    // The sizes add up to the 128 bytes the test expects: 12 for the GameObject, 8 flags with
    // padding, 8 for mask and priority, 4 and 32 for the shorts and floats, 16 for the material
    // list, 4 for the batch info, 36 for three references and 8 for sorting.
    RendererBytes f;
    f.Reference(0); // m_GameObject: detached
    // m_Enabled, cast shadows, receive shadows, dynamic occludee, motion vectors, light probes,
    // reflection probes, then one byte of alignment.
    for (uint8_t v : {1, 0, 0, 1, 1, 0, 0, 0})
        f.U8(v);
    f.I32(1); // m_RenderingLayerMask
    f.I32(0); // m_RendererPriority
    f.U16(0xFFFF);
    f.U16(0xFFFF);
    for (float v : {1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f})
        f.F32(v);
    // The list is stored as its length and then its entries, so each further material would add 12
    // bytes.
    f.I32(1); // one material
    f.Reference(material);
    f.U16(0); // m_StaticBatchInfo
    f.U16(0);
    f.Reference(0); // m_StaticBatchRoot
    f.Reference(0); // m_ProbeAnchor
    f.Reference(0); // m_LightProbeVolumeOverride
    f.I32(0);       // m_SortingLayerID
    f.U16(0);       // m_SortingLayer
    f.U16(0);       // m_SortingOrder
    return f.bytes;
}
}

TEST(SampleRendererFields, WriterMatchesTheHandComputedBytes)
{
    orvan::sample::EnsureSampleDataEngineStarted();
    TestRenderer* renderer = CreateObject<TestRenderer>();
    ASSERT_NE(renderer, nullptr);
    // The material is 9 and not 0, so a writer that dropped the reference would show up in the
    // comparison.
    FillSampleSpriteRendererFields(*renderer, 9);
    const std::vector<uint8_t> written = WriteRendererBytes(*renderer, 0);
    // A wrong length stops the test here, with a clearer message than a mismatch of two byte
    // lists.
    ASSERT_EQ(written.size(), 128u);
    EXPECT_EQ(written, HandComputedRendererBytes(9));
    DeleteObject(renderer);
}

namespace orvan::test
{
namespace
{
// A shared-assets file holding an empty preload list.
std::vector<uint8_t> EmptyPreloadDataFile()
{
    SerializedByteWriter data;
    data.WriteLengthString("");
    data.WriteInt32(0); // m_Assets
    data.WriteInt32(0); // m_Dependencies
    data.WriteUInt8(0); // m_ExplicitDataLayout
    return UniformObjectsFile(150, data.Bytes(), 1);
}

TEST(RendererSceneLoad, ALoadedRendererJoinsTheCullingSceneWhileItsGameObjectIsActive)
{
    sample::EnsureSampleDataEngineStarted();
    std::vector<uint8_t> level;
    {
        // The session lives only in this block, so it has ended before the level is loaded. Only
        // the level's bytes are carried on.
        sample::SampleDataSession session;
        level = MakeRendererScene(session, TestRenderer::GetClassTypeStatic());
    }
    ASSERT_FALSE(level.empty());
    // Declared outside the environment's block so that it outlives it and can still be asked for
    // its node count at the end.
    CullingSceneTestScope scene;
    {
        SceneLoadingEnvironment environment({"Assets/Scenes/Renderer.scene"});
        environment.WriteDataFile("level0", level);
        environment.WriteDataFile("sharedassets0.assets", EmptyPreloadDataFile());
        SceneLoadRequest request;
        request.loadingMode = kLoadSceneFirstScene;
        RuntimeScene* loaded = GetRuntimeSceneManager().LoadScene("Assets/Scenes/Renderer.scene", "level0", "sharedassets0.assets", 0, request);
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->GetLoadState(), kSceneLoaded);

        std::vector<Object*> renderers;
        CollectLiveObjectsOfType(TestRenderer::GetClassTypeStatic(), renderers, true);
        // Exactly one: this makes the index below valid and shows that no renderer is left over
        // from writing the level.
        ASSERT_EQ(renderers.size(), 1u);
        auto* renderer = static_cast<TestRenderer*>(renderers[0]);
        ASSERT_NE(renderer->GetGameObjectPtr(), nullptr);
        EXPECT_EQ(renderer->GetMaterialCount(), 1);
        EXPECT_TRUE(renderer->IsRegistered());
        ASSERT_EQ(scene.NodeCount(), 1u);
        EXPECT_EQ(scene.Scene().GetNodes()[0].renderer, static_cast<BaseRenderer*>(renderer));
        EXPECT_EQ(scene.Scene().GetNodes()[0].GetShadowCastingMode(), 0u);

        // Registration follows the GameObject's active state: the node count goes from 1 to 0 and
        // back to 1, so switching it on again must not leave a second node.
        renderer->GetGameObject().SetActive(false);
        EXPECT_FALSE(renderer->IsRegistered());
        EXPECT_EQ(scene.NodeCount(), 0u);
        renderer->GetGameObject().SetActive(true);
        EXPECT_TRUE(renderer->IsRegistered());
        EXPECT_EQ(scene.NodeCount(), 1u);
        // Unloading the scene (another one stays loaded) takes its renderer out of the culling scene.
        ASSERT_NE(GetRuntimeSceneManager().CreateAndActivateEmptyScene(), nullptr);
        ASSERT_TRUE(GetRuntimeSceneManager().UnloadScene(*loaded));
        // Read before the objects are deleted, so the zero comes from the unload itself and not
        // from the deletion below.
        EXPECT_EQ(scene.NodeCount(), 0u);
        // Done while the environment still exists, so that no loaded object outlives the file
        // system and scene set-up it came from.
        DeleteObjectsReadFromFiles();
    }
    EXPECT_EQ(scene.NodeCount(), 0u);
}
}
}
