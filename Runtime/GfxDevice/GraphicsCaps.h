#pragma once
// What the graphics device can do. One process-wide record: built with conservative defaults at
// runtime initialisation, filled by the back end while the device is created, then read without
// a lock from any thread.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"

// The OpenGL ES back end's own block; zero until that back end fills it.
struct GraphicsCapsGLES
{
    int32_t level;
    bool forceClamped;
    int32_t maxVertexAttribs;
    int32_t maxSamples;
    bool hasVertexTextures;
    int32_t maxUniformBufferBindings;
    int32_t maxTransformFeedbackBuffers;
    int32_t maxShaderStorageBufferBindings;
    int32_t maxAtomicCounterBufferBindings;
    int32_t maxUniformBlockSize;
    int32_t maxVertexUniforms;
    int64_t minBufferSize;
    int32_t maxInstancesPerBatch;
    int32_t instancingArraySizeValue;
    int32_t glesVersion;
    int32_t supportedProgramTypes[10];
    int32_t supportedProgramTypeCount;
    int32_t bufferTargetMode;
    bool isVideoCore;
    bool isPowerVR;
    bool isMali;
    bool isAdreno;
    bool isTegra;
    bool isIntel;
    bool isNVIDIA;
    bool isAMD;
    bool isVivante;
    bool useDiscardFramebuffer;
    bool avoidDiscardFramebuffer;
    bool hasSRGBDecode;
    bool hasFramebufferSRGBEnable;
    bool hasTextureView;
    bool hasES3Compatibility;
    bool hasES31Compatibility;
    bool hasProgramBinaryCache;
    bool hasProgramBinaryHint;
    bool hasUniformBuffer;
    bool hasDebugOutput;
    bool hasDebugLabel;
    bool hasBlitFramebuffer;
    bool hasReadDrawFramebuffer;
    uint32_t framebufferTarget;
    bool hasMultisampleBlitScaled;
    bool hasInvalidateFramebuffer;
    bool hasDrawBuffers;
    bool depthOnlyDrawBufferNone;
    bool hasDepth24;
    bool hasTextureSwizzle;
    bool hasTextureStorage;
    bool hasTextureBuffer;
    bool hasTextureRG;
    bool hasTextureBaseLevel;
    bool hasDirectStateAccess;
    bool hasSeamlessCubemapEnable;
    bool hasSamplerObjects;
    bool hasMapBuffer;
    bool hasMapBufferRange;
    bool hasCopyBuffer;
    bool hasVertexArrayObject;
    bool hasDrawIndirect;
    bool hasDrawBaseVertex;
    bool hasPackedDepthStencil;
    bool levelIsES3OrDesktop;
    bool hasProgramPointSize;
    bool hasMultiview;
    bool hasClipDistance;
    bool hasDepthClamp;
    bool hasMultisampleTexture;
    bool hasHighpFloatInFragment;
    bool hasShaderTextureLod;
    bool isVivanteCopy;
    bool hasTextureMaxLevel;
    bool adrenoES2DepthCubemapBug;
    bool detachShadersNever;
    bool isMaliCopy;
    bool clearAlphaBeforePresent;
    bool isDesktopContext;
    bool hasClearDepthf;
    bool hasDisjointTimerQuery;
    bool hasES2Compatibility;
    bool hasDepthNonlinear;
    bool hasCoverageSample;
    bool hasRenderToMipLevels;
    int32_t glMajorVersion;
    int32_t glMinorVersion;
    // Never set on this platform; readers take their "false" branch.
    bool disableUniformBuffers;
    bool wrapBindBuffer;
    bool finishBeforeFirstUpload;
    bool needsSourceRewrite;
    bool hasGeometryStage;
};

// The Metal back end's own block.
struct GraphicsCapsMetal
{
    bool metalAllowsDeferred;
    bool gpuFamily1v3;
    bool gpuFamily2v1;
    bool gpuFamily3v1;
    bool gpuFamily3v2;
    bool isAMD;
    bool isApple;
    bool isIntel;
    bool isNVIDIA;
    int32_t max3DTextureSize;
    // major x 10000 + minor x 100 + patch.
    int32_t osVersion;
    bool osAtLeast10;
    bool hasAdvancedRenderTargets;
    bool hasDeferredStoreActions;
    bool cleansResolveRequestsOnTargetChange;
    bool hasDepthResolve;
    bool hasGpuIndirectArguments;
    bool hasComputePipelineDescriptor;
    bool hasTessellation;
    bool swapsStencilFacesWithWinding;
    bool hasSetVertexBufferOffset;
    bool hasTextureViews;
    bool hasResourceLabels;
    bool hasHeaps;
    bool hasMemorylessTextures;
    bool hasDynamicResolution;
    bool splitsCommandBuffers;
};

// Slots of GraphicsCaps::defaultFormats that the back ends fill.
enum DefaultFormatSlot : int32_t
{
    kDefaultFormatBackBuffer = 0,       // the default sRGB-or-linear colour format of the back buffer
    kDefaultFormatRenderTexture = 1,    // the device's default render-texture format
    kDefaultFormatHDRRenderTexture = 2, // the device's default HDR render-texture format
    kDefaultFormatSlotCount = 6,
};

struct GraphicsCaps
{
    GraphicsCaps();
    ~GraphicsCaps() = default;
    GraphicsCaps(const GraphicsCaps&) = delete;
    GraphicsCaps& operator=(const GraphicsCaps&) = delete;

    core::string deviceName;
    core::string deviceVendor;
    core::string apiVersionString;
    core::string fullVersionString;
    core::string driverString;
    uint32_t vendorId;
    uint32_t deviceId;
    uint32_t shaderCaps;
    int32_t activeTier;
    float videoMemoryMB;
    bool glConventions;
    bool usesReversedZ;
    int32_t maxAnisotropy;
    int32_t maxTextureUnits;
    int32_t maxConstantBufferSize;
    int32_t maxTextureSize;
    int32_t maxCubemapSize;
    int32_t maxRenderTextureSize;
    int32_t maxTextureArraySlices;
    int32_t renderTargetCount;
    int32_t maxRandomWriteTargets;
    bool hasAnisotropicFiltering;
    bool hasMipLevelBias;
    bool hasMultisample;
    bool hasMultisampleAutoResolve;
    bool hasMultisampleMultiview;
    bool hasMemorylessTargets;
    bool hasSeparateTargetBlend;
    bool hasBlendMinMax;
    bool hasBlendLogicOps;
    bool hasBlendAdvanced;
    bool has32BitIndexBuffer;
    bool hasRenderTextureMips;
    uint32_t formatUsage[kGraphicsFormatCount];
    GraphicsFormat defaultFormats[kDefaultFormatSlotCount];
    bool hasMirrorOnceWrap;
    bool hasQuadTopology;
    bool has3DTextures;
    int32_t npotSupport;
    int32_t npotRenderTextureSupport;
    bool supportsLinearRendering;
    bool hasPartialNativeClear;
    bool hasRenderToCubemap;
    bool hasNativeRenderPass;
    bool supportsLegacyDeferred;
    bool supportsDeferred;
    int32_t copyTextureSupport;
    bool forceQuadClear;
    // Non-zero when cameras may run image-effect chains (each back end that can sets it).
    int32_t imageEffectsSupported;
    // The device applies a global depth bias to what the depth passes draw.
    bool hasGlobalDepthBias;

    // Properties single consumers read; the back ends fill them.
    bool alwaysUseDeviceClear;
    bool hasMipMaxLevel;
    bool hasStereo;
    bool hasTimerQuery;
    bool hasBlendAdvancedCoherent;
    bool isESLevel;
    bool levelIsNotES2;
    bool levelIsES2;
    bool hasRenderTo3DTexture;
    bool hasNativeShadowMap;
    bool hasNativeShadowMapCopy;
    bool hasSetRTArrayIndexFromAnyShader;
    bool hasNativeDepthTexture;
    bool hasStencilInDepthTexture;
    bool hasShadowCompare;
    // Shadow maps: point lights may cast shadows; point maps may use the depth (shadow-map)
    // format for cube maps; point maps are encoded in 8-bit colour instead of a float format;
    // every shadow map of the shadow-map format is filtered bilinearly.
    bool supportsPointLightShadows;
    bool hasNativeDepthCube;
    bool cubeShadowsInRGBA8;
    bool filterAllShadowMaps;
    bool vendorGroupTiled;
    bool vendorGroupAdrenoPowerVR;
    bool hasHighPrecisionFragment;
    bool hasMipStreaming;
    // Render surfaces may be scaled by the dynamic-resolution factors.
    bool hasDynamicResolution;
    bool hasSparseTextures;
    bool hasWideColorOutput;
    bool needsLinearToSRGBBlit;
    bool hasZeroStrideVertexStreams;
    bool hasInstancing;
    bool keepGLGeometryBuffersAppending;
    bool hasDeferredGpuRelease;
    bool hasDefaultVertexStreams;
    int32_t singlePassStereoMode;
    int32_t maxMSAASamples;
    int32_t maxInstancingArraySize;
    uint32_t gpuSkinningCaps;
    TextureFormat lookupTextureFormat;
    // Per vertex format: bit d-1 set when d components can be read.
    uint32_t vertexFormatDimensionMask[kVertexFormatCount];
    uint32_t vertexFormatFlags;
    // The value SetGraphicsCapsValue stores.
    int32_t deviceValue;

    GraphicsCapsGLES gles;
    GraphicsCapsMetal metal;
};

// The process-wide record; exists between runtime initialisation and clean-up.
GraphicsCaps& GetGraphicsCaps();

// The format itself, or the first format on its fallback chain with the usage; 0 when none.
GraphicsFormat FindSupportedFallbackFormat(const GraphicsCaps& caps, GraphicsFormat format, FormatUsage usage);
// Mode 1 also accepts a format whose fallback chain reaches one with the usage. Inline: per-draw
// and per-texture code asks this, and it should cost one bit test.
inline bool IsGraphicsFormatUsageSupported(const GraphicsCaps& caps, GraphicsFormat format, FormatUsage usage, int mode = 0)
{
    if (static_cast<uint32_t>(format) >= static_cast<uint32_t>(kGraphicsFormatCount))
        return false;
    const bool supported = ((caps.formatUsage[format] >> usage) & 1u) != 0;
    if (supported || mode != 1)
        return supported;
    return FindSupportedFallbackFormat(caps, format, usage) != kFormatNone;
}

// Empties the five identity strings (the device is going away).
void ClearGraphicsCapsStrings(GraphicsCaps& caps);

// Runs once the back end has filled the record: derives the deferred-path flags, then tells the
// graphicsCapabilitiesUpdated callbacks. The first form asks the created device and the system.
void FinishGraphicsCapsInit(GraphicsCaps& caps);
void FinishGraphicsCapsInit(GraphicsCaps& caps, GraphicsApiKind renderer, int physicalMemoryMB);

// Empty when the device meets the player's requirements, else the text to show. The first form
// asks the created device and the player's active colour space.
core::string GetGPUUnsupportedMessage(const GraphicsCaps& caps);
core::string GetGPUUnsupportedMessage(const GraphicsCaps& caps, GraphicsApiKind renderer, int activeColorSpace);

// The capability queries scripts make. Numbers outside the format and usage ranges answer false.
bool HasRenderTextureNative(const GraphicsCaps& caps, int renderTextureFormat);
bool SupportsTextureFormatNative(const GraphicsCaps& caps, int textureFormat);
bool IsFormatSupported(const GraphicsCaps& caps, int graphicsFormat, int usage);
