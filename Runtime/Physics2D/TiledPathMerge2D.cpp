/*
 * Unites many paths into few by way of the clipping library. Points are scaled to integers, joined
 * in one union, cleaned of nearly coincident points and scaled back, so 1.5 travels as 15000000.
 * Holes come out as paths of their own, and each failure leaves the result empty.
 */
#include "Runtime/Physics2D/TiledPathMerge2D.h"

#include <clipper.hpp>

#include <cmath>
#include <cstdint>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Physics2D/PolygonDecomposition2D.h"

namespace orvan::physics2d
{
namespace
{
// False for a path that must not reach the library: a point beyond the coordinate limit.
bool ToIntegerPath(const Polygon2D::Path& path, ClipperLib::Path& out)
{
    out.clear();
    for (const Vector2f& point : path)
    {
        // Has to come before the limit test: NaN compares false there and would go on to the
        // integer conversion.
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            continue;
        if (point.x * point.x + point.y * point.y > kPolygonCoordinateLimitSquared)
            return false;
        out.emplace_back(static_cast<ClipperLib::cInt>(point.x * kTiledPathIntegerScale),
            static_cast<ClipperLib::cInt>(point.y * kTiledPathIntegerScale));
    }
    return out.size() >= 3;
}
}

bool MergeTiledPaths(const Polygon2D& paths, Polygon2D& merged)
{
    // Cleared before paths is read, so the two arguments must be different objects.
    merged.SetPathCount(0);
    ClipperLib::Paths subject;
    for (size_t i = 0; i < paths.GetPathCount(); ++i)
    {
        ClipperLib::Path path;
        if (ToIntegerPath(paths.GetPath(i), path))
            subject.push_back(std::move(path));
    }
    if (subject.empty())
        return false;
    ClipperLib::Paths solution;
    try
    {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(subject, ClipperLib::ptSubject, true);
        // Non-zero filling keeps overlaps of paths that wind the same way; opposite windings add
        // up to 0 and leave a gap there.
        if (!clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero))
            return false;
        ClipperLib::CleanPolygons(solution, kTiledPathCleanDistance);
    }
    catch (const ClipperLib::clipperException& exception)
    {
        WarningString(exception.what());
        return false;
    }
    uint32_t count = 0;
    for (const ClipperLib::Path& path : solution)
    {
        // Cleaning can shrink a sliver to fewer than three points.
        if (path.size() < 3)
            continue;
        Polygon2D::Path points(kMemTempAlloc);
        for (const ClipperLib::IntPoint& point : path)
            points.push_back(Vector2f(static_cast<float>(point.X) * 1e-7f, static_cast<float>(point.Y) * 1e-7f));
        merged.SetPathCount(count + 1);
        merged.SetPath(static_cast<int32_t>(count), points);
        ++count;
    }
    return count > 0;
}
}
