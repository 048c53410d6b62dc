/*
 * Chooses which lights affect a renderer and turns them into the constants, keywords, textures and
 * scissor rectangles a pass draws with. BuildForwardLightsBlock splits a renderer's light list
 * into a main light, per-pixel lights, vertex lights and a spherical-harmonics remainder, and
 * packs the result into a shared byte buffer. SetupForwardBaseLights and SetupVertexLitPassLights
 * read such a block back, while SetupForwardAddLight takes a single light. The setup functions
 * take colours from a light's description, so a description of the kind PrecalcLightDescription
 * fills has to be ready first. They write through LightPassState into values that outlive the
 * call, which is why unused light slots are overwritten too.
 */
#include "Runtime/Cameras/LightShaderConstants.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/LightingBuiltins.h"
#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Profiler/ShaderKeywordSet.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Covers keyword bits 0 to 4, the five light-type keywords. The vertex-light keyword is bit 21, so
// clearing with this mask leaves it alone.
constexpr uint64_t kLightTypeKeywordMask = 0x1Full;

float ClampUnit(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

Vector4f ScaledLightColor(const ColorRGBAf& c, float s) { return Vector4f(c.r * s, c.g * s, c.b * s, c.a * s); }

TextureBindingRecord ToBindingRecord(const LightTextureBinding& binding)
{
    TextureBindingRecord record;
    record.textureID = binding.texture;
    record.dimension = binding.dimension;
    record.texelSize = binding.texelSize;
    record.hdrDecode = binding.hdrDecode;
    return record;
}

// Transposes the lights: component i of every position and attenuation vector belongs to light i.
// All four lanes are written even when fewer lights exist, so nothing from an earlier draw stays
// in them.
void WriteVertexLightLanes(BuiltinShaderParams& builtins, const LightingBuiltins& b, const float (&x)[4], const float (&y)[4],
    const float (&z)[4], const float (&atten)[4], const Vector4f (&colors)[4])
{
    WriteBuiltinVector(builtins, b.fourLightPosX0, Vector4f(x[0], x[1], x[2], x[3]));
    WriteBuiltinVector(builtins, b.fourLightPosY0, Vector4f(y[0], y[1], y[2], y[3]));
    WriteBuiltinVector(builtins, b.fourLightPosZ0, Vector4f(z[0], z[1], z[2], z[3]));
    WriteBuiltinVector(builtins, b.fourLightAtten0, Vector4f(atten[0], atten[1], atten[2], atten[3]));
    for (int i = 0; i < 4; ++i)
        WriteBuiltinVector(builtins, b.lightColor[i], colors[i]);
}

// An occlusion channel outside 0 to 3 yields 1, meaning unoccluded. That includes -1, the default
// for a light with no mask channel.
float SelectChannel(const Vector4f& v, int32_t channel)
{
    switch (channel)
    {
    case 0: return v.x;
    case 1: return v.y;
    case 2: return v.z;
    case 3: return v.w;
    default: return 1.0f;
    }
}
}

bool IsLightShapeValid(const LightSharedSettings& light)
{
    // Range is later squared or inverted as a divisor, so a point light with a practically zero
    // range is rejected. A spot light also needs a usable cone angle, and the remaining types pass
    // untested.
    if (light.type == kLightPoint)
        return light.range >= 1e-8f;
    if (light.type == kLightSpot)
        return !(light.range < 0.001f || light.spotAngle < 0.001f);
    return true;
}

LightBakeModePair GetLightBakeModePair(const LightSharedSettings& light)
{
    // Area lights report baked whatever isBaked or lightmapBakeType say, so this test has to come
    // first.
    if (IsAreaLightType(light.type))
        return {kLightmappingBaked, light.bakingOutput.mixedLightingMode};
    // The stored bake type counts only while isBaked is set; otherwise the light is realtime, even
    // if lightmapBakeType holds another value.
    const int32_t kind = light.bakingOutput.isBaked ? light.bakingOutput.lightmapBakeType : kLightmappingRealtime;
    return {kind, light.bakingOutput.mixedLightingMode};
}

int GetLightBakeClass(const LightSharedSettings& light)
{
    const LightBakeModePair pair = GetLightBakeModePair(light);
    switch (pair.bakeKind)
    {
    case kLightmappingBaked: return 2;
    // Mixed lights form their own class only in mixed mode 1. In the other mixed modes they share
    // class 0 with realtime lights.
    case kLightmappingMixed: return pair.mixedLightingMode == 1 ? 1 : 0;
    default: return 0;
    }
}

// Fills a description from the light's transform, range and final colour. Area lights and
// unsupported types get type, colour and range, but their position, direction, attenuation and
// spot angle keep what the caller's record held.
void PrecalcLightDescription(const LightSharedSettings& light, LightDescription& d)
{
    d.type = light.type;
    const float range = light.GetEffectiveRange();
    switch (light.type)
    {
    case kLightSpot:
    {
        const Vector3f p = light.GetWorldPosition();
        const Vector3f f = light.GetForwardAxis();
        d.position = Vector4f(p.x, p.y, p.z, 1.0f);
        d.direction = Vector4f(f.x, f.y, f.z, 0.0f);
        // The factor k is meant for a falloff of 1 / (1 + k * distance squared), the form
        // AddLightToSH uses. At distance equal to range this gives 1 / 26, about 0.04, whatever
        // the range is. The range must not be zero.
        d.attenuationFactor = 25.0f / (range * range);
        d.spotAngle = light.spotAngle;
        break;
    }
    case kLightDirectional:
    {
        const Vector3f f = light.GetForwardAxis();
        // A directional light stores its forward axis in position, with w = 0.
        // SetupVertexLightConstants relies on this: it rotates the vector without translating it,
        // then negates it to point towards the light.
        d.position = Vector4f(f.x, f.y, f.z, 0.0f);
        d.direction = Vector4f(1, 0, 0, 0);
        d.attenuationFactor = 0.0f;
        // A negative angle marks a light without a cone; SetupVertexLightConstants takes its spot
        // branch only for angles above zero.
        d.spotAngle = -1.0f;
        break;
    }
    case kLightPoint:
    {
        const Vector3f p = light.GetWorldPosition();
        d.position = Vector4f(p.x, p.y, p.z, 1.0f);
        d.direction = Vector4f(1, 0, 0, 0);
        d.spotAngle = -1.0f;
        d.attenuationFactor = 25.0f / (range * range);
        break;
    }
    case kLightRectangle:
    case kLightDisc:
        break;
    default:
        ErrorStringObject("Unsupported light type", light.ownerInstanceID);
        break;
    }

    // The final colour is handled as linear and converted only when the active colour space is
    // gamma. Alpha is passed through unconverted.
    ColorRGBAf c = light.finalColor;
    if (GetActiveColorSpace() == kGammaColorSpace)
        c = ColorRGBAf(LinearToGammaSpace(c.r), LinearToGammaSpace(c.g), LinearToGammaSpace(c.b), c.a);
    d.color = c;
    d.range = range;
}

void ComputeWorldToLightMatrix(const LightSharedSettings& light, Matrix4x4f& out)
{
    switch (light.type)
    {
    case kLightSpot:
    {
        // Composes projection * scale * worldToLight, so a world point first enters light space,
        // is then divided by the range, and last gets a w that grows with its depth. With a
        // spotCotangent of 1 and a scaled depth of 0.5, w is 2 / 1 * 0.5 = 1. Changing the
        // multiplication order changes the result.
        const float inv = 1.0f / light.GetEffectiveRange();
        Matrix4x4f p;
        p.SetIdentity();
        p.Get(3, 2) = 2.0f / light.spotCotangent;
        p.Get(3, 3) = 0.0f;
        Matrix4x4f s;
        s.SetScale(Vector3f(inv, inv, inv));
        p.MultiplyInPlace(s);
        p.MultiplyInPlace(light.worldToLight);
        out = p;
        break;
    }
    case kLightPoint:
    {
        // A uniform scale by 1 / range puts the edge of the light's range at length 1 in light
        // space.
        const float inv = 1.0f / light.range;
        Matrix4x4f s;
        s.SetScale(Vector3f(inv, inv, inv));
        s.MultiplyInPlace(light.worldToLight);
        out = s;
        break;
    }
    case kLightDirectional:
    {
        if (!light.HasCookie())
            break;
        // Maps light-space x and y to cookie coordinates with the light's axis at the centre. With
        // a cookieSize of 10, a light-space x of 2.5 becomes 2.5 / 10 + 0.5 = 0.75. The zero z
        // scale drops depth, which a directional cookie does not depend on.
        const float inv = 1.0f / light.cookieSize;
        Matrix4x4f t;
        t.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        Matrix4x4f s;
        s.SetScale(Vector3f(inv, inv, 0.0f));
        t.MultiplyInPlace(s);
        t.MultiplyInPlace(light.worldToLight);
        out = t;
        break;
    }
    default:
        break;
    }
}

void SetLightTypeKeywords(const LightSharedSettings& light, ShaderKeywordSet& keywords)
{
    // Clearing first leaves at most one light-type keyword set. Area lights match no case and end
    // with none.
    keywords.words[0] &= ~kLightTypeKeywordMask;
    switch (light.type)
    {
    // Spot lights have one keyword with or without a cookie, because SetLightColorAndTexture falls
    // back to the default spot cookie for them.
    case kLightSpot: keywords.Enable(kKeywordSpot); break;
    case kLightDirectional: keywords.Enable(light.HasCookie() ? kKeywordDirectionalCookie : kKeywordDirectional); break;
    case kLightPoint: keywords.Enable(light.HasCookie() ? kKeywordPointCookie : kKeywordPoint); break;
    default: break;
    }
}

FastPropertyName GetLightTexturePropertyName()
{
    // Looked up each time: the registry may be restarted, which renumbers run-time names.
    FastPropertyName name;
    InitFastPropertyName(name, "_LightTexture0");
    return name;
}

TextureBindingRecord MakeLightCookieBinding(const CulledLight& light)
{
    return ToBindingRecord(light.cookie);
}

TextureBindingRecord MakeTextureBindingRecord(const Texture* texture)
{
    // The id is taken from the filled info even for a null texture. The early return then leaves
    // the other fields at their defaults, as there are no sizes or decode values to copy.
    TextureBindingInfo info;
    FillTextureBindingInfo(info, texture, false);
    TextureBindingRecord record;
    record.textureID = info.textureID;
    if (texture == nullptr)
        return record;
    record.dimension = info.dimension;
    record.multisampled = info.bindMS ? 1 : 0;
    record.texelSize = Vector4f(info.texelSizeX, info.texelSizeY, float(info.width), float(info.height));
    record.hdrDecode = info.hdrDecode;
    return record;
}

// Writes the light's colour times the multiplier and binds its light texture. The multiplier
// scales alpha as well as red, green and blue.
void SetLightColorAndTexture(const LightSharedSettings& light, LightPassState& state, const TextureBindingRecord* cookie,
    const TextureBindingRecord* defaultSpotCookie, const TextureBindingRecord* attenuation, float multiplier)
{
    const LightingBuiltins& b = GetLightingBuiltins();
    WriteBuiltinVector(state.builtins, b.lightColor0, ScaledLightColor(light.description.color, multiplier));
    // Both the light's own cookie and a binding from the caller are needed. If either is missing,
    // a spot light uses the default cookie, a point light the attenuation texture, and a
    // directional light binds nothing.
    const bool hasCookie = light.HasCookie() && cookie != nullptr;
    const TextureBindingRecord* chosen = nullptr;
    switch (light.type)
    {
    case kLightSpot: chosen = hasCookie ? cookie : defaultSpotCookie; break;
    case kLightDirectional: chosen = hasCookie ? cookie : nullptr; break;
    case kLightPoint: chosen = hasCookie ? cookie : attenuation; break;
    default: break;
    }
    // With nothing chosen, the property sheet is not touched and _LightTexture0 keeps whatever
    // entry it had.
    if (chosen != nullptr)
        state.pass.properties.SetTextureFromBinding(TexturePropertyNames(GetLightTexturePropertyName()), chosen);
}

// Sets up the base pass from a block: up to four vertex lights packed into lanes, then the main
// light. The block must come from the path that is not vertex-lit, since that path limits the
// vertex lights to four.
void SetupForwardBaseLights(const ForwardLightsBlock& block, LightPassState& state, const TextureBindingRecord* defaultSpotCookie,
    const TextureBindingRecord* attenuation)
{
    const LightingBuiltins& b = GetLightingBuiltins();
    const int n = block.vertexLightCount;
    const CulledLight* const* lights = block.GetLights();
    const float* occlusions = block.GetOcclusions();
    // Unused lanes keep an attenuation of 1 and a black colour, so they add no light.
    float x[4] = {}, y[4] = {}, z[4] = {}, atten[4] = {1, 1, 1, 1};
    Vector4f colors[4] = {Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0)};
    for (int i = 0; i < n && i < 4; ++i)
    {
        // The block stores per-pixel lights ahead of vertex lights, so the first vertex light sits
        // at additionalLightCount. The occlusion values share this indexing.
        const int pointer = block.additionalLightCount + i;
        const LightSharedSettings& light = *lights[pointer]->light;
        float fade = 1.0f;
        // BuildForwardLightsBlock puts a positional light that straddles the per-pixel limit in
        // vertex slot 0, where it gets the complement of the per-pixel blend: a blend of 0.7
        // leaves 0.3 here. The last vertex light uses its own blend instead. With a single vertex
        // light, the first rule wins when the per-pixel blend is not 1.
        if (i == 0 && block.lastAdditionalLightBlend != 1.0f)
            fade = 1.0f - block.lastAdditionalLightBlend;
        else if (i == n - 1)
            fade = block.lastVertexLightBlend;
        colors[i] = ScaledLightColor(light.description.color, fade * occlusions[pointer]);
        const Vector3f p = light.GetWorldPosition();
        x[i] = p.x;
        y[i] = p.y;
        z[i] = p.z;
        const float range = light.GetEffectiveRange();
        atten[i] = 25.0f / (range * range);
    }
    if (n > 0)
    {
        WriteVertexLightLanes(state.builtins, b, x, y, z, atten, colors);
        state.pass.keywords.Enable(kKeywordVertexLightOn);
    }
    else
        state.pass.keywords.Disable(kKeywordVertexLightOn);

    if (block.mainLight != nullptr)
    {
        const CulledLight& main = *block.mainLight;
        const LightSharedSettings& light = *main.light;
        const Vector3f f = light.GetForwardAxis();
        // The main light is treated as directional: the vector is the negated forward axis,
        // pointing towards the light, and w = 0 marks it as a direction.
        WriteBuiltinVector(state.builtins, b.worldSpaceLightPos0, Vector4f(-f.x, -f.y, -f.z, 0.0f));
        // The matrix is written in place rather than through a write helper, so the changed mark
        // is set by hand afterwards. For a directional light without a cookie the matrix keeps its
        // previous contents.
        ComputeWorldToLightMatrix(light, state.builtins.matrices[b.worldToLight]);
        state.builtins.changed = 1;
        SetLightTypeKeywords(light, state.pass.keywords);
        const TextureBindingRecord cookie = ToBindingRecord(main.cookie);
        SetLightColorAndTexture(light, state, main.hasCookie ? &cookie : nullptr, defaultSpotCookie, attenuation, block.mainLightOcclusion);
    }
    else
    {
        // Without a main light, colour and direction are zeroed so that the light of an earlier
        // draw does not carry over.
        WriteBuiltinVector(state.builtins, b.lightColor0, Vector4f(0, 0, 0, 0));
        WriteBuiltinVector(state.builtins, b.worldSpaceLightPos0, Vector4f(0, 0, 0, 0));
    }
}

void SetupForwardAddLight(const CulledLight& culled, LightPassState& state, const TextureBindingRecord* cookie,
    const TextureBindingRecord* defaultSpotCookie, const TextureBindingRecord* attenuation, float multiplier)
{
    const LightingBuiltins& b = GetLightingBuiltins();
    const LightSharedSettings& light = *culled.light;
    // The w component tells the two cases apart: 0 with a direction towards the light, 1 with a
    // world position.
    if (light.type == kLightDirectional)
    {
        const Vector3f f = light.GetForwardAxis();
        WriteBuiltinVector(state.builtins, b.worldSpaceLightPos0, Vector4f(-f.x, -f.y, -f.z, 0.0f));
    }
    else
    {
        const Vector3f p = light.GetWorldPosition();
        WriteBuiltinVector(state.builtins, b.worldSpaceLightPos0, Vector4f(p.x, p.y, p.z, 1.0f));
    }
    ComputeWorldToLightMatrix(light, state.builtins.matrices[b.worldToLight]);
    SetLightTypeKeywords(light, state.pass.keywords);
    SetLightColorAndTexture(light, state, cookie, defaultSpotCookie, attenuation, multiplier);
}

// Writes eight light slots in view space, using the view matrix already held in the built-in
// values. That matrix must be current before the call, and a later view change requires the
// constants to be set up again.
void SetupVertexLightConstants(int count, const LightDescription* d, LightPassState& state)
{
    const LightingBuiltins& b = GetLightingBuiltins();
    BuiltinShaderParams& builtins = state.builtins;
    const int n = std::min(std::max(count, 0), 8);
    const Matrix4x4f& view = builtins.matrices[b.matrixV];
    bool anySpot = false;
    bool anyNonDirectional = false;
    for (int i = 0; i < 8; ++i)
    {
        // Slots past the count are overwritten with black, which turns off lights left by an
        // earlier call.
        if (i >= n)
        {
            builtins.vectors[b.lightPosition[i]] = Vector4f(0, 0, 1, 0);
            builtins.vectors[b.lightColor[i]] = Vector4f(0, 0, 0, 0);
            continue;
        }
        const LightDescription& light = d[i];
        builtins.vectors[b.lightColor[i]] = Vector4f(light.color.r, light.color.g, light.color.b, light.color.a);
        const Vector3f p(light.position.x, light.position.y, light.position.z);
        if (light.type == kLightDirectional)
        {
            // MultiplyVector3 applies the rotation without the translation, as suits a direction;
            // positions below go through MultiplyPoint3.
            const Vector3f v = view.MultiplyVector3(p);
            builtins.vectors[b.lightPosition[i]] = Vector4f(-v.x, -v.y, -v.z, 0.0f);
        }
        else
        {
            const Vector3f v = view.MultiplyPoint3(p);
            builtins.vectors[b.lightPosition[i]] = Vector4f(v.x, v.y, v.z, 1.0f);
            anyNonDirectional = true;
        }
        const float range2 = light.range * light.range;
        if (light.spotAngle > 0.0f)
        {
            anySpot = true;
            const Vector3f dir = view.MultiplyVector3(Vector3f(light.direction.x, light.direction.y, light.direction.z));
            builtins.vectors[b.spotDirection[i]] = Vector4f(-dir.x, -dir.y, -dir.z, 0.0f);
            // Turns the full cone angle from degrees to radians, then takes cosines at the half
            // and quarter angle. For 60 degrees, outer is cos 30 = 0.866 and the quarter-angle
            // cosine is cos 15 = 0.966, so k is 1 / 0.0999, about 10. That k scales a cosine so
            // that it climbs from 0 at the cone's edge to 1 at half that angle.
            const float a = light.spotAngle / 360.0f * 2.0f * 3.1415927f;
            const float outer = std::cos(a / 2.0f);
            const float difference = std::cos(a / 4.0f) - outer;
            // For very small angles both cosines can round to the same float, so the zero
            // difference is caught before dividing.
            const float k = difference != 0.0f ? 1.0f / difference : 1.0f;
            builtins.vectors[b.lightAtten[i]] = Vector4f(outer, k, light.attenuationFactor, range2);
        }
        else
        {
            builtins.vectors[b.spotDirection[i]] = Vector4f(0, 0, 1, 0);
            // An outer cosine of -1 describes a cone that takes in every direction, so the cone
            // limit has no effect on lights that are not spots.
            builtins.vectors[b.lightAtten[i]] = Vector4f(-1.0f, 1.0f, light.attenuationFactor, range2);
        }
    }
    builtins.vectors[b.vertexLightParams] = Vector4f(float(n), 0.0f, 1.0f, 0.0f);
    // The slots above were stored directly into the vectors array, so one changed mark covers them
    // all.
    builtins.changed = 1;

    // The eight slots share one keyword: a single spot light selects the spot variant for all of
    // them, otherwise any positional light selects point. With directional lights alone, or no
    // lights, none is set.
    state.pass.keywords.words[0] &= ~kLightTypeKeywordMask;
    if (anySpot)
        state.pass.keywords.Enable(kKeywordSpot);
    else if (anyNonDirectional)
        state.pass.keywords.Enable(kKeywordPoint);
}

// Expects a vertex-lit block. There the per-pixel count is 0, so the vertex lights begin at index
// 0 of the pointer and occlusion arrays.
void SetupVertexLitPassLights(const ForwardLightsBlock& block, LightPassState& state)
{
    const int count = std::min(block.vertexLightCount, 8);
    LightDescription descriptions[8];
    const CulledLight* const* lights = block.GetLights();
    const float* occlusions = block.GetOcclusions();
    for (int i = 0; i < count; ++i)
    {
        // The description is copied because the scaling below applies to this renderer alone,
        // while the light itself is shared.
        descriptions[i] = lights[i]->light->description;
        // The culled light's fade is its intensity multiplier (1 for the main light).
        const float s = lights[i]->fade * occlusions[i];
        descriptions[i].color.r *= s;
        descriptions[i].color.g *= s;
        descriptions[i].color.b *= s;
        descriptions[i].color.a = 1.0f;
    }
    SetupVertexLightConstants(count, descriptions, state);
}

// Approximates a light as a directional one seen from the centre of the renderer's bounds. It
// starts from finalColor, not from the description's colour, which may already be converted to
// gamma.
void AddLightToSH(const Vector3f& center, const Vector3f& extents, const LightSharedSettings& light, SphericalHarmonicsL2& sh, float weight)
{
    Vector3f direction;
    ColorRGBAf color = light.finalColor;
    if (light.type == kLightDirectional)
        direction = -light.GetForwardAxis();
    else
    {
        const Vector3f toLight = light.GetWorldPosition() - center;
        const float length2 = SqrMagnitude(toLight);
        // A light at the centre of the bounds has no direction, so a zero vector is passed instead
        // of dividing by zero.
        direction = length2 > 1e-30f ? toLight / std::sqrt(length2) : Vector3f(0, 0, 0);
        const float range = light.GetEffectiveRange();
        const float r2 = range * range;
        const float e2 = SqrMagnitude(extents);
        const float d2 = length2;
        // The distance is never taken as shorter than the bounds' extent, so a light inside a
        // large object is not counted at full strength. With range 10, squared distance 100 and
        // small extents, the result is 1 / (1 + 0.25 * 100) = 1 / 26.
        float attenuation = 1.0f / (1.0f + (25.0f / r2) * std::max(d2, e2));
        // A light whose range is smaller than the object reaches only part of it, so it is dimmed
        // further. With r2 = 4 and e2 = 16, the attenuation is multiplied by 0.25.
        if (r2 < e2)
            attenuation *= r2 / e2;
        color = ColorRGBAf(color.r * attenuation, color.g * attenuation, color.b * attenuation, color.a * attenuation);
    }
    color = ColorRGBAf(color.r * weight, color.g * weight, color.b * weight, color.a * weight);
    sh.AddDirectionalLight(direction, color);
}

int32_t PropertySheetFindVectorOffset(const ShaderPropertySheet& sheet, FastPropertyName name)
{
    // The offset lookup takes a name but no type, so the typed search comes first and keeps
    // properties of other types from being reported as vectors.
    if (sheet.FindProperty(name, kShaderPropVector) < 0)
        return -1;
    return PropertySheetFindValueOffset(sheet, name);
}

// Works on a list expected to run from highest to lowest score. It returns an offset, not a
// pointer, since growing the buffer for later renderers can move the data. The start is rounded up
// to 16 bytes, so a buffer of 100 bytes places the block at 112.
size_t BuildForwardLightsBlock(ForwardLightsBuffer& buffer, const ForwardLightListEntry* lights, int32_t count,
    const ActiveLights& activeLights, const RenderNode& node, const ShaderPropertySheet* propertyBlock, bool hasOffscreenLights,
    const ForwardLightsRequest& request, float occlusionBias, const ForwardLightProbeSource* probes)
{
    const bool vertexLit = (request.flags & kForwardLightsVertexLit) != 0;
    const bool lightmapped = (request.flags & kForwardLightsLightmapped) != 0;
    const bool noAdditionalPass = (request.flags & kForwardLightsNoAdditionalPass) != 0;
    const bool noLights = (request.flags & kForwardLightsNoLights) != 0;
    const int32_t probeMode = (request.flags & kForwardLightsProbeModeMask) >> kForwardLightsProbeModeShift;
    const CulledLight* culled = activeLights.lights.data();
    const int32_t culledCount = int32_t(activeLights.lights.size());

    // 1. Off-screen lights light nothing visible; the copy is made only when there are some.
    dynamic_array<ForwardLightListEntry> filtered(kMemTempAlloc);
    if (!vertexLit && hasOffscreenLights && count > 0)
    {
        filtered.reserve(size_t(count));
        // The index is checked against the culled count before it is used to read the offscreen
        // flag.
        for (int32_t i = 0; i < count; ++i)
            if (lights[i].culledLightIndex < uint32_t(culledCount) && !culled[lights[i].culledLightIndex].offscreen)
                filtered.push_back(lights[i]);
        lights = filtered.data();
        count = int32_t(filtered.size());
    }

    // 2. The header, with room for every light the selection can name (one extra for the light
    // that goes both per pixel and per vertex) and their occlusion values.
    const size_t offset = (buffer.size() + 15u) & ~size_t(15);
    const size_t maxPointers = size_t(count) + 1 + 8;
    const size_t bytes = sizeof(ForwardLightsBlock) + maxPointers * (sizeof(void*) + sizeof(float));
    if (!buffer.resize_uninitialized(offset + bytes))
        return offset;
    ForwardLightsBlock* block = reinterpret_cast<ForwardLightsBlock*>(buffer.data() + offset);
    block->probeMode = probeMode;
    block->mainLight = nullptr;
    block->mainLightOcclusion = 1.0f;
    block->additionalLightCount = 0;
    block->vertexLightCount = 0;
    block->lastAdditionalLightBlend = 1.0f;
    block->lastVertexLightBlend = 1.0f;
    // Per-pixel pointers are written straight into the block behind the header. Vertex lights wait
    // in a local array, because their place depends on the final per-pixel count.
    const CulledLight** pixel = reinterpret_cast<const CulledLight**>(block + 1);
    const CulledLight* vertex[8] = {};
    int32_t vertexCount = 0;
    SphericalHarmonicsL2 accumulator;
    accumulator.SetZero();
    const Vector3f center = node.worldAABB.m_Center;
    const Vector3f extents = node.worldAABB.m_Extent;

    // Both helpers take a position in the list, not a culled index. lightAt does no range check,
    // so the selection loop tests the culled index before calling it.
    auto lightAt = [&](int32_t i) -> const CulledLight& { return culled[lights[i].culledLightIndex]; };
    auto score = [&](int32_t i) { return lights[i].score; };

    if (vertexLit)
    {
        // 3. The first lights, in list order.
        vertexCount = std::min(count, int32_t(8));
        for (int32_t i = 0; i < vertexCount; ++i)
            vertex[i] = &lightAt(i);
    }
    else
    {
        // 4. The camera's main light, when this renderer sees it.
        if (activeLights.hasMainLight && culledCount > 0)
        {
            const CulledLight& first = culled[0];
            // The renderer's layer selects one bit of the light's culling mask, so layer 8 tests
            // bit 8. Masking with 31 keeps the shift within the 32-bit range.
            if (((first.cullingMask >> (uint32_t(node.layer) & 31u)) & 1u) != 0 && !first.hasCookie)
                block->mainLight = &first;
        }
        // Modes 0 and 1 start from the ambient probe. Modes 2 to 4 receive probe data further
        // down, and mode 5 takes its constants from the property block.
        if (probeMode == 0 || probeMode == 1)
            accumulator = request.ambientSH;
        // Emptying the list here, after the main light was picked, drops the other lights but
        // keeps the main one.
        if (noLights)
            count = 0;

        // 5. Main light, per-pixel lights within the budget, vertex lights, the rest into SH.
        int32_t budgetPosition = -1;
        for (int32_t i = 0; i < count; ++i)
        {
            if (lights[i].culledLightIndex >= uint32_t(culledCount))
                continue;
            const CulledLight& light = lightAt(i);
            // Culled light 0 may already be the main light from the step above; skipping its list
            // entry keeps it from lighting the renderer twice.
            if (lights[i].culledLightIndex == 0 && block->mainLight != nullptr)
                continue;
            // If no main light was found, the first directional light that has no cookie and is
            // not marked unimportant takes the role. Later directional lights go on to the
            // per-pixel or SH choice.
            if (block->mainLight == nullptr && light.lightType == kLightDirectional && light.renderMode != kLightRenderModeNotImportant &&
                !light.hasCookie)
            {
                block->mainLight = &light;
                continue;
            }
            const bool important = light.renderMode == kLightRenderModeImportant;
            // Important lights ignore the limit but still count towards it. With maxPixelLights =
            // 2, one important and one automatic light fill it, and the next automatic light moves
            // on to the vertex group.
            const bool candidate = important || (light.renderMode == kLightRenderModeAuto && block->additionalLightCount < request.maxPixelLights);
            if (candidate && !noAdditionalPass)
            {
                pixel[block->additionalLightCount++] = &light;
                // Remembers the list position of the automatic light that takes the last slot, the
                // one to be crossfaded. An important light in that slot is not faded.
                if (block->additionalLightCount == request.maxPixelLights && !important)
                    budgetPosition = i;
                continue;
            }
            // Lights beyond the per-pixel group add nothing to a lightmapped renderer, neither per
            // vertex nor through SH.
            if (lightmapped)
                continue;
            // A vertex slot holds a world position, which a directional light lacks, so
            // directional lights go into SH. So does any light arriving once the four slots are
            // taken.
            if (light.lightType == kLightDirectional || vertexCount == 4)
                AddLightToSH(center, extents, *light.light, accumulator, 1.0f);
            else
                vertex[vertexCount++] = &light;
        }

        // 6. Crossfades at the edges of the per-pixel and vertex groups.
        if (!noLights)
        {
            block->lastAdditionalLightBlend = 1.0f;
            const int32_t vertexCountBefore = vertexCount;
            bool insertedIntoFull = false;
            const int32_t b = budgetPosition;
            // The blend compares the scores on both sides, so the light needs a neighbour before
            // and after it in the list.
            if (b > 0 && b < count - 1)
            {
                const float d = score(b - 1) - score(b + 1);
                if (d < 1000.0f)
                {
                    // The light fades as its score nears that of the next one, so swapping places
                    // in the list causes no visible jump. Scores of 10, 6 and 4 give (6 - 4) /
                    // 6.001, about 0.33. The added 0.001 avoids dividing by zero when all three
                    // scores are equal.
                    const float blend = ClampUnit((score(b) - score(b + 1)) / (d + 0.001f));
                    block->lastAdditionalLightBlend = blend;
                    if (!lightmapped)
                    {
                        const CulledLight& light = lightAt(b);
                        if (light.lightType == kLightDirectional)
                            AddLightToSH(center, extents, *light.light, accumulator, 1.0f - blend);
                        else
                        {
                            // The faded light is put at the front because SetupForwardBaseLights
                            // applies the complementary weight to slot 0. The others shift back by
                            // one, and in a full group the fourth falls out.
                            insertedIntoFull = vertexCount == 4;
                            for (int32_t j = std::min(vertexCount, int32_t(3)); j > 0; --j)
                                vertex[j] = vertex[j - 1];
                            vertex[0] = &light;
                            vertexCount = std::min(vertexCount + 1, int32_t(4));
                        }
                    }
                }
            }
            if (vertexCount >= 1)
            {
                block->lastVertexLightBlend = 1.0f;
                // Takes the list position of the last vertex light from the counts: 2 per-pixel
                // and 3 vertex lights give 4. The count from before the insertion is used because
                // the inserted light is already among the per-pixel ones. If the insertion pushed
                // out the fourth light, the last one left is one position earlier.
                int32_t v = block->additionalLightCount + vertexCountBefore - 1;
                if (insertedIntoFull)
                    --v;
                // Uses the same score ratio as the per-pixel edge, again only with a neighbour on
                // both sides and a score gap below 1000.
                if (v > 0 && v < count - 1 && score(v - 1) - score(v + 1) < 1000.0f)
                    block->lastVertexLightBlend = ClampUnit((score(v) - score(v + 1)) / (score(v - 1) - score(v + 1) + 0.001f));
            }
        }
    }

    // 7. Interpolated light probes.
    if (probes != nullptr && probeMode >= 2 && probeMode <= 4)
        probes->AddNodeSH(node, accumulator);

    // 8. SH constants.
    const LightingBuiltins& names = GetLightingBuiltins();
    if (probeMode == 5)
    {
        // Defaults for mode 5: zero vectors, with w = 1 in the last one. A vector missing from the
        // property block keeps its default, so a block may supply just some of them.
        for (int i = 0; i < kSHShaderVectorCount; ++i)
            block->sh[i] = i == kSHShaderVectorCount - 1 ? Vector4f(0, 0, 0, 1) : Vector4f(0, 0, 0, 0);
        if (propertyBlock != nullptr)
            for (int i = 0; i < kSHShaderVectorCount; ++i)
            {
                const int position = propertyBlock->FindProperty(BuiltinVectorProperty(names.sh[i]), kShaderPropVector);
                if (position >= 0)
                    block->sh[i] = propertyBlock->GetVector(position);
            }
    }
    else
        accumulator.GetShaderConstants(block->sh);

    // The vertex lights follow the per-pixel ones.
    block->vertexLightCount = vertexCount;
    // The per-pixel count is final now, so the vertex pointers can be placed directly behind the
    // per-pixel ones.
    for (int32_t i = 0; i < vertexCount; ++i)
        pixel[block->additionalLightCount + i] = vertex[i];
    const int32_t lightCount = block->GetLightCount();
    // Occlusion values start right after the last pointer, the address GetOcclusions computes from
    // the two counts. Both counts must therefore be stored before this line and stay unchanged
    // after it.
    float* occlusion = reinterpret_cast<float*>(pixel + lightCount);

    // 9. Occlusion of the main light and of each light.
    int occlusionPosition = -1;
    if (probeMode == 5 && propertyBlock != nullptr)
        occlusionPosition = propertyBlock->FindProperty(BuiltinVectorProperty(names.probesOcclusion), kShaderPropVector);
    if (occlusionPosition >= 0)
    {
        // One vector from the property block serves every light, each picking its component by its
        // occlusion mask channel. The bias is added before clamping to 0 to 1, so an occlusion of
        // 0.3 with a bias of 0.2 gives 0.5.
        const Vector4f value = propertyBlock->GetVector(occlusionPosition);
        auto pick = [&](const CulledLight* light) {
            const float v = light != nullptr ? SelectChannel(value, light->bakingOutput.occlusionMaskChannel) : 1.0f;
            return ClampUnit(v + occlusionBias);
        };
        block->mainLightOcclusion = pick(block->mainLight);
        for (int32_t i = 0; i < lightCount; ++i)
            occlusion[i] = pick(pixel[i]);
    }
    else if (probeMode >= 2 && (request.lightingFlags & 2u) != 0 && probes != nullptr)
    {
        auto interpolate = [&](const CulledLight* light) {
            // This path identifies a light by its probe-occlusion index rather than a mask
            // channel; a missing main light asks with -1.
            const int32_t index = light != nullptr ? light->bakingOutput.probeOcclusionLightIndex : -1;
            return ClampUnit(probes->GetNodeOcclusion(node, index) + occlusionBias);
        };
        block->mainLightOcclusion = interpolate(block->mainLight);
        for (int32_t i = 0; i < lightCount; ++i)
            occlusion[i] = interpolate(pixel[i]);
    }
    else
    {
        // Without an occlusion source the lights stay at full strength and the bias is not
        // applied. The main light keeps the 1 set in the header.
        for (int32_t i = 0; i < lightCount; ++i)
            occlusion[i] = 1.0f;
    }

    // Trim to what was written.
    buffer.resize_uninitialized(offset + sizeof(ForwardLightsBlock) + size_t(lightCount) * (sizeof(void*) + sizeof(float)));
    return offset;
}

// Scales a rectangle given in fractions of the viewport to pixels, then rounds it. In an 800 by
// 600 viewport at x = 100, an x of 0.25 becomes 200, or 300 when the viewport offset is added.
RectInt LightRectToPixelRect(const Vector4f& r, const Rectf& viewport, bool offsetByViewport)
{
    Rectf pixels(r.x * viewport.width, r.y * viewport.height, r.z * viewport.width, r.w * viewport.height);
    if (offsetByViewport)
    {
        pixels.x += viewport.x;
        pixels.y += viewport.y;
    }
    return RoundRectToPixels(pixels);
}

void SetLightScissorRect(const CulledLight& light, bool useCurrentEye, const Rectf& viewport, bool offsetByViewport, int targetWidth,
    int /*targetHeight*/, GfxDevice& device)
{
    const int stereoMode = device.GetSinglePassStereoMode();
    // One rectangle is enough outside single-pass stereo or when the light has no separate
    // rectangle per eye. The second eye's rectangle is used only if the caller asks for the
    // current eye and the device reports eye 1.
    if (stereoMode == 0 || !light.twoEyes)
    {
        int eye = 0;
        if (useCurrentEye && light.twoEyes && device.GetStereoActiveEye() == 1)
            eye = 1;
        device.EnableScissorRect(LightRectToPixelRect(light.screenRects[eye], viewport, offsetByViewport));
        return;
    }
    // Single-pass stereo: one rectangle covering both eyes; empty ones do not count.
    RectInt merged;
    bool any = false;
    for (int eye = 0; eye < 2; ++eye)
    {
        const RectInt r = LightRectToPixelRect(light.screenRects[eye], viewport, offsetByViewport);
        // An empty rectangle still has an origin, which would stretch the union towards it, so it
        // is left out.
        if (r.width < 1 || r.height < 1)
            continue;
        if (!any)
        {
            merged = r;
            any = true;
            continue;
        }
        // The union is taken over corners and turned back into a size. Rectangles at (10, 0) and
        // (30, 10), both 100 by 50, merge into one at (10, 0) of 120 by 60.
        const int32_t x0 = std::min(merged.x, r.x);
        const int32_t y0 = std::min(merged.y, r.y);
        const int32_t x1 = std::max(merged.x + merged.width, r.x + r.width);
        const int32_t y1 = std::max(merged.y + merged.height, r.y + r.height);
        merged = RectInt{x0, y0, x1 - x0, y1 - y0};
    }
    // In this mode the merged rectangle moves right by half the target width, for example by 1000
    // pixels on a target 2000 wide.
    if (stereoMode == 1)
        merged.x += std::max(targetWidth, 1) / 2;
    device.EnableScissorRect(merged);
}

// Undoes SetLightScissorRect, which leaves the scissor test enabled on both of its paths. The
// caller has to save the enabled state and rectangle before that call.
void RestoreScissorState(bool scissorWasEnabled, const RectInt& savedRect, GfxDevice& device)
{
    if (scissorWasEnabled)
        device.EnableScissorRect(savedRect);
    else
        device.DisableScissorTest();
}
