#pragma once
// Pixel images for the outline tests, drawn as text: '#' opaque (alpha 255), '.' transparent,
// digits 0-9 alpha 0, 25, ..., 225.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Geometry/AlphaOutline.h"

namespace outline_test
{
struct Image
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

inline Image MakeImage(const std::vector<std::string>& rows)
{
    Image image;
    image.height = static_cast<int32_t>(rows.size());
    for (const std::string& row : rows)
        image.width = std::max(image.width, static_cast<int32_t>(row.size()));
    image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    for (int32_t y = 0; y < image.height; ++y)
    {
        for (int32_t x = 0; x < static_cast<int32_t>(rows[y].size()); ++x)
        {
            const char c = rows[y][x];
            const uint8_t alpha = c == '#' ? 255 : (c >= '0' && c <= '9' ? static_cast<uint8_t>((c - '0') * 25) : 0);
            image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + 3] = alpha;
        }
    }
    return image;
}

// An opaque square of `size` with a transparent square of `hole` in its middle.
inline std::vector<std::string> SquareWithHole(int size, int hole)
{
    std::vector<std::string> rows(size, std::string(size, '#'));
    const int start = (size - hole) / 2;
    for (int y = start; y < start + hole; ++y)
        for (int x = start; x < start + hole; ++x)
            rows[y][x] = '.';
    return rows;
}

// An outline of the given points (saved as well), its bounds computed for a width x height rectangle.
inline Outline MakeOutline(const std::vector<Vector2f>& points, int32_t kind = kOutlineOuter, int32_t width = 100, int32_t height = 100)
{
    Outline o;
    o.kind = kind;
    OutlineVertex v{};
    for (const Vector2f& p : points)
    {
        v.position = p;
        o.vertices.push_back(v);
    }
    SetOutlineSize(o, width, height);
    o.savedVertices = o.vertices;
    return o;
}

// The signed area of a closed polygon.
template<typename Points>
double SignedArea(const Points& points, size_t count)
{
    double area = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const Vector2f& a = points(i);
        const Vector2f& b = points((i + 1) % count);
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    return area / 2.0;
}

inline double SignedArea(const dynamic_array<OutlineVertex>& vertices)
{
    return SignedArea([&](size_t i) -> const Vector2f& { return vertices[i].position; }, vertices.size());
}
}  // namespace outline_test
