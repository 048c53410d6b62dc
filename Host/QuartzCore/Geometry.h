#pragma once
// Points, sizes and rectangles in points (top-left origin), shared by layers and views; affine
// transforms of views.
#include <cmath>

namespace host::quartzcore
{
struct Point
{
    double x = 0.0;
    double y = 0.0;
    bool operator==(const Point&) const = default;
};

struct Size
{
    double width = 0.0;
    double height = 0.0;
    bool operator==(const Size&) const = default;
};

struct Rect
{
    Point origin;
    Size size;
    bool operator==(const Rect&) const = default;

    double Width() const { return size.width; }
    double Height() const { return size.height; }
    Point Center() const { return {origin.x + size.width / 2.0, origin.y + size.height / 2.0}; }
};

// A 2D affine transform acting on row vectors: (x, y) becomes (a·x + c·y + tx, b·x + d·y + ty).
struct AffineTransform
{
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double tx = 0.0;
    double ty = 0.0;
    bool operator==(const AffineTransform&) const = default;

    static AffineTransform Identity() { return {}; }
    static AffineTransform Zero() { return {0, 0, 0, 0, 0, 0}; }
    static AffineTransform Rotation(double angle)
    {
        const double cosine = std::cos(angle);
        const double sine = std::sin(angle);
        return {cosine, sine, -sine, cosine, 0, 0};
    }
    // This transform followed by `next`.
    AffineTransform Concat(const AffineTransform& next) const
    {
        return {a * next.a + b * next.c,        a * next.b + b * next.d,
                c * next.a + d * next.c,        c * next.b + d * next.d,
                tx * next.a + ty * next.c + next.tx, tx * next.b + ty * next.d + next.ty};
    }
    // A singular transform has no inverse and comes back unchanged.
    AffineTransform Inverted() const
    {
        const double det = a * d - b * c;
        if (det == 0.0)
            return *this;
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
};
}
