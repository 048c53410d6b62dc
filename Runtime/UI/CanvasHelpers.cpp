#include "Runtime/UI/CanvasHelpers.h"

#include <cmath>
#include <cstring>

namespace UI
{
namespace
{
bool FloatsWithinUlps(float a, float b, int32_t maxUlps)
{
    int32_t ia;
    int32_t ib;
    std::memcpy(&ia, &a, sizeof(ia));
    std::memcpy(&ib, &b, sizeof(ib));
    if ((ia < 0) != (ib < 0))
        return a == b;
    // Both of one sign: the distance of the raw patterns is the distance of the mapped values.
    const int64_t difference = static_cast<int64_t>(ia) - static_cast<int64_t>(ib);
    return difference <= maxUlps && difference >= -static_cast<int64_t>(maxUlps);
}
}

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
