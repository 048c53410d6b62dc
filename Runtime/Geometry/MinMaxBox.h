#pragma once

#include "Runtime/Math/MathConstants.h"
#include "Runtime/Math/Vector3.h"

// Box given by its minimum and maximum corners; the culling code's form for accumulated bounds.
// The empty box is min = +infinity, max = -infinity, so folding in one point gives exactly that point.
struct MinMaxBox
{
    Vector3f m_Min;
    Vector3f m_Max;

    MinMaxBox() = default;
    constexpr MinMaxBox(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}

    static constexpr MinMaxBox Empty() { return MinMaxBox(MathConstants::infinity, -MathConstants::infinity); }

    void Encapsulate(const Vector3f& p)
    {
        m_Min = Min(m_Min, p);
        m_Max = Max(m_Max, p);
    }
    // True when some axis has min > max (nothing was folded in).
    bool IsEmpty() const { return m_Min.x > m_Max.x || m_Min.y > m_Max.y || m_Min.z > m_Max.z; }
};

static_assert(sizeof(MinMaxBox) == 24);
