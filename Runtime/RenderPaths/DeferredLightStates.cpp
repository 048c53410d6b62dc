/*
 * Works out, without touching the device, how a deferred light is shaped and which states,
 * matrices and constants its draw needs. ClassifyDeferredLight comes first; its shape selects the
 * cull mode, depth test and stencil values in MakeDeferredLightPassStates. The marking states and
 * the light pass states belong together: the first set a stencil bit where a surface lies inside
 * the volume, the second test that bit and clear it. Nothing is remembered between calls.
 */
#include "Runtime/RenderPaths/DeferredLightStates.h"

#include <algorithm>

#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/RenderPaths/DeferredObjects.h"

namespace
{
bool IsLocalLight(int32_t lightType)
{
    return lightType == kLightSpot || lightType == kLightPoint;
}

// Front and back faces get the same operations, so the stencil result does not depend on which
// side of the volume is drawn.
void SetBothFaces(GfxStencilState& state, uint8_t compare, uint8_t pass, uint8_t fail, uint8_t depthFail)
{
    state.stencilFuncFront = state.stencilFuncBack = compare;
    state.stencilPassOpFront = state.stencilPassOpBack = pass;
    state.stencilFailOpFront = state.stencilFailOpBack = fail;
    state.stencilZFailOpFront = state.stencilZFailOpBack = depthFail;
}

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

Matrix4x4f Scaling(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}
}

DeferredLightShape ClassifyDeferredLight(int32_t lightType, int32_t bakeClass, bool reachesNear, bool reachesFar, uint32_t exclude)
{
    DeferredLightShape shape;
    // A volume that crosses both clip planes has neither its front nor its back faces whole, so
    // the screen rectangle is drawn instead.
    shape.asQuad = lightType == kLightDirectional || (reachesNear && reachesFar);
    shape.inside = reachesNear && !reachesFar && IsLocalLight(lightType);
    // Marking needs both sides of the volume unclipped, so it excludes asQuad and inside.
    shape.stencilMarking = !reachesNear && !reachesFar && bakeClass == 0 && IsLocalLight(lightType);
    shape.exclude = exclude;
    return shape;
}

DeferredLightPassStates MakeLightStencilMarkStates(uint32_t exclude, uint32_t reference)
{
    DeferredLightPassStates states;
    states.blend.renderTarget[0].writeMask = 0;
    states.blend.renderTarget[0].srcBlend = kBlendOne;
    states.blend.renderTarget[0].dstBlend = kBlendZero;
    // Both sides must be drawn for the invert to work. A surface in front of the volume fails
    // depth twice and ends unmarked, one inside fails only against the back side and ends marked,
    // one behind fails neither.
    states.raster.cullMode = kCullOff;
    states.depth.depthWrite = 0;
    states.depth.depthFunc = kFuncLEqual;
    states.stencil.stencilEnable = 1;
    states.stencil.readMask = 0xFF;
    states.stencil.writeMask = kDeferredStencilVolumeMark;
    // With exclude 4 and reference 192, a pixel whose stencil is exactly 196 fails the compare and
    // stays unmarked.
    SetBothFaces(states.stencil, exclude != 0 ? kFuncNotEqual : kFuncAlways, kStencilOpKeep, kStencilOpKeep, kStencilOpInvert);
    states.stencilReference = exclude | reference;
    return states;
}

DeferredLightPassStates MakeDeferredLightPassStates(const DeferredLightShape& shape, int32_t bakeClass)
{
    DeferredLightPassStates states;
    // From inside, the front faces are behind the camera, so the back faces are drawn and pass
    // where they lie farther away than the surface.
    states.raster.cullMode = shape.inside ? kCullFront : kCullBack;
    states.depth.depthWrite = 0;
    states.depth.depthFunc = shape.inside ? kFuncGreater : kFuncLEqual;
    // The excluded layers are read but are not part of the reference, so a pixel with one of those
    // bits set cannot compare equal and stays unlit.
    uint32_t readMask = shape.exclude + kDeferredStencilNonBackground;
    uint32_t reference = bakeClass == 1 ? 192u : 128u;
    if (bakeClass == 1)
        readMask += kDeferredStencilDynamicLit;
    states.stencil.stencilEnable = 1;
    states.stencil.writeMask = 0xFF;
    if (shape.stencilMarking)
    {
        readMask += kDeferredStencilVolumeMark;
        reference += kDeferredStencilVolumeMark;
        states.stencil.writeMask = kDeferredStencilVolumeMark;
        // Zero on every outcome, limited by the write mask to the mark bit, wipes the marks while
        // lighting. A leftover mark would be inverted by the next light's marking pass.
        SetBothFaces(states.stencil, kFuncEqual, kStencilOpZero, kStencilOpZero, kStencilOpZero);
    }
    else
        SetBothFaces(states.stencil, kFuncEqual, kStencilOpKeep, kStencilOpKeep, kStencilOpKeep);
    states.stencil.readMask = static_cast<uint8_t>(readMask);
    states.stencilReference = reference;
    return states;
}

GfxBlendState MakeRestoredColorWrites()
{
    GfxBlendState blend;
    blend.renderTarget[0].writeMask = kColorWriteAll;
    blend.renderTarget[0].srcBlend = kBlendOne;
    blend.renderTarget[0].dstBlend = kBlendZero;
    return blend;
}

void DeferredLightBlendFactors(bool hdr, float& source, float& destination)
{
    // HDR adds light to the target; without HDR the source is multiplied by what is there, so 0.5
    // over 0.5 gives 0.25.
    source = hdr ? float(kBlendOne) : float(kBlendDstColor);
    destination = hdr ? float(kBlendOne) : float(kBlendZero);
}

const char* DeferredLightVolumeMeshName(int32_t lightType, bool asQuad, float screenRectHeight)
{
    if (asQuad || !IsLocalLight(lightType))
        return nullptr;
    if (lightType == kLightSpot)
        return "pyramid.fbx";
    // The height is a fraction of the viewport: 0.3 takes the icosphere, exactly 0.25 still the
    // icosahedron.
    return screenRectHeight > 0.25f ? "icosphere.fbx" : "icosahedron.fbx";
}

Matrix4x4f DeferredLightVolumeMatrix(int32_t lightType, const Matrix4x4f& lightToWorld, const Vector3f& position, float range, float spotCotangent)
{
    if (lightType == kLightSpot)
    {
        // Range 10 and cotangent 2 give a half width of 5 at the far end. The cotangent must not
        // be 0.
        const float r = range / spotCotangent;
        Matrix4x4f m = lightToWorld;
        const float scale[3] = {r, r, range};
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                m.Get(row, column) *= scale[column];
        return m;
    }
    Matrix4x4f m;
    m.SetTranslate(position);
    m.Scale(Vector3f(range, range, range));
    return m;
}

bool DeferredWorldToLight(int32_t lightType, const Matrix4x4f& worldToLocal, float spotCotangent, float cookieSize, Matrix4x4f& out)
{
    switch (lightType)
    {
        case kLightSpot:
        {
            // The chain ends as u = 0.5 + 0.5 * cotangent * x / z. With cotangent 2, the local
            // point (1, 0, 4) lands on u 0.75, v 0.5. The w it divides by is -z.
            Matrix4x4f projection;
            projection.SetZero();
            projection.Get(0, 0) = spotCotangent;
            projection.Get(1, 1) = spotCotangent;
            // Near 0: the range drops out of the depth terms.
            projection.Get(2, 2) = -1.0f;
            projection.Get(2, 3) = 0.0f;
            projection.Get(3, 2) = -1.0f;
            projection.Get(3, 3) = 0.0f;
            out = Translation(0.5f, 0.5f, 0.0f);
            out.MultiplyInPlace(projection);
            out.MultiplyInPlace(Scaling(-0.5f, -0.5f, 1.0f));
            out.MultiplyInPlace(worldToLocal);
            return true;
        }
        case kLightDirectional:
        {
            // Size 10 puts local x 2 at u 0.7. Size 0 gives 0.5 everywhere instead of a division
            // by zero.
            const float inverse = cookieSize != 0.0f ? 1.0f / cookieSize : 0.0f;
            out = Translation(0.5f, 0.5f, 0.0f);
            out.MultiplyInPlace(Scaling(inverse, inverse, 0.0f));
            out.MultiplyInPlace(worldToLocal);
            return true;
        }
        case kLightPoint:
            out = worldToLocal;
            return true;
        default:
            return false;
    }
}

Vector4f DeferredPointShadowProjectionParams(float range, float shadowNearPlane, float shadowBias)
{
    const float q = 1.01f * range;
    // The first two results map distance n to depth 0 and q to depth 1, so n must stay below q.
    // Range 10 and near plane 0.2 give q 10.1, n 0.2 and about -1.020 and -0.204.
    const float n = std::max(shadowNearPlane, std::min(0.01f * range, 0.1f));
    return Vector4f(q / (n - q), q * n / (n - q), shadowBias, 0.97f);
}

void DeferredLightFadeValues(const Vector4f& fade, int32_t bakeClass, float shadowStrength, Vector4f& lightmapFade, Vector4f& shadowData)
{
    // The z and w of the fade go to just one of the two outputs, with bakeClass choosing which; x
    // of the shadow data is 0.2 for strength 0.8.
    if (bakeClass != 0)
    {
        lightmapFade = fade;
        shadowData = Vector4f(1.0f - shadowStrength, fade.y, 0.0f, 0.0f);
    }
    else
    {
        lightmapFade = Vector4f(fade.x, fade.y, 0.0f, 0.0f);
        shadowData = Vector4f(1.0f - shadowStrength, fade.y, fade.z, fade.w);
    }
}
