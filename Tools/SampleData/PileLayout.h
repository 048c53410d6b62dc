#pragma once
// Where the physics stage's boxes start: columns of 0.5 m boxes a tenth of a metre apart either way, the bottom row
// just above a ground whose top is y = 0, so each box drops a little onto the one below and the columns settle into
// one pile. Header-only, so a benchmark builds the same pile in another physics world.
#include <cmath>

namespace orvan::sample
{
inline constexpr float kPileBoxSize = 0.5f;
inline constexpr float kPilePitch = 0.6f;
// The ground: a static box this thick whose top edge is y = 0, a metre wider than the pile on each side.
inline constexpr float kPileGroundThickness = 1.0f;
inline constexpr float kPileGroundMargin = 1.0f;

struct PileSpot
{
    float x;
    float y;
};

// About twice as many columns as rows.
inline int PileColumns(int count)
{
    const int columns = static_cast<int>(std::ceil(std::sqrt(2.0 * count)));
    return columns < 1 ? 1 : columns;
}

inline int PileRows(int count)
{
    const int columns = PileColumns(count);
    return (count + columns - 1) / columns;
}

// The centre of box i of count, the pile centred on x = 0.
inline PileSpot PileBoxSpot(int i, int count)
{
    const int columns = PileColumns(count);
    const float column = static_cast<float>(i % columns) - 0.5f * static_cast<float>(columns - 1);
    const float row = static_cast<float>(i / columns);
    return PileSpot{column * kPilePitch, (kPilePitch - kPileBoxSize) + 0.5f * kPileBoxSize + row * kPilePitch};
}

inline float PileGroundWidth(int count)
{
    return static_cast<float>(PileColumns(count)) * kPilePitch + 2.0f * kPileGroundMargin;
}
}
