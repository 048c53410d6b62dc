// The small level-mechanics helpers other parts of the game call: the speed button's cycle, the sprite chooser and the
// tap cooldown.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/TextRenderingModule/TextComponents.h"
#include "Zorbel/Corlib/Array.h"

namespace Game {

using zorbel::Ref;

// In the first game variant: time scale + 2 while below 6, else back to 1 (1, 3, 5, 1; 2, 4, 1).
class SpeedButton final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(SpeedButton, Managed::OrvanEngine::MonoBehaviour)
    void Cycle();
};

// Shows element index of its sprite list on the sprite renderer of its object; an index outside the list raises.
class SpriteOrienter final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(SpriteOrienter, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::Sprite>>> sprites;
    // The mode controller shows its new mode.
    void ShowSprite(int32_t index);
    void ResetRotation();
};

class TapCooldown final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TapCooldown, Managed::OrvanEngine::MonoBehaviour)
    float startTime;
    // The cooldown starts at the current unscaled time.
    void Restart();
    // Whole seconds since the restart, halves to even, as decimal text.
    Ref<Managed::System::String> ElapsedText();
};

void RegisterMechanicsHelpers(zorbel::ImageBuilder& b);

}  // namespace Game
