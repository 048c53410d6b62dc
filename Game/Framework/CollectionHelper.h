// A random value of an enumeration: its values ordered by a fresh random GUID each, the first taken.
#pragma once
#include "Zorbel/Corlib/Guid.h"
#include "Zorbel/Corlib/Type.h"

namespace Game {

class CollectionHelper final : public Managed::System::Object {
    ZORBEL_CLASS(CollectionHelper, Managed::System::Object)
    // The boxed value, or null for an enumeration without values.
    static zorbel::Ref<Managed::System::Object> RandomEnumValue(zorbel::Ref<Managed::System::Type> enumType);
};

void RegisterCollectionHelper(zorbel::ImageBuilder& b);

}  // namespace Game
