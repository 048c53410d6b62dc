#include "Tools/SampleData/AudioData.h"

#include "Modules/Audio/Public/AudioManager.h"

namespace orvan::sample
{
void AddAudioSettings(SampleFileBuilder& file)
{
    // Creating the record resets it, which gives every default the player should see.
    file.Create<AudioManager>(kAudioManagerLocalID);
}
}
