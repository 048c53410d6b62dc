// The managed arithmetic of OrvanEngine.Matrix4x4: flat and column access, products and point transforms.
// Inversion and projection are internal calls, in Curves.cpp.
#include <cstddef>

#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Exception.h"

namespace Managed::OrvanEngine {

// The elements are laid out in flat-index order, so they can be read as one array.
static_assert(offsetof(Matrix4x4, m10) == 4 && offsetof(Matrix4x4, m01) == 16 && offsetof(Matrix4x4, m33) == 60);

// The flat index is column * 4 + row, as the asserted offsets show: m10 is element 1 and m01 is
// element 4. Reordering the fields would break each access that goes through here.
static float* MatrixElements(Matrix4x4& m) { return &m.m00; }

// The arguments are columns, not rows: c3 fills m03, m13, m23 and m33, where MultiplyPoint3x4
// finds the translation.
void Matrix4x4::ctor(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3) {
    *this = Matrix4x4{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w, c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w};
}

Matrix4x4 Matrix4x4::get_identity() {
    Matrix4x4 m{};
    m.m00 = m.m11 = m.m22 = m.m33 = 1.0f;
    return m;
}

float Matrix4x4::get_Item(int32_t index) const {
    if (index < 0 || index >= 16) zorbel::RaiseNew("System", "IndexOutOfRangeException", kIndexMessage);
    // The cast just lets the shared helper take a const matrix; nothing is written through it.
    return MatrixElements(const_cast<Matrix4x4&>(*this))[index];
}

void Matrix4x4::set_Item(int32_t index, float value) {
    if (index < 0 || index >= 16) zorbel::RaiseNew("System", "IndexOutOfRangeException", kIndexMessage);
    MatrixElements(*this)[index] = value;
}

Vector4 Matrix4x4::GetColumn(int32_t index) const {
    // Checked here so that a bad column is reported with the column message, not with the element
    // message of get_Item.
    if (index < 0 || index >= 4) zorbel::RaiseNew("System", "IndexOutOfRangeException", kColumnMessage);
    return {get_Item(index * 4), get_Item(index * 4 + 1), get_Item(index * 4 + 2), get_Item(index * 4 + 3)};
}

void Matrix4x4::SetRow(int32_t index, Vector4 row) {
    // Neighbours in a row lie four elements apart: row 1 writes elements 1, 5, 9 and 13.
    set_Item(index, row.x);
    set_Item(index + 4, row.y);
    set_Item(index + 8, row.z);
    set_Item(index + 12, row.w);
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const Vector3 transformed = MultiplyPoint3x4(p);
    // The fourth row gives the divisor that a perspective matrix needs. For a bottom row of 0, 0,
    // 0, 1 it is 1, and the result equals that of MultiplyPoint3x4.
    const float w = 1.0f / (m30 * p.x + m31 * p.y + m32 * p.z + m33);
    return transformed * w;
}

// Leaves the fourth row out, so it fits matrices whose bottom row is 0, 0, 0, 1.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
        m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

bool Matrix4x4::Equals(const Matrix4x4& other) const {
    for (int32_t c = 0; c < 4; ++c)
        if (!GetColumn(c).Equals(other.GetColumn(c))) return false;
    return true;
}

int32_t Matrix4x4::GetHashCode() const {
    // The differing shifts make the hash depend on which column holds a value, so swapping two
    // columns usually changes it.
    return GetColumn(0).GetHashCode() ^ (GetColumn(1).GetHashCode() << 2) ^ (GetColumn(2).GetHashCode() >> 2) ^
           (GetColumn(3).GetHashCode() >> 1);
}

// Each element is a row of lhs times a column of rhs: m01 takes lhs elements 0, 4, 8, 12 and rhs
// elements 4 to 7. The product therefore applies rhs to a point first. The brackets fix the order
// of the float additions, which affects the last bits.
Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs) {
    Matrix4x4 result{};
    for (int32_t column = 0; column < 4; ++column)
        for (int32_t row = 0; row < 4; ++row)
            result.set_Item(row, column,
                ((lhs.get_Item(row) * rhs.get_Item(column * 4) + lhs.get_Item(row + 4) * rhs.get_Item(1 + column * 4)) +
                    lhs.get_Item(row + 8) * rhs.get_Item(2 + column * 4)) +
                    lhs.get_Item(row + 12) * rhs.get_Item(3 + column * 4));
    return result;
}

}  // namespace Managed::OrvanEngine
