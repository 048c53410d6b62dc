// The level's sound setting: the settings panel's sound toggle switches every audio source under the game root to
// silence and back, and the choice is kept in the player's preferences, so the next run starts as it was left.
#pragma once
#include "Managed/Engine/AudioModule/AudioComponents.h"
#include "Managed/UI/UiToggle.h"

namespace Game {

using zorbel::Ref;

class LevelSoundSetting final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LevelSoundSetting, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::UI::UiToggle> toggle;
    // The sources found at start and the volumes they had then, which switching the sound on gives back.
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::AudioSource>>> sources;
    Ref<Managed::System::Array<float>> volumes;

    // The preference key: 1 sound on (the default), 0 off.
    static constexpr const char* SoundOnKey = "SoundOn";

    // Restores the stored choice into the toggle and the sources, then follows the toggle.
    void Start();
    void OnSoundToggled(bool on);
    void Apply(bool on);
};

void RegisterLevelSoundSetting(zorbel::ImageBuilder& b);

}  // namespace Game
