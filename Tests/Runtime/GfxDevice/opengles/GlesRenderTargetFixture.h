#pragma once
// A GLES device on the recording GL drawing to the 16x8 display, with helpers for render targets
// the test makes; every surface in `made` is disposed after the back buffer is bound again.
#include <vector>

#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceGLESFixture.h"

struct GlesRenderTargetFixture : GfxDeviceGLESFixture
{
    // Fixtures that script another driver first override this.
    void SetUp() override
    {
        ASSERT_NE(Create(11), nullptr);
        StartFrameOnDisplay();
    }

    void TearDown() override
    {
        if (device == nullptr)
            return;
        device->SetRenderTargets(device->GetFramebufferManager().GetBackBufferSet());
        for (RenderSurfaceBase*& surface : made)
            device->DisposeSurface(&surface);
    }

    // A colour surface whose storage is a renderbuffer, as display and multisampled surfaces are.
    RenderSurfaceBase* MakeRenderbuffer(GraphicsFormat format, int samples, int size)
    {
        RenderSurfaceBase* surface = device->AllocateSurfaceRecord(true);
        surface->width = surface->scaledWidth = static_cast<uint16_t>(size);
        surface->height = surface->scaledHeight = static_cast<uint16_t>(size);
        surface->depth = 1;
        surface->samples = static_cast<uint8_t>(samples);
        surface->dim = kTexDim2D;
        static_cast<RenderSurfaceGLES*>(surface)->renderbuffer = device->GetApi().CreateRenderbuffer(samples, format, size, size);
        device->CreateColorSurfaceStorage(surface, format);
        made.push_back(surface);
        return surface;
    }

    // Makes `surface` the only colour target and binds it.
    void Bind(RenderSurfaceBase* surface, int depthSlice = 0)
    {
        RenderTargetSetup setup;
        setup.color[0] = surface;
        setup.colorCount = 1;
        setup.depthSlice = depthSlice;
        device->SetRenderTargets(setup);
        device->PrepareDraw();
    }

    std::vector<RenderSurfaceBase*> made;
};
