/*
 * Looks up the Metal plugin table by both of its identifiers and compares what its entries return
 * with the running device's own state. The pass entries are checked while an encoder is open and
 * again after the table itself has ended it. Display surfaces made by hand then show which texture
 * each lookup returns and that a drawable is acquired only once.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Host/Metal/Texture.h"
#include "Runtime/GfxDevice/metal/MetalDisplaySurface.h"
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"
#include "Runtime/Profiler/PluginInterfaceRegistry.h"
#include "Tests/Runtime/GfxDevice/metal/MetalDeviceFixture.h"

namespace
{
// The acquire callback captures nothing, so its counter and the drawable it hands out live at file
// scope.
int gAcquired = 0;
std::shared_ptr<host::metal::Texture> gDrawable;

using MetalPluginInterfaceTest = orvan::test::MetalDeviceTest;

// Both identifiers find the one table; its entries answer with the running device's objects.
TEST_F(MetalPluginInterfaceTest, PluginsFindTheDeviceItsCommandBufferAndEncoderAndTheTexturesOfBuffers)
{
    IOrvanInterfaces* interfaces = GetPluginInterfaces();
    ASSERT_NE(interfaces, nullptr);
    auto* table = reinterpret_cast<MetalPluginInterface*>(
        interfaces->InterfaceLookupByHalves(kMetalPluginInterfaceGuids[0][0], kMetalPluginInterfaceGuids[0][1]));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(reinterpret_cast<MetalPluginInterface*>(
                  interfaces->InterfaceLookupByHalves(kMetalPluginInterfaceGuids[1][0], kMetalPluginInterfaceGuids[1][1])),
              table);
    EXPECT_NE(table->PluginMetalBundle(), nullptr);
    EXPECT_EQ(table->PluginMetalDevice(), host.get());
    // The clear has to come first: the checks below dereference the device's render encoder, which
    // must be open by then.
    device->ClearTargets(1, ColorRGBAf{0, 0, 0, 1}, 1.0f, 0);
    EXPECT_EQ(table->PluginCurrentCommandBuffer(), device->GetCommandState().renderCommandBuffer.get());
    EXPECT_EQ(table->PluginCurrentCommandEncoder(), device->GetCommandState().renderEncoder.get());
    const host::metal::RenderPassDescriptor* pass = table->PluginCurrentRenderPassDescriptor();
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->colorAttachments[0].texture, device->GetCommandState().renderEncoder->Pass().colorAttachments[0].texture);
    table->PluginEndCurrentCommandEncoder();
    EXPECT_FALSE(device->GetCommandState().renderEncoder);
    EXPECT_EQ(table->PluginCurrentCommandEncoder(), nullptr);
    EXPECT_EQ(table->PluginCurrentRenderPassDescriptor(), nullptr);

    // A display's colour surface waiting for its drawable acquires it once, at the first texture asked for.
    MetalDisplaySurface* color = NewMetalDisplaySurface();
    color->colorSurface = 1;
    gDrawable = host->NewTexture(host::metal::TextureDescriptor::Texture2D(host::metal::kPixelFormatBGRA8Unorm, 4, 4));
    gAcquired = 0;
    color->acquireDrawable = [](void*) {
        ++gAcquired;
        return gDrawable;
    };
    color->provider = color;
    // The surface lookup gives back the same pointer. The next call is the first to need a texture
    // and runs the callback; the resolve lookup after it must not run it again.
    EXPECT_EQ(table->PluginRenderSurfaceOfBuffer(color), color);
    EXPECT_EQ(table->PluginTextureFromRenderBuffer(color), gDrawable.get());
    EXPECT_EQ(table->PluginResolvedTextureFromRenderBuffer(color), nullptr);
    EXPECT_EQ(gAcquired, 1);
    EXPECT_EQ(table->PluginStencilTextureFromRenderBuffer(color), nullptr);
    MetalDisplaySurface* depth = NewMetalDisplaySurface();
    depth->colorSurface = 0;
    // Even with a resolve texture in place, the lookup returns null for a surface that is not a
    // colour surface.
    depth->resolveTexture = host->NewTexture(host::metal::TextureDescriptor::Texture2D(host::metal::kPixelFormatStencil8, 4, 4));
    EXPECT_EQ(table->PluginResolvedTextureFromRenderBuffer(depth), nullptr);
    DeleteMetalDisplaySurface(color);
    DeleteMetalDisplaySurface(depth);
    // This global outlives the test, so its reference to the texture is dropped here.
    gDrawable.reset();
}
}
