/*
 * Builds and edits the point paths of a 2D shape. The generators first drop the current paths,
 * then size the list again and fill it, so a failed allocation leaves the old shape gone. Growth
 * of the list goes through one helper that resets each new path, because a path must carry the
 * polygon's memory label before points are put in it.
 */
#include "Runtime/Geometry/Polygon2D.h"

#include <cmath>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"

namespace
{
bool IsFiniteBits(float value)
{
    // Infinity and NaN are the floats whose exponent bits are all ones, so the test reads the bits
    // and does not rely on float comparisons.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7F800000u) != 0x7F800000u;
}
}  // namespace

Polygon2D::Polygon2D(MemLabelId label)
    : m_Paths(label)
{
}

void Polygon2D::ClearPath(Path& path)
{
    path.clear_dealloc();
}

void Polygon2D::ResetPath(Path& path)
{
    ClearPath(path);
    // The swap hands the path an empty array built with the polygon's label; clearing alone would
    // only free the storage.
    Path labelled(GetMemoryLabel());
    path.swap(labelled);
}

bool Polygon2D::ResizePaths(size_t count)
{
    const size_t old = m_Paths.size();
    if (!m_Paths.resize_initialized(count, true))
        return false;
    // Paths that existed before keep their points, and when the list shrinks the loop does not
    // run.
    for (size_t i = old; i < count; ++i)
        ResetPath(m_Paths[i]);
    return true;
}

void Polygon2D::RemoveAllPaths()
{
    m_Paths.clear_dealloc();
}

void Polygon2D::SetPathCount(uint32_t count)
{
    ResizePaths(count);
}

void Polygon2D::SetPath(int32_t index, const Path& points)
{
    if (index == 0 && m_Paths.empty())
        ResizePaths(1);
    if (index < 0 || static_cast<size_t>(index) >= m_Paths.size())
    {
        LogEntry entry;
        entry.message = "Failed setting path. Index is out of bounds.";
        entry.file = __FILE__;
        entry.line = __LINE__;
        entry.mode = kError;
        PostLogEntry(&entry);
        return;
    }
    Path& path = m_Paths[static_cast<size_t>(index)];
    // The addresses are compared before the reset, since resetting the path also empties points
    // when both are the same array.
    const bool samePath = &path == &points;
    ResetPath(path);
    if (!samePath)
        path.assign(points.begin(), points.end());
}

void Polygon2D::GenerateFromSprite(const SpriteShapeSource& sprite, const Vector2f& offset, int alphaTolerance, int holeDetection, float detail)
{
    RemoveAllPaths();
    const SpriteShapeSource::Paths& physicsShape = sprite.GetPhysicsShape();
    // Declared outside the branch because source may point to it until the copy below is done.
    SpriteShapeSource::Paths outline(kMemTempAlloc);
    const SpriteShapeSource::Paths* source = &physicsShape;
    if (physicsShape.empty())
    {
        sprite.GenerateOutline(alphaTolerance, holeDetection, outline, 0, detail);
        source = &outline;
    }
    if (!ResizePaths(source->size()))
        return;
    for (size_t i = 0; i < source->size(); ++i)
        m_Paths[i].assign((*source)[i].begin(), (*source)[i].end());

    // An exact zero offset leaves the points untouched (a NaN offset is applied).
    if (offset.x == 0.0f && offset.y == 0.0f)
        return;
    for (Path& path : m_Paths)
        for (Vector2f& point : path)
            point += offset;
}

void Polygon2D::GenerateEllipse(int32_t pointCount, const Vector2f& radii, const Vector2f& centre)
{
    RemoveAllPaths();
    if (!ResizePaths(1))
        return;
    const size_t count = pointCount > 0 ? static_cast<size_t>(pointCount) : 0;
    Path& path = m_Paths[0];
    if (!path.resize_uninitialized(count, true))
        return;
    // Four points with radii (1, 1) around (0, 0) step by a quarter turn and give about (0, 1),
    // (-1, 0), (0, -1) and (1, 0).
    const float step = 6.2831855f / static_cast<float>(pointCount);
    float angle = 0.0f;
    for (size_t i = 0; i < count; ++i)
    {
        path[i] = Vector2f(centre.x - radii.x * std::sin(angle), centre.y + radii.y * std::cos(angle));
        angle += step;
    }
}

void Polygon2D::SanitizePoints()
{
    for (Path& path : m_Paths)
        for (Vector2f& point : path)
            if (!IsFiniteBits(point.x) || !IsFiniteBits(point.y))
                point = Vector2f(0.0f, 0.0f);
}

void Polygon2D::SetDefaultShape()
{
    const bool hadPath = !m_Paths.empty();
    if (hadPath)
    {
        // Removing from the back leaves path 0 in place with its points and storage.
        while (m_Paths.size() > 1)
            m_Paths.pop_back();
    }
    else if (!ResizePaths(1))
    {
        return;
    }
    Path& path = m_Paths[0];
    if (path.capacity() < 4)
        path.reserve(4);
    for (const Vector2f& corner : {Vector2f(-1, -1), Vector2f(1, -1), Vector2f(1, 1), Vector2f(-1, 1)})
        path.push_back(corner);
}
