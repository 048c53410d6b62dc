// Property setters of the UI package: a field takes a new value only when it differs from the stored one.
#pragma once
#include <cmath>
#include <type_traits>

#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine::UI {

namespace property_detail {
// Floats compare exactly, and a NaN equals a NaN (so 0 and -0 are equal too).
inline bool SameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
}  // namespace property_detail

// References: unchanged when both are null, or when the stored one's own equality accepts the new one.
template<class T>
bool SetIfChanged(zorbel::Ref<T>& field, zorbel::Ref<T> value) {
    if (zorbel::IsNull(field) && zorbel::IsNull(value)) return false;
    if (!zorbel::IsNull(field) && field->Equals(zorbel::Ref<System::Object>::FromObject(value.Object()))) return false;
    field = value;
    return true;
}

inline bool SetIfChanged(float& field, float value) {
    if (property_detail::SameFloat(field, value)) return false;
    field = value;
    return true;
}

inline bool SetIfChanged(Vector2& field, Vector2 value) {
    if (property_detail::SameFloat(field.x, value.x) && property_detail::SameFloat(field.y, value.y)) return false;
    field = value;
    return true;
}

// Flags, integers, enumerations and records with their own equality.
template<class T>
    requires(!zorbel::IsRef<T>::value)
bool SetIfChanged(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace Managed::OrvanEngine::UI
