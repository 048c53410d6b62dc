/*
 * Both filters overwrite the audio buffer in place with one loop over the whole array, whatever
 * its channel layout, so the channel count goes unused.
 */
#include "Game/Mechanics/SampleAudioFilters.h"

#include "Game/GameImage.h"

namespace Game {

void HalfVolumeFilter::OnAudioFilterRead(zorbel::Ref<Managed::System::Array<float>> data, int32_t) {
    for (float& sample : *data) sample *= 0.5f;
}

// The incoming samples are discarded, not mixed in: an input of 0.8 leaves as 0.25.
void QuarterLevelTone::OnAudioFilterRead(zorbel::Ref<Managed::System::Array<float>> data, int32_t) {
    for (float& sample : *data) sample = Level;
}

ZORBEL_CLASS_BEGIN(HalfVolumeFilter, "", "HalfVolumeFilter", GameImage)
    ZORBEL_METHOD(OnAudioFilterRead, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(QuarterLevelTone, "", "QuarterLevelTone", GameImage)
    ZORBEL_METHOD(OnAudioFilterRead, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterSampleAudioFilters(zorbel::ImageBuilder& b) {
    b.Add<HalfVolumeFilter>();
    b.Add<QuarterLevelTone>();
}

}  // namespace Game
