// The script-side matrix: column-major flat indexing, the partial write of an out-of-range row, products against
// the engine's own composition, and projective point transforms.
#include <gtest/gtest.h>

#include <functional>

#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"

namespace
{
using Managed::OrvanEngine::Matrix4x4;
using Managed::OrvanEngine::Vector3;
using Managed::OrvanEngine::Vector4;

// Each element is given its own flat index as its value, so a read shows which slot it came from:
// row r, column c holds r + 4c, for example m23 holds 2 + 12 = 14. Values 0 to 15 are exact in
// float, which lets the tests compare them with plain equality.
Matrix4x4 CountingMatrix()
{
    Matrix4x4 m{};
    for (int32_t i = 0; i < 16; ++i)
        m.set_Item(i, static_cast<float>(i));
    return m;
}

using MatrixValueTest = BindingTest;

TEST_F(MatrixValueTest, FlatIndexIsRowPlusFourTimesColumnAndBadIndexesRaise)
{
    Matrix4x4 m = CountingMatrix();
    EXPECT_EQ(m.m33, 15.0f);
    EXPECT_EQ(m.m10, 1.0f);
    EXPECT_EQ(m.m01, 4.0f);
    EXPECT_EQ(m.get_Item(15), 15.0f);
    // The row-and-column form takes the row first: (2, 3) is flat index 14. The swapped reading,
    // row 3 and column 2, would be index 11 and would leave m23 at 14.
    m.set_Item(2, 3, 99.0f);
    EXPECT_EQ(m.m23, 99.0f);
    EXPECT_TRUE(m.GetColumn(1).Equals({4.0f, 5.0f, 6.0f, 7.0f}));

    // Both ends are probed, one past the last index and one below zero. The row-and-column write
    // at (0, 4) becomes flat index 0 + 16 = 16 and so raises the matrix message, while GetColumn
    // has a message of its own.
    const struct
    {
        const char* what;
        std::function<void()> call;
        const char* raised;
    } bad[] = {
        {"get 16", [&] { m.get_Item(16); }, "IndexOutOfRangeException: Invalid matrix index!"},
        {"get -1", [&] { m.get_Item(-1); }, "IndexOutOfRangeException: Invalid matrix index!"},
        {"set 16", [&] { m.set_Item(16, 0.0f); }, "IndexOutOfRangeException: Invalid matrix index!"},
        {"set 0,4", [&] { m.set_Item(0, 4, 0.0f); }, "IndexOutOfRangeException: Invalid matrix index!"},
        {"column 4", [&] { m.GetColumn(4); }, "IndexOutOfRangeException: Invalid column index!"},
        {"column -1", [&] { m.GetColumn(-1); }, "IndexOutOfRangeException: Invalid column index!"},
    };
    for (const auto& b : bad)
        EXPECT_EQ(Raised(b.call), b.raised) << b.what;
}

TEST_F(MatrixValueTest, SetRowBeyondTheLastRowWritesWhatFitsThenRaises)
{
    Matrix4x4 m{};
    m.SetRow(1, {1.0f, 2.0f, 3.0f, 4.0f});
    // Row 1 occupies flat indices 1, 5, 9 and 13. Column 3 is indices 12 to 15, so it sees just
    // the row's fourth value, in its second place.
    EXPECT_TRUE(m.GetColumn(3).Equals({0.0f, 4.0f, 0.0f, 0.0f}));

    Matrix4x4 partial{};
    EXPECT_EQ(Raised([&] { partial.SetRow(5, {1.0f, 2.0f, 3.0f, 4.0f}); }),
        "IndexOutOfRangeException: Invalid matrix index!");
    // Row 5 lands on flat indices 5, 9, 13: written before index 17 raises.
    EXPECT_EQ(partial.get_Item(5), 1.0f);
    EXPECT_EQ(partial.get_Item(9), 2.0f);
    EXPECT_EQ(partial.get_Item(13), 3.0f);
}

TEST(MatrixArithmeticTest, ProductsTransformsAndEquality)
{
    Matrix4x4 translate = Matrix4x4::get_identity();
    translate.m03 = 10.0f;
    Matrix4x4 scale{};
    // The scale is diagonal, so the result is the same whether the four vectors are read as
    // columns or as rows.
    scale.ctor({2.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 4.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f});
    // lhs * rhs applies rhs first.
    EXPECT_TRUE((translate * scale).MultiplyPoint3x4({1.0f, 1.0f, 1.0f}).Equals({12.0f, 3.0f, 4.0f}));
    // The order shows in x: here the point is moved to 1 + 10 = 11 and then doubled to 22, while
    // the product above doubles first and gives 2 + 10 = 12.
    EXPECT_TRUE((scale * translate).MultiplyPoint3x4({1.0f, 1.0f, 1.0f}).Equals({22.0f, 3.0f, 4.0f}));
    const Matrix4x4 counting = CountingMatrix();
    EXPECT_TRUE((counting * Matrix4x4::get_identity()).Equals(counting));
    EXPECT_TRUE((Matrix4x4::get_identity() * counting).Equals(counting));
    const Matrix4x4 squared = counting * counting;
    // Element (1, 2) = sum over k of (1 + 4k) * (4 * 2 + k).
    EXPECT_EQ(squared.m12, 1.0f * 8.0f + 5.0f * 9.0f + 9.0f * 10.0f + 13.0f * 11.0f);

    Matrix4x4 projective = Matrix4x4::get_identity();
    // With these two writes the bottom row is (0, 0, 1, 0), so the resulting w equals the point's
    // z. MultiplyPoint divides by it, (2, 4, 2) / 2 = (1, 2, 1), while MultiplyPoint3x4 leaves the
    // bottom row out and returns the point unchanged.
    projective.m32 = 1.0f;
    projective.m33 = 0.0f;
    EXPECT_TRUE(projective.MultiplyPoint({2.0f, 4.0f, 2.0f}).Equals({1.0f, 2.0f, 1.0f}));
    EXPECT_TRUE(projective.MultiplyPoint3x4({2.0f, 4.0f, 2.0f}).Equals({2.0f, 4.0f, 2.0f}));

    Matrix4x4 other = counting;
    // Equal matrices have to hash alike. After the change below just inequality is checked, since
    // different matrices may share a hash.
    EXPECT_EQ(other.GetHashCode(), counting.GetHashCode());
    other.m33 = 16.0f;
    EXPECT_FALSE(other.Equals(counting));
    EXPECT_TRUE(Matrix4x4::get_zero().Equals(Matrix4x4{}));
}
}  // namespace
