#pragma once
// Projecting the radiance of one cube map face onto second-order spherical harmonics, for the
// ambient light of a sky cube map.
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector3.h"

// Adds one sixth of the sphere's light from a square ARGB32 (5) or four-float a, r, g, b (6) face;
// other formats add nothing. Texel (column j, row i) looks along faceCenter + t columnAxis +
// s rowAxis; with `linearize` the texels are converted from gamma space first.
void AddCubeFaceToSH(SphericalHarmonicsL2& harmonics, const ImageReference& face, const Vector3f& faceCenter, const Vector3f& columnAxis,
                     const Vector3f& rowAxis, bool linearize);
