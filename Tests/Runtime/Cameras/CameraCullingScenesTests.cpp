/*
 * Checks the registry that keeps one list of renderers per camera ID. GetOrCreate makes or finds a
 * camera's list, Clear empties it from a position on while keeping it registered, and Remove
 * deletes list and renderers together. Each test renderer adds to a counter when deleted, so the
 * tests can follow ownership through these calls.
 */
#include "Runtime/Cameras/CameraCullingScenes.h"

#include <gtest/gtest.h>

#include "Tests/Support/LogCapture.h"

namespace
{
// Counts deletions, so a test sees which renderers a scene let go.
struct CountedRenderer final : IntermediateRenderer
{
    // The counter is written in the destructor and must outlive the renderer; the tests declare it
    // before the registry, which is therefore destroyed first.
    explicit CountedRenderer(int* deletions) : m_Deletions(deletions) {}
    ~CountedRenderer() override { ++*m_Deletions; }
    int* m_Deletions;
};

void AddRenderers(IntermediateRendererList& scene, int count, int* deletions)
{
    // A list that accepts a renderer owns it from then on, so nothing here deletes them.
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(scene.Add(new CountedRenderer(deletions), kNoSceneHandle));
}

TEST(CameraCullingScenes, DrawsForOneCameraShareItsSceneUntilTheCameraIsDestroyed)
{
    int deletions = 0;
    CameraCullingScenes scenes(kMemRenderer);
    IntermediateRendererList* first = scenes.GetOrCreate(7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSize(), 0u);
    EXPECT_FALSE(first->IsCulled());
    AddRenderers(*first, 3, &deletions);
    EXPECT_EQ(scenes.GetOrCreate(7), first);
    EXPECT_NE(scenes.GetOrCreate(8), first);
    EXPECT_EQ(scenes.GetSceneCount(), 2u);

    // Clearing from a position deletes the renderers from there on.
    scenes.Clear(7, 1);
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(first->GetSize(), 1u);

    // After the camera rendered the scene is empty but still registered.
    scenes.Clear(7, 0);
    EXPECT_EQ(deletions, 3);
    EXPECT_EQ(scenes.Find(7), first);

    // Cameras without a scene: nothing to clear or remove.
    scenes.Clear(99, 0);
    scenes.Remove(99);
    EXPECT_EQ(scenes.GetSceneCount(), 2u);

    AddRenderers(*first, 2, &deletions);
    // Three renderers are already gone; removing the scene deletes the two just added, which makes
    // 5.
    scenes.Remove(7);
    EXPECT_EQ(deletions, 5);
    EXPECT_EQ(scenes.Find(7), nullptr);
    EXPECT_EQ(scenes.GetSceneCount(), 1u);
}

TEST(CameraCullingScenes, ClearAllEmptiesEveryScene_DestructionDeletesWhatIsLeft)
{
    int deletions = 0;
    {
        CameraCullingScenes scenes(kMemRenderer);
        for (int32_t camera : {-4, 1, 1000})
            AddRenderers(*scenes.GetOrCreate(camera), 2, &deletions);
        scenes.ClearAll();
        EXPECT_EQ(deletions, 6);
        EXPECT_EQ(scenes.GetSceneCount(), 3u);
        for (int32_t camera : {-4, 1, 1000})
        {
            ASSERT_NE(scenes.Find(camera), nullptr);
            EXPECT_EQ(scenes.Find(camera)->GetSize(), 0u);
        }
        // This renderer is still in its scene when the block ends, so the registry's destructor
        // brings the count from 6 to 7.
        AddRenderers(*scenes.GetOrCreate(1), 1, &deletions);
    }
    EXPECT_EQ(deletions, 7);
}

TEST(CameraCullingScenes, CulledSceneRefusesDrawsUntilTheCameraIsCleared)
{
    int deletions = 0;
    CameraCullingScenes scenes(kMemRenderer);
    IntermediateRendererList& scene = *scenes.GetOrCreate(3);
    AddRenderers(scene, 2, &deletions);
    scene.SetCulled(true);

    CountedRenderer* late = new CountedRenderer(&deletions);
    {
        orvan::test::LogCapture log;
        EXPECT_FALSE(scene.Add(late, kNoSceneHandle));
        ASSERT_EQ(log.FirstLines().size(), 1u);
        EXPECT_EQ(log.FirstLines()[0], "Unable to add Renderer to the Scene after Culling.");
    }
    // A refused renderer stays with the caller, who has to delete it.
    delete late;
    // A partial clear keeps the frame's culling state; from 0 the next frame may draw again.
    scenes.Clear(3, 1);
    EXPECT_TRUE(scene.IsCulled());
    scenes.Clear(3, 0);
    EXPECT_FALSE(scene.IsCulled());
    AddRenderers(scene, 1, &deletions);
    EXPECT_EQ(scene.GetSize(), 1u);
}

TEST(CameraCullingScenes, MapGrowsAfterTwoThirdsOfItsBuckets)
{
    int deletions = 0;
    CameraCullingScenes scenes(kMemRenderer);
    EXPECT_EQ(scenes.GetBucketCount(), 0u);
    // Two thirds of 64 buckets is 42.67, so 42 scenes still fit and the 43rd, camera 42, doubles
    // the table. Before the first scene there are no buckets.
    for (int32_t camera = 0; camera < 42; ++camera)
        scenes.GetOrCreate(camera);
    EXPECT_EQ(scenes.GetBucketCount(), 64u);
    IntermediateRendererList* kept = scenes.Find(17);
    AddRenderers(*kept, 1, &deletions);
    scenes.GetOrCreate(42);
    EXPECT_EQ(scenes.GetBucketCount(), 128u);
    // Scenes keep their place across the rebuild.
    EXPECT_EQ(scenes.Find(17), kept);
    EXPECT_EQ(kept->GetSize(), 1u);
    for (int32_t camera = 0; camera <= 42; ++camera)
        EXPECT_NE(scenes.Find(camera), nullptr) << camera;
}

TEST(CameraCullingScenes, EachRegistryTakesAnIndexAndHandsItBack)
{
    auto* first = new CameraCullingScenes(kMemRenderer);
    auto* second = new CameraCullingScenes(kMemRenderer);
    EXPECT_NE(first->GetIndex(), second->GetIndex());
    const uint32_t firstIndex = first->GetIndex();
    // The registry deleted first frees its index while the second still holds its own, so the
    // third can only match by taking the freed one.
    delete first;
    CameraCullingScenes third(kMemRenderer);
    EXPECT_EQ(third.GetIndex(), firstIndex);
    delete second;
}
}
