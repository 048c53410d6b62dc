#include "Modules/Audio/Public/AudioManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
TEST(AudioManagerTest, DefaultsRoundTripUnderTheStoredNames)
{
    EnsureObjectSystemStarted();
    orvan::test::CreatedObjects<AudioManager> objects;
    AudioManager* manager = objects.Create();
    orvan::test::ExpectGlobalManagerSlot<AudioManager>(kAudioManagerIndex);
    manager->Reset();
    EXPECT_EQ(manager->GetSpeakerMode(), 2);
    EXPECT_EQ(manager->GetVirtualVoiceCount(), 512);
    EXPECT_EQ(manager->GetRealVoiceCount(), 32);
    EXPECT_TRUE(manager->GetVirtualizeEffects());
    EXPECT_FALSE(manager->IsAudioDisabled());

    const std::vector<uint8_t> bytes = orvan::test::ExpectRoundTrips(*manager, objects, "AudioManager");
    // Three floats, five ints, two empty strings, two flags padded to 4.
    EXPECT_EQ(bytes.size(), 12u + 20 + 8 + 4);
    const std::vector<std::string> fields = orvan::test::TopLevelFieldNames(orvan::test::OwnTypeTree(*manager, "AudioManager"));
    EXPECT_EQ(fields, (std::vector<std::string>{"m_Volume", "Rolloff Scale", "Doppler Factor", "Default Speaker Mode", "m_SampleRate",
                                                "m_DSPBufferSize", "m_VirtualVoiceCount", "m_RealVoiceCount", "m_SpatializerPlugin",
                                                "m_AmbisonicDecoderPlugin", "m_DisableAudio", "m_VirtualizeEffects"}));
}
}
