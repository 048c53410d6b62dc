/*
 * Works out what the GL context can do and records it in GraphicsCaps. InitGLESCaps lowers the
 * requested level to what the driver's version supports, reads the identity strings, then derives
 * each capability from the level, the extensions, the vendor flags and the queried limits. The
 * order of its steps matters, because later ones read earlier results: the granted level, the
 * clamped flag, the vendor flags and the shaderCaps bits. The small rule functions hold decisions
 * that combine several of these inputs. Other parts of the device, such as the buffer pool and the
 * buffer wrappers, take their paths from the values stored here.
 */
#include "Runtime/GfxDevice/opengles/GlesCaps.h"
#include "Runtime/GfxDevice/opengles/GlesFormatSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Core/CommandLine.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Memory/PhysicalMemory.h"

// Null until InitGLESCaps runs, then points into the GraphicsCaps passed to it, which must
// therefore outlive its users.
GraphicsCapsGLES* gGraphicsCapsGLES = nullptr;

namespace
{
GlesDeviceGenerationQuery gDeviceGenerationQuery = nullptr;

// Bits of GraphicsCaps::shaderCaps. They are combined with the feature mask of the level, so they
// must not clash with its bits. Tessellation covers two bits, which are set together.
constexpr uint32_t kShaderFourTargets = 0x8;
constexpr uint32_t kShaderEightTargets = 0x10;
constexpr uint32_t kShader2DArray = 0x400;
constexpr uint32_t kShaderInstancing = 0x800;
constexpr uint32_t kShaderGeometry = 0x1000;
constexpr uint32_t kShaderCubeArray = 0x2000;
constexpr uint32_t kShaderCompute = 0x4000;
constexpr uint32_t kShaderRandomWrite = 0x8000;
constexpr uint32_t kShaderTessellation = 0x30000;
constexpr uint32_t kShaderLevel31 = 0x100000;

bool Ext(GlesExtension extension) { return HasExtension(extension); }

// Both ends are included. Levels are compared as plain numbers, so the ranges below depend on the
// order of the level constants.
bool InRange(GlesContextLevel level, int first, int last) { return level >= first && level <= last; }

// Driver limits fit the engine's arrays: never negative, never above the array's size.
int ClampLimit(GLint value, int maximum) { return std::clamp<int>(value, 0, maximum); }
// For limits that size no engine array: a negative answer becomes 0 and there is no upper bound.
int NonNegative(GLint value) { return std::max<GLint>(value, 0); }

// The strings are searched with strstr and assigned to string objects, neither of which accepts
// null.
const char* SafeString(const char* text) { return text != nullptr ? text : ""; }

bool Contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

// Splits at spaces into at most `maxParts` pieces, skipping empty ones; the last piece is the
// whole rest of the text.
std::vector<std::string_view> SplitVersion(std::string_view text, size_t maxParts)
{
    // With maxParts 4, "OpenGL ES 3.0 build 1.2" gives "OpenGL", "ES", "3.0" and "build 1.2". The
    // pieces are views into the text, which must outlive them.
    std::vector<std::string_view> parts;
    size_t pos = 0;
    while (pos < text.size())
    {
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        // Only spaces were left, so trailing ones add no empty piece.
        if (pos >= text.size())
            break;
        if (parts.size() + 1 == maxParts)
        {
            parts.push_back(text.substr(pos));
            break;
        }
        size_t end = text.find(' ', pos);
        if (end == std::string_view::npos)
            end = text.size();
        parts.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return parts;
}

// Lowers the level to the highest one the reported version supports and never raises it. The
// result goes both to the caller's variable and to the caps.
void GrantLevel(GraphicsCapsGLES& gles, GlesContextLevel& level)
{
    const int major = gles.glMajorVersion;
    const int minor = gles.glMinorVersion;
    // Versions without a case below keep this ceiling, so an ES 3.1 context retains the ES level
    // that was asked for.
    int highest = kGlesLevelGL45;
    if (IsGlesESLevel(level))
    {
        if (major == 2)
            highest = kGlesLevelES2;
        else if (major == 3 && minor == 0)
            highest = kGlesLevelES3;
    }
    else if (IsGlesDesktopLevel(level))
    {
        // Desktop 4.x levels are consecutive from 7 for 4.0. A 4.3 context gives 10, so a request
        // for 12 is lowered to 10.
        if (major == 4)
            highest = minor + 7;
        else if (major == 3 && minor <= 2)
            highest = kGlesLevelGL32;
        else if (major == 3)
            highest = 6;
    }
    level = std::min(level, highest);
    gles.level = level;
}

void ParseVersionString(GraphicsCaps& caps, const char* version)
{
    GraphicsCapsGLES& gles = caps.gles;
    const std::string_view text(version);
    const std::vector<std::string_view> parts = SplitVersion(text, 4);
    if (parts.size() >= 3 && parts[0] == "OpenGL" && parts[1] == "ES")
    {
        // A string_view need not end in a zero, which strtol requires, hence the copy. Parsing
        // stops at the dot, so "3.2" gives 3.
        const std::string third(parts[2]);
        gles.glesVersion = static_cast<int>(std::strtol(third.c_str(), nullptr, 10));
        if (parts.size() == 4)
            caps.driverString.assign(parts[3].data(), parts[3].size());
    }
    // Desktop drivers usually start with the bare number, so "4.5.0" becomes "OpenGL 4.5.0". For
    // them glesVersion keeps the 0 set by the caller.
    if (parts.empty() || parts[0] != "OpenGL")
        caps.fullVersionString = (std::string("OpenGL ") + version).c_str();
    else
        caps.fullVersionString = version;
}

void SetSupportedProgramTypes(GraphicsCapsGLES& gles, GlesContextLevel level)
{
    // The list grows with the level: ES 3.1 AEP yields 4, 3, 2 and desktop level 10 yields 6, 7,
    // 8. Entries past the count are not written, so readers must stop at
    // supportedProgramTypeCount.
    int count = 0;
    auto add = [&](int type) { gles.supportedProgramTypes[count++] = type; };
    if (level == kGlesLevelES2)
        add(5);
    else if (IsGlesES3Level(level))
    {
        add(4);
        if (level >= kGlesLevelES31)
            add(3);
        if (level == kGlesLevelES31AEP)
            add(2);
    }
    else if (IsGlesDesktopLevel(level))
    {
        add(6);
        if (level >= 8)
            add(7);
        if (level >= 10)
            add(8);
    }
    gles.supportedProgramTypeCount = count;
}
}

// Must be called before InitGLESCaps, which asks the query once for the active tier. Without a
// query the tier is 0.
void SetGlesDeviceGenerationQuery(GlesDeviceGenerationQuery query) { gDeviceGenerationQuery = query; }

int NextPowerOfTwoAtLeast(int value)
{
    // Powers of two are returned unchanged, 3000 gives 4096, and zero or negative values give 1.
    // Stopping at 1 << 30 keeps the shift from overflowing an int.
    int result = 1;
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

bool HasTextureInvalidate(GlesContextLevel level, bool clamped)
{
    // Here and in the rules below, a level that has the feature in core is enough by itself.
    // Extensions count only when the caps are not clamped.
    if (InRange(level, 10, 12) || IsGlesES3Level(level))
        return true;
    return !clamped && (Ext(kGL_ARB_invalidate_subdata) || Ext(kGL_EXT_discard_framebuffer));
}

bool HasMSAARenderToTexture(bool clamped)
{
    if (clamped)
        return false;
    return Ext(kGL_EXT_multisampled_render_to_texture) || Ext(kGL_IMG_multisampled_render_to_texture);
}

bool HasTextureStorageRule(const GraphicsCaps& caps, GlesContextLevel level, bool clamped)
{
    if (InRange(level, 9, 12) || IsGlesES3Level(level))
        return true;
    if (clamped)
        return false;
    if (Ext(kGL_ARB_texture_storage))
        return true;
    if (!Ext(kGL_EXT_texture_storage))
        return false;
    // At ES 2 level without the max-level extension, the EXT variant counts only if the driver's
    // own version string says ES 3 or later. ParseVersionString must therefore have run first.
    if (level == kGlesLevelES2 && !Ext(kGL_APPLE_texture_max_level))
        return caps.gles.glesVersion > 2;
    return true;
}

bool HasDrawBuffersRule(GlesContextLevel level)
{
    if (InRange(level, 2, 12))
        return true;
    // The NV route needs both extensions: one to select several draw buffers, the other to attach
    // several colour textures.
    if (level == kGlesLevelES2)
        return HasWebExtension(kWEBGL_draw_buffers) || (Ext(kGL_NV_draw_buffers) && Ext(kGL_NV_fbo_color_attachments));
    return false;
}

bool HasDisjointTimerQueryRule(const GraphicsCaps& caps, bool clamped)
{
    const GraphicsCapsGLES& gles = caps.gles;
    // Reads the vendor flags, so it gives the right answer only after they have been set from the
    // renderer string.
    return !clamped && !gles.isNVIDIA && !gles.isTegra && !gles.isAdreno && Ext(kGL_EXT_disjoint_timer_query);
}

void InitGLESCaps(const GlesApi& api, GraphicsCaps& caps, GlesContextLevel& level, const GlesExtensionList& extensionNames)
{
    GraphicsCapsGLES& gles = caps.gles;
    // Published before the fields are filled, so the pointer is valid during the rest of the
    // initialisation but the values are not yet complete.
    gGraphicsCapsGLES = &gles;

    // 1. Version numbers.
    gles.glMajorVersion = 0;
    gles.glMinorVersion = 0;
    if (level == kGlesLevelES2)
    {
        // ES 2 has no GL_MAJOR_VERSION or GL_MINOR_VERSION query, so its version is written down
        // directly.
        gles.glMajorVersion = 2;
        gles.glMinorVersion = 0;
    }
    else
    {
        gles.glMajorVersion = api.GetInteger(GL_MAJOR_VERSION);
        gles.glMinorVersion = api.GetInteger(GL_MINOR_VERSION);
    }

    // 2-3. Granted level and its feature mask.
    GrantLevel(gles, level);
    // Taken after GrantLevel, since a lowered level can change what the flags and the feature mask
    // must say.
    const bool es = IsGlesESLevel(level);
    const bool es3 = IsGlesES3Level(level);
    const bool desktop = IsGlesDesktopLevel(level);
    caps.shaderCaps = GetLevelVersion(level).featureMask;
    caps.deviceId = 0;
    caps.vendorId = 0;

    // 4-5. Identity strings.
    const char* vendor = SafeString(api.GetDriverString(kGlesDriverVendor));
    const char* renderer = SafeString(api.GetDriverString(kGlesDriverRenderer));
    const char* version = SafeString(api.GetDriverString(kGlesDriverVersion));
    caps.deviceVendor = vendor;
    caps.deviceName = renderer;
    caps.apiVersionString = version;
    // Clamping hides many extensions so that the caps come mostly from the level alone. A few
    // checks below ignore it on purpose of their condition, so look at each one before relying on
    // it.
    gles.forceClamped = CommandLineHasFlag("force-clamped");
    const bool clamped = gles.forceClamped;
    caps.driverString = "n/a";
    gles.glesVersion = 0;
    ParseVersionString(caps, version);

    // 6. Vendors.
    caps.glConventions = true;
    // Every GL ES level draws into render textures and blits between them.
    caps.imageEffectsSupported = 1;
    caps.hasGlobalDepthBias = true;
    // The matches are case-sensitive substring searches in the renderer name; only Vivante is
    // recognised by its vendor string.
    gles.isVideoCore = Contains(renderer, "VideoCore");
    gles.isPowerVR = Contains(renderer, "PowerVR");
    gles.isMali = Contains(renderer, "Mali");
    gles.isAdreno = Contains(renderer, "Adreno");
    gles.isTegra = Contains(renderer, "Tegra");
    gles.isIntel = Contains(renderer, "Intel");
    gles.isNVIDIA = Contains(renderer, "NVIDIA");
    gles.isAMD = Contains(renderer, "AMD") || Contains(renderer, "ATI");
    gles.isVivante = Contains(vendor, "Vivante");

    // 7-8. Tiled-GPU groups; this platform always behaves as a PowerVR device.
    caps.vendorGroupTiled = gles.isAdreno || gles.isPowerVR || gles.isVivante || gles.isMali;
    caps.vendorGroupAdrenoPowerVR = gles.isAdreno || gles.isPowerVR;
    caps.hasHighPrecisionFragment = level == kGlesLevelES2 ? !(gles.isVivante || gles.isTegra) : true;
    caps.alwaysUseDeviceClear = false;
    // Set after the string matches, so it overrides them for PowerVR only. The Adreno, Mali and
    // Vivante flags keep their detected values and still steer the choices below.
    gles.isPowerVR = true;
    caps.vendorGroupTiled = true;
    caps.vendorGroupAdrenoPowerVR = true;
    gles.avoidDiscardFramebuffer = true;
    gles.useDiscardFramebuffer = false;

    // 9.
    gles.hasRenderToMipLevels = level == kGlesLevelES2 ? Ext(kGL_OES_fbo_render_mipmap) : true;
    // A quarter of the physical memory, rounded up to a power of two first: 3000 MB becomes 4096
    // and is reported as 1024.
    caps.videoMemoryMB = static_cast<float>(NextPowerOfTwoAtLeast(GetPhysicalMemoryMB())) / 4.0f;
    // GL_STEREO is a desktop query, and the short circuit keeps it away from ES contexts.
    caps.hasStereo = desktop && api.GetInteger(GL_STEREO) == 1;
    gles.hasDebugOutput = false;
    gles.hasDebugLabel = Ext(kGL_EXT_debug_label);
    gles.hasDepthNonlinear = !clamped && Ext(kGL_NV_depth_nonlinear);
    gles.hasCoverageSample = !clamped && Ext(kGL_NV_coverage_sample);
    caps.maxRandomWriteTargets = 0;

    // 10. Compute.
    const bool compute = InRange(level, 10, 12) || InRange(level, 3, 4)
        || (!clamped && Ext(kGL_ARB_compute_shader) && Ext(kGL_ARB_shader_image_load_store) && Ext(kGL_ARB_shader_storage_buffer_object));
    if (compute)
    {
        caps.shaderCaps |= kShaderCompute;
        // These limits exist only with compute support, so they are queried inside this branch.
        gles.maxShaderStorageBufferBindings = ClampLimit(api.GetInteger(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), kGlesMaxShaderStoragePoints);
        gles.maxAtomicCounterBufferBindings = ClampLimit(api.GetInteger(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), kGlesMaxAtomicCounterPoints);
        // A random write target needs both a storage binding and an image unit, so the smaller
        // limit counts: 8 bindings and 4 units give 4. With none left the bit is cleared, even if
        // the level's mask had it.
        caps.maxRandomWriteTargets = std::min(gles.maxShaderStorageBufferBindings, NonNegative(api.GetInteger(GL_MAX_IMAGE_UNITS)));
        if (caps.maxRandomWriteTargets >= 1)
            caps.shaderCaps |= kShaderRandomWrite;
        else
            caps.shaderCaps &= ~kShaderRandomWrite;
    }

    // 11. Draw paths, then the start-up console lines.
    gles.hasDrawIndirect = InRange(level, 7, 12) || InRange(level, 3, 4) || (!clamped && Ext(kGL_ARB_draw_indirect));
    gles.hasDrawBaseVertex = desktop
        || (!clamped && (Ext(kGL_EXT_draw_elements_base_vertex) || Ext(kGL_OES_draw_elements_base_vertex) || Ext(kGL_ARB_draw_elements_base_vertex)));
    PrintConsole("Renderer: %s\n", renderer);
    PrintConsole("Vendor:   %s\n", vendor);
    PrintConsole("Version:  %s\n", version);
    PrintConsole("GLES:     %d\n", gles.glesVersion);
    const std::string joined = JoinExtensions(extensionNames);
    if (!joined.empty())
        PrintLongTextInLines(joined.c_str(), 1023);
    else
        PrintConsole("glGetString(GL_EXTENSIONS) - failure\n");

    // 12.
    gles.bufferTargetMode = (desktop || es3 || (!clamped && Ext(kGL_ARB_copy_buffer))) ? 2 : 1;
    // Must precede the multisampling step, which uses it as the answer for clamped or
    // render-to-texture contexts.
    caps.hasMultisampleAutoResolve = HasMSAARenderToTexture(clamped);
    gles.hasTextureStorage = HasTextureStorageRule(caps, level, clamped);

    // 13. Multisampling.
    if (InRange(level, 2, 12))
        caps.hasMultisample = true;
    else if (clamped || HasMSAARenderToTexture(clamped))
        caps.hasMultisample = caps.hasMultisampleAutoResolve;
    else if (Ext(kGL_ARB_framebuffer_object) || Ext(kGL_APPLE_framebuffer_multisample))
        caps.hasMultisample = true;
    else if (Ext(kGL_NV_framebuffer_multisample))
        caps.hasMultisample = Ext(kGL_NV_framebuffer_blit);
    else
        caps.hasMultisample = false;
    // One sample means no multisampling, and the driver is not asked for a limit it may not know.
    if (!caps.hasMultisample && !caps.hasMultisampleAutoResolve)
        gles.maxSamples = 1;
    else
    {
        // The IMG extension defines its own enum for this limit, so the query depends on which
        // extension is present.
        gles.maxSamples = NonNegative(api.GetInteger(Ext(kGL_IMG_multisampled_render_to_texture) ? GL_MAX_SAMPLES_IMG : GL_MAX_SAMPLES));
        // A driver that claims multisampling but reports no samples loses both flags, so they
        // agree with maxSamples.
        if (gles.maxSamples == 0)
        {
            caps.hasMultisample = false;
            caps.hasMultisampleAutoResolve = false;
            gles.maxSamples = 1;
        }
    }

    // 14. Textures and framebuffers.
    gles.hasSRGBDecode = level == kGlesLevelES31AEP || (!clamped && Ext(kGL_EXT_texture_sRGB_decode));
    gles.hasFramebufferSRGBEnable = false;
    // ES 2 needs sRGB support for plain and for PVRTC textures alike; one of the two is not
    // enough.
    caps.supportsLinearRendering = level != kGlesLevelES2 || (Ext(kGL_EXT_sRGB) && Ext(kGL_EXT_pvrtc_sRGB));
    gles.hasTextureView = InRange(level, 10, 12)
        || (!clamped && (Ext(kGL_ARB_texture_view) || Ext(kGL_OES_texture_view) || Ext(kGL_EXT_texture_view)));
    caps.hasMipLevelBias = desktop;
    caps.hasMipMaxLevel = level != kGlesLevelES2 || (!clamped && Ext(kGL_APPLE_texture_max_level));
    gles.hasTextureBaseLevel = level != kGlesLevelES2;
    // Core ES 2 allows non-power-of-two textures only with clamped wrapping and no mipmaps, so it
    // gets 1 unless the extension lifts those limits. VideoCore stays at 1 even with the
    // extension.
    if (level != kGlesLevelES2)
        caps.npotSupport = 2;
    else if (clamped || gles.isVideoCore)
        caps.npotSupport = 1;
    else
        caps.npotSupport = Ext(kGL_OES_texture_npot) ? 2 : 1;
    caps.hasMirrorOnceWrap = InRange(level, 11, 12)
        || (!clamped && (Ext(kGL_EXT_texture_mirror_clamp_to_edge) || Ext(kGL_ARB_texture_mirror_clamp_to_edge)
                            || Ext(kGL_EXT_texture_mirror_clamp) || Ext(kGL_ATI_texture_mirror_once)));
    // These prefixes match whole series, for example "Radeon HD 4850". The test must come first,
    // because the level check below would switch swizzling on for them.
    if (Contains(renderer, "Radeon HD 2") || Contains(renderer, "Radeon HD 3") || Contains(renderer, "Radeon HD 4"))
        gles.hasTextureSwizzle = false;
    else if (InRange(level, 6, 12) || es3)
        gles.hasTextureSwizzle = true;
    else
        gles.hasTextureSwizzle = !clamped && (Ext(kGL_ARB_texture_swizzle) || Ext(kGL_EXT_texture_swizzle));
    caps.hasSparseTextures = !clamped && (Ext(kGL_ARB_sparse_texture) || Ext(kGL_EXT_sparse_texture));
    if (InRange(level, 10, 12) || level == kGlesLevelES31AEP)
        gles.hasTextureBuffer = true;
    else if (level == kGlesLevelES31)
        gles.hasTextureBuffer = !clamped && Ext(kGL_EXT_texture_buffer);
    else
        gles.hasTextureBuffer = false;
    gles.hasTextureRG = desktop || es3 || (!clamped && Ext(kGL_EXT_texture_rg));
    caps.has3DTextures = level == kGlesLevelES2 ? Ext(kGL_OES_texture_3D) : true;
    caps.levelIsNotES2 = level != kGlesLevelES2;
    // Vivante loses array textures at any level. The bit must be settled here, since the slice
    // count and rendering into 3D textures are derived from it below.
    if (level != kGlesLevelES2 && !gles.isVivante)
        caps.shaderCaps |= kShader2DArray;
    else
        caps.shaderCaps &= ~kShader2DArray;
    if (level == kGlesLevelES31AEP || InRange(level, 7, 12)
        || (!clamped && InRange(level, 5, 6)
            && (Ext(kGL_ARB_texture_cube_map_array) || Ext(kGL_OES_texture_cube_map_array) || Ext(kGL_EXT_texture_cube_map_array))))
        caps.shaderCaps |= kShaderCubeArray;
    gles.hasDirectStateAccess = level == kGlesLevelGL45
        || (!clamped && (Ext(kGL_EXT_direct_state_access) || Ext(kGL_ARB_direct_state_access)));
    const bool copyImage = InRange(level, 10, 12) || level == kGlesLevelES31AEP
        || (!clamped && (Ext(kGL_ARB_copy_image) || Ext(kGL_OES_copy_image) || Ext(kGL_EXT_copy_image)));
    caps.copyTextureSupport = copyImage ? 31 : 0;
    gles.hasSeamlessCubemapEnable = desktop ? true : CommandLineHasFlag("force-desktop-glcontext");
    gles.hasSamplerObjects = InRange(level, 6, 12) || es3 || (!clamped && Ext(kGL_ARB_sampler_objects));
    // Goes through ClampLimit because the engine keeps a fixed number of texture units; the size
    // limits below have no such array and are only kept from being negative.
    caps.maxTextureUnits = ClampLimit(api.GetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), kGlesMaxTextureUnits);
    gles.hasVertexTextures = api.GetInteger(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) > 0;
    caps.maxTextureSize = NonNegative(api.GetInteger(GL_MAX_TEXTURE_SIZE));
    caps.maxCubemapSize = NonNegative(api.GetInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE));
    caps.maxTextureArraySlices = (caps.shaderCaps & kShader2DArray) != 0 ? NonNegative(api.GetInteger(GL_MAX_ARRAY_TEXTURE_LAYERS)) : 1;
    // The limit may be queried only when the extension exists. A value of 1 means no anisotropic
    // filtering, which the next flag relies on.
    if (!clamped && (Ext(kGL_EXT_texture_filter_anisotropic) || HasWebExtension(kWEBKIT_EXT_texture_filter_anisotropic)))
        caps.maxAnisotropy = NonNegative(api.GetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT));
    else
        caps.maxAnisotropy = 1;
    caps.hasAnisotropicFiltering = caps.maxAnisotropy > 1;
    caps.hasRenderTo3DTexture = caps.has3DTextures && (caps.shaderCaps & kShader2DArray) != 0;
    // Depends on the detected Adreno flag and rules out stencil in depth textures a few lines
    // below.
    gles.adrenoES2DepthCubemapBug = level == kGlesLevelES2 && gles.isAdreno && !Ext(kGL_OES_depth_texture_cube_map);
    if (level != kGlesLevelES2 || Ext(kGL_OES_depth_texture) || Ext(kGL_GOOGLE_depth_texture)
        || HasWebExtension(kWEBGL_depth_texture) || Ext(kGL_WEBGL_depth_texture))
        caps.hasNativeDepthTexture = true;
    else
        caps.hasNativeDepthTexture = Ext(kGL_ARB_depth_texture);
    gles.hasPackedDepthStencil = InRange(level, 2, 12)
        || (level == kGlesLevelES2 && (Ext(kGL_OES_packed_depth_stencil) || Ext(kGL_EXT_packed_depth_stencil)));
    caps.hasStencilInDepthTexture = caps.hasNativeDepthTexture && gles.hasPackedDepthStencil && !gles.adrenoES2DepthCubemapBug;
    gles.hasInvalidateFramebuffer = HasTextureInvalidate(level, clamped);

    // 15. Blits and separate read/draw framebuffers.
    if (desktop)
    {
        gles.hasBlitFramebuffer = true;
        gles.hasReadDrawFramebuffer = true;
    }
    else if (es3 || clamped)
    {
        // A clamped ES 2 context has no blit, yet it may still bind read and draw framebuffers
        // separately through the APPLE extension.
        gles.hasBlitFramebuffer = es3;
        gles.hasReadDrawFramebuffer = es3 || Ext(kGL_APPLE_framebuffer_multisample);
    }
    else if (Ext(kGL_NV_framebuffer_blit) && Ext(kGL_NV_read_buffer))
    {
        gles.hasBlitFramebuffer = true;
        gles.hasReadDrawFramebuffer = true;
    }
    else
    {
        gles.hasBlitFramebuffer = Ext(kGL_ARB_framebuffer_blit);
        gles.hasReadDrawFramebuffer = gles.hasBlitFramebuffer || Ext(kGL_APPLE_framebuffer_multisample);
    }
    // GL_FRAMEBUFFER binds the read and draw sides together. Vivante gets the draw side alone
    // where the two can be bound separately.
    gles.framebufferTarget = gles.hasReadDrawFramebuffer && gles.isVivante ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    gles.hasMultisampleBlitScaled = !clamped && Ext(kGL_EXT_framebuffer_multisample_blit_scaled);
    // Older desktop GL calls a framebuffer incomplete if its draw buffer names a missing colour
    // attachment, so a depth-only target needs its draw buffer set to none.
    gles.depthOnlyDrawBufferNone = desktop && (!Ext(kGL_ARB_ES2_compatibility) || gles.isIntel || gles.isAMD);
    gles.hasDrawBuffers = HasDrawBuffersRule(level);
    gles.hasDepth24 = level == kGlesLevelES2 ? Ext(kGL_OES_depth24) : true;

    // 16. Render targets.
    caps.renderTargetCount = 1;
    if (gles.hasDrawBuffers)
    {
        const int attachments = api.GetInteger(GL_MAX_COLOR_ATTACHMENTS);
        // At least one target is kept even if the query returns 0. The shader bits use the
        // driver's unclamped number: 4 attachments set the first bit, 8 set both.
        caps.renderTargetCount = std::clamp(attachments, 1, kMaxSupportedRenderTargets);
        if (attachments >= 4)
            caps.shaderCaps |= kShaderFourTargets;
        if (attachments >= 8)
            caps.shaderCaps |= kShaderEightTargets;
    }

    // 17.
    caps.npotRenderTextureSupport = caps.npotSupport;
    caps.levelIsES2 = level == kGlesLevelES2;
    gles.hasES2Compatibility = es ? true : (!gles.isIntel && (InRange(level, 8, 12) || (!clamped && Ext(kGL_ARB_ES2_compatibility))));
    gles.hasClearDepthf = InRange(level, 8, 12) || es || (!clamped && Ext(kGL_ARB_ES2_compatibility));
    caps.maxRenderTextureSize = NonNegative(api.GetInteger(GL_MAX_RENDERBUFFER_SIZE));
    caps.hasNativeShadowMap = Ext(kGL_EXT_shadow_samplers);
    caps.hasShadowCompare = Ext(kGL_EXT_shadow_samplers);
    caps.has32BitIndexBuffer = desktop || es3 || (!clamped && Ext(kGL_OES_element_index_uint));
    gles.hasMapBuffer = desktop || (!clamped && (Ext(kGL_OES_mapbuffer) || Ext(kGL_ARB_vertex_buffer_object)));
    gles.hasMapBufferRange = desktop || es3 || (!clamped && (Ext(kGL_EXT_map_buffer_range) || Ext(kGL_ARB_map_buffer_range)));
    gles.hasCopyBuffer = desktop || es3 || (!clamped && Ext(kGL_ARB_copy_buffer));
    gles.hasVertexArrayObject = InRange(level, 3, 12);
    caps.hasNativeShadowMapCopy = Ext(kGL_EXT_shadow_samplers);
    // Generation 18 gives tier 1, generation 17 gives tier 0.
    caps.activeTier = (gDeviceGenerationQuery != nullptr && gDeviceGenerationQuery() > 17) ? 1 : 0;
    gles.hasES3Compatibility = desktop && Ext(kGL_ARB_ES3_compatibility);
    gles.hasES31Compatibility = desktop && Ext(kGL_ARB_ES3_1_compatibility);
    if (level == kGlesLevelES2)
    {
        // High precision is optional in ES 2 fragment shaders, and a driver without it reports
        // zeros. The zero start values give the same answer when the entry point is absent.
        GLint range[2] = {0, 0};
        GLint precision = 0;
        if (api.glGetShaderPrecisionFormat != nullptr)
            api.glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
        gles.hasHighpFloatInFragment = range[0] != 0 || range[1] != 0 || precision != 0;
    }
    else
        gles.hasHighpFloatInFragment = true;
    caps.isESLevel = es;
    gles.hasShaderTextureLod = level == kGlesLevelES2 ? Ext(kGL_EXT_shader_texture_lod) : true;
    // GlesBufferPool::EndFrame reads this to choose between fences and plain frame counting.
    gles.levelIsES3OrDesktop = InRange(level, 2, 12);
    caps.hasSetRTArrayIndexFromAnyShader = Ext(kGL_NV_viewport_array2) || Ext(kGL_AMD_vertex_shader_layer)
        || Ext(kGL_ARB_shader_viewport_layer_array);
    gles.hasMultiview = es3 && !clamped && Ext(kGL_OVR_multiview);
    caps.hasMultisampleMultiview = es3 && !clamped && Ext(kGL_OVR_multiview_multisampled_render_to_texture);
    gles.isVivanteCopy = gles.isVivante;
    gles.maxInstancesPerBatch = gles.isAdreno ? 128 : -1;
    gles.instancingArraySizeValue = gles.isAdreno ? 128 : 2;
    gles.hasTextureMaxLevel = level != kGlesLevelES2 || (!clamped && Ext(kGL_APPLE_texture_max_level));
    SetSupportedProgramTypes(gles, level);
    gles.hasProgramBinaryCache = false;
    gles.hasProgramBinaryHint = false;

    // 18. Geometry and tessellation stages.
    const bool stageExtensionsAllowed = InRange(level, 3, 4) || !clamped;
    if (InRange(level, 4, 12)
        || (stageExtensionsAllowed && (Ext(kGL_ARB_geometry_shader4) || Ext(kGL_OES_geometry_shader) || Ext(kGL_EXT_geometry_shader))))
        caps.shaderCaps |= kShaderGeometry;
    gles.hasProgramPointSize = desktop;
    if (level == kGlesLevelES31AEP || InRange(level, 7, 12)
        || (stageExtensionsAllowed
            && (Ext(kGL_ARB_tessellation_shader) || Ext(kGL_OES_tessellation_shader) || Ext(kGL_EXT_tessellation_shader))))
        caps.shaderCaps |= kShaderTessellation;

    // 19-20. Buffers.
    if (level == kGlesLevelES2)
        gles.maxTransformFeedbackBuffers = 0;
    else if (InRange(level, 7, 12) || (!clamped && Ext(kGL_ARB_transform_feedback3)))
        gles.maxTransformFeedbackBuffers = ClampLimit(api.GetInteger(GL_MAX_TRANSFORM_FEEDBACK_BUFFERS), kGlesMaxTransformFeedbackPoints);
    else
        gles.maxTransformFeedbackBuffers = 1;
    // The floor for buffers created by GlesBufferPool: a request for 10 bytes allocates 64, except
    // for compute buffers, which keep their exact size.
    gles.minBufferSize = 64;
    // ES 2 reports vectors of four components while the other levels report components, so 128
    // vectors become 512.
    gles.maxVertexUniforms = level == kGlesLevelES2 ? NonNegative(api.GetInteger(GL_MAX_VERTEX_UNIFORM_VECTORS)) * 4
                                                    : NonNegative(api.GetInteger(GL_MAX_VERTEX_UNIFORM_COMPONENTS));
    // This switch is only read here, so it must be set before the call to take effect.
    if (gles.disableUniformBuffers)
        gles.hasUniformBuffer = false;
    else if (desktop || es3)
        gles.hasUniformBuffer = true;
    else
        gles.hasUniformBuffer = !clamped && Ext(kGL_ARB_uniform_buffer_object);
    if (gles.hasUniformBuffer)
    {
        gles.maxUniformBlockSize = NonNegative(api.GetInteger(GL_MAX_UNIFORM_BLOCK_SIZE));
        gles.maxUniformBufferBindings = ClampLimit(api.GetInteger(GL_MAX_UNIFORM_BUFFER_BINDINGS), kGlesMaxUniformBufferPoints);
    }
    caps.maxConstantBufferSize = gles.maxUniformBlockSize;
    // The bit from the level's mask is dropped and must be earned again. Instancing needs uniform
    // buffers, so disabling those turns it off too.
    caps.shaderCaps &= ~kShaderInstancing;
    if (gles.hasUniformBuffer
        && (desktop || es3
            || (!clamped && (Ext(kGL_NV_draw_instanced) || Ext(kGL_EXT_draw_instanced) || Ext(kGL_ARB_draw_instanced)
                                || HasWebExtension(kANGLE_instanced_arrays)))))
        caps.shaderCaps |= kShaderInstancing;

    // 21.
    gles.maxVertexAttribs = ClampLimit(api.GetInteger(GL_MAX_VERTEX_ATTRIBS), kGlesMaxVertexAttributes);
    // Makes GlesApi::BindBuffer use each buffer's own target instead of the common
    // bufferTargetMode.
    gles.isMaliCopy = gles.isMali;
    caps.hasSeparateTargetBlend = InRange(level, 7, 12) || (desktop && Ext(kGL_ARB_draw_buffers_blend));
    caps.hasBlendMinMax = level == kGlesLevelES2 ? Ext(kGL_EXT_blend_minmax) : true;
    caps.hasBlendAdvanced = level == kGlesLevelES31AEP
        || (!clamped && (Ext(kGL_KHR_blend_equation_advanced) || Ext(kGL_NV_blend_equation_advanced)));
    caps.hasBlendAdvancedCoherent = !clamped
        && (Ext(kGL_KHR_blend_equation_advanced_coherent) || Ext(kGL_NV_blend_equation_advanced_coherent));
    gles.isDesktopContext = desktop;
    // Must be set before the timer query flag, which accepts it as one of its sources.
    gles.hasDisjointTimerQuery = HasDisjointTimerQueryRule(caps, clamped);
    caps.hasTimerQuery = InRange(level, 6, 12)
        || (!clamped && (Ext(kGL_ARB_timer_query) || Ext(kGL_NV_timer_query) || gles.hasDisjointTimerQuery));
    gles.hasClipDistance = desktop || (!clamped && Ext(kGL_EXT_clip_cull_distance));
    gles.hasDepthClamp = desktop || (!clamped && Ext(kGL_ARB_depth_clamp));
    if (InRange(level, 3, 12))
        caps.shaderCaps |= kShaderLevel31;
    gles.hasMultisampleTexture = InRange(level, 3, 4) || InRange(level, 10, 12);

    // Receives the granted level and the caps as filled in so far, so the flags above must be
    // settled before this call.
    InitGLESFormatCaps(api, caps, level);

    caps.hasMipStreaming = true;
    // The first match wins. An ES 3 context with both multiview and layer selection from any
    // shader gets 3, not 2.
    if (desktop)
        caps.singlePassStereoMode = 1;
    else if (gles.hasMultiview)
        caps.singlePassStereoMode = 3;
    else if (caps.hasSetRTArrayIndexFromAnyShader)
        caps.singlePassStereoMode = 2;
    else
        caps.singlePassStereoMode = 0;
}
