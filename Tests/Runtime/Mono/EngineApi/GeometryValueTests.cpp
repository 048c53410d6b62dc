// Rectangles, boxes, rays and planes as scripts use them: edge rules of containment and overlap, inverted
// rectangles, box min/max bookkeeping, plane casts in front, behind and parallel, and the two kinds of equality.
#include <gtest/gtest.h>

#include <limits>

#include "Managed/Engine/CoreModule/Geometry.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Zorbel/Api.h"

namespace
{
using Managed::OrvanEngine::Bounds;
using Managed::OrvanEngine::Plane;
using Managed::OrvanEngine::Ray;
using Managed::OrvanEngine::Rect;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;
// NaN compares false with every number, itself included, which lets the tests tell the operators
// from Equals.
constexpr float kGeometryNaN = std::numeric_limits<float>::quiet_NaN();

// The managed constructor is an ordinary method here, so the value is zeroed first and then
// filled. Negative sizes are accepted and kept, which is how the tests get inverted rectangles.
Rect MakeRect(float x, float y, float width, float height)
{
    Rect r{};
    r.ctor(x, y, width, height);
    return r;
}

TEST(RectValueTest, ContainsTakesMinEdgesAndOverlapsNeedsMoreThanAnEdge)
{
    const Rect r = MakeRect(0.0f, 0.0f, 10.0f, 10.0f);
    // The min edges belong to the rectangle and the max edges do not: x = 0 is inside, x = 10 is
    // outside and 9.999 is inside again. NaN is outside because each comparison with it fails.
    const struct
    {
        Vector2 point;
        bool inside;
    } points[] = {{{0.0f, 0.0f}, true}, {{10.0f, 0.0f}, false}, {{0.0f, 10.0f}, false}, {{9.999f, 9.999f}, true},
        {{-0.001f, 5.0f}, false}, {{kGeometryNaN, 5.0f}, false}};
    for (const auto& p : points)
        EXPECT_EQ(r.Contains(p.point), p.inside) << p.point.x << "," << p.point.y;
    // The Vector3 overload looks at x and y only, so a z of 1e9 changes nothing.
    EXPECT_TRUE(r.Contains(Vector3{5.0f, 5.0f, 1e9f}));

    const struct
    {
        Rect other;
        bool allowInverse;
        bool overlaps;
    } others[] = {
        {MakeRect(10.0f, 0.0f, 5.0f, 10.0f), false, false},  // shares the right edge only
        {MakeRect(0.0f, -5.0f, 10.0f, 5.0f), false, false},  // shares the bottom edge only
        {MakeRect(9.0f, 9.0f, 5.0f, 5.0f), false, true},
        {MakeRect(12.0f, 0.0f, -4.0f, 10.0f), false, false},  // its xMin 12 is not below 10
        {MakeRect(12.0f, 0.0f, -4.0f, 10.0f), true, true},    // normalised to (8, 0, 4, 10)
        {MakeRect(-1.0f, 12.0f, 2.0f, -1.0f), true, false},   // normalised to (-1, 11, 2, 1): above
    };
    // The inverted rectangle (12, 0, -4, 10) is tried with the flag off and on, so the flag alone
    // accounts for the two answers.
    for (const auto& o : others)
        EXPECT_EQ(r.Overlaps(o.other, o.allowInverse), o.overlaps) << o.other.m_XMin << "," << o.other.m_YMin;
    // Both axes flip: x becomes 12 - 4 = 8 with width 4, and y becomes 5 - 10 = -5 with height 10.
    EXPECT_TRUE(Rect::NormalizedCopy(MakeRect(12.0f, 5.0f, -4.0f, -10.0f)).Equals(MakeRect(8.0f, -5.0f, 4.0f, 10.0f)));
}

TEST(RectValueTest, EdgeSettersKeepTheOppositeEdge)
{
    Rect r = MakeRect(0.0f, 0.0f, 10.0f, 10.0f);
    // xMax stays at 10, so the width drops from 10 to 8.
    r.set_xMin(2.0f);
    EXPECT_TRUE(r.Equals(MakeRect(2.0f, 0.0f, 8.0f, 10.0f)));
    // An edge may pass its opposite: yMax stays at 10, so the height becomes 10 - 12 = -2, with no
    // clamping and no swap.
    r.set_yMin(12.0f);
    EXPECT_TRUE(r.Equals(MakeRect(2.0f, 12.0f, 8.0f, -2.0f)));
    // Again the min edges hold: the width becomes 1 - 2 = -1 and the height 20 - 12 = 8.
    r.set_xMax(1.0f);
    r.set_yMax(20.0f);
    EXPECT_TRUE(r.Equals(MakeRect(2.0f, 12.0f, -1.0f, 8.0f)));
    // The centre is xMin plus half the width, 2 - 0.5 = 1.5, which still lies between the edges
    // when the width is negative.
    EXPECT_EQ(r.get_center().x, 1.5f);
    EXPECT_EQ(r.get_max().y, 20.0f);
}

TEST(RectValueTest, EqualityIsExactAndNaNNeverEqualsUnderTheOperator)
{
    const Rect nan = MakeRect(kGeometryNaN, 0.0f, 1.0f, 1.0f);
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    // Equals treats two NaN fields as equal, as .NET's float Equals does, so such a value can
    // still be found as a key.
    EXPECT_TRUE(nan.Equals(nan));
    EXPECT_FALSE(MakeRect(0.0f, 0.0f, 1.0f, 1.0f) == MakeRect(0.0f, 0.0f, 1.0f, 1.000001f));
    EXPECT_TRUE(MakeRect(0.0f, 0.0f, 1.0f, 1.0f) == MakeRect(-0.0f, 0.0f, 1.0f, 1.0f));
    // Width and y sit in each other's hash places, so swapping them changes the hash.
    EXPECT_NE(MakeRect(0.0f, 1.0f, 2.0f, 0.0f).GetHashCode(), MakeRect(0.0f, 2.0f, 1.0f, 0.0f).GetHashCode());
    // 0 and -0 compare equal, so they must hash alike; hashing the raw bits would let the sign bit
    // through.
    EXPECT_EQ(MakeRect(0.0f, 0.0f, 0.0f, 0.0f).GetHashCode(), MakeRect(-0.0f, 0.0f, 0.0f, -0.0f).GetHashCode());
}

TEST(BoundsValueTest, SizeMinMaxAndEncapsulate)
{
    Bounds box{};
    // The constructor takes the full size while the box stores half of it: (2, 4, 6) gives extents
    // (1, 2, 3) and so a min of (-1, -2, -3).
    box.ctor({0.0f, 0.0f, 0.0f}, {2.0f, 4.0f, 6.0f});
    EXPECT_TRUE(box.get_min().Equals({-1.0f, -2.0f, -3.0f}));
    EXPECT_TRUE(box.get_size().Equals({2.0f, 4.0f, 6.0f}));
    // The box grows just enough to reach the point. It then spans x from -1 to 5, so the centre
    // moves to 2 while the min stays put.
    box.Encapsulate({5.0f, 0.0f, 0.0f});
    EXPECT_EQ(box.get_max().x, 5.0f);
    EXPECT_EQ(box.get_center().x, 2.0f);
    EXPECT_TRUE(box.get_min().Equals({-1.0f, -2.0f, -3.0f}));
    // The earlier box is discarded: the centre is the midpoint, (1 + 3) / 2 = 2 on x, and the
    // extents are half the span.
    box.SetMinMax({1.0f, 1.0f, 1.0f}, {3.0f, 5.0f, 7.0f});
    EXPECT_TRUE(box.get_center().Equals({2.0f, 3.0f, 4.0f}));
    EXPECT_TRUE(box.get_extents().Equals({1.0f, 2.0f, 3.0f}));

    // Braces fill centre and extents directly, unlike ctor, whose second argument is a full size.
    const Bounds a{{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
    const Bounds b{{1e-6f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
    // The operator forgives a centre that is off by 1e-6; Equals compares exactly.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a.Equals(b));
    EXPECT_TRUE((a != Bounds{{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 2.0f}}));
    // The shift keeps equal centre and extents from cancelling each other under the exclusive or.
    EXPECT_EQ(a.GetHashCode(), a.m_Center.GetHashCode() ^ (a.m_Extents.GetHashCode() << 2));
}

TEST(PlaneValueTest, RaycastWritesEnterInFrontBehindAndParallel)
{
    Plane plane{};
    // The normal is brought to unit length before the distance is taken, so the distance is -(0 *
    // 0 + 0 * 0 + 1 * 5) = -5 and not -10.
    plane.ctor({0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 5.0f});
    EXPECT_TRUE(plane.m_Normal.Equals({0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(plane.m_Distance, -5.0f);

    // The distance along the ray is -(normal · origin - 5) / (normal · direction). From z = 0
    // going up it is 5 / 1 = 5; going down it is -5, a miss that still reports its value. A
    // parallel ray gives 0. From z = 9 the direction -4 is normalised to -1, so the answer is 4
    // and not 1. A ray starting on the plane gives 0, which does not count as a hit.
    const struct
    {
        Vector3 origin;
        Vector3 direction;
        float enter;
        bool hit;
    } rays[] = {{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 5.0f, true}, {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, -5.0f, false},
        {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, false}, {{3.0f, 4.0f, 9.0f}, {0.0f, 0.0f, -4.0f}, 4.0f, true},
        {{0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 1.0f}, 0.0f, false}};
    for (const auto& r : rays)
    {
        Ray ray{};
        ray.ctor(r.origin, r.direction);
        // No row expects 123, so a Raycast that left enter unwritten on a miss would be noticed.
        float enter = 123.0f;
        EXPECT_EQ(plane.Raycast(ray, enter), r.hit) << r.direction.z;
        EXPECT_FLOAT_EQ(enter, r.enter) << r.direction.z;
    }
}

TEST(RayValueTest, DirectionIsNormalisedAndPointsLieAlongIt)
{
    Ray ray{};
    // The direction has length 5, so it is stored as (0, 0.6, 0.8), and the point at 10 is (1, 2 +
    // 6, 3 + 8).
    ray.ctor({1.0f, 2.0f, 3.0f}, {0.0f, 3.0f, 4.0f});
    EXPECT_TRUE(ray.get_direction().Equals({0.0f, 0.6f, 0.8f}));
    EXPECT_TRUE(ray.GetPoint(10.0f) == (Vector3{1.0f, 8.0f, 11.0f}));
    // A direction this short is stored as zero instead of being scaled up to unit length.
    ray.ctor({0.0f, 0.0f, 0.0f}, {1e-6f, 0.0f, 0.0f});
    EXPECT_TRUE(ray.get_direction().Equals({0.0f, 0.0f, 0.0f}));
}

TEST(IntRangeValueTest, EndIsOnePastTheLast)
{
    Managed::OrvanEngine::IntRange range{};
    // The arguments are start and length, so the end is 3 + 4 = 7. An empty range ends where it
    // starts, also below zero.
    range.ctor(3, 4);
    EXPECT_EQ(range.get_end(), 7);
    range.ctor(-2, 0);
    EXPECT_EQ(range.get_end(), -2);
}

using GeometryRegistrationTest = BindingTest;

TEST_F(GeometryRegistrationTest, RayAndPlaneCrossTheBoundaryInTheirNativeLayout)
{
    const zorbel::Assembly* core = zorbel::OpenAssembly(zorbel::CurrentDomain(), "OrvanEngine.CoreModule.dll");
    ASSERT_NE(core, nullptr);
    const zorbel::Image* image = zorbel::AssemblyImage(core);
    // Reported sizes and offsets include the 16 bytes of object header that precede a boxed value.
    // Ray is two 12-byte vectors, so its size reads 24 + 16 = 40 and m_Direction sits at 16 + 12 =
    // 28. Checking the last field together with the size catches added padding as well as moved
    // fields.
    const struct
    {
        const char* name;
        int32_t size;
        const char* lastField;
        int32_t lastOffset;
    } types[] = {{"Ray", 24, "m_Direction", 16 + 12}, {"Plane", 16, "m_Distance", 16 + 12},
        {"Rect", 16, "m_Height", 16 + 12}, {"Bounds", 24, "m_Extents", 16 + 12}, {"IntRange", 8, "length", 16 + 4}};
    for (const auto& t : types)
    {
        const zorbel::Class* c = zorbel::ClassFromName(image, "OrvanEngine", t.name);
        ASSERT_NE(c, nullptr) << t.name;
        EXPECT_TRUE(zorbel::ClassIsValueType(c));
        EXPECT_EQ(zorbel::ClassInstanceSize(c), t.size + 16) << t.name;
        const zorbel::Field* f = zorbel::FieldFromName(c, t.lastField);
        ASSERT_NE(f, nullptr) << t.name;
        EXPECT_EQ(zorbel::FieldOffset(f), t.lastOffset) << t.name;
    }
}
}  // namespace
