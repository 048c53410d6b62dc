// The sprite effects' one pack-wide switch: whether the shadow-and-blend effects let their sprites cast shadows.
#pragma once
#include "Zorbel/Corlib/Object.h"
#include "Zorbel/Runtime.h"

namespace Game::Effects {

class SpriteEffectGlobals final : public Managed::System::Object {
    ZORBEL_CLASS(SpriteEffectGlobals, Managed::System::Object)
    // On from the class's initialisation; nothing turns it off.
    static inline bool shadowsEnabled = true;
};

}  // namespace Game::Effects
