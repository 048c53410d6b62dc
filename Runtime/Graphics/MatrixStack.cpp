/*
 * Saves matrices in a fixed array, where Push writes into the current top slot and then opens the
 * next one, so that after Pop GetTop returns the matrix last pushed.
 */
#include "Runtime/Graphics/MatrixStack.h"

#include <cstring>

#include "Runtime/Logging/LogAssert.h"

MatrixStack::MatrixStack()
{
    // Unused slots start zeroed rather than holding whatever the memory held.
    std::memset(static_cast<void*>(m_Matrices), 0, sizeof(m_Matrices));
    m_Matrices[0].SetIdentity();
}

void MatrixStack::Push(const Matrix4x4f& matrix)
{
    // Depth runs from 1 to kCapacity, which keeps the index m_Depth - 1 within 0 to 15.
    if (m_Depth >= kCapacity)
    {
        ErrorString("Matrix stack full depth reached");
        return;
    }
    m_Matrices[m_Depth - 1] = matrix;
    ++m_Depth;
}

void MatrixStack::Pop()
{
    if (m_Depth <= 1)
    {
        ErrorString("Matrix stack empty");
        return;
    }
    --m_Depth;
}
