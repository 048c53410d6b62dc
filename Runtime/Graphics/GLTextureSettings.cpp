/*
 * Turns a texture's stored sampler settings into the record handed to the graphics device,
 * replacing modes the device lacks. MakeSamplerDesc makes these replacements on local values, so
 * the stored settings survive, while CheckConsistency and the point filter methods change the
 * settings themselves. The anisotropy limits are shared by all textures and read each time a
 * record is built.
 */
#include "Runtime/Graphics/GLTextureSettings.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Logging/LogAssert.h"

// With limits 1 and 16, a request of 32 gives 16. With inverted limits 8 and 4, a request of 2
// gives 8.
int32_t gUserMinAniso = 1;
int32_t gUserMaxAniso = 16;

namespace
{
constexpr int32_t kWrapClamp = 1;
constexpr int32_t kWrapMirror = 2;
constexpr int32_t kWrapMirrorOnce = 3;

int32_t ClampWrap(int32_t wrap)
{
    return std::clamp(wrap, 0, kWrapMirrorOnce);
}

// The test is made on the format the device really uses, since a fallback may filter linearly
// where the requested format cannot, or the reverse.
void ForcePointFilterFor(GLTextureSettings& settings, GraphicsFormat format, FormatUsage fallbackUsage)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsFormat sampled = FindSupportedFallbackFormat(caps, format, fallbackUsage);
    if (!IsGraphicsFormatUsageSupported(caps, sampled, kUsageLinear))
        settings.m_FilterMode = 0;
}
}

// Samplers already applied keep their level until their settings are applied again.
void SetAnisoLimits(int32_t minAniso, int32_t maxAniso)
{
    gUserMinAniso = minAniso;
    gUserMaxAniso = maxAniso;
    if (minAniso <= 0)
        ErrorString("gUserMinAniso < 1");
    if (maxAniso > 16)
        ErrorString("gUserMaxAniso > 16");
}

// Anisotropy and mip bias are left as stored; MakeSamplerDesc limits the former.
void GLTextureSettings::CheckConsistency()
{
    m_FilterMode = std::clamp(m_FilterMode, 0, 2);
    m_WrapU = ClampWrap(m_WrapU);
    m_WrapV = ClampWrap(m_WrapV);
    m_WrapW = ClampWrap(m_WrapW);
}

void GLTextureSettings::ForcePointFilterIfUnsupported(TextureFormat format)
{
    ForcePointFilterFor(*this, GetGraphicsFormatForTextureFormat(format, false), kUsageSample);
}

// Looks for a fallback that can be rendered to, where the overload above needs one that can be
// sampled.
void GLTextureSettings::ForcePointFilterIfUnsupported(RenderTextureFormat format)
{
    ForcePointFilterFor(*this, GetGraphicsFormatForRenderTextureFormat(format, false), kUsageRender);
}

GfxSamplerDesc GLTextureSettings::MakeSamplerDesc(TextureDimension dimension, bool hasMips, int32_t colorSpace, int32_t kindValue,
                                                  bool isNPOT) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    int32_t wraps[3] = {ClampWrap(m_WrapU), ClampWrap(m_WrapV), ClampWrap(m_WrapW)};
    // Runs before the mirror-once check, so wraps replaced by clamp here cause no warning.
    if (isNPOT && dimension == kTexDim2D && caps.npotSupport < 2)
        std::fill(std::begin(wraps), std::end(wraps), kWrapClamp);
    if (!caps.hasMirrorOnceWrap && std::find(std::begin(wraps), std::end(wraps), kWrapMirrorOnce) != std::end(wraps))
    {
        DebugStringToFile("Using mirror once texture wrap mode which is not supported by the platform. Using mirror wrap mode instead, "
                          "check SystemInfo.supportsTextureWrapMirrorOnce before using.\n",
                          __FILE__, __LINE__, kScriptingWarning);
        std::replace(std::begin(wraps), std::end(wraps), kWrapMirrorOnce, kWrapMirror);
    }

    GfxSamplerDesc desc;
    desc.dimension = dimension;
    // Trilinear blends between mips, so without them it becomes bilinear.
    desc.filter = m_FilterMode == 2 && !hasMips ? 1 : m_FilterMode;
    desc.wrapU = wraps[0];
    desc.wrapV = wraps[1];
    desc.wrapW = wraps[2];
    // Below the minimum gives the minimum, even when the limits are inverted.
    desc.anisoLevel = m_Aniso == 0 || m_FilterMode == 0 ? 1 : std::max(std::min(m_Aniso, gUserMaxAniso), gUserMinAniso);
    desc.mipBias = m_MipBias;
    desc.hasMips = hasMips ? 1 : 0;
    desc.colorSpace = colorSpace;
    desc.textureKind = kindValue;
    return desc;
}

void GLTextureSettings::Apply(GfxDevice& device, TextureID texture, TextureDimension dimension, bool hasMips, int32_t colorSpace,
                              int32_t kindValue, bool isNPOT) const
{
    device.ApplySamplerSettings(texture, MakeSamplerDesc(dimension, hasMips, colorSpace, kindValue, isNPOT));
}

void GLTextureSettings::Apply(TextureID texture, TextureDimension dimension, bool hasMips, int32_t colorSpace, int32_t kindValue,
                              bool isNPOT) const
{
    Apply(GetGfxDeviceInstance(), texture, dimension, hasMips, colorSpace, kindValue, isNPOT);
}
