#pragma once
// A 2D shape made of closed paths of points (the last point joins the first). Colliders keep
// their shapes in it; every path it creates or overwrites carries the polygon's memory label.
//
//     Polygon2D polygon(kMemPhysics2D);
//     polygon.GenerateEllipse(5, Vector2f(1, 1), Vector2f(0, 0));
//     polygon.SetPath(0, points);
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Vector2.h"

// What shape generation reads of a sprite: its physics shape, and its outline generated from
// the texture's alpha. Paths are in sprite units.
class SpriteShapeSource
{
public:
    using Path = dynamic_array<Vector2f>;
    using Paths = dynamic_array<Path>;

    virtual ~SpriteShapeSource() = default;
    // Empty when the sprite has no physics shape.
    virtual const Paths& GetPhysicsShape() const = 0;
    // Fills paths with one path per outline; leaves it unchanged when the pixels cannot be read.
    virtual void GenerateOutline(int alphaTolerance, int holeDetection, Paths& paths, int extrusion, float detail) const = 0;
};

class Polygon2D
{
public:
    using Path = dynamic_array<Vector2f>;

    explicit Polygon2D(MemLabelId label = kMemDefault);

    size_t GetPathCount() const { return m_Paths.size(); }
    const Path& GetPath(size_t index) const { return m_Paths[index]; }
    MemLabelId GetMemoryLabel() const { return m_Paths.get_memory_label(); }

    // New paths are empty; paths beyond count are destroyed.
    void SetPathCount(uint32_t count);
    // Replaces path index by a copy of points. Index 0 on a polygon without paths creates it; any
    // other index outside the list posts "Failed setting path. Index is out of bounds." and
    // changes nothing. Passing path index itself leaves it empty.
    void SetPath(int32_t index, const Path& points);
    // Frees the path's storage (when it owns it) and leaves it empty with capacity 0.
    static void ClearPath(Path& path);

    // Replaces all paths by the sprite's physics shape, or by its generated outline when it has
    // none, then moves every point by offset unless offset is exactly (0, 0).
    void GenerateFromSprite(const SpriteShapeSource& sprite, const Vector2f& offset, int alphaTolerance, int holeDetection, float detail);
    // Replaces all paths by one path of pointCount points on the ellipse, counter-clockwise from
    // its top.
    void GenerateEllipse(int32_t pointCount, const Vector2f& radii, const Vector2f& centre);
    // Replaces every point with an infinite or NaN coordinate by (0, 0).
    void SanitizePoints();
    // Keeps only path 0 and appends the square (-1, -1), (1, -1), (1, 1), (-1, 1) to it.
    void SetDefaultShape();

    // Takes the given paths in place of the current ones (for reads of the stored form, which build
    // the paths under the polygon's label first); the current ones are left in paths.
    void SwapPaths(dynamic_array<Path>& paths) { m_Paths.swap(paths); }

private:
    // Empties the path and gives it the polygon's label.
    void ResetPath(Path& path);
    void RemoveAllPaths();
    bool ResizePaths(size_t count);

    dynamic_array<Path> m_Paths;
};
