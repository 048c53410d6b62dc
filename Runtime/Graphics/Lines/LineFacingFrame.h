#pragma once
// The orientation frame of a transform-facing line or trail: frame-to-world has the given basis
// columns and origin; world-to-frame is its inverse, computed on the basis scaled to unit mean
// squared length (so tiny or huge transforms stay well conditioned), by cofactors when the
// scaled basis is regular and by a singular-value pseudo-inverse when it is nearly singular
// (a flattened transform still draws). A basis of no length gives the zero matrix.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

void MakeLineFacingFrame(const Vector3f& x, const Vector3f& y, const Vector3f& z, const Vector3f& origin, Matrix4x4f& frameToWorld,
    Matrix4x4f& worldToFrame);
