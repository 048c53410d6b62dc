/*
 * Picks a random enumeration value by sorting on random keys and boxes the winner as its own
 * enumeration type.
 */
#include "Game/Framework/CollectionHelper.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "Game/GameImage.h"
#include "Zorbel/Api.h"
#include "Zorbel/Registration.h"

namespace Game {

namespace {
// The key every element sorts by, made once on first use.
const std::function<Managed::System::Guid(const zorbel::EnumValue&)>& RandomKeySelector() {
    static const std::function<Managed::System::Guid(const zorbel::EnumValue&)> selector =
        [](const zorbel::EnumValue&) { return Managed::System::Guid::NewGuid(); };
    return selector;
}
}  // namespace

zorbel::Ref<Managed::System::Object> CollectionHelper::RandomEnumValue(zorbel::Ref<Managed::System::Type> enumType) {
    if (zorbel::IsNull(enumType)) zorbel::RaiseArgumentNull("enumType");
    const zorbel::Class* enumClass = enumType->class_;
    // A null type raises an error, but a type without a class or values returns null; this also
    // guarantees that front() below has an element.
    if (enumClass == nullptr || enumClass->enumValues.empty()) return nullptr;
    struct Keyed {
        Managed::System::Guid key;
        zorbel::EnumValue value;
    };
    std::vector<Keyed> keyed;
    // Each key is drawn once and kept with its value, because keys drawn inside the comparison
    // would change between comparisons and break the sort. Two entries with the same number get a
    // key each: with 0, 1 and 1, the result is 1 two times in three.
    for (const zorbel::EnumValue& value : enumClass->enumValues) keyed.push_back({RandomKeySelector()(value), value});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key.CompareTo(b.key) < 0; });
    zorbel::Object* boxed = zorbel::AllocBox(enumClass);
    const int64_t chosen = keyed.front().value.value;
    // Copies only as many bytes as the box has room for: an instanceSize of 20 copies 4 of the 8
    // bytes in chosen.
    std::memcpy(zorbel::Unbox(boxed), &chosen, enumClass->instanceSize - 16);
    return zorbel::Ref<Managed::System::Object>::FromObject(boxed);
}

ZORBEL_CLASS_BEGIN(CollectionHelper, "", "CollectionHelper", GameImage)
    ZORBEL_METHOD(RandomEnumValue, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterCollectionHelper(zorbel::ImageBuilder& b) { b.Add<CollectionHelper>(); }

}  // namespace Game
