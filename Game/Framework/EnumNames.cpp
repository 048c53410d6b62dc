/*
 * Looks up enumeration names and values in the runtime's class metadata, which the table at the
 * end supplies for SwitchId.
 */
#include "Game/Framework/EnumNames.h"

#include "Game/Framework/SwitchId.h"
#include "Game/GameImage.h"

namespace Game {

// Sorts a copy, leaving the metadata in declared order. The sort is stable, so names sharing a
// value keep their declared order.
std::vector<zorbel::EnumValue> EnumValuesInOrder(const zorbel::Class& enumClass) {
    std::vector<zorbel::EnumValue> values = enumClass.enumValues;
    std::stable_sort(values.begin(), values.end(),
        [](const zorbel::EnumValue& a, const zorbel::EnumValue& b) { return a.value < b.value; });
    return values;
}

// When several names share a value, the first declared one is returned. A value without a name,
// say 99, gives the text "99".
Ref<String> EnumValueName(const zorbel::Class& enumClass, int64_t value) {
    for (const zorbel::EnumValue& v : enumClass.enumValues)
        if (v.value == value) return Lit(v.name);
    return String::FromUtf8(std::to_string(value));
}

}  // namespace Game

ZORBEL_ENUM_BEGIN(Game::SwitchId, "", "SwitchId", Game::GameImage)
    ZORBEL_ENUM_VALUE(SwitchNone)
    ZORBEL_ENUM_VALUE(SwitchA)
    ZORBEL_ENUM_VALUE(SwitchB)
    ZORBEL_ENUM_VALUE(SwitchC)
    ZORBEL_ENUM_VALUE(SwitchD)
    ZORBEL_ENUM_VALUE(SwitchE)
    ZORBEL_ENUM_VALUE(SwitchF)
    ZORBEL_ENUM_VALUE(SwitchG)
    ZORBEL_ENUM_VALUE(SwitchH)
    ZORBEL_ENUM_VALUE(SwitchI)
    ZORBEL_ENUM_VALUE(SwitchJ)
    ZORBEL_ENUM_VALUE(SwitchK)
    ZORBEL_ENUM_VALUE(SwitchL)
    ZORBEL_ENUM_VALUE(SwitchM)
    ZORBEL_ENUM_VALUE(SwitchN)
ZORBEL_ENUM_END()
