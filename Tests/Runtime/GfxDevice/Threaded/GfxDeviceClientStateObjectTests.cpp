// Render-state objects and compute programs through the client: one record per description, made
// once on the real device, and the real object (never the client's record or cell) used.
#include <string>
#include <vector>

#include "Tests/Runtime/GfxDevice/Threaded/ThreadedDeviceFixture.h"

namespace
{
// Checks how the client hands out state objects and compute program handles. Equal descriptions
// must return the same pointer at once, while the real device's log, read after Finish, shows how
// many objects were made and what was applied. The tests run inline and with a worker, so a handle
// may be used before the real object exists.
class ClientStateObjects : public ThreadedDeviceFixture, public testing::WithParamInterface<DeviceRoute>
{
};

TEST_P(ClientStateObjects, EachDescriptionIsMadeOnceAndTheRealObjectIsApplied)
{
    GfxDevice& device = Make(GetParam());
    GfxBlendState blend;
    GfxBlendState otherBlend;
    otherBlend.renderTarget[0].srcBlend = 3;  // first word differs
    GfxBlendState lastWordBlend;
    lastWordBlend.separateMRTBlend = 1;  // only the last word differs
    GfxDepthState depth;
    GfxDepthState otherDepth;
    otherDepth.depthWrite = 0;
    GfxStencilState stencil;
    GfxStencilState otherStencil;
    otherStencil.stencilEnable = 1;
    GfxRasterState raster;
    GfxRasterState otherRaster;
    otherRaster.depthBias = 4;

    DeviceBlendState* b1 = device.MakeBlendStateObject(blend);
    EXPECT_EQ(device.MakeBlendStateObject(blend), b1);
    DeviceBlendState* b2 = device.MakeBlendStateObject(otherBlend);
    // A description that differs in its last word alone must still get its own record, so a lookup
    // that compared only the front of the description would fail here.
    DeviceBlendState* b3 = device.MakeBlendStateObject(lastWordBlend);
    EXPECT_NE(b2, b1);
    EXPECT_NE(b3, b1);
    EXPECT_NE(b3, b2);
    EXPECT_EQ(device.MakeBlendStateObject(lastWordBlend), b3);
    // The handle reads back as its description.
    EXPECT_EQ(b2->sourceState.renderTarget[0].srcBlend, 3);

    DeviceDepthState* d1 = device.MakeDepthStateObject(depth);
    EXPECT_EQ(device.MakeDepthStateObject(depth), d1);
    // The returned handle is not kept, but the creation counts as the second depth state below.
    EXPECT_NE(device.MakeDepthStateObject(otherDepth), d1);
    DeviceStencilState* s1 = device.MakeStencilStateObject(stencil);
    EXPECT_EQ(device.MakeStencilStateObject(stencil), s1);
    EXPECT_NE(device.MakeStencilStateObject(otherStencil), s1);
    DeviceRasterState* r1 = device.MakeRasterStateObject(raster);
    EXPECT_EQ(device.MakeRasterStateObject(raster), r1);
    EXPECT_NE(device.MakeRasterStateObject(otherRaster), r1);

    device.ApplyBlendState(b3);
    device.ApplyDepthState(d1);
    device.ApplyStencilState(s1, 7);
    device.ApplyRasterState(r1);
    // Null is a request of its own and must arrive as null, not be dropped.
    device.ApplyBlendState(nullptr);
    Finish();

    // Five blend requests for three descriptions give three objects.
    EXPECT_EQ(real->CountOf("MakeBlendStateObject"), 3u);
    EXPECT_EQ(real->CountOf("MakeDepthStateObject"), 2u);
    EXPECT_EQ(real->CountOf("MakeStencilStateObject"), 2u);
    EXPECT_EQ(real->CountOf("MakeRasterStateObject"), 2u);
    std::vector<std::string> applied;
    // Creation calls and the drain are left out; rfind with position 0 matches at the start of the
    // text only.
    for (const std::string& call : real->Calls())
        if (call.rfind("Apply", 0) == 0)
            applied.push_back(call);
    EXPECT_EQ(applied, (std::vector<std::string>{"ApplyBlendState(real)", "ApplyDepthState(real)", "ApplyStencilState(real,7)", "ApplyRasterState(real)",
                           "ApplyBlendState(null)"}));
}

TEST_P(ClientStateObjects, TheRealObjectIsAppliedWhileTheClientHoldsTheDevice)
{
    GfxDevice& device = Make(GetParam());
    GfxRasterState raster;
    raster.cullMode = 1;
    DeviceRasterState* state = device.MakeRasterStateObject(raster);
    // The state was requested before the client took the device, so the apply inside this pair
    // must still find the finished real object behind the record.
    client->TakeDeviceOwnership();
    device.ApplyRasterState(state);
    client->HandBackDeviceOwnership();
    Finish();
    EXPECT_EQ(real->CountOf("ApplyRasterState(real)"), 1u);
}

TEST_P(ClientStateObjects, EmptyComputeProgramHandlesReachNothing)
{
    GfxDevice& device = Make(GetParam());
    ComputeProgram* none = nullptr;
    // Both forms of nothing are tried: a pointer to a null handle here and a null pointer below.
    device.RunComputeKernel(&none, 1, 1, 1);
    device.RunComputeKernelIndirect(nullptr, 2, 3);
    device.PrepareComputeProgram(nullptr);
    device.DisposeComputeProgram(&none);
    device.DisposeComputeProgram(nullptr);
    Finish();
    // The one entry left is the drain made by Finish.
    EXPECT_EQ(real->Calls(), std::vector<std::string>{"DrainGpuWork()"});
}

INSTANTIATE_TEST_SUITE_P(Routes, ClientStateObjects, testing::Values(DeviceRoute::ClientInline, DeviceRoute::ClientWorker));
}
