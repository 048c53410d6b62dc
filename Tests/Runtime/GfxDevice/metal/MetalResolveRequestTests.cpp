/*
 * Checks which textures a render pass attaches for four-sample colour and depth surfaces, with and
 * without a request to draw single-sampled. A test makes the surfaces, sets requests through
 * SetResolveFlags, binds with SetRenderTargets and lets OpenPass start a pass; the expected parts
 * are then looked for in the encoder line the host device logged. On the older GPU families a
 * request has to be set before the surface is bound, since a bound one does not take the
 * single-sample bit. The families the device is created with also decide whether depth can resolve
 * and whether requests outlast a change of targets.
 */
#include <gtest/gtest.h>

#include "Host/Metal/Texture.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/metal/MetalRenderSurfaces.h"
#include "Tests/Runtime/GfxDevice/metal/MetalDeviceFixture.h"

namespace
{
namespace mtl = host::metal;
using orvan::test::HasPart;
// A bit in the flags for SetResolveFlags, not a sample count, although the surfaces here also have
// 4 samples.
constexpr uint32_t kSingleSample = 4;

RenderSurfaceBase MultisampledSurface(bool color, uint8_t samples)
{
    RenderSurfaceBase surface{};
    surface.colorSurface = color ? 1 : 0;
    surface.width = surface.scaledWidth = 32;
    surface.height = surface.scaledHeight = 16;
    surface.samples = samples;
    surface.dim = kTexDim2D;
    surface.depth = 1;
    return surface;
}

// Scans the enum values 1 to 199 so the tests name no particular format; 0 means none has both
// depth and stencil.
GraphicsFormat DepthStencilFormat()
{
    for (int32_t f = 1; f < 200; ++f)
        if (IsDepthFormat(static_cast<GraphicsFormat>(f)) && IsStencilFormat(static_cast<GraphicsFormat>(f)))
            return static_cast<GraphicsFormat>(f);
    return static_cast<GraphicsFormat>(0);
}

std::string TextureName(const std::shared_ptr<mtl::Texture>& texture) { return texture ? "T" + std::to_string(texture->Id()) : "none"; }

// A GPU of the given families: without family 3 it neither resolves depth nor has the advanced
// render targets, so surfaces asked to draw single-sampled do so.
class MetalResolveRequestTest : public orvan::test::MetalDeviceTest
{
protected:
    std::shared_ptr<mtl::Device> MakeHostDevice() override
    {
        mtl::DeviceProfile profile;
        profile.featureSets = families;
        return mtl::Device::Create(profile);
    }
    // The surfaces are members of the fixture, so their storage goes while the device still
    // exists; the base TearDown comes last.
    void TearDown() override
    {
        for (RenderSurfaceBase* surface : {&color, &depth, &other})
            if (device != nullptr)
                device->DestroySurfaceStorage(surface);
        orvan::test::MetalDeviceTest::TearDown();
    }
    void MakeSurfaces()
    {
        ASSERT_TRUE(device->CreateColorSurfaceStorage(&color, GetGraphicsFormatForRenderTextureFormat(0, false)));
        ASSERT_TRUE(device->CreateDepthSurfaceStorage(&depth, DepthStencilFormat()));
        ASSERT_TRUE(device->CreateColorSurfaceStorage(&other, GetGraphicsFormatForRenderTextureFormat(0, false)));
    }
    RenderTargetSetup Targets(RenderSurfaceBase* target, RenderSurfaceBase* depthTarget) const
    {
        RenderTargetSetup setup;
        setup.color[0] = target;
        setup.colorCount = 1;
        setup.depth = depthTarget;
        return setup;
    }
    // Needs storage made for the surface first, as the result of Find is dereferenced directly.
    // The reference is to the device's own record, not to a copy.
    const MetalSurfaceTextures& Own(const RenderSurfaceBase& surface) const { return *device->GetSurfaces().Find(&surface); }
    // The clear is what opens the encoder, so the log is emptied just before it. Any count other
    // than one pass gives an empty string, in which no expected part is found.
    std::string OpenPass()
    {
        host->ClearCommandLog();
        device->ClearTargets(kGfxClearColor | kGfxClearDepth, ColorRGBAf{0, 0, 0, 1}, 1.0f, 0);
        const std::vector<std::string> passes = Log("render encoder");
        return passes.size() == 1 ? passes[0] : "";
    }

    std::vector<mtl::FeatureSet> families{mtl::kFeatureSetGpuFamily1V3, mtl::kFeatureSetGpuFamily2V1};
    RenderSurfaceBase color = MultisampledSurface(true, 4);
    RenderSurfaceBase depth = MultisampledSurface(false, 4);
    RenderSurfaceBase other = MultisampledSurface(true, 4);
};

TEST_F(MetalResolveRequestTest, ASurfaceAskedForSingleSampleDrawsIntoItsSingleSampleTexturesUntilItLeavesTheTargets)
{
    ASSERT_TRUE(GetGraphicsCaps().metal.cleansResolveRequestsOnTargetChange);
    MakeSurfaces();
    // Without depth resolve no single-sample depth texture exists until one is asked for.
    EXPECT_EQ(Own(depth).depthResolve, nullptr);
    device->SetResolveFlags(&color, kSingleSample);
    device->SetResolveFlags(&depth, kSingleSample);
    EXPECT_EQ(Own(color).resolveRequests, kSingleSample);

    device->SetRenderTargets(Targets(&color, &depth));
    const std::string pass = OpenPass();
    const MetalSurfaceTextures& own = Own(depth);
    ASSERT_TRUE(own.depthResolve && own.stencilResolve);
    EXPECT_EQ(own.depthKind, 2);
    EXPECT_EQ(own.depthResolve->SampleCount(), 1u);
    EXPECT_EQ(own.depthResolve->Format(), mtl::kPixelFormatDepth32Float);
    EXPECT_EQ(own.stencilResolve->Format(), mtl::kPixelFormatStencil8);
    EXPECT_EQ(own.stencilResolve->SampleCount(), 1u);
    EXPECT_EQ(own.texture->SampleCount(), 4u) << "the multisampled texture stays";
    // In Metal's numbering load 2 clears, store 1 keeps the result and store 0 drops it. Here
    // second is the colour surface's single-sample texture, attached directly, so nothing is left
    // to resolve.
    EXPECT_TRUE(HasPart(pass, "color0 " + TextureName(Own(color).second) + " load 2 store 1")) << pass;
    EXPECT_TRUE(HasPart(pass, " depth " + TextureName(own.depthResolve) + " load 2 store 0")) << pass;
    EXPECT_TRUE(HasPart(pass, " stencil " + TextureName(own.stencilResolve) + " ")) << pass;

    // While bound the request cannot be made again: the open pass already decided.
    device->SetResolveFlags(&color, kSingleSample | 1);
    // 5 was asked for; the bit of value 4 is dropped because color is bound, and the remaining 1
    // replaces the earlier 4.
    EXPECT_EQ(Own(color).resolveRequests, 1u);
    device->SetResolveFlags(&other, kSingleSample);
    EXPECT_EQ(Own(other).resolveRequests, kSingleSample) << "a surface not bound keeps it";

    // Leaving the targets drops the requests; the surface that comes in keeps its own.
    device->SetRenderTargets(Targets(&other, nullptr));
    // color held 1 rather than 4 by now, so the whole value is cleared and not just the
    // single-sample bit.
    EXPECT_EQ(Own(color).resolveRequests, 0u);
    EXPECT_EQ(Own(depth).resolveRequests, 0u);
    EXPECT_EQ(Own(other).resolveRequests, kSingleSample);
    EXPECT_TRUE(HasPart(OpenPass(), "color0 " + TextureName(Own(other).second) + " ")) << "drawn single-sampled";
}

TEST_F(MetalResolveRequestTest, ASurfaceWithoutARequestDrawsMultisampledAndStoresNoDepth)
{
    MakeSurfaces();
    device->SetRenderTargets(Targets(&color, &depth));
    const std::string pass = OpenPass();
    EXPECT_TRUE(HasPart(pass, "color0 " + TextureName(Own(color).texture) + " ")) << pass;
    // OpenPass clears depth to 1, which reaches the encoder as 0. Store 0 means the multisampled
    // depth is not kept after the pass.
    EXPECT_TRUE(HasPart(pass, " depth " + TextureName(Own(depth).texture) + " load 2 store 0 clear 0")) << pass;
    EXPECT_FALSE(HasPart(pass, "resolve")) << pass;
    EXPECT_EQ(Own(depth).depthResolve, nullptr);
}

class MetalDepthResolveTest : public MetalResolveRequestTest
{
protected:
    // Runs before the device is made, so MakeHostDevice sees the added family.
    MetalDepthResolveTest() { families.push_back(mtl::kFeatureSetGpuFamily3V1); }
};

TEST_F(MetalDepthResolveTest, AMultisampledDepthResolvesIntoItsSingleSampleTextureUnlessAskedToDrawSingleSampled)
{
    ASSERT_TRUE(GetGraphicsCaps().metal.hasDepthResolve);
    ASSERT_FALSE(GetGraphicsCaps().metal.hasAdvancedRenderTargets);
    MakeSurfaces();
    const MetalSurfaceTextures& own = Own(depth);
    ASSERT_TRUE(own.depthResolve && own.stencilResolve);
    device->SetRenderTargets(Targets(&color, &depth));
    std::string pass = OpenPass();
    // Store 2 is Metal's multisample resolve: the samples are resolved into depthResolve and not
    // kept themselves.
    EXPECT_TRUE(HasPart(pass, " depth " + TextureName(own.texture) + " load 2 store 2 clear 0 resolve " + TextureName(own.depthResolve))) << pass;
    // For a depth surface second is the multisampled stencil. OpenPass does not ask for a stencil
    // clear, hence load 1, which keeps the earlier contents.
    EXPECT_TRUE(HasPart(pass, " stencil " + TextureName(own.second) + " load 1 store 0")) << pass;

    // Requests survive target changes here; under one the single-sample textures are drawn into
    // and the stencil starts cleared.
    device->SetRenderTargets(Targets(&other, nullptr));
    device->SetResolveFlags(&depth, kSingleSample);
    device->SetRenderTargets(Targets(&color, &depth));
    pass = OpenPass();
    // With stencil following straight after the clear value, the part also proves that no resolve
    // target is attached to depth.
    EXPECT_TRUE(HasPart(pass, " depth " + TextureName(own.depthResolve) + " load 2 store 0 clear 0 stencil")) << pass;
    EXPECT_TRUE(HasPart(pass, " stencil " + TextureName(own.stencilResolve) + " load 2 store 0")) << pass;
}
}
