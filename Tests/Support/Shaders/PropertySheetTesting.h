#pragma once
// Helpers of the property-sheet tests: a name's handle in one call, the raw stored bytes of a
// property (no colour conversion) and the project's colour space for one test.
#include <cstring>

#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

inline FastPropertyName MakePropertyName(const char* text)
{
    FastPropertyName name;
    InitFastPropertyName(name, text);
    return name;
}

template<class T>
T StoredPropertyValue(const ShaderPropertySheet& sheet, int position)
{
    T value;
    std::memcpy(&value, sheet.GetValuePointer(position), sizeof(value));
    return value;
}

class ColorSpaceScope
{
public:
    explicit ColorSpaceScope(ColorSpace space)
    {
        SetActiveColorSpaceQuery(space == kLinearColorSpace ? ActiveColorSpaceQuery([] { return kLinearColorSpace; })
                                                            : ActiveColorSpaceQuery([] { return kGammaColorSpace; }));
    }
    ~ColorSpaceScope() { SetActiveColorSpaceQuery(nullptr); }
    ColorSpaceScope(const ColorSpaceScope&) = delete;
    ColorSpaceScope& operator=(const ColorSpaceScope&) = delete;
};
