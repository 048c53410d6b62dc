/*
 * Gathers small stateless helpers for the canvas code, from float comparison and grid cells to
 * property lookup and array sizing; each works on its arguments alone.
 */
#include "Runtime/UI/CanvasHelpers.h"

#include <cmath>

#include "Runtime/Math/FloatUlps.h"
#include "Runtime/Serialize/Transfer/CachedStreamReader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/UI/UIVertex.h"

namespace UI
{
bool Vector2ApproxEqualUlps(const Vector2f& a, const Vector2f& b, int32_t maxUlps)
{
    return FloatsWithinUlps(a.x, b.x, maxUlps) && FloatsWithinUlps(a.y, b.y, maxUlps);
}

uint32_t SortCellIndex(float extent, float cellsPerUnit)
{
    const float scaled = std::fabs(extent) * cellsPerUnit;
    // Written as a negated test so that NaN, for example infinity times 0, lands here along with
    // negative products.
    if (!(scaled >= 0.0f))
        return 0;
    // The cap is the largest float below 2^31, which keeps the cast defined for huge or infinite
    // extents. An extent of -2.5 at 10 cells per unit gives 25.
    return static_cast<uint32_t>(std::fmin(scaled, 2147483520.0f));
}

core::string CoreStringToLower(const core::string& text)
{
    core::string lower(text);
    char* bytes = lower.mutable_data();
    // Only the bytes A to Z change, so multi-byte UTF-8 sequences and the length stay as they
    // were.
    for (size_t i = 0; i < lower.size(); ++i)
        if (bytes[i] >= 'A' && bytes[i] <= 'Z')
            bytes[i] = static_cast<char>(bytes[i] - 'A' + 'a');
    return lower;
}
}

namespace UI
{
int32_t FindFloatPropertyOffset(const ShaderPropertySheet& sheet, FastPropertyName name)
{
    if (sheet.GetPropertyCount() == 0)
        return -1;
    for (int i = sheet.GetSectionStart(kShaderPropFloat); i < sheet.GetSectionEnd(kShaderPropFloat); ++i)
        if (sheet.GetName(i) == name)
            return static_cast<int32_t>(GetShaderPropertyOffset(sheet.GetDescriptor(i)));
    return -1;
}

void CachedReaderReadByte(CachedStreamReader& reader, uint8_t& value)
{
    reader.Read(value);
}

void CachedReaderReadByteAt(CachedStreamReader& reader, uint8_t& value, size_t position)
{
    reader.ReadAt(position, value);
}

void DynamicArrayResizeZeroed(dynamic_array<int32_t>& array, size_t count)
{
    const size_t old = array.size();
    if (!array.resize_uninitialized(count))
        return;
    // Growing from 2 to 5 clears indices 2 to 4; when shrinking, the loop does not run.
    for (size_t i = old; i < count; ++i)
        array[i] = 0;
}

dynamic_array<int32_t> DynamicArrayWithCount(size_t count, MemLabelId label)
{
    dynamic_array<int32_t> array(label);
    array.resize_uninitialized(count, true);
    return array;
}

dynamic_array<UIVertex> UIVertexArrayWithCount(size_t count, MemLabelId label)
{
    dynamic_array<UIVertex> array(label);
    array.resize(count, UIVertex());
    return array;
}
}
