#pragma once
// How one deferred light (or reflection probe box) is drawn: as a screen quad or a volume mesh,
// whether the camera is inside it, whether its volume is first marked in the stencil buffer, and
// the blend, raster, depth and stencil states of the marking pass and of the light pass.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

struct CulledLight;
struct LayerStencilBits;

constexpr float kDeferredQuadDepthScale = 1.001f;

struct DeferredLightShape
{
    bool asQuad = false;
    // The camera is inside a spot or point light's volume.
    bool inside = false;
    bool stencilMarking = false;
    // Stencil bits of the layers the light leaves out.
    uint32_t exclude = 0;
};
DeferredLightShape ClassifyDeferredLight(int32_t lightType, int32_t bakeClass, bool reachesNear, bool reachesFar, uint32_t exclude);

struct DeferredLightPassStates
{
    GfxBlendState blend;
    GfxRasterState raster;
    GfxDepthState depth;
    GfxStencilState stencil;
    uint32_t stencilReference = 0;
};
// The marking pass: colour writes off, no culling, less-equal without writes, depth-fail invert of
// bit 4 (compare not-equal when exclude is not 0), reference exclude | reference.
DeferredLightPassStates MakeLightStencilMarkStates(uint32_t exclude, uint32_t reference);
// The light pass's raster, depth and stencil states (its blend comes from the material pass).
DeferredLightPassStates MakeDeferredLightPassStates(const DeferredLightShape& shape, int32_t bakeClass);
// Colour writes back on, factors one/zero.
GfxBlendState MakeRestoredColorWrites();

// "_SrcBlend" and "_DstBlend" of the light pass: one/one under HDR, destination colour/zero without.
void DeferredLightBlendFactors(bool hdr, float& source, float& destination);

// The light-volume mesh a light is drawn with, by its built-in name (null: a quad).
const char* DeferredLightVolumeMeshName(int32_t lightType, bool asQuad, float screenRectHeight);
// The world matrix of a spot or point light's volume mesh.
Matrix4x4f DeferredLightVolumeMatrix(int32_t lightType, const Matrix4x4f& lightToWorld, const Vector3f& position, float range, float spotCotangent);
// "orvan_WorldToLight" by light type; false for area lights (not written).
bool DeferredWorldToLight(int32_t lightType, const Matrix4x4f& worldToLocal, float spotCotangent, float cookieSize, Matrix4x4f& out);
// "_LightProjectionParams" of a cached point-light shadow.
Vector4f DeferredPointShadowProjectionParams(float range, float shadowNearPlane, float shadowBias);
// "orvan_LightmapFade" and "_LightShadowData" of a light pass from the fade vector.
void DeferredLightFadeValues(const Vector4f& fade, int32_t bakeClass, float shadowStrength, Vector4f& lightmapFade, Vector4f& shadowData);
