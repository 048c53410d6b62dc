/*
 * Makes the decisions behind drawing reflection probes: their order, the box transform, the kind
 * of draw, and the stencil and blend values. Nothing here touches the device or keeps state, so a
 * result depends on the arguments alone. The box matrix and the placement both grow the half size
 * by the blend distance and must go on agreeing, or a box would be classified by another size than
 * the one drawn.
 */
#include "Runtime/RenderPaths/DeferredReflectionRules.h"

#include <cmath>

#include "Runtime/RenderPaths/DeferredLightStates.h"
#include "Runtime/RenderPaths/IntroSort.h"

namespace
{
float SquaredLength(const Vector3f& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}
}

bool CompareReflectionProbes(const ReflectionProbeOrderKey& a, const ReflectionProbeOrderKey& b)
{
    if (a.importance != b.importance)
        return a.importance < b.importance;
    // Squared lengths sort like lengths, so no root is needed. At equal importance a half size of
    // (2, 1, 1), squared length 6, comes before (1, 1, 1) with 3.
    return SquaredLength(a.halfSize) > SquaredLength(b.halfSize);
}

void SortReflectionProbes(ReflectionProbeOrderKey* begin, ReflectionProbeOrderKey* end)
{
    IntroSort(begin, static_cast<size_t>(end - begin), &CompareReflectionProbes);
}

Matrix4x4f ReflectionProbeBoxMatrix(const Vector3f& centre, const Vector3f& halfSize, float blendDistance)
{
    Matrix4x4f m;
    m.SetTranslate(centre);
    const Vector3f grown = halfSize + Vector3f(blendDistance, blendDistance, blendDistance);
    // Doubled because the half size covers one side of the centre. A half size of (1, 2, 3) with a
    // blend distance of 0.5 gives a scale of (3, 5, 7).
    m.Scale(Vector3f(2.0f * grown.x, 2.0f * grown.y, 2.0f * grown.z));
    return m;
}

DeferredProbePlacement PlaceReflectionProbe(const Vector3f& centre, const Vector3f& halfSize, float blendDistance, const Vector3f& viewDirection,
    const Vector3f& cameraPosition, float nearPlane, float farPlane)
{
    const Vector3f grown = halfSize + Vector3f(blendDistance, blendDistance, blendDistance);
    // Radius of the sphere around the grown box. A half size of (1, 2, 2) without blend gives r =
    // 3. With planes 0.3 and 1000, d = 10 spans 7 to 13 and reaches neither; d = 2 starts at -1
    // and reaches the near plane.
    const float r = std::sqrt(SquaredLength(grown));
    const Vector3f toCentre = centre - cameraPosition;
    const float d = viewDirection.x * toCentre.x + viewDirection.y * toCentre.y + viewDirection.z * toCentre.z;
    DeferredProbePlacement placement;
    placement.reachesNear = d - r <= nearPlane * kDeferredQuadDepthScale;
    placement.reachesFar = d + r >= farPlane * 0.999f;
    if (placement.reachesNear && placement.reachesFar)
        placement.draw = kProbeDrawQuad;
    else if (placement.reachesNear)
        placement.draw = kProbeDrawNearBox;
    else if (placement.reachesFar)
        placement.draw = kProbeDrawFarBox;
    else
        placement.draw = kProbeDrawMarkedBox;
    return placement;
}

GfxStencilState MakeReflectionStencilState(bool markedBox, uint32_t& reference)
{
    GfxStencilState state;
    state.stencilEnable = 1;
    const uint8_t op = markedBox ? kStencilOpZero : kStencilOpKeep;
    // Bit 7 stands for G-buffer pixels and bit 4 for marked ones. A marked box needs both, 0x90 =
    // 144, and its write mask lets the zeroing touch bit 4 alone: 0x90 becomes 0x80, so the mark
    // does not leak into the next probe.
    state.readMask = markedBox ? 0x90 : 0x80;
    state.writeMask = markedBox ? 0x10 : 0xFF;
    state.stencilFuncFront = state.stencilFuncBack = kFuncEqual;
    state.stencilPassOpFront = state.stencilPassOpBack = op;
    state.stencilFailOpFront = state.stencilFailOpBack = op;
    state.stencilZFailOpFront = state.stencilZFailOpBack = op;
    reference = markedBox ? 144u : 128u;
    return state;
}

void DefaultReflectionBlendFactors(float& source, float& destination)
{
    source = float(kBlendOne);
    destination = float(kBlendZero);
}

void ProbeReflectionBlendFactors(float& source, float& destination)
{
    source = float(kBlendSrcAlpha);
    destination = float(kBlendOneMinusSrcAlpha);
}

void ReflectionCompositionBlendFactors(bool hdr, float& source, float& destination)
{
    // Reflections are composed into the same target as the lights, so they blend by the same
    // factors.
    DeferredLightBlendFactors(hdr, source, destination);
}
