#pragma once
// A GLES device on real Mesa through the host's EAGL stand-in, presenting into a 16x8 display whose
// frames the frame sink keeps.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "Host/FrameSink/MemoryObserver.h"
#include "Host/OpenGLES/Context.h"
#include "Host/OpenGLES/Egl.h"
#include "Host/OpenGLES/ResolveProc.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesPlatform.h"
#include "Runtime/GfxDevice/opengles/GlesProcResolver.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Support/LogCapture.h"

namespace mesa_device
{
using host::framesink::HostFrameSink;
using host::framesink::MemoryObserver;

// The platform side: the master context is a host context made on adoption, and presenting shows
// the display renderbuffer the test attached to a layer.
struct HostPlatform
{
    static inline std::shared_ptr<host::gles::Context> master;
    static inline GLuint displayRenderbuffer = 0;

    static GlesPlatformHooks Hooks()
    {
        GlesPlatformHooks hooks;
        hooks.adoptMasterGLContext = [](int api) {
            master = host::gles::Context::Create(api);
            return master != nullptr && host::gles::Context::SetCurrent(master);
        };
        hooks.makeMasterContextCurrent = [] { host::gles::Context::SetCurrent(master); };
        hooks.getCurrentGLContext = []() -> GlesPlatformContext {
            std::shared_ptr<host::gles::Context> current = host::gles::Context::Current();
            return current != nullptr ? static_cast<GlesPlatformContext>(current->NativeHandle()) : kGlesNoContext;
        };
        hooks.clearCurrentGLContext = [] { host::gles::Context::SetCurrent(nullptr); };
        hooks.getSelectedRenderingAPI = [] { return 3; };
        hooks.presentMainDisplay = [](const GfxDeviceStats&) {
            GlesApi* api = GetCurrentGlesApi();
            api->glBindRenderbuffer(GL_RENDERBUFFER, displayRenderbuffer);
            master->PresentRenderbuffer();
        };
        return hooks;
    }
};

class GlesDeviceOnMesa : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(host::gles::ConfigureHostGpu(host::gles::HostGpu::Gles3));
        SetGlesProcResolver(&host::gles::ResolveProc);
        SetGlesPlatformHooks(HostPlatform::Hooks());
    }
    static void TearDownTestSuite()
    {
        SetGlesPlatformHooks({});
        SetGlesProcResolver(nullptr);
    }

    void SetUp() override
    {
        {
            orvan::test::LogCapture startUp;
            m_Device = CreateGfxDeviceGLES(11);
        }
        ASSERT_NE(m_Device, nullptr);
        GlesApi& api = m_Device->GetApi();

        // The display: a 16x8 renderbuffer taking its storage from a layer, in the platform's framebuffer.
        m_Layer = std::make_shared<host::quartzcore::GlesLayer>();
        m_Layer->SetBounds({{0, 0}, {8, 4}});
        m_Layer->SetContentsScale(2.0);
        api.glGenRenderbuffers(1, &HostPlatform::displayRenderbuffer);
        api.glBindRenderbuffer(GL_RENDERBUFFER, HostPlatform::displayRenderbuffer);
        ASSERT_TRUE(HostPlatform::master->RenderbufferStorageFromLayer(m_Layer));
        const GlesContextObject framebuffer = api.GenFramebuffer();
        api.BindFramebuffer(0, framebuffer.name, framebuffer.context);
        api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, HostPlatform::displayRenderbuffer);
        ASSERT_EQ(api.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

        RenderSurfaceGLES display{};
        display.width = display.scaledWidth = 16;
        display.height = display.scaledHeight = 8;
        display.colorSurface = 1;
        display.backBuffer = 1;
        display.renderbuffer = HostPlatform::displayRenderbuffer;
        m_Device->SetBackBufferFramebuffer(&display, nullptr, framebuffer);

        m_Observer = std::make_shared<MemoryObserver>();
        HostFrameSink().AddConsumer(m_Observer);
    }

    void TearDown() override
    {
        HostFrameSink().RemoveConsumer(m_Observer.get());
        if (m_Device != nullptr)
        {
            GlesApi& api = m_Device->GetApi();
            api.glDeleteRenderbuffers(1, &HostPlatform::displayRenderbuffer);
            m_Device->~GfxDeviceGLES();
            ORVAN_FREE(kMemGfxDevice, m_Device);
        }
        host::gles::Context::SetCurrent(nullptr);
        HostPlatform::master.reset();
    }

    // Every pixel of the last presented 16x8 frame (rows stored top first) against `expected(x, y)`.
    template <typename Expected>
    void ExpectLastFrame(Expected expected) const
    {
        const auto frames = m_Observer->Frames();
        ASSERT_FALSE(frames.empty());
        const host::framesink::StoredFrame& frame = frames.back();
        ASSERT_EQ(frame.width, 16);
        ASSERT_EQ(frame.height, 8);
        for (int32_t y = 0; y < frame.height; ++y)
        {
            for (int32_t x = 0; x < frame.width; ++x)
                ASSERT_EQ(frame.PixelAt(x, y), expected(x, y)) << "at " << x << ", " << y;
        }
    }
    void ExpectLastFrameIs(std::array<uint8_t, 4> colour) const
    {
        ExpectLastFrame([&](int32_t, int32_t) { return colour; });
    }
    // The last frame holds `inside` within the rectangle (GL pixels, rows from the bottom) and
    // `outside` everywhere else.
    void ExpectLastFrameSplitByRect(const RectInt& rect, std::array<uint8_t, 4> inside, std::array<uint8_t, 4> outside) const
    {
        ExpectLastFrame([&](int32_t x, int32_t rowFromTop) {
            const int32_t y = 7 - rowFromTop;
            const bool within = x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
            return within ? inside : outside;
        });
    }

    // 4x2 distinct texels; each covers 4x4 pixels of the display. Row 0 is the bottom row in GL.
    static constexpr std::array<std::array<uint8_t, 4>, 8> kCheckerTexels = {{
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255},
        {128, 64, 32, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255},
    }};

    // The checker as an RGBA8 texture sampled by nearest texel.
    void LoadCheckerTexture(TextureID texture)
    {
        std::vector<uint8_t> data;
        for (const auto& texel : kCheckerTexels)
            data.insert(data.end(), texel.begin(), texel.end());
        LoadPointSampledTexture(texture, kFormatRGBA8_UNorm, 4, 2, data);
    }

    // A 2D texture of one mip, sampled by nearest texel and clamped.
    void LoadPointSampledTexture(TextureID texture, GraphicsFormat format, uint32_t width, uint32_t height, const std::vector<uint8_t>& data)
    {
        TextureUploadDesc desc;
        desc.data = data.data();
        desc.dataSize = desc.sliceSize = data.size();
        desc.width = width;
        desc.height = height;
        desc.format = format;
        m_Device->LoadTexture2D(texture, desc);
        GfxSamplerDesc point;
        point.filter = 0;
        point.wrapU = point.wrapV = 1;
        m_Device->ApplySamplerSettings(texture, point);
    }

    // The last frame shows the checker texel for texel over the whole display.
    void ExpectLastFrameIsChecker() const
    {
        ExpectLastFrame([&](int32_t x, int32_t y) { return kCheckerTexels[static_cast<size_t>((7 - y) / 4 * 4 + x / 4)]; });
    }

    GfxDeviceGLES* m_Device = nullptr;
    std::shared_ptr<host::quartzcore::GlesLayer> m_Layer;
    std::shared_ptr<MemoryObserver> m_Observer;
};
}
using mesa_device::GlesDeviceOnMesa;
using mesa_device::HostPlatform;
