// The motion-vector pass: which opaque objects are drawn again with their own motion (mode, last-position data,
// a moved matrix beyond 1e-5 in the frame of the context, a pass of their own, forced no motion), how the items
// are cut into ranges of at least 128, and that a camera whose pass cannot run reads no motion rather than a
// texture an earlier camera gave back to the pool.
#include "Runtime/RenderPaths/MotionVectorPass.h"

#include <gtest/gtest.h>

#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/GfxDevice/RenderNodeRecord.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/RenderPaths/RenderLoop.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"

namespace
{
// Puts the whole offset into one element of the previous matrix while the current one stays
// identity, so the two matrices differ by exactly moved. A moved of 0 gives an object that stood
// still.
RenderNode MotionNode(uint32_t mode, bool lastPositionData, uint32_t updateFrame, float moved)
{
    RenderNode node;
    node.flags = (mode << kRendererMotionVectorsShift) | (lastPositionData ? 1u << 9 : 0u);
    node.lastMatrixUpdateFrame = updateFrame;
    node.worldMatrix.SetIdentity();
    node.previousWorldMatrix.SetIdentity();
    node.previousWorldMatrix.m_Data[12] += moved;
    return node;
}

// Every case is judged in frame 7, so an updateFrame of 7 means the previous matrix is current,
// while 6 makes even an offset of 1.0 stale. Mode 0 wins over all other inputs and mode 2 redraws
// a static object. Under mode 1 any one of position data, a fresh move or an own pass is enough.
TEST(MotionVectorObjects, OnlyObjectsWhoseMotionTheCameraDoesNotExplainAreRedrawn)
{
    struct Case
    {
        const char* name;
        uint32_t mode;
        bool lastPositionData;
        uint32_t updateFrame;
        float moved;
        // Passed as a separate argument, since it is not part of the node that MotionNode builds.
        bool ownPass;
        bool redrawn;
    } cases[] = {
        {"camera motion only, even when moved", 0, true, 7, 1.0f, true, false},
        {"last-position data, unmoved", 1, true, 0, 0.0f, false, true},
        {"moved in this frame", 1, false, 7, 0.001f, false, true},
        {"moved by 5e-6: unmoved", 1, false, 7, 0.000005f, false, false},
        {"moved in another frame", 1, false, 6, 1.0f, false, false},
        {"static with a pass of its own", 1, false, 0, 0.0f, true, true},
        {"static, forced no motion", 2, false, 0, 0.0f, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MotionVectorObjectIsRedrawn(MotionNode(c.mode, c.lastPositionData, c.updateFrame, c.moved), 7, c.ownPass), c.redrawn) << c.name;
}

TEST(MotionVectorObjects, RangesTakeAtLeast128ItemsAndThereIsAlwaysOne)
{
    // The minimum applies to all ranges but the last, which takes what is left. 300 over 2 gives
    // 151 and 149, which fits 300 / 2 + 1. For 1000 over 8 the share of 126 is raised to 128, so
    // seven ranges hold 896 items and the eighth 104. No items still yield one empty range, and
    // zero workers yield one full range.
    struct Case
    {
        uint32_t count;
        int32_t workers;
        std::vector<uint32_t> sizes;
    } cases[] = {
        {300, 2, {151, 149}},
        {100, 2, {100}},
        {0, 4, {0}},
        {300, 0, {300}},
        {1000, 8, {128, 128, 128, 128, 128, 128, 128, 104}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<MotionVectorJobRange> ranges(kMemTempAlloc);
        SplitMotionVectorItems(c.count, c.workers, ranges);
        std::vector<uint32_t> sizes;
        uint32_t next = 0;
        for (const MotionVectorJobRange& range : ranges)
        {
            // Each range must start where the previous one ended, so a gap or an overlap fails
            // here even when the sizes are right.
            EXPECT_EQ(range.first, next) << c.count;
            next += range.count;
            sizes.push_back(range.count);
        }
        EXPECT_EQ(sizes, c.sizes) << c.count << " over " << c.workers;
    }
}

class MotionVectorCameraTest : public orvan::test::CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        // The shared context is global and may already exist, so the fixture creates one only when
        // there is none and remembers that it did.
        if (GetSharedPassContext() == nullptr)
        {
            CreateSharedPassContext();
            madeContext = true;
        }
        InitFastPropertyName(motionTexture, "_CameraMotionVectorsTexture");
    }
    void TearDown() override
    {
        // The test makes its own camera current, so the registry has to let go of it before the
        // base fixture is torn down.
        GetCameraRegistry().SetCurrentCamera(nullptr);
        // A context that was there before SetUp is left alone for whoever made it.
        if (madeContext)
            DestroySharedPassContext();
        CameraTest::TearDown();
    }
    int MotionTexturePosition() const { return GetSharedPassContext()->properties.FindProperty(motionTexture, kShaderPropTexture); }

    bool madeContext = false;
    FastPropertyName motionTexture;
};

// No motion-vector shader in the graphics settings: the pass cannot run.
TEST_F(MotionVectorCameraTest, ACameraWhosePassCannotRunReadsNoMotion)
{
    Camera* camera = MakeCamera("Motion");
    GetCameraRegistry().SetCurrentCamera(camera);
    RenderLoopContext context;
    camera->SetDepthTextureMode(kDepthTextureDepth | kDepthTextureMotionVectors);
    // These two checks guard the setup: without a current camera that asks for motion vectors, the
    // result below would prove nothing about the pass.
    ASSERT_EQ(GetCameraRegistry().GetCurrentCamera(), camera);
    ASSERT_EQ(camera->GetDepthTextureMode(), kDepthTextureDepth | kDepthTextureMotionVectors);
    RenderCameraMotionVectors(context);
    const int position = MotionTexturePosition();
    // A negative position means the property was not found, and it must not be used as an index in
    // the next line.
    ASSERT_GE(position, 0);
    // Black reads as zero, which a shader sampling the texture takes as no motion.
    EXPECT_EQ(GetSharedPassContext()->properties.GetTextureValue(position).textureID, GetBlackTextureID());
}
}
