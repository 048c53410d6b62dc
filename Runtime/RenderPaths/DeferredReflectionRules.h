#pragma once
// How the deferred reflections draw the probes: their order (less important and larger first, so
// the more important and smaller ones blend over them), each probe's box, whether the box reaches
// the camera's near or far plane, and the states and blend factors of each draw.
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

// What the order reads of a probe; a missing probe orders as importance 1 with no size.
struct ReflectionProbeOrderKey
{
    int16_t importance = 1;
    Vector3f halfSize = Vector3f(0, 0, 0);
    // The caller's probe.
    const void* probe = nullptr;
};
bool CompareReflectionProbes(const ReflectionProbeOrderKey& a, const ReflectionProbeOrderKey& b);
void SortReflectionProbes(ReflectionProbeOrderKey* begin, ReflectionProbeOrderKey* end);

// Translation to the box centre, scale 2 x (half size + blend distance) (the cube spans -0.5..0.5).
Matrix4x4f ReflectionProbeBoxMatrix(const Vector3f& centre, const Vector3f& halfSize, float blendDistance);

enum DeferredProbeDraw : int32_t
{
    // Reaching neither plane: stencil marking, then the marked pixels.
    kProbeDrawMarkedBox = 0,
    kProbeDrawNearBox = 1,
    kProbeDrawFarBox = 2,
    kProbeDrawQuad = 3,
};
struct DeferredProbePlacement
{
    bool reachesNear = false;
    bool reachesFar = false;
    DeferredProbeDraw draw = kProbeDrawMarkedBox;
};
// r = |halfSize + blend|, d = viewDirection . (centre - camera): near when d - r <= near x 1.001,
// far when d + r >= far x 0.999; both make a quad.
DeferredProbePlacement PlaceReflectionProbe(const Vector3f& centre, const Vector3f& halfSize, float blendDistance, const Vector3f& viewDirection,
    const Vector3f& cameraPosition, float nearPlane, float farPlane);

// The stencil state and reference of a box or of the default quad (the quad of a probe keeps the
// previous state): 0x90/0x10 zeroing with reference 144 for a marked box, else 0x80/0xFF keep
// with 128.
GfxStencilState MakeReflectionStencilState(bool markedBox, uint32_t& reference);

// "_SrcBlend"/"_DstBlend": default reflection one/zero, probes source alpha/one minus source alpha,
// composition one/one under HDR and destination colour/zero without.
void DefaultReflectionBlendFactors(float& source, float& destination);
void ProbeReflectionBlendFactors(float& source, float& destination);
void ReflectionCompositionBlendFactors(bool hdr, float& source, float& destination);
