// The sample level's own audio filters: one halves every sample that passes the object's sound, the other is a
// sound of its own, a constant 0.25 on every channel, for a source without a clip to play.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Object.h"
#include "Zorbel/Corlib/Array.h"

namespace Game {

class HalfVolumeFilter final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(HalfVolumeFilter, Managed::OrvanEngine::MonoBehaviour)
    void OnAudioFilterRead(zorbel::Ref<Managed::System::Array<float>> data, int32_t channels);
};

class QuarterLevelTone final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(QuarterLevelTone, Managed::OrvanEngine::MonoBehaviour)
    static constexpr float Level = 0.25f;
    void OnAudioFilterRead(zorbel::Ref<Managed::System::Array<float>> data, int32_t channels);
};

void RegisterSampleAudioFilters(zorbel::ImageBuilder& b);

}  // namespace Game
