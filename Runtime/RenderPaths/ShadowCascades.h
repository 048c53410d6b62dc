#pragma once
// The light matrices of a shadow map: the cascades of a directional light fitted to the camera's
// view and the casters (close or stable fit, snapped to whole texels, laid out as atlas tiles),
// the six cube faces of a point light and the perspective of a spot light. Pure functions of
// the header's inputs; the preparation job calls them.
#include <cstdint>

#include "Runtime/Geometry/MinMaxBox.h"
#include "Runtime/Math/Matrix4x4.h"

struct ShadowMapJobHeader;

// Columns and rows of the cascade atlas: 1 x 1, 2 x 1, 1 x 1, 2 x 2; any other count 1 x 1.
void GetShadowCascadeAtlasLayout(int32_t cascadeCount, int32_t& columns, int32_t& rows);
// Scale and offset 0.5 on x, y and z: clip space to texture space.
Matrix4x4f ShadowScaleBiasMatrix();
// A matrix whose every point samples as unshadowed.
Matrix4x4f NeverShadowedMatrix(bool reversedZ);

// Reads the header's light, camera, split, size and projection fields and the caster box; writes
// cascades, split spheres, atlas layout, cascadesBuilt and worldToShadow.
void FitDirectionalShadowCascades(ShadowMapJobHeader& header, const MinMaxBox& casterBox, const Matrix4x4f& lightToWorld);
void SetupPointLightShadowFaces(ShadowMapJobHeader& header);
void SetupSpotLightShadowMatrices(ShadowMapJobHeader& header, const Matrix4x4f& worldToLight, float spotCotangent);
