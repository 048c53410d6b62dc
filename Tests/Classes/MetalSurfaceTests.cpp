// A screen's Metal surface against the host's recording Metal device: which textures and engine
// surfaces each configuration makes, the per-frame drawable steps, and presented drawables
// reaching the frame sink.
#include "Classes/CVTextureCache.h"
#include "Classes/DeviceSettings.h"
#include "Classes/DisplayManager.h"
#include "Classes/MetalHelper.h"
#include "Classes/ShellRendering.h"
#include "Host/CoreVideo/PixelBuffer.h"
#include "Classes/OrvanView.h"
#include "Host/Darwin/Frameworks.h"
#include "Host/Foundation/Assertions.h"
#include "Host/FrameSink/MemoryObserver.h"
#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/MetalFramework.h"
#include "Host/Metal/MetalLayer.h"
#include "Host/Metal/Texture.h"
#include "Platform/iOS/BridgeQueries.h"
#include "Tests/Classes/FixedDeviceFacts.h"
#include "Tests/Classes/ShellTestFixture.h"
#include "Tests/Support/IOSBridge/RecordingSurfaceServices.h"

namespace orvan::test
{
namespace
{
using namespace host::uikit;
using host::metal::Texture;
using Calls = std::vector<std::string>;

// Supplies the MetalLayer that the fixture's Layer() relies on when it casts without a check.
class MetalView : public View
{
public:
    using View::View;

protected:
    std::shared_ptr<host::quartzcore::Layer> MakeLayer() const override
    {
        return std::make_shared<host::metal::MetalLayer>();
    }
};

// Whether the main screen has the wide P3 gamut.
std::shared_ptr<FixedDeviceFacts> GamutFacts(bool p3)
{
    // Only the second argument follows the gamut: 1 for a P3 screen, 0 otherwise.
    return std::make_shared<FixedDeviceFacts>(2, p3 ? 1 : 0);
}

// Each test starts with a Metal main display that has a window and view but no surface yet; the
// test calls recreateSurface with the configuration it needs.
class MetalSurfaceTest : public ShellTest
{
protected:
    void SetUp() override
    {
        host::metal::DeviceProfile metalProfile;
        metalProfile.name = "Test GPU";
        // The list stops at 4, so a request for 8 samples has to fall back.
        metalProfile.textureSampleCounts = {1, 2, 4};
        // Metal is switched on before the default device is asked for, since that device is the
        // one described by this profile.
        host::metal::EnableMetal(true, metalProfile);
        device = host::metal::SystemDefaultDevice();
        ShellResetRenderingSelection();
        SetDeviceFactsSource(GamutFacts(false));
        FakeBridge().renderingAPIs = {apiMetal, apiOpenGLES3};
        controller = std::make_shared<OrvanAppController>();
        app = std::make_unique<Application>(controller, loop, notifications, profile);
        controller->selectRenderingAPI();
        // The tests read the Metal record of the display, so there is no point in going on if
        // another API was chosen.
        ASSERT_EQ(ShellSelectedRenderingAPI(), apiMetal);
        MetalInitRendering();
        DisplayManager::Initialize();
        view = std::make_shared<MetalView>(Rect{{0, 0}, {32, 24}});
        // 32 by 24 points at scale 2 give the 64 by 48 pixels that the tests expect as the display
        // size.
        view->SetContentScaleFactor(2.0);
        window = std::make_shared<Window>(Rect{{0, 0}, {32, 24}});
        window->AddSubview(view);
        Main().createWithWindowAndView(window, view);
        // From here on, every frame the host presents is also kept in frames, where tests can read
        // its pixels.
        host::framesink::HostFrameSink().AddConsumer(frames);
    }

    void TearDown() override
    {
        host::framesink::HostFrameSink().RemoveConsumer(frames.get());
        // Submitted work must finish before the display manager drops the surfaces it may still
        // use.
        device->WaitUntilIdle();
        DisplayManager::Shutdown();
        ShellResetRenderingSelection();
        SetDeviceFactsSource(nullptr);
        host::metal::EnableMetal(false);
        // Anything still recorded fails the test, so a test that provokes a report on purpose has
        // to clear it before it ends. The clearing below keeps a failure here from spreading into
        // the next test.
        EXPECT_TRUE(Reports().empty());
        host::foundation::ClearRecordedProgrammingErrors();
        EXPECT_TRUE(device->ValidationErrors().empty());
    }

    // The reference is valid only until the display manager shuts down. Tests that restart the
    // manager call this again instead of keeping the old reference.
    static DisplayConnection& Main() { return *DisplayManager::Instance().mainDisplay(); }
    static OrvanDisplaySurfaceMTL& Surface() { return *Main().surfaceMTL(); }
    const host::metal::MetalLayer& Layer() const
    {
        return static_cast<const host::metal::MetalLayer&>(view->Layer());
    }

    // A width and height of -1 ask for the display's own size, so Params(1) gives a 64 by 48
    // surface with one sample.
    static RenderingSurfaceParams Params(int samples, int width = -1, int height = -1)
    {
        RenderingSurfaceParams params;
        params.requestedSampleCount = samples;
        params.requestedWidth = width;
        params.requestedHeight = height;
        return params;
    }

    static std::vector<std::string> Reports()
    {
        std::vector<std::string> reports;
        for (const auto& report : host::foundation::RecordedProgrammingErrors())
            reports.push_back(report.description);
        return reports;
    }

    // Writes one BGRA colour over a whole texture.
    static void Fill(Texture& texture, uint8_t b, uint8_t g, uint8_t r)
    {
        // The width is widened to size_t first, so the product is not computed in 32 bits. A 64 by
        // 48 texture takes 12288 bytes, in rows of 256.
        std::vector<uint8_t> bytes(size_t{texture.Width()} * texture.Height() * 4);
        for (size_t i = 0; i < bytes.size(); i += 4)
            bytes[i] = b, bytes[i + 1] = g, bytes[i + 2] = r, bytes[i + 3] = 255;
        // A failed ASSERT returns from this helper only; the test that called it goes on, with the
        // failure recorded.
        ASSERT_TRUE(texture.ReplaceRegion(0, 0, texture.Width(), texture.Height(), bytes.data(), size_t{texture.Width()} * 4));
    }

    // Held here so that TearDown can still ask for validation errors after Metal has been switched
    // off.
    std::shared_ptr<host::metal::Device> device;
    RecordingSurfaceServices services;
    std::shared_ptr<OrvanAppController> controller;
    std::unique_ptr<Application> app;
    std::shared_ptr<View> view;
    std::shared_ptr<Window> window;
    std::shared_ptr<host::framesink::MemoryObserver> frames = std::make_shared<host::framesink::MemoryObserver>();
};

TEST_F(MetalSurfaceTest, EachConfigurationMakesTheTexturesAndEngineSurfacesItNeeds)
{
    struct Row
    {
        const char* name;
        RenderingSurfaceParams params;
        // An empty string is different from null: the target exists but carries no label.
        const char* targetLabel;         // null: no target texture
        uint32_t targetWidth;
        uint32_t colorSamples;           // of the multisampled colour texture; 0: none
        uint32_t depthSamples;           // 0: no depth or stencil
        bool depthMemoryless;
        // Four calls in a fixed order: the colour and depth surfaces the engine renders into, then
        // the colour and dummy depth surfaces for the drawable itself. The texture part shows
        // format and actual sample count, while the braces hold the requested description. For 8
        // samples the textures therefore say x4 and the braces still say 8.
        Calls engineSurfaces;
    };
    RenderingSurfaceParams noDepth = Params(1);
    // Without depth and stencil the engine still needs a depth surface to bind, so a dummy takes
    // the place of the second call.
    noDepth.noDepthStencil = 1;
    RenderingSurfaceParams memoryless = Params(1);
    memoryless.memorylessDepthMode = 1;
    const Row rows[] = {
        {"no msaa, display size: the engine renders into the drawable", Params(1), nullptr, 64, 0, 1, false,
         {"make color 80x1 provider {64,48,1,1,1}", "make depth 252x1 stencil 253x1 {64,48,1,1,1}",
          "make color 80x1 provider {64,48,1,1,1}", "make dummy {64,48,1,1,1}"}},
        {"msaa 2 resolves into an unlabelled target", Params(2), "", 64, 2, 2, false,
         {"make color 80x2 resolve 80x1 {64,48,1,2,1}", "make depth 252x2 stencil 253x2 {64,48,1,2,1}",
          "make color 80x1 provider {64,48,1,1,1}", "make dummy {64,48,1,1,1}"}},
        {"msaa 8 falls back to 4 everywhere", Params(8), "", 64, 4, 4, false,
         {"make color 80x4 resolve 80x1 {64,48,1,8,1}", "make depth 252x4 stencil 253x4 {64,48,1,8,1}",
          "make color 80x1 provider {64,48,1,1,1}", "make dummy {64,48,1,1,1}"}},
        {"a smaller target", Params(1, 32, 24), "targetColorRT", 32, 0, 1, false,
         {"make color 80x1 {32,24,1,1,1}", "make depth 252x1 stencil 253x1 {32,24,1,1,1}",
          "make color 80x1 provider {64,48,1,1,1}", "make dummy {64,48,1,1,1}"}},
        {"no depth and stencil: a dummy depth surface", noDepth, nullptr, 64, 0, 0, false,
         {"make color 80x1 provider {64,48,1,1,1}", "make dummy {64,48,1,1,1}",
          "make color 80x1 provider {64,48,1,1,1}", "make dummy {64,48,1,1,1}"}},
        {"memoryless depth, stencil in memory", memoryless, nullptr, 64, 0, 1, true,
         {"make color 80x1 provider {64,48,1,1,1}", "make depth 252x1 stencil 253x1 {64,48,1,1,1}",
          "make color 80x1 provider {64,48,1,1,1}", "make dummy {64,48,1,1,1}"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Every row starts from a new display, because recreateSurface keeps what already matches
        // and textures of the previous row could otherwise pass for this one's.
        DisplayManager::Shutdown();
        DisplayManager::Initialize();
        Main().createWithWindowAndView(window, view);
        services.calls.clear();
        Main().recreateSurface(row.params);
        const OrvanDisplaySurfaceMTL& surface = Surface();
        EXPECT_EQ(services.calls, row.engineSurfaces);
        // The display size stays at 64 even when the engine renders into a 32 pixel wide target.
        EXPECT_EQ(surface.systemWidth, 64u);
        EXPECT_EQ(surface.targetWidth, row.targetWidth);
        // The layer is set up for the screen and three placeholders of the displayable size exist.
        EXPECT_EQ(Layer().GetPixelFormat(), host::metal::kPixelFormatBGRA8Unorm);
        EXPECT_EQ(Layer().GetDevice(), device);
        EXPECT_TRUE(Layer().DrawsAsynchronously());
        EXPECT_FALSE(Layer().PresentsWithTransaction());
        EXPECT_FALSE(Layer().FramebufferOnly());
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_TRUE(surface.displayColorTextures[i]);
            EXPECT_EQ(surface.displayColorTextures[i]->Width(), 64u);
            EXPECT_EQ(surface.displayColorTextures[i]->Descriptor().usage, 5u);
            EXPECT_EQ(surface.placeholderState[i].load(), -1);
        }
        // No drawable has been acquired yet, so the first placeholder stands in for it.
        EXPECT_EQ(surface.displayColorRenderbuffer, surface.displayColorTextures[0]);
        // A target appears when the engine cannot render straight into the drawable: with
        // multisampling, or with a size other than the display's.
        ASSERT_EQ(surface.targetColorRT != nullptr, row.targetLabel != nullptr);
        if (row.targetLabel)
        {
            EXPECT_EQ(surface.targetColorRT->Label(), row.targetLabel);
            // The target has one sample even with multisampling, since it is what the multisampled
            // texture resolves into.
            EXPECT_EQ(surface.targetColorRT->SampleCount(), 1u);
        }
        ASSERT_EQ(surface.targetAAColorRT != nullptr, row.colorSamples != 0);
        if (row.colorSamples)
        {
            EXPECT_EQ(surface.targetAAColorRT->SampleCount(), row.colorSamples);
            EXPECT_EQ(surface.targetAAColorRT->Label(), "targetAAColorRT");
        }
        ASSERT_EQ(surface.depthRenderbuffer != nullptr, row.depthSamples != 0);
        ASSERT_EQ(surface.stencilRenderbuffer != nullptr, row.depthSamples != 0);
        if (row.depthSamples)
        {
            // Only the depth texture follows the memoryless setting; the stencil texture is
            // checked to be in real memory for each row that has one.
            EXPECT_EQ(surface.depthRenderbuffer->Storage() == host::metal::kStorageModeMemoryless, row.depthMemoryless);
            EXPECT_NE(surface.stencilRenderbuffer->Storage(), host::metal::kStorageModeMemoryless);
        }
        // The engine colour surface over the placeholder asks this record for the drawable.
        const bool rendersIntoDrawable = !row.targetLabel;
        EXPECT_EQ(services.metal[surface.renderColorBuffer].drawableProvider,
                  rendersIntoDrawable ? &Surface() : nullptr);
        // The system colour surface needs the provider in every configuration, because the copy at
        // present time also ends in the drawable.
        EXPECT_EQ(services.metal[surface.systemColorBuffer].drawableProvider, &Surface());
        // Re-sending the same parameters re-makes nothing.
        services.calls.clear();
        Main().recreateSurface(row.params);
        EXPECT_TRUE(services.calls.empty());
        // Present copies into the drawable only when the engine renders into a target.
        services.calls.clear();
        Main().present();
        // The height is three quarters of the width, so the small target gives "blit 32x24" and
        // the full-size ones "blit 64x48".
        EXPECT_EQ(services.calls, row.targetLabel ? Calls{"blit " + std::to_string(row.targetWidth) + "x" +
                                                          std::to_string(row.targetWidth * 3 / 4)}
                                                  : Calls{});
    }
}

TEST_F(MetalSurfaceTest, ColourFormatFollowsWideColourSRGBAndTheScreen)
{
    struct Row
    {
        bool wantsWide;
        bool wantsSRGB;
        bool deviceWide;
        bool p3Screen;
        uint32_t format;
    };
    // Wide formats need the request, the device and a P3 screen together: 555 with sRGB, 554
    // without. If one of the three is missing, the choice falls back to 81 with sRGB and 80
    // without.
    const Row rows[] = {
        {true, true, true, true, 555},   {true, false, true, true, 554},  {true, true, true, false, 81},
        {true, true, false, true, 81},   {false, true, true, true, 81},   {false, false, true, true, 80},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.wantsWide << row.wantsSRGB << row.deviceWide << row.p3Screen);
        DisplayManager::Shutdown();
        DisplayManager::Initialize();
        Main().createWithWindowAndView(window, view);
        // The facts must be in place before recreateSurface, which is where the format is chosen.
        SetDeviceFactsSource(GamutFacts(row.p3Screen));
        services.settings.wideColorSupportedByDevice = row.deviceWide;
        // Two samples and a smaller size make sure that the placeholder, target and multisampled
        // textures all exist, since the loop below dereferences each of them.
        RenderingSurfaceParams params = Params(2, 32, 24);
        params.wantsWideColor = row.wantsWide;
        params.wantsSRGB = row.wantsSRGB;
        Main().recreateSurface(params);
        const OrvanDisplaySurfaceMTL& surface = Surface();
        EXPECT_EQ(surface.pixelColorFormat, row.format);
        EXPECT_EQ(Layer().GetPixelFormat(), row.format);
        for (const auto& texture : {surface.displayColorTextures[0], surface.targetColorRT, surface.targetAAColorRT})
            EXPECT_EQ(texture->Format(), row.format);
        // Pixel-buffer textures made for this display take the same format.
        TextureCacheRef cache = TextureCacheCreate();
        PixelBufferRef buffer;
        TextureCacheTextureRef texture = TextureCacheCreatePixelBufferAndTexture(cache, 8, 4, &buffer);
        ASSERT_TRUE(texture);
        EXPECT_EQ(GetMetalTextureFromCVTextureCache(texture)->Format(), row.format);
    }
}

TEST_F(MetalSurfaceTest, APixelBufferBackedTargetSharesTheBuffersMemory)
{
    RenderingSurfaceParams params = Params(1);
    // This flag alone forces a target: with one sample at display size, the engine would otherwise
    // render straight into the drawable.
    params.textureCacheBacked = 1;
    Main().recreateSurface(params);
    const OrvanDisplaySurfaceMTL& surface = Surface();
    ASSERT_TRUE(surface.cvTextureCache);
    ASSERT_TRUE(surface.cacheBackingPixelBuffer);
    EXPECT_TRUE(surface.cacheBackingPixelBuffer->Attributes().metalCompatible);
    ASSERT_TRUE(surface.targetColorRT);
    // The target is the cache's own texture object and not a copy, which is why a write to the
    // buffer shows up in it.
    EXPECT_EQ(surface.targetColorRT, GetMetalTextureFromCVTextureCache(surface.cvTextureCacheTexture));
    EXPECT_EQ(surface.targetColorRT->Label(), "targetColorRT");
    // The native handle is the address of the Metal texture as an integer, and a null cache
    // texture gives 0.
    EXPECT_EQ(TextureCacheNativeTexture(surface.cvTextureCacheTexture),
              reinterpret_cast<uintptr_t>(surface.targetColorRT.get()));
    EXPECT_EQ(TextureCacheNativeTexture(nullptr), 0u);
    // What is written into the buffer is what the texture holds.
    surface.cacheBackingPixelBuffer->BaseAddress()[0] = 77;
    uint8_t texel[4] = {};
    // Reads just the first pixel, so four bytes per row are enough.
    ASSERT_TRUE(surface.targetColorRT->GetBytes(texel, 4, 0, 0, 1, 1));
    EXPECT_EQ(texel[0], 77);

    // Half-float images take R16Float; a BGRA image cannot, and the getter of the other API is reported.
    TextureCacheRef cache = TextureCacheCreate();
    auto half = host::corevideo::PixelBuffer::Create(8, 4, host::corevideo::kPixelFormatOneComponent16Half, {});
    TextureCacheTextureRef halfTexture = TextureCacheHalfFloatTextureFromImage(cache, half, 8, 4);
    ASSERT_TRUE(halfTexture);
    EXPECT_EQ(GetMetalTextureFromCVTextureCache(halfTexture)->Format(), host::metal::kPixelFormatR16Float);
    testing::internal::CaptureStdout();
    // The backing buffer is BGRA and does not fit the half-float format, so no texture comes back
    // and the error code is printed.
    EXPECT_FALSE(TextureCacheHalfFloatTextureFromImage(cache, surface.cacheBackingPixelBuffer, 64, 48));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6680\n");
    // Starting from an empty list lets the comparison below prove that the getter alone made the
    // report.
    host::foundation::ClearRecordedProgrammingErrors();
    EXPECT_EQ(GetGLTextureFromCVTextureCache(halfTexture), 0u);
    EXPECT_EQ(Reports(), Calls{"OrvanSelectedRenderingAPI() != apiMetal"});
    // The report was expected, and TearDown would fail on it if it stayed.
    host::foundation::ClearRecordedProgrammingErrors();
}

TEST_F(MetalSurfaceTest, AFrameAcquiresTheDrawableOnceAndPresentsItOnTheEnginesCommandBuffer)
{
    // One sample at display size means that the engine's render surface is the drawable, with no
    // target in between.
    Main().recreateSurface(Params(1));
    OrvanDisplaySurfaceMTL& surface = Surface();
    ASSERT_TRUE(surface.renderCommandQueue);
    EXPECT_EQ(ShellMainDisplayCommandQueue(), surface.renderCommandQueue);
    EXPECT_EQ(ShellMainDisplayDrawableCommandQueue(), surface.drawableQueue);
    EXPECT_EQ(ShellMainDisplayColorSurface(), surface.renderColorBuffer);
    EXPECT_EQ(ShellMainDisplayDepthSurface(), surface.renderDepthBuffer);

    // The second pass shows that a new frame goes back to the placeholder and acquires again,
    // although the frame before it ended with no displayable texture.
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        ShellStartFrameRendering();
        EXPECT_EQ(surface.displayColorRenderbuffer, surface.displayColorTextures[0]);
        EXPECT_EQ(services.metal[surface.renderColorBuffer].texture, surface.displayColorTextures[0]);
        // Cleared after the frame start, so the log holds only what acquiring, presenting and
        // committing do.
        device->ClearCommandLog();
        // The engine reaches for the displayable texture twice; only the first acquires.
        std::shared_ptr<Texture> drawn = MetalAcquireDrawable(services.metal[surface.systemColorBuffer].drawableProvider);
        ASSERT_TRUE(drawn);
        // Asking through the display record directly gives the same texture as asking through the
        // provider, and adds no second "drawable" entry to the log.
        EXPECT_EQ(MetalAcquireDrawable(&surface), drawn);
        EXPECT_EQ(surface.displayColorRenderbuffer, drawn);
        EXPECT_EQ(drawn->Width(), 64u);
        // A different red in each frame, 200 and then 100, lets the sink's frames be told apart
        // and their order checked.
        Fill(*drawn, 0, 0, frame == 0 ? 200 : 100);

        // The ids are read while the frame still holds its drawable; after the frame end the
        // pointer is null.
        const std::string drawable = "D" + std::to_string(surface.drawable->Id());
        services.currentCommandBuffer = surface.renderCommandQueue->NewCommandBuffer();
        const std::string buffer = "B" + std::to_string(services.currentCommandBuffer->Id());
        // The present is put on the engine's current command buffer, so this has to come before
        // that buffer is committed.
        controller->callbackPresent(nullptr);
        services.currentCommandBuffer->Commit();
        services.currentCommandBuffer->WaitUntilCompleted();
        services.currentCommandBuffer.reset();
        ShellEndMainDisplayFrame();
        EXPECT_FALSE(surface.drawable);
        EXPECT_FALSE(surface.displayColorRenderbuffer);
        // The full log proves the order: one acquire in spite of two requests, then the buffer,
        // with its present recorded before the commit.
        EXPECT_EQ(device->CommandLog(),
                  (Calls{"drawable " + drawable + " T" + std::to_string(drawn->Id()),
                         "buffer " + buffer + " on Q" + std::to_string(surface.renderCommandQueue->Id()),
                         "present " + drawable + " on " + buffer, "commit " + buffer}));
    }
    const auto presented = frames->Frames();
    ASSERT_EQ(presented.size(), 2u);
    EXPECT_EQ(presented[0].PixelAt(10, 10), (std::array<uint8_t, 4>{200, 0, 0, 255}));
    // (63, 47) is the last pixel of the 64 by 48 frame, so the fill is seen to reach the far
    // corner.
    EXPECT_EQ(presented[1].PixelAt(63, 47), (std::array<uint8_t, 4>{100, 0, 0, 255}));
    // Both presented drawables have gone back to the layer; one kept behind would shrink its pool
    // for later frames.
    EXPECT_EQ(Layer().DrawablesInUse(), 0);

    // A frame that never touches the displayable texture acquires nothing and presents nothing.
    ShellStartFrameRendering();
    device->ClearCommandLog();
    services.currentCommandBuffer = surface.renderCommandQueue->NewCommandBuffer();
    Main().present();
    // The engine's buffer is still held here. Nothing is waiting to be presented, and TearDown's
    // check demands that this frame end leaves no report.
    ShellEndMainDisplayFrame();
    EXPECT_EQ(device->CommandLog(), Calls{"buffer B" + std::to_string(services.currentCommandBuffer->Id()) + " on Q" +
                                          std::to_string(surface.renderCommandQueue->Id())});
    services.currentCommandBuffer.reset();

    // No drawable to give: the frame has no displayable texture.
    ShellStartFrameRendering();
    // The layer is told to refuse one drawable. The caller then gets a null texture, as it also
    // does for a null surface, and has to cope with both.
    static_cast<host::metal::MetalLayer&>(view->Layer()).WithholdDrawables(1);
    EXPECT_FALSE(MetalAcquireDrawable(&surface));
    EXPECT_FALSE(MetalAcquireDrawable(nullptr));
    ShellEndMainDisplayFrame();
}

TEST_F(MetalSurfaceTest, AnotherScreensDrawableIsPresentedOnItsOwnQueueWhenTheFrameEnds)
{
    // The main display needs its surface too, because the engine's command buffer below comes from
    // its queue.
    Main().recreateSurface(Params(1));
    auto external = std::make_shared<Screen>(Size{20, 10}, 1.0, 1.0, 60);
    // External screens get a plain rendering view, whose layer class comes from QuartzCore.
    static const host::quartzcore::LayerClass metalLayerClass{
        []() -> std::shared_ptr<host::quartzcore::Layer> { return std::make_shared<host::metal::MetalLayer>(); }};
    const char* quartzCore = "/System/Library/Frameworks/QuartzCore.framework";
    host::darwin::FrameworkTable table;
    // The table stores only the address of the class, which is why the class is static and not a
    // local that could go away.
    table.classes["CAMetalLayer"] = &metalLayerClass;
    host::darwin::HostFrameworks().Enable(quartzCore, table);
    // This comes after the framework is enabled, so that the layer class can be found, and before
    // the screen is connected, so that its view gets a Metal layer.
    OrvanRenderingView::InitializeForAPI(apiMetal);
    app->ConnectScreen(external);
    int width = 0;
    int height = 0;
    // Once the rendering size has been asked for, the screen must have a connection with a
    // surface, which the checks below rely on. At scale 1 its 20 by 10 size is also its size in
    // pixels.
    ShellDisplayRenderingSize(external.get(), &width, &height);
    EXPECT_EQ(width, 20);
    DisplayConnection* connection = DisplayManager::Instance().display(external.get());
    ASSERT_TRUE(connection && connection->surface());
    OrvanDisplaySurfaceMTL& other = *connection->surfaceMTL();
    ASSERT_TRUE(other.layer);
    // The layer carries the index of its screen, and that is how the frame sink can tell at the
    // end which screen a frame belongs to.
    EXPECT_EQ(other.layer->DisplayIndex(), external->DisplayIndex());

    ShellStartFrameRendering();
    std::shared_ptr<Texture> drawn = MetalAcquireDrawable(&other);
    ASSERT_TRUE(drawn);
    Fill(*drawn, 255, 0, 0);
    device->ClearCommandLog();
    // The engine still holds its command buffer at the frame end: that is reported, and the
    // queued present goes out anyway.
    services.currentCommandBuffer = Surface().renderCommandQueue->NewCommandBuffer();
    // The main display acquired nothing in this frame, so the engine's buffer gets no present. The
    // other screen's present is queued on a command buffer of its own.
    controller->callbackPresent(nullptr);
    ASSERT_TRUE(other.presentCommands);
    // Read now, because the queued buffer is released when the frame ends.
    const uint32_t queued = other.presentCommands->Id();
    const std::string drawable = "D" + std::to_string(other.drawable->Id());
    host::foundation::ClearRecordedProgrammingErrors();
    ShellEndMainDisplayFrame();
    EXPECT_EQ(Reports(), Calls{"OrvanCurrentMTLCommandBuffer() == nil"});
    // Clears the expected report so that TearDown finds none.
    host::foundation::ClearRecordedProgrammingErrors();
    const std::string buffer = "B" + std::to_string(queued);
    const std::string engine = "B" + std::to_string(services.currentCommandBuffer->Id());
    // The engine's buffer is created but not committed. The other screen's buffer comes from its
    // own drawable queue, gets its present first, and is enqueued and committed only at the frame
    // end.
    EXPECT_EQ(device->CommandLog(),
              (Calls{"buffer " + engine + " on Q" + std::to_string(Surface().renderCommandQueue->Id()),
                     "buffer " + buffer + " on Q" + std::to_string(other.drawableQueue->Id()),
                     "present " + drawable + " on " + buffer, "enqueue " + buffer, "commit " + buffer}));
    EXPECT_FALSE(other.presentCommands);
    services.currentCommandBuffer.reset();
    // Nothing has waited for the other screen's buffer yet, so without this the sink might not
    // have the frame.
    device->WaitUntilIdle();
    const auto presented = frames->Frames();
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0].screen, external->DisplayIndex());
    // Fill took blue as 255, and the sink gives pixels as RGBA, so the blue shows up in the third
    // place.
    EXPECT_EQ(presented[0].PixelAt(0, 0), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    // The view class setup and the framework table outlast this test, so both are put back: the
    // screen goes first, then the rendering view returns to GLES, then QuartzCore is disabled.
    app->DisconnectScreen(external);
    OrvanRenderingView::InitializeForAPI(apiOpenGLES3);
    host::darwin::HostFrameworks().Disable(quartzCore);
}

TEST_F(MetalSurfaceTest, TheHeapDescriptorGetsOnlyTheSettersItLacks)
{
    struct Row
    {
        // The two flags say which setters the class already has before it is patched.
        bool hasStorageMode;
        bool hasSize;
        Calls added;
    };
    const Row rows[] = {
        {true, true, {}},
        {false, true, {"setStorageMode: v24@0:8Q16"}},
        {false, false, {"setStorageMode: v24@0:8Q16", "setSize: v24@0:8Q16"}},
    };
    for (const Row& row : rows)
    {
        host::metal::HeapDescriptorClass heapDescriptor{row.hasStorageMode, row.hasSize, {}};
        MetalPatchHeapDescriptor(&heapDescriptor);
        // The second call must add nothing, since by then the class answers to both setters; a
        // repeated entry would break the comparison below.
        MetalPatchHeapDescriptor(&heapDescriptor);
        EXPECT_EQ(heapDescriptor.addedMethods, row.added);
        // Holds for every row, whether the setter was there from the start or has just been added.
        EXPECT_TRUE(heapDescriptor.RespondsTo("setSize:"));
    }
    // The class found by name in the framework is the one patched.
    auto bundle = ShellMetalBundle();
    ASSERT_TRUE(bundle);
    // Comparing addresses shows that the lookup by name gives the shared class object itself, so a
    // patch made through either one is seen through the other.
    EXPECT_EQ(bundle->ClassNamed(host::metal::kHeapDescriptorClassName), &host::metal::SharedHeapDescriptorClass());
}
}
}
