#pragma once
// The outline of a tiled sprite comes as many touching quads; they are united and cleaned into
// the fewest paths before decomposition. Works in integer coordinates (1e-7 units) through the
// polygon clipping library.
#include "Runtime/Geometry/Polygon2D.h"

namespace orvan::physics2d
{
inline constexpr float kTiledPathIntegerScale = 10000000.0f;
inline constexpr double kTiledPathCleanDistance = 1.415;

// Replaces merged with the union of the paths, cleaned. Points that are not finite and paths
// with a point beyond the coordinate limit are dropped before the conversion to integers (which
// would be undefined for them); a failure inside the library counts as no path. False when no
// path is left.
bool MergeTiledPaths(const Polygon2D& paths, Polygon2D& merged);
}
