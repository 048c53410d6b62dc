#pragma once
// A polygon built from paths written out in a test.
#include <vector>

#include "Runtime/Geometry/Polygon2D.h"

inline Polygon2D PolygonOf(const std::vector<std::vector<Vector2f>>& paths)
{
    Polygon2D polygon(kMemTempAlloc);
    polygon.SetPathCount(static_cast<uint32_t>(paths.size()));
    for (size_t i = 0; i < paths.size(); ++i)
    {
        Polygon2D::Path path(kMemTempAlloc);
        path.assign(paths[i].data(), paths[i].data() + paths[i].size());
        polygon.SetPath(static_cast<int32_t>(i), path);
    }
    return polygon;
}
