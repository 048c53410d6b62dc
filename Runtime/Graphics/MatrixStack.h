#pragma once
// A fixed-depth stack of matrices that saves and restores device matrices: at most 15 are saved
// below the top.
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"

class MatrixStack
{
public:
    static constexpr int32_t kCapacity = 16;

    MatrixStack();
    // Posts "Matrix stack full depth reached" and changes nothing when full.
    void Push(const Matrix4x4f& matrix);
    // Posts "Matrix stack empty" when only the initial matrix is left.
    void Pop();
    const Matrix4x4f& GetTop() const { return m_Matrices[m_Depth - 1]; }
    int32_t GetDepth() const { return m_Depth; }

private:
    Matrix4x4f m_Matrices[kCapacity];
    int32_t m_Depth = 1;
};
