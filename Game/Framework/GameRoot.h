// The game root object: found by its tag, kept, and searched again once the kept object is destroyed.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

using zorbel::Ref;
using Managed::OrvanEngine::GameObject;

class GameRoot final : public Managed::System::Object {
    ZORBEL_CLASS(GameRoot, Managed::System::Object)
    // Never null: raises OrvanException(MissingRootMessage) when no object carries the root tag.
    static Ref<Managed::OrvanEngine::GameObject> Find();

    static inline Ref<Managed::OrvanEngine::GameObject> root;
};

}  // namespace Game
