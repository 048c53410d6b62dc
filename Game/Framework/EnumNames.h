// Enumeration values by name: the runtime's value names, compared ordinal and case-sensitive.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Zorbel/Metadata.h"

namespace Game {

using Managed::System::String;

// The value names of an enumeration class in ascending value order (the order the runtime lists them).
std::vector<zorbel::EnumValue> EnumValuesInOrder(const zorbel::Class& enumClass);
// The runtime's text of one value: its name, or the number when no name has that value.
Ref<String> EnumValueName(const zorbel::Class& enumClass, int64_t value);

template<class E>
struct EnumNames {
    static bool NameEquals(E value, Ref<String> text) {
        if (zorbel::IsNull(text)) return false;
        return EnumValueName(zorbel::ClassOf<E>(), static_cast<int64_t>(value)) == text;
    }
    // Raises OrvanException (a fixed prefix and the text) when no value has that name.
    static E Parse(Ref<String> text) {
        for (const zorbel::EnumValue& v : EnumValuesInOrder(zorbel::ClassOf<E>()))
            if (NameEquals(static_cast<E>(v.value), text)) return static_cast<E>(v.value);
        const std::string given = zorbel::IsNull(text) ? std::string() : text->ToUtf8();
        Managed::OrvanEngine::RaiseOrvanException((std::string(GameText::UnknownEnumNamePrefix) + given).c_str());
    }
    static Ref<String> NameOf(E value) { return EnumValueName(zorbel::ClassOf<E>(), static_cast<int64_t>(value)); }
};

}  // namespace Game
