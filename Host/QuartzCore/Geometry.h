#pragma once
// Points, sizes and rectangles in points (top-left origin), shared by layers and views.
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
}
