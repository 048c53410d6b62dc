// Render passes through the client: on a device with native passes the pass itself reaches the
// real device (recorded, or directly while the client does not serialise); without them the
// client's own emulation turns it into target changes. Either way the real device sees what a
// direct caller would have made it do.
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/GfxDevice/Threaded/ThreadedDeviceFixture.h"

namespace
{
struct PassCase
{
    const char* name;
    DeviceRoute route;
    bool nativePasses;
};

class ClientRenderPasses : public ThreadedDeviceFixture, public testing::WithParamInterface<PassCase>
{
protected:
    ClientRenderPasses() { saved = GetGraphicsCaps().hasNativeRenderPass; }
    ~ClientRenderPasses() override
    {
        Destroy();
        GetGraphicsCaps().hasNativeRenderPass = saved;
    }

    static RenderSurfaceBase Surface(bool color)
    {
        RenderSurfaceBase surface{};
        surface.width = 64;
        surface.height = 32;
        surface.samples = 1;
        surface.colorSurface = color ? 1 : 0;
        return surface;
    }

    // Two colour attachments and a depth attachment over two subpasses; the second reads the
    // first's output.
    std::vector<std::string> RunPass(DeviceRoute route, size_t* outRealSubPasses)
    {
        GfxDevice& device = Make(route);
        RenderPassSetup setup;
        setup.attachments.resize_initialized(3);
        setup.attachments[0].surface = &colorA;
        setup.attachments[0].loadAction = kLoadActionClear;
        setup.attachments[0].clearValue.color[1] = 0.5f;
        setup.attachments[1].surface = &colorB;
        setup.attachments[2].surface = &depth;
        setup.depthAttachment = 2;
        setup.subPasses.resize(2);
        setup.subPasses[0].colors.push_back(0);
        setup.subPasses[1].colors.push_back(1);
        setup.subPasses[1].inputs.push_back(0);
        setup.subPasses[1].depthFlag = 1;
        // The client answers the active targets from the pass it is in.
        const bool client = route != DeviceRoute::Direct;
        device.ValidateAndBeginRenderPass(setup);
        if (client)
        {
            EXPECT_EQ(device.QueryActiveColorSurface(0), &colorA);
        }
        device.ValidateAndNextSubPass();
        if (client)
        {
            EXPECT_EQ(device.QueryActiveColorSurface(0), &colorB);
        }
        device.ValidateAndEndRenderPass();
        Finish();
        *outRealSubPasses = real->GetCurrentRenderPass().subPasses.size();
        std::vector<std::string> calls = real->Calls();
        Destroy();
        return calls;
    }

    bool saved = false;
    RenderSurfaceBase colorA = Surface(true);
    RenderSurfaceBase colorB = Surface(true);
    RenderSurfaceBase depth = Surface(false);
};

TEST_P(ClientRenderPasses, RealDeviceSeesThePassAsADirectCallerWouldMakeIt)
{
    const PassCase& c = GetParam();
    GetGraphicsCaps().hasNativeRenderPass = c.nativePasses;
    size_t directSubPasses = 0;
    const std::vector<std::string> direct = RunPass(DeviceRoute::Direct, &directSubPasses);
    ASSERT_FALSE(direct.empty());
    size_t routedSubPasses = 0;
    EXPECT_EQ(RunPass(c.route, &routedSubPasses), direct);
    // With native passes the real device holds the pass itself; without, only the client did.
    EXPECT_EQ(routedSubPasses, c.nativePasses ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClientRenderPasses,
    testing::Values(PassCase{"NativeInline", DeviceRoute::ClientInline, true}, PassCase{"NativeWorker", DeviceRoute::ClientWorker, true},
        PassCase{"EmulatedInline", DeviceRoute::ClientInline, false}, PassCase{"EmulatedWorker", DeviceRoute::ClientWorker, false}),
    [](const testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });
}
