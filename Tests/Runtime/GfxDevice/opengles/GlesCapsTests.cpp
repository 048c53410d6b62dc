/*
 * Starts the GL layer on a scripted fake driver and checks the capability record it derives. Each
 * test adjusts what the driver reports, such as version, strings, limits and extensions, then
 * calls Run, which performs the whole start-up into a new record and captures its log. The
 * requested level goes in and the granted level comes out through the same variable. Driver
 * settings persist between runs within a test, while the record, the GL layer and the log are
 * replaced. Memory size, device generation, command line and colour space come from process-wide
 * hooks that are reset when their scope ends.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/GfxDevice/opengles/GlesCaps.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Memory/PhysicalMemory.h"
#include "Tests/Runtime/GfxDevice/opengles/CommandLineScope.h"
#include "Tests/Support/GLES/RecordingGL.h"
#include "Tests/Support/LogCapture.h"

using orvan::test::LogCapture;
using orvan::test::RecordingGL;

namespace
{
struct CapsFixture : testing::Test
{
    CapsFixture() { gl.ScriptES3Driver(); }
    ~CapsFixture() override
    {
        // These hooks are global and not part of the fake driver, so they would otherwise carry
        // over into later tests.
        SetPhysicalMemoryMBOverride(0);
        SetGlesDeviceGenerationQuery(nullptr);
    }

    // Runs the capability set-up as start-up does, into a fresh record.
    GraphicsCaps& Run(GlesContextLevel requested, std::vector<std::string> extensions = {})
    {
        // The extensions are offered both as one space-separated string and as a list, so the
        // result does not depend on which way the code asks for them.
        std::string all;
        for (const std::string& name : extensions)
            all += name + " ";
        gl.SetExtensionString(all.c_str());
        gl.SetExtensions(std::move(extensions));
        // This frees the previous record, so a reference returned by an earlier Run dangles from
        // here on. Tests finish with one result before asking for the next.
        caps = std::make_unique<GraphicsCaps>();
        api = std::make_unique<GlesApi>();
        level = requested;
        log.reset(); // captures nest: end the old one first
        log = std::make_unique<LogCapture>();
        EXPECT_TRUE(api->Init(*caps, level, nullptr));
        return *caps;
    }

    // Declared first and so destroyed last: the fake GL outlives the GL layer that calls into it,
    // and the record outlives the layer too.
    RecordingGL gl;
    std::unique_ptr<GraphicsCaps> caps;
    std::unique_ptr<GlesApi> api;
    std::unique_ptr<LogCapture> log;
    GlesContextLevel level = 0;
};
}

TEST_F(CapsFixture, VersionStringSplitsIntoAtMostFourParts)
{
    struct Row { const char* version; int glesVersion; const char* driver; const char* full; };
    // The fourth part takes the rest unsplit, so the double space inside "Fake  Driver 7"
    // survives. Without a fourth part the driver is "n/a". "OpenGL" is put in front only when the
    // string lacks it, as for "WebGL 2.0", and a non-ES string has ES version 0.
    const Row rows[] = {
        {"OpenGL ES 3.0 Fake  Driver 7", 3, "Fake  Driver 7", "OpenGL ES 3.0 Fake  Driver 7"},
        {"OpenGL  ES 2.0", 2, "n/a", "OpenGL  ES 2.0"},
        {"OpenGL 4.1 Metal", 0, "n/a", "OpenGL 4.1 Metal"},
        {"WebGL 2.0", 0, "n/a", "OpenGL WebGL 2.0"},
        {"", 0, "n/a", "OpenGL "},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.version);
        gl.SetVersion(row.version);
        const GraphicsCaps& result = Run(kGlesLevelES3);
        EXPECT_EQ(result.gles.glesVersion, row.glesVersion);
        EXPECT_EQ(result.driverString, row.driver);
        EXPECT_EQ(result.fullVersionString, row.full);
        EXPECT_EQ(result.apiVersionString, row.version);
    }
}

TEST_F(CapsFixture, LevelIsLoweredToWhatTheContextGrants)
{
    struct Row { GlesContextLevel requested; int major; int minor; GlesContextLevel granted; };
    // The request is an upper bound. Asking for 12 yields 5 on 3.1, 6 on 3.3 and 8 on 4.1, while 7
    // on 4.5 and 5 on 4.6 stay as asked although the context offers more.
    const Row rows[] = {
        {4, 3, 0, 2}, {3, 3, 2, 3}, {2, 2, 0, 1}, {12, 4, 1, 8}, {12, 3, 1, 5}, {12, 3, 3, 6}, {7, 4, 5, 7}, {5, 4, 6, 5},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.requested << " on " << row.major << "." << row.minor);
        gl.SetInteger(GL_MAJOR_VERSION, row.major);
        gl.SetInteger(GL_MINOR_VERSION, row.minor);
        const GraphicsCaps& result = Run(row.requested);
        EXPECT_EQ(level, row.granted);
        EXPECT_EQ(result.gles.level, row.granted);
    }
    // Level 1 never asks GL for its version: it is 2.0 whatever the driver would say.
    gl.SetInteger(GL_MAJOR_VERSION, 3);
    const GraphicsCaps& es2 = Run(kGlesLevelES2);
    EXPECT_EQ(level, kGlesLevelES2);
    EXPECT_EQ(es2.gles.glMajorVersion, 2);
    // The driver still reports minor version 6 from the last row, so a 0 here shows that the value
    // was not queried.
    EXPECT_EQ(es2.gles.glMinorVersion, 0);
}

TEST_F(CapsFixture, ES3DriverLimitsAndFixedPlatformPolicy)
{
    // More is requested than the scripted 3.0 driver can give, so this also covers the lowering to
    // ES 3.
    const GraphicsCaps& result = Run(kGlesLevelES31AEP);
    EXPECT_EQ(level, kGlesLevelES3);
    EXPECT_EQ(result.gles.maxVertexAttribs, 15);
    EXPECT_EQ(result.maxTextureUnits, 32);
    EXPECT_EQ(result.renderTargetCount, 4);
    // Only one of the two bits is set at this level; the ES 3.1 test below expects both.
    EXPECT_EQ(result.shaderCaps & 0x18u, 0x8u);
    EXPECT_EQ(result.gles.maxUniformBufferBindings, 64);
    EXPECT_EQ(result.gles.maxUniformBlockSize, 16384);
    EXPECT_EQ(result.maxConstantBufferSize, 16384);
    EXPECT_EQ(result.gles.minBufferSize, 64);
    EXPECT_EQ(result.gles.maxSamples, 4);
    EXPECT_EQ(result.maxTextureArraySlices, 256);
    EXPECT_EQ(result.gles.bufferTargetMode, 2);
    EXPECT_EQ(result.gles.framebufferTarget, static_cast<uint32_t>(GL_FRAMEBUFFER));
    EXPECT_EQ(result.gles.maxTransformFeedbackBuffers, 1);
    EXPECT_EQ(result.gles.maxVertexUniforms, 1024);
    // Set although the renderer string is just "Fake Renderer", so this flag is not derived from
    // that name here.
    EXPECT_TRUE(result.gles.isPowerVR);
    EXPECT_TRUE(result.gles.avoidDiscardFramebuffer);
    // The avoid flag above goes together with this one being off.
    EXPECT_FALSE(result.gles.useDiscardFramebuffer);
    EXPECT_TRUE(result.vendorGroupTiled);
    EXPECT_TRUE(result.vendorGroupAdrenoPowerVR);
    EXPECT_FALSE(result.alwaysUseDeviceClear);
    EXPECT_TRUE(result.glConventions);
    EXPECT_TRUE(result.hasMipStreaming);
    EXPECT_FALSE(result.gles.hasVertexArrayObject);
    EXPECT_TRUE(result.gles.hasSamplerObjects);
    EXPECT_EQ(result.gles.maxInstancesPerBatch, -1);
    EXPECT_EQ(result.gles.instancingArraySizeValue, 2);
    EXPECT_EQ(result.copyTextureSupport, 0);
    EXPECT_EQ(result.gpuSkinningCaps, 0u);
    EXPECT_EQ(result.maxAnisotropy, 1);
    EXPECT_EQ(result.singlePassStereoMode, 0);
    EXPECT_EQ(result.gles.supportedProgramTypeCount, 1);
    EXPECT_EQ(result.deviceName, "Fake Renderer");
    EXPECT_EQ(result.deviceVendor, "Fake Vendor");
}

TEST_F(CapsFixture, VendorFlagsComeFromTheRendererString)
{
    gl.SetRenderer("Adreno (TM) 540");
    const GraphicsCaps& adreno = Run(kGlesLevelES3, {"GL_EXT_disjoint_timer_query"});
    EXPECT_TRUE(adreno.gles.isAdreno);
    EXPECT_EQ(adreno.gles.maxInstancesPerBatch, 128);
    EXPECT_EQ(adreno.gles.instancingArraySizeValue, 128);
    // The extension is reported but ignored on Adreno. The Mali run below gets the same extension
    // and does turn the timer query on.
    EXPECT_FALSE(adreno.gles.hasDisjointTimerQuery);

    gl.SetRenderer("Mali-G71");
    // Renderer and vendor are matched separately, so one made-up driver can raise the Mali and
    // Vivante flags at once and cover both in a single run.
    gl.SetVendor("Vivante Corporation");
    const GraphicsCaps& mali = Run(kGlesLevelES3, {"GL_EXT_disjoint_timer_query"});
    EXPECT_TRUE(mali.gles.isMali);
    EXPECT_TRUE(mali.gles.isMaliCopy);
    EXPECT_TRUE(mali.gles.isVivante);
    EXPECT_TRUE(mali.gles.isVivanteCopy);
    EXPECT_TRUE(mali.gles.hasDisjointTimerQuery);
    EXPECT_TRUE(mali.hasTimerQuery);
    // The plain scripted driver gets GL_FRAMEBUFFER at this same level.
    EXPECT_EQ(mali.gles.framebufferTarget, static_cast<uint32_t>(GL_DRAW_FRAMEBUFFER));
    // Vivante GPUs get no 2D arrays.
    EXPECT_EQ(mali.shaderCaps & 0x400u, 0u);
    // One slice is reported, not zero, next to the 256 of the plain driver.
    EXPECT_EQ(mali.maxTextureArraySlices, 1);
}

TEST_F(CapsFixture, ForceClampedTurnsOffExtensionOnlyFeatures)
{
    const std::vector<std::string> extensions = {"GL_EXT_texture_filter_anisotropic", "GL_EXT_multisampled_render_to_texture",
        "GL_OES_texture_view", "GL_EXT_debug_label", "GL_EXT_copy_image", "GL_EXT_clip_cull_distance"};
    const GraphicsCaps& open = Run(kGlesLevelES3, extensions);
    EXPECT_EQ(open.maxAnisotropy, 16);
    EXPECT_TRUE(open.hasAnisotropicFiltering);
    EXPECT_TRUE(open.hasMultisampleAutoResolve);
    EXPECT_TRUE(open.gles.hasTextureView);
    // 31 has all five low bits set; the clamped run below brings it down to 0 with the same
    // extension list.
    EXPECT_EQ(open.copyTextureSupport, 31);
    EXPECT_TRUE(open.gles.hasClipDistance);

    // Created after the first run, so only the second one sees the argument. It stays in force
    // until the test ends.
    CommandLineScope arguments({"-force-clamped"});
    const GraphicsCaps& clamped = Run(kGlesLevelES3, extensions);
    EXPECT_TRUE(clamped.gles.forceClamped);
    EXPECT_EQ(clamped.maxAnisotropy, 1);
    EXPECT_FALSE(clamped.hasAnisotropicFiltering);
    EXPECT_FALSE(clamped.hasMultisampleAutoResolve);
    EXPECT_FALSE(clamped.gles.hasTextureView);
    EXPECT_EQ(clamped.copyTextureSupport, 0);
    EXPECT_FALSE(clamped.gles.hasClipDistance);
    // Clamping spares some things: debug labels still follow their extension, and multisampling is
    // part of core ES 3.
    EXPECT_TRUE(clamped.gles.hasDebugLabel);
    EXPECT_TRUE(clamped.hasMultisample);
}

TEST_F(CapsFixture, ES2MultisamplingFollowsItsExtensions)
{
    struct Row { std::vector<std::string> extensions; GLint samples; bool multisample; bool autoResolve; int maxSamples; };
    // The NV multisample extension counts only together with its blit extension. Automatic resolve
    // needs the EXT one. Without usable support, or with a driver limit of 0, the sample count is
    // 1 whatever GL reports.
    const Row rows[] = {
        {{}, 4, false, false, 1},
        {{"GL_APPLE_framebuffer_multisample"}, 4, true, false, 4},
        {{"GL_NV_framebuffer_multisample"}, 4, false, false, 1},
        {{"GL_NV_framebuffer_multisample", "GL_NV_framebuffer_blit"}, 4, true, false, 4},
        {{"GL_EXT_multisampled_render_to_texture", "GL_APPLE_framebuffer_multisample"}, 2, true, true, 2},
        {{"GL_APPLE_framebuffer_multisample"}, 0, false, false, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.extensions.empty() ? std::string("none") : row.extensions[0]);
        gl.SetInteger(GL_MAX_SAMPLES, row.samples);
        const GraphicsCaps& result = Run(kGlesLevelES2, row.extensions);
        EXPECT_EQ(result.hasMultisample, row.multisample);
        EXPECT_EQ(result.hasMultisampleAutoResolve, row.autoResolve);
        EXPECT_EQ(result.gles.maxSamples, row.maxSamples);
    }
}

TEST_F(CapsFixture, ES2FlagsWithAndWithoutTheirExtensions)
{
    const GraphicsCaps& bare = Run(kGlesLevelES2);
    // 1 stands for restricted support for non-power-of-two sizes, as core ES 2 offers; the
    // extension raises it to 2 below.
    EXPECT_EQ(bare.npotSupport, 1);
    EXPECT_FALSE(bare.has3DTextures);
    EXPECT_FALSE(bare.gles.hasDepth24);
    EXPECT_FALSE(bare.gles.hasPackedDepthStencil);
    EXPECT_FALSE(bare.hasNativeDepthTexture);
    EXPECT_FALSE(bare.gles.hasDrawBuffers);
    EXPECT_EQ(bare.renderTargetCount, 1);
    EXPECT_FALSE(bare.has32BitIndexBuffer);
    EXPECT_FALSE(bare.gles.hasUniformBuffer);
    EXPECT_EQ(bare.shaderCaps & 0x800u, 0u);
    EXPECT_EQ(bare.gles.maxTransformFeedbackBuffers, 0);
    // Counted in single components: 256 * 4 = 1024, the same figure the ES 3 test expects.
    EXPECT_EQ(bare.gles.maxVertexUniforms, 256 * 4);
    EXPECT_TRUE(bare.gles.hasHighpFloatInFragment);
    EXPECT_EQ(bare.gles.bufferTargetMode, 1);
    EXPECT_FALSE(bare.supportsLinearRendering);

    // GL reports zero range and precision for an unsupported format, so the highp flag must go off
    // in the second run even as the extensions turn the other features on.
    gl.SetHighFloatPrecision(0, 0, 0);
    const GraphicsCaps& full = Run(kGlesLevelES2, {"GL_OES_texture_npot", "GL_OES_texture_3D", "GL_OES_depth24",
        "GL_OES_packed_depth_stencil", "GL_OES_depth_texture", "GL_NV_draw_buffers", "GL_NV_fbo_color_attachments",
        "GL_OES_element_index_uint", "GL_EXT_sRGB", "GL_EXT_pvrtc_sRGB"});
    EXPECT_EQ(full.npotSupport, 2);
    EXPECT_TRUE(full.has3DTextures);
    EXPECT_TRUE(full.gles.hasDepth24);
    EXPECT_TRUE(full.gles.hasPackedDepthStencil);
    EXPECT_TRUE(full.hasNativeDepthTexture);
    EXPECT_TRUE(full.hasStencilInDepthTexture);
    EXPECT_TRUE(full.gles.hasDrawBuffers);
    EXPECT_EQ(full.renderTargetCount, 4);
    EXPECT_TRUE(full.has32BitIndexBuffer);
    EXPECT_FALSE(full.gles.hasHighpFloatInFragment);
    EXPECT_TRUE(full.supportsLinearRendering);
}

TEST_F(CapsFixture, ComputeLevelsClampBindingCountsToTheEngineTables)
{
    gl.SetInteger(GL_MAJOR_VERSION, 3);
    gl.SetInteger(GL_MINOR_VERSION, 1);
    // The driver's figures are deliberately out of bounds, and each must end inside a fixed limit:
    // 96 becomes 24, 20 becomes 8, 1000 becomes 15, 12 becomes 8, and -5 becomes 0. The 8 image
    // units fit and pass through unchanged.
    gl.SetInteger(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS, 96);
    gl.SetInteger(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS, 20);
    gl.SetInteger(GL_MAX_IMAGE_UNITS, 8);
    gl.SetInteger(GL_MAX_VERTEX_ATTRIBS, 1000);
    gl.SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, -5);
    gl.SetInteger(GL_MAX_COLOR_ATTACHMENTS, 12);
    const GraphicsCaps& result = Run(kGlesLevelES31);
    EXPECT_EQ(level, kGlesLevelES31);
    EXPECT_NE(result.shaderCaps & 0x4000u, 0u);
    EXPECT_NE(result.shaderCaps & 0x8000u, 0u);
    EXPECT_NE(result.shaderCaps & 0x100000u, 0u);
    EXPECT_EQ(result.gles.maxShaderStorageBufferBindings, 24);
    EXPECT_EQ(result.gles.maxAtomicCounterBufferBindings, 8);
    EXPECT_EQ(result.maxRandomWriteTargets, 8);
    EXPECT_EQ(result.gles.maxVertexAttribs, 15);
    EXPECT_EQ(result.maxTextureUnits, 0);
    EXPECT_EQ(result.renderTargetCount, 8);
    EXPECT_EQ(result.shaderCaps & 0x18u, 0x18u);
    EXPECT_TRUE(result.gles.hasVertexArrayObject);
    EXPECT_TRUE(result.gles.hasMultisampleTexture);
    // Asserted, not just expected, because the lines below index the array by this count.
    ASSERT_EQ(result.gles.supportedProgramTypeCount, 2);
    EXPECT_EQ(result.gles.supportedProgramTypes[0], 4);
    EXPECT_EQ(result.gles.supportedProgramTypes[1], 3);

    // No image units: no random-write bit.
    gl.SetInteger(GL_MAX_IMAGE_UNITS, 0);
    // This run replaces the record behind the earlier reference, so it comes last in the test.
    EXPECT_EQ(Run(kGlesLevelES31).shaderCaps & 0x8000u, 0u);
}

TEST_F(CapsFixture, MemoryAndTierComeFromThePlatform)
{
    // Replaces the machine's real memory size, so the video memory figure is the same wherever the
    // test runs: 3000 gives 1024.
    SetPhysicalMemoryMBOverride(3000);
    SetGlesDeviceGenerationQuery([] { return 18; });
    const GraphicsCaps& newer = Run(kGlesLevelES3);
    EXPECT_FLOAT_EQ(newer.videoMemoryMB, 1024.0f);
    EXPECT_EQ(newer.activeTier, 1);
    // The tier boundary lies between these two values: generation 18 gets tier 1 and 17 gets tier
    // 0.
    SetGlesDeviceGenerationQuery([] { return 17; });
    EXPECT_EQ(Run(kGlesLevelES3).activeTier, 0);
    // An exact power of two is returned as it is and not doubled, and 0 yields 1.
    EXPECT_EQ(NextPowerOfTwoAtLeast(4096), 4096);
    EXPECT_EQ(NextPowerOfTwoAtLeast(0), 1);
}

TEST_F(CapsFixture, ConsoleShowsTheDriverAndItsExtensions)
{
    Run(kGlesLevelES3, {"GL_EXT_a", "GL_EXT_b"});
    const auto prints = log->ConsolePrints();
    // The entries are indexed below, so a shorter list has to stop the test here.
    ASSERT_EQ(prints.size(), 5u);
    EXPECT_EQ(prints[0].second, "Renderer: Fake Renderer\n");
    EXPECT_EQ(prints[1].second, "Vendor:   Fake Vendor\n");
    EXPECT_EQ(prints[2].second, "Version:  OpenGL ES 3.0 Fake Driver 1.2\n");
    EXPECT_EQ(prints[3].second, "GLES:     3\n");
    // Each name is preceded by a space, so the line starts with one.
    EXPECT_EQ(prints[4].second, " GL_EXT_a GL_EXT_b\n");

    Run(kGlesLevelES3);
    // An empty extension list is reported as a failed query, but start-up still succeeds, as Run
    // itself checks.
    EXPECT_EQ(log->ConsolePrints().back().second, "glGetString(GL_EXTENSIONS) - failure\n");

    // A long list is printed in pieces of at most 1023 characters.
    std::vector<std::string> many;
    // The names are 33 or 34 characters long, about 3,400 in all, so the list cannot fit in fewer
    // than four pieces.
    for (int i = 0; i < 100; ++i)
        many.push_back("GL_EXT_some_long_extension_name_" + std::to_string(i));
    Run(kGlesLevelES3, many);
    size_t printed = 0;
    const auto pieces = log->ConsolePrints();
    // The first four prints are the renderer, vendor, version and ES lines; the extension pieces
    // start at index 4.
    for (size_t i = 4; i < pieces.size(); ++i)
    {
        const std::string& line = pieces[i].second;
        EXPECT_LE(line.size(), 1024u);
        // Every piece ends in a newline that is not part of the list, which is also why the limit
        // above is 1024 and not 1023.
        printed += line.size() - 1;
    }
    // Equal totals show that no character was dropped or repeated where the list was cut.
    EXPECT_EQ(printed, JoinExtensions({many.begin(), many.end()}).size());
}

// Does not use CapsFixture, because its Run expects start-up to succeed. A null version string
// must stop Init before it touches the level or the record.
TEST(GlesCapsStartUp, NoVersionStringMeansNoContextAndFailsCleanly)
{
    RecordingGL gl;
    gl.SetVersion(nullptr);
    GraphicsCaps caps;
    GlesApi api;
    GlesContextLevel level = kGlesLevelES3;
    LogCapture log;
    EXPECT_FALSE(api.Init(caps, level, nullptr));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"OpenGL ES: no current GL context (GL_VERSION is unavailable); the GL layer cannot start"});
    EXPECT_EQ(level, kGlesLevelES3);
    EXPECT_EQ(caps.apiVersionString, "");
}

namespace
{
ColorSpace LinearColorSpace() { return kLinearColorSpace; }

// Installs a colour space query for one scope. The hook is global, so the destructor clears it
// even when the test leaves early.
struct ColorSpaceScope
{
    explicit ColorSpaceScope(ActiveColorSpaceQuery query) { SetActiveColorSpaceQuery(query); }
    ~ColorSpaceScope() { SetActiveColorSpaceQuery(nullptr); }
};
}

TEST_F(CapsFixture, HalfFloatTargetsRenderOnlyWithTheColourBufferExtension)
{
    // Without the extension, RGBA half samples and filters but cannot be a target, so HDR falls back.
    const GraphicsCaps& plain = Run(kGlesLevelES3);
    EXPECT_EQ(plain.formatUsage[48], 0x3u);
    // HDR uses the back buffer's format as its fallback, so the two entries are equal until
    // half-float targets become available.
    EXPECT_EQ(plain.defaultFormats[kDefaultFormatHDRRenderTexture], plain.defaultFormats[kDefaultFormatBackBuffer]);
    EXPECT_EQ(plain.defaultFormats[kDefaultFormatBackBuffer], static_cast<GraphicsFormat>(8));

    const GraphicsCaps& half = Run(kGlesLevelES3, {"GL_EXT_color_buffer_half_float"});
    // Compared with 0x3 above, the value gains 0x8 and the 0x1E00 group, the bits that the next
    // test requires to appear together.
    EXPECT_EQ(half.formatUsage[48], 0x1E1Bu);
    EXPECT_EQ(half.defaultFormats[kDefaultFormatHDRRenderTexture], static_cast<GraphicsFormat>(48));
}

TEST_F(CapsFixture, EveryRenderableFormatCarriesTheTargetBits)
{
    struct Row { GlesContextLevel requested; int major; int minor; };
    // One ES 2 context, two ES 3 ones and a desktop one, since the format table is filled in
    // differently by level and version.
    const Row rows[] = {{2, 2, 0}, {4, 3, 0}, {4, 3, 2}, {12, 4, 5}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.requested);
        gl.SetInteger(GL_MAJOR_VERSION, row.major);
        gl.SetInteger(GL_MINOR_VERSION, row.minor);
        const GraphicsCaps& result = Run(row.requested, {"GL_EXT_color_buffer_float", "GL_EXT_texture_norm16"});
        for (int format = 0; format < kGraphicsFormatCount; ++format)
            EXPECT_EQ((result.formatUsage[format] & 0x1E00) != 0, (result.formatUsage[format] & 0x8) != 0) << format;
        EXPECT_EQ(result.formatUsage[7], 0x1E1Bu); // 8-bit RGBA renders everywhere
    }
}

TEST_F(CapsFixture, ClampedContextsOfferNoCompressedFormatsOutsideTheCore)
{
    CommandLineScope arguments({"-force-clamped"});
    // All three extensions are present in the driver, so the missing formats below are the result
    // of clamping alone.
    const GraphicsCaps& result = Run(kGlesLevelES3,
        {"GL_EXT_texture_compression_s3tc", "GL_IMG_texture_compression_pvrtc", "GL_KHR_texture_compression_astc_ldr"});
    // Covers indices 96 to 140. Only 118 to 128 reach 0x3; the others keep 0x2, the value of a
    // compressed format that is not available.
    for (int format = 96; format <= 140; ++format)
    {
        if (format >= 118 && format <= 128)
            EXPECT_EQ(result.formatUsage[format], 0x3u) << format; // ETC is core in ES 3
        else
            EXPECT_EQ(result.formatUsage[format], 0x2u) << format;
    }
}

TEST_F(CapsFixture, CompressedFormatsFollowTheirExtensions)
{
    const GraphicsCaps& result = Run(kGlesLevelES3, {"GL_EXT_texture_compression_s3tc", "GL_KHR_texture_compression_astc_ldr"});
    EXPECT_EQ(result.formatUsage[97], 0x3u);
    EXPECT_EQ(result.formatUsage[96], 0x2u); // the sRGB variants need an sRGB extension
    EXPECT_EQ(result.formatUsage[129], 0x3u);
    // Neither of the two extensions passed in covers this format, so it stays unavailable while 97
    // and 129 are enabled.
    EXPECT_EQ(result.formatUsage[111], 0x2u);
}

TEST_F(CapsFixture, DefaultFormatsFollowTheFramebufferAndColourSpace)
{
    // A 5-6-5 framebuffer makes format 71 the default for both the back buffer and render
    // textures.
    gl.SetInteger(GL_RED_BITS, 5);
    gl.SetInteger(GL_GREEN_BITS, 6);
    gl.SetInteger(GL_BLUE_BITS, 5);
    const GraphicsCaps& es = Run(kGlesLevelES3);
    EXPECT_EQ(es.defaultFormats[kDefaultFormatBackBuffer], static_cast<GraphicsFormat>(71));
    EXPECT_EQ(es.defaultFormats[kDefaultFormatRenderTexture], static_cast<GraphicsFormat>(71));

    // Desktop levels ignore the framebuffer layout.
    ColorSpaceScope linear(&LinearColorSpace);
    gl.SetInteger(GL_MAJOR_VERSION, 4);
    gl.SetInteger(GL_MINOR_VERSION, 5);
    const GraphicsCaps& desktop = Run(12);
    // In linear space the back buffer and render texture defaults differ, 4 against 8, even though
    // the driver still reports 5-6-5.
    EXPECT_EQ(desktop.defaultFormats[kDefaultFormatBackBuffer], static_cast<GraphicsFormat>(4));
    EXPECT_EQ(desktop.defaultFormats[kDefaultFormatRenderTexture], static_cast<GraphicsFormat>(8));
    EXPECT_EQ(desktop.defaultFormats[kDefaultFormatHDRRenderTexture], static_cast<GraphicsFormat>(48));
}

TEST_F(CapsFixture, LookupTextureFormatPrefersSixteenBitNormalised)
{
    struct Row { int major; GlesContextLevel requested; std::vector<std::string> extensions; int lookup; };
    // The choices step down as support shrinks: 9 with the norm16 extension, 15 on plain ES 3, and
    // 63 when the context is only version 2, even though ES 3 was requested.
    const Row rows[] = {
        {3, kGlesLevelES3, {"GL_EXT_texture_norm16"}, 9},
        {3, kGlesLevelES3, {}, 15},
        {2, kGlesLevelES3, {}, 63},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.lookup);
        gl.SetInteger(GL_MAJOR_VERSION, row.major);
        EXPECT_EQ(Run(row.requested, row.extensions).lookupTextureFormat, static_cast<TextureFormat>(row.lookup));
    }
}

TEST_F(CapsFixture, VertexFormatMasksDependOnHalfFloatSupport)
{
    // The request stays at ES 3 while the driver reports version 2, so the run ends up at the
    // lower level.
    gl.SetInteger(GL_MAJOR_VERSION, 2);
    // Entry 1 is the half-float format: 0 means it is unusable. It becomes 10 either through the
    // extension or on ES 3, where no extension is needed.
    const uint32_t expected[kVertexFormatCount] = {15, 0, 15, 8, 8, 10, 10, 8, 8, 10, 10, 15, 15};
    const GraphicsCaps& es2 = Run(kGlesLevelES3);
    for (int format = 0; format < kVertexFormatCount; ++format)
        EXPECT_EQ(es2.vertexFormatDimensionMask[format], expected[format]) << format;
    EXPECT_EQ(es2.vertexFormatFlags, 5u);
    EXPECT_EQ(Run(kGlesLevelES3, {"GL_OES_vertex_half_float"}).vertexFormatDimensionMask[1], 10u);
    gl.SetInteger(GL_MAJOR_VERSION, 3);
    EXPECT_EQ(Run(kGlesLevelES3).vertexFormatDimensionMask[1], 10u);
}
