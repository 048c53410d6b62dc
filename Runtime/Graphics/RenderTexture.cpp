/*
 * Turns a render texture's descriptor into device surfaces, binds them as targets and gives them
 * up again. Setters and the Transfer methods only change the descriptor while no surfaces exist;
 * Create validates it, builds the color, depth and sometimes resolved surfaces, and enters them in
 * the owner table, the texture ID registry and the memory statistic. DestroySurfaces undoes those
 * entries in one place. SetActive creates on demand, and both binding entry points end in
 * BindRenderTargets, which resolves multisampled targets being left before it switches. Surfaces
 * can be dropped at any time between uses, because the descriptor stays and the next Create
 * rebuilds from it.
 */
#include "Runtime/Graphics/RenderTexture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/MipChain.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/RenderSurfaceOwners.h"
#include "Runtime/GfxDevice/ScalableSurfaceRegistry.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/TextureIdRegistry.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Shaders/MaterialTextureServices.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

ORVAN_IMPLEMENT_CLASS(RenderTexture, nullptr, nullptr, nullptr)

namespace
{
// Surface creation flags beyond the ones every back end names.
constexpr uint32_t kRTSurfaceSRGB = 0x4;
// Color and depth surfaces draw on the same set of bits: Create puts the shadow map and texture
// flag bits on depth surfaces, the sRGB, random write and mip bits on color surfaces, and the eye
// texture and BindMS bits on both.
constexpr uint32_t kRTSurfaceShadowMap = 0x8;
constexpr uint32_t kRTSurfaceRandomWrite = 0x10;
constexpr uint32_t kRTSurfaceFromTextureFlag = 0x20;
constexpr uint32_t kRTSurfaceAutoMips = 0x80;
constexpr uint32_t kRTSurfaceEyeTexture = 0x200;
constexpr uint32_t kRTSurfaceBindMS = 0x4000;

// Shader capability bits the back ends set.
constexpr uint32_t kCaps2DArray = 0x400;
constexpr uint32_t kCapsCubeArray = 0x2000;
constexpr uint32_t kCapsRandomWrite = 0x8000;

// Indexed by render texture format, so the order must follow the format numbering. The array has
// kRTFormatCount elements; a format added without a value here would count as 0 bytes and vanish
// from the memory size.
constexpr int32_t kBytesPerPixel[kRTFormatCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4, 4, 4, 4, 8, 2, 8, 4, 2};
// Bytes per pixel for depthFormat 0, 1 and 2, the same three values DepthFormatToGraphicsFormat
// translates.
constexpr int32_t kDepthBytes[3] = {0, 2, 4};

// Every render texture, and the texture of each surface; main thread only.
std::vector<RenderTexture*>& AllRenderTextures()
{
    // A function-local static is built on first use, so a texture awakened during start-up does
    // not depend on the initialization order of other files.
    static std::vector<RenderTexture*> textures;
    return textures;
}

// Does nothing while no owner table exists. FindRenderTextureOfSurface then returns null, so a
// surface made in that state is bound and released without being recognized as belonging to a
// texture.
void SetSurfaceOwner(const RenderSurfaceBase* surface, RenderTexture* texture)
{
    if (RenderSurfaceOwners* owners = GetRenderSurfaceOwners())
        owners->Set(surface, texture);
}

void RemoveSurfaceOwner(const RenderSurfaceBase* surface)
{
    if (RenderSurfaceOwners* owners = GetRenderSurfaceOwners())
        owners->Remove(surface);
}

// Returns a reference because Create adds to the total and DestroySurfaces subtracts from it in
// place.
uint64_t& MemoryStatistic()
{
    static uint64_t bytes = 0;
    return bytes;
}

// The sign test comes first: zero and negative sizes are not powers of two, and the cast to
// unsigned would otherwise turn a negative number into a large positive one.
bool IsPowerOfTwoSize(int32_t value) { return value > 0 && std::has_single_bit(uint32_t(value)); }

// True when the sampled pixels live in the depth surface. Without native support for the format
// the answer is false, and Create then treats the texture as a color one and gives m_TextureID to
// the color side.
bool IsDepthTexture(const RenderTextureDesc& desc, const GraphicsCaps& caps)
{
    return (desc.colorFormat == kRTFormatDepth && caps.hasNativeDepthTexture) || (desc.colorFormat == kRTFormatShadowMap && caps.hasNativeShadowMap);
}

void Error(const char* message, int32_t instanceID) { ErrorStringObject(message, instanceID); }
void Warning(const char* message, int32_t instanceID) { WarningStringObject(message, instanceID); }
}

// Both 0 and numbers outside the known range give kFormatNone, which Create passes on for textures
// without a depth buffer.
GraphicsFormat DepthFormatToGraphicsFormat(int32_t depthFormat)
{
    switch (depthFormat)
    {
    case 1: return kFormatD16_UNorm;
    case 2: return kFormatD24_UNorm_S8_UInt;
    default: return kFormatNone;
    }
}

int32_t GetRenderTextureFormatBytesPerPixel(int32_t format)
{
    return format >= 0 && format < kRTFormatCount ? kBytesPerPixel[format] : 0;
}

// Checks a descriptor against the device and may change it: sizes are halved, the color memoryless
// bit is dropped, a depth buffer is added and the shadow sampling mode is reset. Create passes its
// own m_Desc, so these changes stay in the texture. On failure an error is posted and false
// returned, possibly with the size already reduced.
bool ValidateRenderTextureDesc(RenderTextureDesc& desc, const GraphicsCaps& caps, int32_t instanceID)
{
    if (desc.width < 1 || desc.height < 1)
    {
        Error("RenderTexture.Create failed: width & height must be larger than 0", instanceID);
        return false;
    }
    // Cube faces are square, so width and height must match before the size reduction below;
    // halving both sides together then keeps them equal.
    if (desc.dimension == kTexDimCUBE && (!IsPowerOfTwoSize(desc.width) || !IsPowerOfTwoSize(desc.height) || desc.width != desc.height))
    {
        Error("RenderTexture.Create failed: cube maps must be power of two and width must match height", instanceID);
        return false;
    }
    const int32_t maxSize = caps.maxRenderTextureSize;
    if (desc.width > maxSize || desc.height > maxSize)
    {
        // Only power-of-two sizes are reduced to fit, since they halve without a remainder. A 5000
        // x 4096 request on a device limited to 4096 fails instead.
        if (!IsPowerOfTwoSize(desc.width) || !IsPowerOfTwoSize(desc.height))
        {
            Error("RenderTexture.Create failed: requested size is too large.", instanceID);
            return false;
        }
        // The loop below never goes under 4, so with a smaller device limit it would not end.
        if (maxSize < 4)
        {
            Error(FormatString("RenderTexture.Create failed: maxRenderTextureSize(%d) is too small", maxSize).c_str(), instanceID);
            return false;
        }
        // Both sides are halved together, which keeps the aspect ratio until one reaches the floor
        // of 4. With a limit of 4096, 16384 x 8 becomes 8192 x 4 and then 4096 x 4.
        while (desc.width > maxSize || desc.height > maxSize)
        {
            desc.width = std::max(desc.width / 2, 4);
            desc.height = std::max(desc.height / 2, 4);
        }
    }
    // As an unsigned number a negative format becomes huge, so the single comparison with
    // kRTFormatCount rejects both ends of the range.
    const uint32_t colorFormat = uint32_t(desc.colorFormat);
    const GraphicsFormat format = GetGraphicsFormatForRenderTextureFormat(desc.colorFormat, false);
    if (colorFormat >= uint32_t(kRTFormatCount) || !IsGraphicsFormatUsageSupported(caps, format, kUsageRender))
    {
        Error(FormatString("RenderTexture.Create failed: format unsupported - %s (%d).", GetFormatName(format).c_str(), desc.colorFormat).c_str(), instanceID);
        return false;
    }
    // Random writes need two things: the shader capability of the device and load/store support
    // for this particular format.
    const bool randomWrite = (desc.flags & kRTFlagRandomWrite) != 0;
    if (randomWrite && ((caps.shaderCaps & kCapsRandomWrite) == 0 || !IsGraphicsFormatUsageSupported(caps, format, kUsageLoadStore)))
    {
        Error(FormatString("RenderTexture.Create failed: format unsupported for random writes - %s (%d).", GetFormatName(format).c_str(), desc.colorFormat).c_str(),
              instanceID);
        return false;
    }
    // Support 0 refuses such sizes altogether. Create asks for at least 2 before it gives them
    // mips, so at level 1 they are allowed but get a single level.
    if ((!IsPowerOfTwoSize(desc.width) || !IsPowerOfTwoSize(desc.height)) && caps.npotRenderTextureSupport == 0)
    {
        Error("RenderTexture.Create failed: non-power-of-two sizes not supported.", instanceID);
        return false;
    }
    const bool depthColor = desc.colorFormat == kRTFormatDepth || desc.colorFormat == kRTFormatShadowMap;
    switch (desc.dimension)
    {
    case kTexDimCUBE:
        if (!caps.hasRenderToCubemap || (depthColor && !caps.hasNativeDepthTexture))
        {
            Error("RenderTexture.Create failed: cubemap not supported.", instanceID);
            return false;
        }
        break;
    case kTexDimCubeArray:
        if ((caps.shaderCaps & kCapsCubeArray) == 0)
        {
            Error("RenderTexture.Create failed: CubeArray textures are not supported.", instanceID);
            return false;
        }
        break;
    case kTexDim2DArray:
        if ((caps.shaderCaps & kCaps2DArray) == 0)
        {
            Error("RenderTexture.Create failed: 2DArray textures are not supported.", instanceID);
            return false;
        }
        break;
    case kTexDim3D:
        // A volume can be filled by rendering into its slices or by random writes from shaders, so
        // either ability is enough.
        if (!caps.has3DTextures || !(caps.hasRenderTo3DTexture || randomWrite))
        {
            Error("RenderTexture.Create failed: volume texture not supported.", instanceID);
            return false;
        }
        break;
    default: break;
    }
    // Memoryless color has no lasting storage for a shader to write into, so random write wins and
    // the memoryless bit is cleared with a warning rather than failing the request.
    if (randomWrite && (desc.memoryless & kRTMemorylessColor) != 0)
    {
        Warning("RenderTexture.Create: enableRandomWrite and RenderTextureMemoryless.Color are not compatible, excluding RenderTextureMemoryles.Color.",
                instanceID);
        desc.memoryless &= ~kRTMemorylessColor;
    }
    const bool depthTexture = IsDepthTexture(desc, caps);
    if (desc.dimension == kTexDim3D && (desc.depthFormat != 0 || depthTexture))
    {
        Error("RenderTexture.Create failed: 3D textures with depth are not supported.", instanceID);
        return false;
    }
    // The depth surface is the texture itself here, so it needs a real format. Depth format 1 is
    // the 16 bit one.
    if (depthTexture && desc.depthFormat == 0)
    {
        Warning("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. Changing to a 16 bit depth buffer.", instanceID);
        desc.depthFormat = 1;
    }
    if (desc.colorFormat == kRTFormatShadowMap)
        desc.shadowSamplingMode = 0;
    return true;
}

// Brings loaded values into the ranges the rest of the class relies on, without posting anything.
// Device limits are not looked at; that is left to ValidateRenderTextureDesc when the surfaces are
// made. For example antiAliasing 0 becomes 1, 64 becomes 32, and a 256 x 128 cube becomes 256 x
// 256.
void SanitizeRenderTextureDesc(RenderTextureDesc& desc)
{
    desc.width = std::max(desc.width, 1);
    desc.height = std::max(desc.height, 1);
    desc.volumeDepth = std::max(desc.volumeDepth, 1);
    desc.antiAliasing = std::clamp(desc.antiAliasing, 1, 32);
    // Loaded numbers index tables: out of range ones fall back to the defaults.
    if (uint32_t(desc.colorFormat) >= uint32_t(kRTFormatCount))
        desc.colorFormat = kRTFormatARGB32;
    if (uint32_t(desc.depthFormat) > 2u)
        desc.depthFormat = 2;
    if (desc.dimension < kTexDim2D || desc.dimension > kTexDimCubeArray)
        desc.dimension = kTexDim2D;
    if (desc.colorFormat == kRTFormatDepth || desc.colorFormat == kRTFormatShadowMap)
        desc.flags &= ~kRTFlagMipMap;
    if (desc.dimension == kTexDimCUBE)
        desc.height = desc.width;
}

// The depth texture ID is taken once and kept for the object's whole life, so it stays the same
// when surfaces are dropped and created again. The destructor gives it back. Wrap mode 1 is clamp.
RenderTexture::RenderTexture(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
{
    m_DepthTextureID = AllocateDeviceTextureID();
    m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = 1;
    m_MipCount = 1;
}

RenderTexture::~RenderTexture()
{
    ReleaseDeviceTextureID(m_DepthTextureID);
}

namespace
{
// Each hook holds one function: setting another replaces it, and null turns it off.
RenderTextureDestroyedCallback s_DestroyedCallback = nullptr;
RenderSurfacesReleasedCallback s_SurfacesReleasedCallback = nullptr;
BackBufferViewportQuery s_BackBufferViewportQuery = nullptr;
}

void SetRenderTextureDestroyedCallback(RenderTextureDestroyedCallback callback)
{
    s_DestroyedCallback = callback;
}

void SetRenderSurfacesReleasedCallback(RenderSurfacesReleasedCallback callback)
{
    s_SurfacesReleasedCallback = callback;
}

void SetBackBufferViewportQuery(BackBufferViewportQuery query)
{
    s_BackBufferViewportQuery = query;
}

// The destroyed callback runs first, while the surfaces and registry entries still exist and can
// be looked up. The surfaces go next, because releasing them may rebind the back buffer and needs
// the object intact. The base class cleanup comes last.
void RenderTexture::CleanupBeforeDestroy()
{
    if (s_DestroyedCallback != nullptr)
        s_DestroyedCallback(*this);
    ReleaseSurfaces();
    if (m_Linked)
    {
        std::erase(AllRenderTextures(), this);
        m_Linked = false;
    }
    // The entry is erased only if it still points to this object, so an ID registered to another
    // texture is left alone.
    if (m_DepthTextureID != 0 && GetTextureIdRegistry().Find(m_DepthTextureID) == this)
        GetTextureIdRegistry().Erase(m_DepthTextureID);
    Texture::CleanupBeforeDestroy();
}

// Makes a loaded or new descriptor usable but creates no surfaces; those wait for Create.
// Sanitizing comes before ResolveActualFormat and the texel size, which are derived from the
// corrected values. m_Linked keeps a second awake from entering the texture in the list twice,
// which matters as ReleaseAllRenderTextures walks that list.
void RenderTexture::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Texture::AwakeAfterLoad(mode);
    SanitizeRenderTextureDesc(m_Desc);
    ResolveActualFormat();
    if (!m_Linked)
    {
        AllRenderTextures().push_back(this);
        m_Linked = true;
    }
    UpdateTexelSizeAndMipCount((m_Desc.flags & kRTFlagMipMap) != 0);
}

bool RenderTexture::IsMemoryless() const
{
    return (m_Desc.memoryless & (HasDepthFormat() ? kRTMemorylessDepth : kRTMemorylessColor)) != 0;
}

// Slices of the data: volumeDepth for volumes and both array kinds, 6 faces for a cube, otherwise
// 1. A cube array takes volumeDepth as it stands, without multiplying by 6.
int32_t RenderTexture::GetDataDepth() const
{
    if (m_Desc.dimension == kTexDim3D || m_Desc.dimension == kTexDim2DArray || m_Desc.dimension == kTexDimCubeArray)
        return m_Desc.volumeDepth;
    return m_Desc.dimension == kTexDimCUBE ? 6 : 1;
}

// Replaces the two "default" formats by a concrete one and stores it in m_ActualFormat.
// m_Desc.colorFormat keeps what was asked for, so the choice can be made again by the next Create.
void RenderTexture::ResolveActualFormat()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    int32_t format = m_Desc.colorFormat;
    if (format == kRTFormatDefault || format == kRTFormatDefaultHDR)
    {
        // The device's default formats, as render texture formats.
        const GraphicsFormat wanted = caps.defaultFormats[format == kRTFormatDefault ? kDefaultFormatRenderTexture : kDefaultFormatHDRRenderTexture];
        // The fallback when no render texture format maps to the device's default, or when the
        // device names none.
        int32_t found = format == kRTFormatDefault ? kRTFormatARGB32 : kRTFormatARGBHalf;
        // The lowest matching number wins. The two default formats are skipped because they are
        // the ones being resolved and must not be the answer.
        for (int32_t candidate = 0; candidate < kRTFormatCount; ++candidate)
        {
            if (candidate == kRTFormatDefault || candidate == kRTFormatDefaultHDR)
                continue;
            if (GetGraphicsFormatForRenderTextureFormat(candidate, false) == wanted && wanted != kFormatNone)
            {
                found = candidate;
                break;
            }
        }
        format = found;
    }
    m_ActualFormat = format;
}

// Works out the texel size as one over the size, so 256 x 128 gives 1/256 and 1/128. Both come out
// positive, which undoes an earlier SetTexelSizeFlip(false). With a zero side the old texel size
// stays and the mip count is 1, avoiding a division by zero.
void RenderTexture::UpdateTexelSizeAndMipCount(bool useMips)
{
    m_MipCount = 1;
    if (m_Desc.width != 0 && m_Desc.height != 0)
    {
        m_TexelSize = Vector2f(1.0f / float(m_Desc.width), 1.0f / float(m_Desc.height));
        if (useMips)
            m_MipCount = CalculateMipMapCount(m_Desc.width, m_Desc.height, 1);
    }
}

// Returns true, after posting the message, when surfaces exist and the caller must leave the
// descriptor alone. A change there would make the descriptor disagree with the surfaces already
// built from it.
bool RenderTexture::RefuseWhenCreated(const char* message) const
{
    if (!IsCreated())
        return false;
    ErrorStringObject(message, GetInstanceID());
    return true;
}

// There is no test for an equal value here, so even setting the current width on a created texture
// posts the error.
void RenderTexture::SetWidth(int32_t width)
{
    if (RefuseWhenCreated("Setting width of already created render texture is not supported!"))
        return;
    m_Desc.width = width;
    UpdateTexelSizeAndMipCount((m_Desc.flags & kRTFlagMipMap) != 0);
}

void RenderTexture::SetHeight(int32_t height)
{
    if (RefuseWhenCreated("Setting height of already created render texture is not supported!"))
        return;
    m_Desc.height = height;
    UpdateTexelSizeAndMipCount((m_Desc.flags & kRTFlagMipMap) != 0);
}

void RenderTexture::SetAntiAliasing(int32_t samples)
{
    if (samples < 1)
    {
        ErrorStringObject("Invalid antiAliasing value (must be at least 1)", GetInstanceID());
        return;
    }
    // The equality test stands before RefuseWhenCreated, so writing the current value to a created
    // texture stays silent and only a real change is refused. The other setters with both tests
    // keep this order.
    if (samples == m_Desc.antiAliasing || RefuseWhenCreated("Setting anti-aliasing of already created render texture is not supported!"))
        return;
    m_Desc.antiAliasing = samples;
}

void RenderTexture::SetVolumeDepth(int32_t depth)
{
    if (depth == m_Desc.volumeDepth || RefuseWhenCreated("Setting volume depth of already created render texture is not supported!"))
        return;
    m_Desc.volumeDepth = depth;
}

// The actual format depends on colorFormat and is resolved again at once, so the two never
// disagree between this call and Create.
void RenderTexture::SetColorFormat(int32_t format)
{
    if (uint32_t(format) >= uint32_t(kRTFormatCount))
    {
        ErrorString("Invalid RenderTextureFormat!");
        return;
    }
    if (RefuseWhenCreated("Setting color format of already created render texture is not supported!"))
        return;
    m_Desc.colorFormat = format;
    ResolveActualFormat();
}

void RenderTexture::SetDepthFormat(int32_t format)
{
    if (uint32_t(format) >= 3u)
    {
        ErrorString("Invalid DepthBufferFormat!");
        return;
    }
    if (format == m_Desc.depthFormat || RefuseWhenCreated("Setting depth format of already created render texture is not supported!"))
        return;
    m_Desc.depthFormat = format;
}

void RenderTexture::SetDimension(int32_t dimension)
{
    if (dimension < kTexDim2D || dimension > kTexDimCubeArray)
    {
        ErrorStringObject(
            FormatString("Setting unsupported RenderTexture dimension %d (only 2D, Cube, 3D, 2DArray, CubeArray are supported)", dimension).c_str(),
            GetInstanceID());
        return;
    }
    if (dimension == m_Desc.dimension || RefuseWhenCreated("Setting dimension of already created render texture is not supported!"))
        return;
    m_Desc.dimension = dimension;
}

// On a device without render texture mips the flag is cleared without a message, so reading it
// back can give false after setting true. The mip count follows the stored flag, not the argument.
void RenderTexture::SetMipMap(bool mips)
{
    if (RefuseWhenCreated("Setting mipmap mode of already created render texture is not supported!"))
        return;
    if (mips && GetGraphicsCaps().hasRenderTextureMips)
        m_Desc.flags |= kRTFlagMipMap;
    else
        m_Desc.flags &= ~kRTFlagMipMap;
    UpdateTexelSizeAndMipCount((m_Desc.flags & kRTFlagMipMap) != 0);
}

namespace
{
// Sets or clears one flag of a not yet created texture; an equal value does nothing.
bool ChangeFlag(uint32_t& flags, uint32_t bit, bool on)
{
    if (((flags & bit) != 0) == on)
        return false;
    flags = on ? (flags | bit) : (flags & ~bit);
    return true;
}
}

void RenderTexture::SetAutoGenerateMips(bool generate)
{
    if (((m_Desc.flags & kRTFlagAutoGenerateMips) != 0) == generate
        || RefuseWhenCreated("Setting mipmap generation of already created render texture is not supported!"))
        return;
    ChangeFlag(m_Desc.flags, kRTFlagAutoGenerateMips, generate);
}

void RenderTexture::SetSRGBReadWrite(bool srgb)
{
    if (((m_Desc.flags & kRTFlagSRGB) != 0) == srgb || RefuseWhenCreated("Setting sRGB mode of already created render texture is not supported!"))
        return;
    ChangeFlag(m_Desc.flags, kRTFlagSRGB, srgb);
}

void RenderTexture::SetUseDynamicScale(bool scale)
{
    if (((m_Desc.flags & kRTFlagDynamicScale) != 0) == scale
        || RefuseWhenCreated("Setting dynamic scaling of already created render texture is not supported!"))
        return;
    ChangeFlag(m_Desc.flags, kRTFlagDynamicScale, scale);
}

void RenderTexture::SetBindTextureMS(bool bind)
{
    // Only turning the binding on is limited to 2D and 2D arrays; turning it off is accepted for
    // other dimensions too.
    if (bind && m_Desc.dimension != kTexDim2D && m_Desc.dimension != kTexDim2DArray)
    {
        ErrorStringObject("Invalid operation for this texture type", GetInstanceID());
        return;
    }
    if (((m_Desc.flags & kRTFlagBindMS) != 0) == bind
        || RefuseWhenCreated("Setting bind as Texture2DMS of already created render texture is not supported!"))
        return;
    ChangeFlag(m_Desc.flags, kRTFlagBindMS, bind);
}

// Has no RefuseWhenCreated, because the mode is sampler state and not part of the surfaces. A
// created texture gets it straight away through ApplySamplerSettings, which returns early when
// there are no surfaces.
void RenderTexture::SetShadowSamplingMode(int32_t mode)
{
    if (m_Desc.colorFormat != kRTFormatShadowMap || m_Desc.shadowSamplingMode == mode)
        return;
    m_Desc.shadowSamplingMode = mode;
    ApplySamplerSettings();
}

void RenderTexture::SetRenderTextureDesc(const RenderTextureDesc& desc)
{
    if (RefuseWhenCreated("Setting render texture desc of already created render texture is not supported!"))
        return;
    // The whole struct is copied first, which brings in the fields that have no setter call below,
    // such as volumeDepth, vrUsage and memoryless. It also lets SetBindTextureMS test the new
    // dimension although SetDimension comes last. The setters then do the derived work: texel
    // size, mip count, actual format and dropping mips the device lacks.
    m_Desc = desc;
    SetWidth(desc.width);
    SetHeight(desc.height);
    SetColorFormat(desc.colorFormat);
    SetDepthFormat(desc.depthFormat);
    SetMipMap((desc.flags & kRTFlagMipMap) != 0);
    SetSRGBReadWrite((desc.flags & kRTFlagSRGB) != 0);
    m_Desc.flags = (m_Desc.flags & ~kRTFlagMSDepthKeepsID) | (desc.flags & kRTFlagMSDepthKeepsID);
    SetAntiAliasing(desc.antiAliasing);
    SetBindTextureMS((desc.flags & kRTFlagBindMS) != 0);
    if (m_Desc.colorFormat == kRTFormatShadowMap)
        m_Desc.shadowSamplingMode = desc.shadowSamplingMode;
    SetDimension(desc.dimension);
}

// On a created texture the call is made only for its error message, and the script flag is not
// added.
void RenderTexture::SetRenderTextureDescFromScript(const RenderTextureDesc& desc)
{
    if (IsCreated())
    {
        SetRenderTextureDesc(desc);
        return;
    }
    SetRenderTextureDesc(desc);
    // Set after the copy, since SetRenderTextureDesc overwrites all flags with those of desc.
    m_Desc.flags |= kRTFlagCreatedFromScript;
}

// The flag alone is not enough: the project must render in linear color space, and the format must
// differ from the device's default HDR format. Create uses this answer to choose the surface
// format and flags.
bool RenderTexture::IsSRGB() const
{
    return (m_Desc.flags & kRTFlagSRGB) != 0 && GetActiveColorSpace() == kLinearColorSpace
        && GetGraphicsFormatForRenderTextureFormat(m_Desc.colorFormat, false) != GetGraphicsCaps().defaultFormats[kDefaultFormatHDRRenderTexture];
}

bool RenderTexture::IsDynamicallyScaled() const
{
    return (m_Desc.flags & kRTFlagDynamicScale) != 0 && GetGraphicsCaps().hasDynamicResolution;
}

// Rounds up, so a partly covered column still counts: width 1001 at scale 0.5 is 500.5 and gives
// 501. Without the flag or device support the full width is returned.
int32_t RenderTexture::GetScaledWidth() const
{
    return IsDynamicallyScaled() ? static_cast<int32_t>(std::ceil(float(m_Desc.width) * GetSurfaceWidthScale())) : m_Desc.width;
}

int32_t RenderTexture::GetScaledHeight() const
{
    return IsDynamicallyScaled() ? static_cast<int32_t>(std::ceil(float(m_Desc.height) * GetSurfaceHeightScale())) : m_Desc.height;
}

// Estimates the size from the descriptor, so it works without surfaces. For 256 x 256 at 4 bytes
// per pixel with mips and depth format 2, color is 262144 + 87381 = 349525, depth adds 262144, and
// the result is 611669. Depth is counted once, whatever the number of slices, and the sample count
// is not a factor.
uint64_t RenderTexture::ComputeMemorySize() const
{
    const uint64_t pixels = uint64_t(std::max(m_Desc.width, 0)) * uint64_t(std::max(m_Desc.height, 0));
    uint64_t color = HasDepthFormat() ? 0 : pixels * uint64_t(GetRenderTextureFormatBytesPerPixel(m_Desc.colorFormat));
    if (m_Desc.dimension == kTexDim3D || m_Desc.dimension == kTexDim2DArray || m_Desc.dimension == kTexDimCubeArray)
        color *= uint64_t(std::max(m_Desc.volumeDepth, 1));
    else if (m_Desc.dimension == kTexDimCUBE)
        color *= 6;
    // Each mip level has a quarter of the pixels of the one above, and 1/4 + 1/16 + ... approaches
    // one third.
    if ((m_Desc.flags & kRTFlagMipMap) != 0 && GetGraphicsCaps().hasRenderTextureMips)
        color += color / 3;
    const int32_t depthBytes = uint32_t(m_Desc.depthFormat) < 3u ? kDepthBytes[m_Desc.depthFormat] : 0;
    return color + pixels * uint64_t(depthBytes);
}

// Does nothing and returns true when surfaces exist, so callers use it freely before drawing. With
// skipValidation the descriptor is taken as it stands, including its size. A usable template makes
// the device clone that surface instead of building one from the descriptor. On failure no
// surfaces remain and no registry entry has been made.
bool RenderTexture::Create(bool skipValidation, const RenderSurfaceBase* colorTemplate, const RenderSurfaceBase* depthTemplate)
{
    if (IsCreated())
        return true;
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr)
        return false;
    DestroySurfaces();
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!skipValidation && !ValidateRenderTextureDesc(m_Desc, caps, GetInstanceID()))
        return false;
    ResolveActualFormat();

    const RenderTextureDesc& d = m_Desc;
    const uint32_t f = d.flags;
    const bool depthTexture = IsDepthTexture(d, caps);
    const bool npot = !IsPowerOfTwoSize(d.width) || !IsPowerOfTwoSize(d.height);
    // Local to this call: the flag in m_Desc stays set even if mips are not possible here. Below,
    // useMips and not the flag decides the surface flags and the mip count.
    bool useMips = (f & kRTFlagMipMap) != 0 && caps.hasRenderTextureMips && (!npot || caps.npotRenderTextureSupport >= 2);
    int32_t samples = std::clamp(d.antiAliasing, 1, 32);
    const bool sRGB = IsSRGB();
    const GraphicsFormat colorFormat = GetGraphicsFormatForRenderTextureFormat(m_ActualFormat, sRGB);

    // Color and depth are bound together and must have the same sample count, so the count is
    // halved until the device supports it for both formats. If 8 is asked for and only 4 works for
    // both, 8 fails and 4 is chosen; if nothing works the result is 1. m_Desc.antiAliasing keeps
    // the requested number.
    if (d.depthFormat != 0 && samples > 1)
    {
        const bool msaaDimension = d.dimension == kTexDim2D || (d.dimension == kTexDim2DArray && caps.hasMultisampleMultiview);
        if (!caps.hasMultisample || !msaaDimension)
            samples = 1;
        const GraphicsFormat depthGraphics = DepthFormatToGraphicsFormat(d.depthFormat);
        int32_t chosen = 1;
        for (int32_t count = samples; count > 1; count /= 2)
        {
            const FormatUsage usage = GetSampleCountUsage(GetSampleCountIndex(count));
            if (IsGraphicsFormatUsageSupported(caps, depthGraphics, usage) && IsGraphicsFormatUsageSupported(caps, colorFormat, usage))
            {
                chosen = count;
                break;
            }
        }
        samples = chosen;
    }
    const bool multisampled = samples > 1;
    bool autoResolve = false;
    if (multisampled)
    {
        // A multisampled surface has a single level, so mips are given up once the final sample
        // count is above 1.
        useMips = false;
        autoResolve = caps.hasMultisampleAutoResolve || (f & kRTFlagBindMS) != 0;
    }

    // Decides which surface gets m_TextureID, the ID that shaders sample. A depth texture gives it
    // to the depth surface, a multisampled texture needing its own resolve gives it to the
    // resolved surface, and other color textures give it to the color surface. With 4 samples and
    // no automatic resolve, colorID stays 0 and resolvedID is m_TextureID.
    TextureID colorID = 0, resolvedID = 0, depthID = 0;
    m_HasDepthTexture = false;
    if (depthTexture)
        depthID = multisampled && (f & (kRTFlagBindMS | kRTFlagMSDepthKeepsID)) == 0 ? 0 : m_TextureID;
    else
    {
        if (multisampled && !autoResolve)
            resolvedID = m_TextureID;
        else
            colorID = m_TextureID;
        // Depth beside a color texture is made readable under the second ID when the device can
        // sample depth natively. Multisampled depth qualifies only for arrays used for VR with
        // automatic resolve, unless the descriptor asks for a depth ID explicitly.
        const bool sampleDepth = d.depthFormat != 0 && caps.hasNativeDepthTexture
            && ((d.dimension == kTexDim2D && !multisampled) || (d.dimension == kTexDim2DArray && (!multisampled || (autoResolve && d.vrUsage != 0))));
        if ((f & kRTFlagDepthTextureID) != 0 || sampleDepth)
        {
            depthID = m_DepthTextureID;
            m_HasDepthTexture = true;
        }
    }

    uint32_t colorFlags = 0;
    if (useMips)
        colorFlags |= kSurfaceCreateMipmap;
    if (f & kRTFlagAutoGenerateMips)
        colorFlags |= kRTSurfaceAutoMips;
    if (sRGB)
        colorFlags |= kRTSurfaceSRGB;
    if (f & kRTFlagRandomWrite)
        colorFlags |= kRTSurfaceRandomWrite;
    if ((f & kRTFlagFlipProjection) == 0)
        colorFlags |= kSurfaceCreateTopDown;
    // The two memoryless bits cover different cases: the color bit applies to a single-sample
    // request, the MSAA bit to a request of 2 or more. The requested count is compared, not the
    // reduced one.
    if (((d.memoryless & kRTMemorylessColor) != 0 && d.antiAliasing == 1) || ((d.memoryless & kRTMemorylessMSAA) != 0 && d.antiAliasing >= 2))
        colorFlags |= kSurfaceCreateMemoryless;
    const bool dynamicScale = IsDynamicallyScaled();
    if (dynamicScale)
        colorFlags |= kSurfaceCreateDynamicScale;
    // A color surface is made even when it holds no pixels to sample, as with a depth texture, and
    // this bit marks it. A multisampled surface with ID 0 is not marked, because it is a real
    // target that gets resolved later. Templates carrying the bit are not cloned.
    if (depthTexture || (colorID == 0 && !multisampled))
        colorFlags |= kSurfaceCreateFailed;
    if (d.vrUsage != 0)
        colorFlags |= kRTSurfaceEyeTexture;
    if (f & kRTFlagBindMS)
        colorFlags |= kRTSurfaceBindMS;

    const TextureDimension dim = static_cast<TextureDimension>(d.dimension);
    if (colorTemplate != nullptr && (LoadSurfaceFlags(*colorTemplate) & kSurfaceCreateFailed) == 0)
        m_ColorSurface = device->CloneRenderSurface(colorID, colorTemplate);
    else
        m_ColorSurface = device->MakeColorSurface(colorID, d.width, d.height, samples, d.volumeDepth, dim, colorFormat, colorFlags);
    // The single-sample surface that ResolveAntiAliasedSurface writes to. It is made only if the
    // device does not resolve by itself and the texture is not bound multisampled; otherwise the
    // pointer stays null and resolving does nothing.
    if (multisampled && !autoResolve && (f & (kRTFlagNoResolvedColor | kRTFlagBindMS)) == 0)
        m_ResolvedSurface = device->MakeColorSurface(resolvedID, d.width, d.height, 1, d.volumeDepth, dim, colorFormat, colorFlags & ~kSurfaceCreateFailed);

    uint32_t depthFlags = 0;
    if (d.colorFormat == kRTFormatShadowMap)
        depthFlags |= kRTSurfaceShadowMap;
    if (f & kRTFlagDepthSurfaceFlag)
        depthFlags |= kRTSurfaceFromTextureFlag;
    if ((f & kRTFlagFlipProjection) == 0)
        depthFlags |= kSurfaceCreateTopDown;
    if (d.memoryless & kRTMemorylessDepth)
        depthFlags |= kSurfaceCreateMemoryless;
    if (dynamicScale)
        depthFlags |= kSurfaceCreateDynamicScale;
    // A depth surface is made even for depth format 0, since the test below takes a null one as
    // failure. Without a texture ID it is marked like the unused color surface.
    if (d.depthFormat == 0)
    {
        depthFlags |= kSurfaceCreateNoDynamicScale;
        if (depthID == 0)
            depthFlags |= kSurfaceCreateFailed;
    }
    if (d.vrUsage != 0)
        depthFlags |= kRTSurfaceEyeTexture;
    // Remembered apart from the flags, because asking for a depth texture ID on a multisampled
    // texture also makes the depth bindable, without kRTFlagBindMS.
    m_DepthMultisampleBindable = (f & kRTFlagBindMS) != 0 || (multisampled && (f & kRTFlagDepthTextureID) != 0);
    if (m_DepthMultisampleBindable)
        depthFlags |= kRTSurfaceBindMS;
    if (depthTemplate != nullptr && (LoadSurfaceFlags(*depthTemplate) & kSurfaceCreateFailed) == 0)
        m_DepthSurface = device->CloneRenderSurface(depthID, depthTemplate);
    else
        m_DepthSurface = device->MakeDepthSurface(depthID, d.width, d.height, samples, d.volumeDepth, dim, DepthFormatToGraphicsFormat(d.depthFormat), depthFlags);

    if (m_ColorSurface == nullptr || m_DepthSurface == nullptr)
    {
        ErrorStringObject("RenderTexture.Create failed", GetInstanceID());
        // DestroySurfaces returns at once if IsCreated says no, so the three calls after it
        // release whatever one successful half of the creation left behind.
        DestroySurfaces();
        device->DisposeSurface(&m_ColorSurface);
        device->DisposeSurface(&m_ResolvedSurface);
        device->DisposeSurface(&m_DepthSurface);
        return false;
    }

    // The amount is kept so that DestroySurfaces takes off exactly what was added here, even if
    // the size would be computed differently by then.
    m_RegisteredMemory = ReportHeldMemory();
    MemoryStatistic() += m_RegisteredMemory;
    // From here on the IDs lead back to this object. The depth ID is entered only if it was handed
    // to a surface above.
    GetTextureIdRegistry().Insert(m_TextureID, this);
    if (m_HasDepthTexture)
        GetTextureIdRegistry().Insert(m_DepthTextureID, this);
    device->LabelSurface(m_ColorSurface, GetName());
    device->LabelSurface(m_DepthSurface, GetName());
    SetSurfaceOwner(m_ColorSurface, this);
    SetSurfaceOwner(m_DepthSurface, this);
    SetSurfaceOwner(m_ResolvedSurface, this);
    SetStoredColorSpaceNoApply(sRGB ? 1 : 0);
    // Uses the mips really made, so a multisampled texture has a count of 1 even with the mip flag
    // set. ApplySamplerSettings comes last because it reads the state settled by the lines before
    // it.
    UpdateTexelSizeAndMipCount(useMips);
    ApplySamplerSettings();
    return true;
}

// Undoes what Create registered, in this order: callback, owners, statistic, IDs, surfaces. It
// does not unbind anything, so a texture that may be an active target has to go through
// ReleaseSurfaces.
void RenderTexture::DestroySurfaces()
{
    if (!IsCreated())
        return;
    // Called before any entry is removed, so the receiver can still look up the surface and its
    // texture. Only the color and depth surfaces are reported, not the resolved one.
    if (s_SurfacesReleasedCallback != nullptr)
    {
        for (RenderSurfaceBase* surface : {m_ColorSurface, m_DepthSurface})
            if (surface != nullptr)
                s_SurfacesReleasedCallback(surface, *this);
    }
    RemoveSurfaceOwner(m_ColorSurface);
    RemoveSurfaceOwner(m_DepthSurface);
    RemoveSurfaceOwner(m_ResolvedSurface);
    // The total is unsigned; taking the smaller of the two keeps it from wrapping below zero.
    MemoryStatistic() -= std::min(MemoryStatistic(), m_RegisteredMemory);
    m_RegisteredMemory = 0;
    if (m_TextureID != 0 && GetTextureIdRegistry().Find(m_TextureID) == this)
        GetTextureIdRegistry().Erase(m_TextureID);
    if (m_HasDepthTexture && GetTextureIdRegistry().Find(m_DepthTextureID) == this)
        GetTextureIdRegistry().Erase(m_DepthTextureID);
    GfxDevice* device = GetGfxDeviceInstancePointer();
    // Without a device there is nothing left to dispose of the surfaces with, so the pointers are
    // just dropped and the texture counts as not created.
    if (device == nullptr)
    {
        m_ColorSurface = m_ResolvedSurface = m_DepthSurface = nullptr;
        return;
    }
    device->DisposeSurface(&m_ColorSurface);
    device->DisposeSurface(&m_ResolvedSurface);
    device->DisposeSurface(&m_DepthSurface);
    m_ColorSurface = m_ResolvedSurface = m_DepthSurface = nullptr;
}

// Switches to the back buffer first if one of the surfaces is an active target, then destroys. The
// order matters: SetActive(nullptr) may resolve the multisampled surface being left, which needs
// the surfaces and their owner entries alive.
void RenderTexture::ReleaseSurfaces()
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device != nullptr && IsCreated())
    {
        bool boundColor = false;
        for (int i = 0; i < kMaxSupportedRenderTargets && !boundColor; ++i)
        {
            // All color slots are searched, since the texture may be bound at a slot other than 0,
            // where GetActiveRenderTexture(0) would not find it.
            const RenderSurfaceBase* active = device->QueryActiveColorSurface(i);
            boundColor = active != nullptr && (active == m_ColorSurface || active == m_ResolvedSurface || active == m_DepthSurface);
        }
        if (GetActiveRenderTexture(0) == this)
        {
            WarningStringObject("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
            SetActive(nullptr);
        }
        else if (boundColor)
        {
            WarningStringObject("Releasing render texture that has a target bound as an active color surface!", GetInstanceID());
            SetActive(nullptr);
        }
        else if (device->QueryActiveDepthSurface() == m_DepthSurface)
        {
            WarningStringObject("Releasing render texture that has a target bound as an active depth surface!", GetInstanceID());
            SetActive(nullptr);
        }
    }
    DestroySurfaces();
}

// Works on copies of m_TextureSettings, so the values forced for depth or unsupported filtering do
// not replace the user's settings and disappear when the reason for them does. Called again when a
// sampler value changes on a created texture.
void RenderTexture::ApplySamplerSettings()
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr || !IsCreated())
        return;
    GLTextureSettings settings = m_TextureSettings;
    const bool depth = m_ActualFormat == kRTFormatDepth || m_ActualFormat == kRTFormatShadowMap;
    // A color texture whose depth is also sampled gets the same clamping and no anisotropy on its
    // color as well.
    if (depth || m_HasDepthTexture)
    {
        // Depth is sampled clamped and without anisotropy.
        settings.m_Aniso = 0;
        settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    }
    if (m_Desc.flags & kRTFlagNoAniso)
        settings.m_Aniso = 0;
    settings.ForcePointFilterIfUnsupported(static_cast<RenderTextureFormat>(m_ActualFormat));
    const bool npot = !IsPowerOfTwoSize(m_Desc.width) || !IsPowerOfTwoSize(m_Desc.height);
    // The stored color space counts only in linear rendering; otherwise 0 is passed.
    const int32_t colorSpace = GetActiveColorSpace() == kLinearColorSpace ? m_ColorSpace : 0;
    settings.Apply(*device, m_TextureID, GetDimension(), HasMipMaps(), colorSpace, GetShadowSamplingMode(), npot);
    // The depth texture has its own ID and therefore its own sampler state, which has to be set
    // separately.
    if (m_HasDepthTexture)
    {
        GLTextureSettings depthSettings = m_TextureSettings;
        depthSettings.m_Aniso = 0;
        depthSettings.m_WrapU = depthSettings.m_WrapV = depthSettings.m_WrapW = 1;
        depthSettings.Apply(*device, m_DepthTextureID, GetDimension(), HasMipMaps(), colorSpace, GetShadowSamplingMode(), npot);
    }
}

void RenderTexture::ResolveAntiAliasedSurface()
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device != nullptr && m_ColorSurface != nullptr && m_ResolvedSurface != nullptr)
        device->ResolveColorTarget(m_ColorSurface, m_ResolvedSurface);
}

// Moves a negative origin to 0 and takes the cut part off the size: x = -10 with width 100 becomes
// x = 0 with width 90. A rectangle wholly left of or above the origin gets a negative size, which
// the clamp turns into 0.
void ClipGrabRectangle(int32_t textureWidth, int32_t textureHeight, int32_t& x, int32_t& y, int32_t& width, int32_t& height)
{
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::clamp(width, 0, std::max(textureWidth, 0));
    height = std::clamp(height, 0, std::max(textureHeight, 0));
}

// Copies from the current framebuffer into this texture, creating it first if needed. With
// antiAliasing of 2 or more the target is the resolved surface, and when there is none nothing is
// copied.
void RenderTexture::GrabPixels(int32_t x, int32_t y, int32_t width, int32_t height)
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr || !Create())
        return;
    RenderSurfaceBase* surface = m_Desc.antiAliasing >= 2 ? m_ResolvedSurface : m_ColorSurface;
    if (surface == nullptr)
        return;
    // Memoryless storage does not outlast the render pass, so copied pixels could not be read
    // later.
    if ((surface->flags & kSurfaceCreateMemoryless) != 0)
    {
        ErrorStringObject("Cannot grab pixels into RenderTexture from memoryless texture. Remove memoryless flag from Texture.", GetInstanceID());
        return;
    }
    ClipGrabRectangle(m_Desc.width, m_Desc.height, x, y, width, height);
    device->CopyFramebufferToSurface(surface, m_DepthSurface, x, y, width, height);
    ++device->GetFrameStats().grabs;
}

// Passes a scale of 1 and an offset of 0, so the texture is sampled with unchanged coordinates.
void RenderTexture::SetPropertyTexture(FastPropertyName name, ShaderPropertySheet& sheet) const
{
    const MaterialTextureServices& services = GetMaterialTextureServices();
    if (services.setSheetTextureAndScaleOffset != nullptr)
        services.setSheetTextureAndScaleOffset(sheet, TexturePropertyNames(name), this, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}

// Tells the device that the old pixels are not needed. The surfaces themselves stay, and the
// resolved surface is discarded along with the color one, as it holds the same picture.
void RenderTexture::DiscardContents(bool color, bool depth)
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr || !IsCreated())
        return;
    if (color)
    {
        if (m_ColorSurface != nullptr)
            device->DiscardSurfaceContents(&m_ColorSurface);
        if (m_ResolvedSurface != nullptr)
            device->DiscardSurfaceContents(&m_ResolvedSurface);
    }
    if (depth && m_DepthSurface != nullptr)
        device->DiscardSurfaceContents(&m_DepthSurface);
}

// Meant for textures with the mip flag set and automatic generation off; each other case gets its
// own error. The chain is built from the current contents of the color surface, so call it after
// rendering.
void RenderTexture::GenerateMips()
{
    if (!IsCreated() || m_ColorSurface == nullptr)
    {
        ErrorStringObject("RenderTexture.GenerateMips failed: render texture is not rendered into yet, or does not have a color surface.", GetInstanceID());
        return;
    }
    if ((m_Desc.flags & kRTFlagMipMap) == 0)
    {
        ErrorStringObject("RenderTexture.GenerateMips failed: render texture does not have mip maps (set useMipMap to true).", GetInstanceID());
        return;
    }
    if ((m_Desc.flags & kRTFlagAutoGenerateMips) != 0)
    {
        ErrorStringObject("RenderTexture.GenerateMips failed:  mipmaps for this render texture are generated automatically (set autoGenerateMips to false "
                          "to disable that behavior).",
                          GetInstanceID());
        return;
    }
    if (GfxDevice* device = GetGfxDeviceInstancePointer())
        device->BuildMipChain(m_ColorSurface);
}

// Changes only the sign of y, which shaders can read to tell that the image is upside down. Taking
// the absolute value first makes repeated calls harmless. Under OpenGL conventions nothing is
// flipped.
void RenderTexture::SetTexelSizeFlip(bool positive)
{
    if (GetGraphicsCaps().glConventions)
        return;
    m_TexelSize.y = positive ? std::fabs(m_TexelSize.y) : -std::fabs(m_TexelSize.y);
}

// Creates the texture on first use. If that fails, the texture is treated as null and the back
// buffer is bound instead, so later drawing goes to the screen rather than to the old target.
void RenderTexture::SetActive(RenderTexture* texture, int32_t mip, int32_t face, int32_t slice, uint32_t flags)
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr)
        return;
    if (texture != nullptr && !texture->Create())
        texture = nullptr;
    if (texture != nullptr && !texture->IsCreated())
        texture = nullptr;
    RenderSurfaceBase* color = texture != nullptr ? texture->m_ColorSurface : nullptr;
    RenderSurfaceBase* depth = texture != nullptr ? texture->m_DepthSurface : nullptr;
    BindRenderTargets(*device, 1, &color, depth, texture, mip, face, slice, flags);
}

// Takes surfaces the caller already has and, unlike SetActive, creates nothing. The count is
// limited to the size of the arrays in RenderTargetSetup. The texture only supplies mips and
// flipping; when it is not created, the surfaces are still bound, at mip 0 and without the flip.
void RenderTexture::SetActiveRenderTargets(int32_t count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth, RenderTexture* texture, int32_t mip,
    int32_t face, int32_t slice, uint32_t flags)
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr || count < 1 || count > kMaxSupportedRenderTargets || colors == nullptr)
        return;
    if (texture != nullptr && !texture->IsCreated())
        texture = nullptr;
    BindRenderTargets(*device, count, colors, depth, texture, mip, face, slice, flags);
}

void RenderTexture::BindRenderTargets(GfxDevice& device, int32_t count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth, RenderTexture* texture,
    int32_t mip, int32_t face, int32_t slice, uint32_t flags)
{
    // A mip beyond the chain is pulled back to the last level: with 9 levels, 12 becomes 8. The
    // back buffer and textures without mips use level 0.
    if (texture == nullptr || !texture->HasMipMaps())
        mip = 0;
    else
        mip = std::clamp(mip, 0, texture->GetMipCount() - 1);

    RenderTargetSetup setup;
    for (int32_t i = 0; i < count; ++i)
    {
        // A null entry stands for the back buffer's color surface, which can itself be null when
        // there is none.
        RenderSurfaceBase* color = colors[i] != nullptr ? colors[i] : device.QueryBackBufferColor();
        setup.color[i] = color;
        if (color == nullptr)
            continue;
        setup.colorLoadAction[i] = (flags & 4u) != 0 ? uint8_t(kLoadActionDontCare) : color->loadAction;
        setup.colorStoreAction[i] = color->storeAction;
        // Load and store actions are passed on only for memoryless surfaces; for the others both
        // are 0. The caller's request to ignore old contents still reaches the device through
        // setup.flags.
        if ((color->flags & kSurfaceCreateMemoryless) == 0)
            setup.colorLoadAction[i] = setup.colorStoreAction[i] = 0;
    }
    setup.depth = depth != nullptr ? depth : device.QueryBackBufferDepth();
    setup.colorCount = count;
    setup.mipLevel = mip;
    setup.cubeFace = face;
    setup.depthSlice = slice;
    if (setup.depth != nullptr)
    {
        setup.depthLoadAction = (flags & 8u) != 0 ? uint8_t(kLoadActionDontCare) : setup.depth->loadAction;
        setup.depthStoreAction = setup.depth->storeAction;
        if ((setup.depth->flags & kSurfaceCreateMemoryless) == 0)
            setup.depthLoadAction = setup.depthStoreAction = 0;
    }
    // Translates the caller's bits to the device's: 4 becomes 1 (ignore old color), 8 becomes 2
    // (ignore old depth), 2 becomes 8, and 0x10 and 0x20 pass unchanged. So 0xC becomes 3. Bit 1
    // is used only below, to leave the viewport alone.
    setup.flags = (flags & 0x30u) | ((flags & 8u) != 0 ? 2u : 0u) | ((flags & 4u) != 0 ? 1u : 0u) | ((flags & 2u) != 0 ? 8u : 0u);

    if ((setup.flags & 0x20u) == 0)
    {
        // Multisampled textures that stop being targets resolve into their single-sample surface.
        for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        {
            RenderSurfaceBase* active = device.QueryActiveColorSurface(i);
            if (active == nullptr)
                continue;
            // A surface that stays bound is still being drawn to, so its resolve can wait. Bit 8
            // asks for the resolve even then, and bit 0x20 skips resolving altogether.
            const bool kept = std::find(setup.color, setup.color + count, active) != setup.color + count;
            if (kept && (setup.flags & 0x8u) == 0)
                continue;
            RenderTexture* owner = FindRenderTextureOfSurface(active);
            if (owner != nullptr && owner->m_Desc.antiAliasing >= 2 && (owner->m_Desc.flags & (kRTFlagNoResolvedColor | kRTFlagBindMS)) == 0)
                owner->ResolveAntiAliasedSurface();
        }
    }
    // The switch comes after the resolves, which look up the surfaces through the still active
    // slots.
    device.SetRenderTargets(setup);

    RenderSurfaceBase* first = setup.color[0];
    if ((flags & 1u) == 0 && first != nullptr)
    {
        // Each mip level halves the size, and no side goes below 1: a 1024 x 4 surface at mip 3
        // gives 128 x 1.
        int32_t width = std::max(int32_t(first->width) >> mip, 1);
        int32_t height = std::max(int32_t(first->height) >> mip, 1);
        RectInt viewport{0, 0, width, height};
        // The back buffer: the rendering camera's rectangle, else as large as the screen says.
        if (texture == nullptr && (s_BackBufferViewportQuery == nullptr || !s_BackBufferViewportQuery(viewport)))
            if (const ScreenManager* screen = GetScreenManagerPointer())
                viewport = RectInt{0, 0, screen->GetWidth(), screen->GetHeight()};
        device.SetViewportRect(viewport);
    }
    // Set on each bind, so the flip of a previous target does not carry over to the next one.
    device.SetFlipProjectionY(texture != nullptr && (texture->m_Desc.flags & kRTFlagFlipProjection) != 0 && !GetGraphicsCaps().glConventions);
}

// Shared by TransferWrite and TransferRead, so their order cannot drift apart. TransferTypeTree
// and TransferConvertingRead list the same names themselves and have to be changed along with it.
template<class TTransfer>
void RenderTexture::TransferFields(TTransfer& transfer)
{
    transfer.Transfer(m_Desc.width, "m_Width");
    transfer.Transfer(m_Desc.height, "m_Height");
    transfer.Transfer(m_Desc.antiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_Desc.depthFormat, "m_DepthFormat");
    transfer.Transfer(m_Desc.colorFormat, "m_ColorFormat");
}

namespace
{
// The two arrays are read with the same index, and their order is the order of the flags in the
// stream. Reordering or inserting an element changes the stored layout, and the length 5 is
// repeated in the loops below.
constexpr uint32_t kTransferredFlagBits[5] = {kRTFlagMipMap, kRTFlagAutoGenerateMips, kRTFlagSRGB, kRTFlagDynamicScale, kRTFlagBindMS};
constexpr const char* kTransferredFlagNames[5] = {"m_MipMap", "m_GenerateMips", "m_SRGB", "m_UseDynamicScale", "m_BindMS"};
}

// Replaces only the five stored bits. Runtime flags such as random write or created from script
// are not serialized and keep their value.
void RenderTexture::StoreTransferredFlags(const uint8_t (&flags)[5])
{
    for (int i = 0; i < 5; ++i)
        m_Desc.flags = flags[i] != 0 ? (m_Desc.flags | kTransferredFlagBits[i]) : (m_Desc.flags & ~kTransferredFlagBits[i]);
}

// The field order is the data format, and TransferRead repeats it step by step.
void RenderTexture::TransferWrite(StreamWriteTransfer& transfer)
{
    Texture::TransferWrite(transfer);
    TransferFields(transfer);
    for (int i = 0; i < 5; ++i)
    {
        uint8_t value = (m_Desc.flags & kTransferredFlagBits[i]) != 0 ? 1 : 0;
        transfer.Transfer(value, kTransferredFlagNames[i]);
    }
    // The five flags take one byte each, so the stream is aligned before the larger fields.
    // Reading and the type tree align at the same point; leaving it out in one of them would shift
    // everything after it.
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_Desc.dimension, "m_Dimension");
    transfer.Transfer(m_Desc.volumeDepth, "m_VolumeDepth");
}

// Stores the numbers as they come, without range checks. AwakeAfterLoad corrects them and derives
// the actual format, texel size and mip count.
void RenderTexture::TransferRead(StreamReadTransfer& transfer)
{
    Texture::TransferRead(transfer);
    TransferFields(transfer);
    uint8_t flags[5] = {};
    for (int i = 0; i < 5; ++i)
        transfer.Transfer(flags[i], kTransferredFlagNames[i]);
    StoreTransferredFlags(flags);
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_Desc.dimension, "m_Dimension");
    transfer.Transfer(m_Desc.volumeDepth, "m_VolumeDepth");
}

// Describes the layout written by TransferWrite, with the same names, order and sizes.
void RenderTexture::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Texture::TransferTypeTree(transfer);
    transfer.TransferValue("m_Width", "int", &m_Desc.width, 4, 0);
    transfer.TransferValue("m_Height", "int", &m_Desc.height, 4, 0);
    transfer.TransferValue("m_AntiAliasing", "int", &m_Desc.antiAliasing, 4, 0);
    transfer.TransferValue("m_DepthFormat", "int", &m_Desc.depthFormat, 4, 0);
    transfer.TransferValue("m_ColorFormat", "int", &m_Desc.colorFormat, 4, 0);
    // The flags are single bits of m_Desc.flags and have no address of their own, so one dummy
    // byte stands in for each of the five.
    uint8_t flag = 0;
    for (const char* name : kTransferredFlagNames)
        transfer.TransferValue(name, "bool", &flag, 1, 0);
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.TransferValue("m_Dimension", "int", &m_Desc.dimension, 4, 0);
    transfer.TransferValue("m_VolumeDepth", "int", &m_Desc.volumeDepth, 4, 0);
}

// Reads by name and type from data whose layout may differ from the current one.
void RenderTexture::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Texture::TransferConvertingRead(transfer);
    using transfer_detail::ReadStoredValue;
    ReadStoredValue(transfer, "m_Width", "int", m_Desc.width);
    ReadStoredValue(transfer, "m_Height", "int", m_Desc.height);
    ReadStoredValue(transfer, "m_AntiAliasing", "int", m_Desc.antiAliasing);
    ReadStoredValue(transfer, "m_DepthFormat", "int", m_Desc.depthFormat);
    ReadStoredValue(transfer, "m_ColorFormat", "int", m_Desc.colorFormat);
    uint8_t flags[5] = {};
    for (int i = 0; i < 5; ++i)
    {
        // Each flag starts with its current value, so one that ReadStoredValue leaves untouched
        // keeps its setting and is not cleared by StoreTransferredFlags.
        flags[i] = (m_Desc.flags & kTransferredFlagBits[i]) != 0 ? 1 : 0;
        ReadStoredValue(transfer, kTransferredFlagNames[i], "bool", flags[i]);
    }
    StoreTransferredFlags(flags);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    ReadStoredValue(transfer, "m_Dimension", "int", m_Desc.dimension);
    ReadStoredValue(transfer, "m_VolumeDepth", "int", m_Desc.volumeDepth);
}

RenderTexture* FindRenderTextureOfSurface(const RenderSurfaceBase* surface)
{
    RenderSurfaceOwners* owners = GetRenderSurfaceOwners();
    return owners != nullptr ? owners->Find(surface) : nullptr;
}

// An empty color slot falls back to the active depth surface, so a texture bound only for depth is
// found as well. The result is null without a device or without an owner table.
RenderTexture* GetActiveRenderTexture(int32_t index)
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr)
        return nullptr;
    RenderSurfaceBase* surface = device->QueryActiveColorSurface(index);
    if (surface == nullptr)
        surface = device->QueryActiveDepthSurface();
    return FindRenderTextureOfSurface(surface);
}

// Unbinding first means that the individual releases find no active target and post no warnings.
// The texture objects and their descriptors stay, so each can be created again.
void ReleaseAllRenderTextures()
{
    RenderTexture::SetActive(nullptr);
    // A copy, because ReleaseSurfaces runs a callback, and a texture added to or removed from the
    // list there would disturb the loop.
    const std::vector<RenderTexture*> textures = AllRenderTextures();
    for (RenderTexture* texture : textures)
        texture->ReleaseSurfaces();
}

uint64_t GetRenderTextureMemoryStatistic()
{
    return MemoryStatistic();
}

namespace
{
// The device's restore request drops every render texture's storage; each is made again when next
// used.
void InstallReleaseAllRenderTextures(void*) { GetGfxDeviceServices().releaseAllRenderTextures = &ReleaseAllRenderTextures; }
// Clears the slot only if it still holds this function, so a replacement installed by someone else
// stays in place.
void RemoveReleaseAllRenderTextures(void*)
{
    if (GetGfxDeviceServices().releaseAllRenderTextures == &ReleaseAllRenderTextures)
        GetGfxDeviceServices().releaseAllRenderTextures = nullptr;
}
// A static object whose construction registers both functions, so no other code has to call them
// by name.
RuntimeInitRegistration s_ReleaseAllRenderTexturesSlot(&InstallReleaseAllRenderTextures, &RemoveReleaseAllRenderTextures, kRuntimeInitOrderDefault);
}
