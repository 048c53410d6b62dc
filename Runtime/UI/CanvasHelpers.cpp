#include "Runtime/UI/CanvasHelpers.h"

#include <cmath>

#include "Runtime/Math/FloatUlps.h"

namespace UI
{
bool Vector2ApproxEqualUlps(const Vector2f& a, const Vector2f& b, int32_t maxUlps)
{
    return FloatsWithinUlps(a.x, b.x, maxUlps) && FloatsWithinUlps(a.y, b.y, maxUlps);
}

uint32_t SortCellIndex(float extent, float cellsPerUnit)
{
    const float scaled = std::fabs(extent) * cellsPerUnit;
    if (!(scaled >= 0.0f))
        return 0;
    return static_cast<uint32_t>(std::fmin(scaled, 2147483520.0f));
}

core::string CoreStringToLower(const core::string& text)
{
    core::string lower(text);
    char* bytes = lower.mutable_data();
    for (size_t i = 0; i < lower.size(); ++i)
        if (bytes[i] >= 'A' && bytes[i] <= 'Z')
            bytes[i] = static_cast<char>(bytes[i] - 'A' + 'a');
    return lower;
}
}
