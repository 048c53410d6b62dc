#pragma once
// Per-component properties of spatializer extensions, as sources and listeners keep them: entries of
// {extension name, property name, value}, the names as 32-bit property-name ids. An index out of range
// reads 0.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

struct AudioExtensionProperty
{
    int32_t extensionName;
    int32_t propertyName;
    float value;
};

using AudioExtensionPropertyArray = dynamic_array<AudioExtensionProperty>;

inline int32_t ExtensionPropertyCount(const AudioExtensionPropertyArray& properties)
{
    return static_cast<int32_t>(properties.size());
}

inline bool IsExtensionPropertyIndex(const AudioExtensionPropertyArray& properties, int32_t index)
{
    return index >= 0 && index < ExtensionPropertyCount(properties);
}

inline int32_t ExtensionNameAt(const AudioExtensionPropertyArray& properties, int32_t index)
{
    return IsExtensionPropertyIndex(properties, index) ? properties[index].extensionName : 0;
}

inline int32_t ExtensionPropertyNameAt(const AudioExtensionPropertyArray& properties, int32_t index)
{
    return IsExtensionPropertyIndex(properties, index) ? properties[index].propertyName : 0;
}

inline float ExtensionPropertyValueAt(const AudioExtensionPropertyArray& properties, int32_t index)
{
    return IsExtensionPropertyIndex(properties, index) ? properties[index].value : 0.0f;
}

// Removes the extension's entries from the last one down, moving the last entry into each freed slot.
inline void ClearExtensionPropertiesOf(AudioExtensionPropertyArray& properties, int32_t extensionName)
{
    for (size_t i = properties.size(); i-- > 0;)
    {
        if (properties[i].extensionName != extensionName)
            continue;
        properties[i] = properties.back();
        properties.pop_back();
    }
}
