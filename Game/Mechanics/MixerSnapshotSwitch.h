// Moves the game's audio mixer between its two mixes: the first is reached over 3 s, the second over 1.5 s.
#pragma once
#include "Managed/Engine/AudioModule/AudioComponents.h"

namespace Game {

using zorbel::Ref;

class MixerSnapshotSwitch final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(MixerSnapshotSwitch, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::Audio::AudioMixerSnapshot> firstSnapshot;
    Ref<Managed::OrvanEngine::Audio::AudioMixerSnapshot> secondSnapshot;

    static constexpr float FirstTransitionSeconds = 3.0f;
    static constexpr float SecondTransitionSeconds = 1.5f;

    void ToFirstSnapshot();
    // The second way in to the first mix, for callers that restore it (a level's end, a closed menu).
    void RestoreFirstSnapshot() { ToFirstSnapshot(); }
    void ToSecondSnapshot();
};

void RegisterMixerSnapshotSwitch(zorbel::ImageBuilder& b);

}  // namespace Game
