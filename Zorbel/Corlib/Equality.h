// The default equality and hash of managed values, as the generic collections compare keys and items:
// strings by value, other references through Equals and GetHashCode, plain values bit for bit.
#pragma once
#include <cstring>
#include <functional>
#include <type_traits>

#include "Zorbel/Corlib/String.h"
#include "Zorbel/Registration.h"

namespace zorbel {

template <class T>
bool ManagedEquals(const T& a, const T& b) {
    if constexpr (IsRef<T>::value) {
        if (a.Object() == b.Object()) return true;
        if (!a.Object() || !b.Object()) return false;
        return a.Object()->Equals(Ref<Object>::FromObject(b.Object()));
    } else if constexpr (std::is_floating_point_v<T> || std::is_integral_v<T> || std::is_enum_v<T>) {
        return a == b;
    } else {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
}

template <class T>
int32_t ManagedHash(const T& v) {
    if constexpr (IsRef<T>::value) {
        return v.Object() ? v.Object()->GetHashCode() : 0;
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<int32_t>(std::hash<std::underlying_type_t<T>>()(static_cast<std::underlying_type_t<T>>(v)));
    } else if constexpr (std::is_arithmetic_v<T>) {
        return static_cast<int32_t>(std::hash<T>()(v));
    } else {
        uint32_t h = 2166136261u;
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        for (size_t i = 0; i < sizeof(T); ++i) h = (h ^ p[i]) * 16777619u;
        return static_cast<int32_t>(h);
    }
}

}  // namespace zorbel
