/*
 * Turns engine wrap and filter settings into GL values and puts textures and samplers on units.
 * SetTextureUnit keeps its own records in GlesDeviceState on top of the shadow in GlesApi: it
 * activates the unit, then sets the sampler, then binds the texture, and skips what its records
 * show as done. ForgetUnit drops a record so that the next texture is bound again.
 */
#include <algorithm>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/GfxDevice/opengles/GlesDeviceState.h"
#include "Runtime/GfxDevice/opengles/GlesTextures.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr uint32_t kFeatureCompute = 0x4000;
constexpr GLenum kWrapModes[4] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, GL_MIRROR_CLAMP_TO_EDGE_EXT};
}

// Mode 3 falls back to mirrored repeat where mirror-once is missing; values outside 0 to 3 give
// GL_REPEAT.
GLenum TranslateWrapMode(int wrap, bool hasMirrorOnceWrap)
{
    if (wrap == 3 && !hasMirrorOnceWrap)
        wrap = 2;
    return wrap >= 0 && wrap < 4 ? kWrapModes[wrap] : GL_REPEAT;
}

GLenum TranslateMagFilter(int filter) { return filter == 0 ? GL_NEAREST : GL_LINEAR; }

// Without mips, or for an external texture, a mipmap filter would make the texture incomplete, so
// filter 2 then gives plain GL_LINEAR.
GLenum TranslateMinFilter(int filter, bool hasMips, bool external)
{
    if (!hasMips || external)
        return filter == 0 ? GL_NEAREST : GL_LINEAR;
    if (filter == 0)
        return GL_NEAREST_MIPMAP_NEAREST;
    return filter == 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
}

void ForgetUnit(GlesDeviceState& state, int unit)
{
    if (unit < 0 || unit >= GlesDeviceState::kTextureUnitCount)
        return;
    state.textureUnits[unit] = {kGlesUnknownTexture, 0, 0};
}

void SetTextureUnit(GlesDeviceState& state, GLuint name, GLenum target, int unit, uint32_t samplerKey)
{
    GlesApi& api = *state.api;
    const GraphicsCaps& caps = api.Caps();
    // The shadows stop at the smaller of the two unit tables.
    const int unitCount = std::min({caps.maxTextureUnits, GlesDeviceState::kTextureUnitCount, kGlesMaxTextureUnits});
    if (unit < 0 || unit >= unitCount)
    {
        ErrorString("OpenGL Error: Invalid texture unit!");
        return;
    }
    const uint32_t index = static_cast<uint32_t>(unit);
    if (index != state.activeUnit)
    {
        api.SetActiveTextureUnit(unit);
        state.activeUnit = index;
    }
    GlesTextureUnitRecord& record = state.textureUnits[unit];
    if (samplerKey != record.samplerKey && (caps.shaderCaps & kFeatureCompute) != 0)
    {
        GLuint sampler = 0;
        if (samplerKey < kGlesNoSamplerKey)
        {
            uint32_t& cached = state.samplerObjects[samplerKey];
            // The key packs four 2-bit fields: key 0x56 gives filter 2 and wrap mode 1 on the
            // three axes. Samplers are made on first use and kept for later units.
            if (cached == 0)
                cached = api.CreateSampler(target, samplerKey & 3, (samplerKey >> 2) & 3, (samplerKey >> 4) & 3, (samplerKey >> 6) & 3, 0);
            sampler = cached;
        }
        api.BindSampler(unit, sampler);
        record.samplerKey = samplerKey;
    }
    // A unit used for the first time is bound even if its record shows the same name. Later a name
    // match is enough, because a GL texture keeps the target of its first bind.
    if (index >= state.unitsInUse)
        state.unitsInUse = index + 1;
    else if (record.texture == name)
        return;
    api.BindTextureOnActiveUnit(name, target);
    record.texture = name;
    record.target = target;
}
