// The managed AudioSource and AudioClip classes over their internal calls, on engine objects outside a scene and
// without a sound system: what the bindings check and forward before any sound is involved.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Managed/Engine/AudioModule/AudioComponents.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
namespace managed = Managed::OrvanEngine;

class AudioBindingTest : public BindingTest
{
protected:
    void TearDown() override
    {
        for (Object* object : made)
            DestroyObjectImmediately(object);
        BindingTest::TearDown();
    }
    template<class Native, class Wrapper>
    zorbel::Ref<Wrapper> Make(Native*& native)
    {
        native = CreateObject<Native>(kMemBaseObject);
        native->Reset();
        made.push_back(native);
        ScriptingObjectRef wrapper = NewWrapperInstance(&Wrapper::StaticClass(), native);
        return zorbel::As<Wrapper>(zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(wrapper)));
    }

    std::vector<Object*> made;
};

TEST_F(AudioBindingTest, ScriptsSetVolumePitchAndClipThroughTheSourcesRules)
{
    AudioSource* native = nullptr;
    zorbel::Ref<managed::AudioSource> source = Make<AudioSource, managed::AudioSource>(native);
    source->set_volume(2.0f);
    EXPECT_EQ(source->get_volume(), 1.0f);
    source->set_pitch(0.5f);
    EXPECT_EQ(native->GetPitch(), 0.5f);

    const struct
    {
        float pitch;
        const char* text;
    } refused[] = {
        {std::numeric_limits<float>::infinity(), "Attempt to set pitch to infinite value from script ignored!"},
        {std::numeric_limits<float>::quiet_NaN(), "Attempt to set pitch to NaN value from script ignored!"},
    };
    for (const auto& c : refused)
    {
        orvan::test::LogCapture log;
        source->set_pitch(c.pitch);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].message, c.text);
        EXPECT_EQ(log.Entries()[0].instanceID, native->GetInstanceID());
        EXPECT_EQ(source->get_pitch(), 0.5f);
    }

    AudioClip* clipNative = nullptr;
    zorbel::Ref<managed::AudioClip> clip = Make<AudioClip, managed::AudioClip>(clipNative);
    clipNative->SetLength(1.25f);
    EXPECT_EQ(clip->get_length(), 1.25f);
    EXPECT_FALSE(clip->get_ambisonic());
    source->set_clip(clip);
    EXPECT_EQ(native->GetAudioClip(), clipNative);
    EXPECT_EQ(source->get_clip().Object(), clip.Object());
    source->set_clip(nullptr);
    EXPECT_TRUE(zorbel::IsNull(source->get_clip()));
}

TEST_F(AudioBindingTest, PlayWarnsOfTheDelayArgumentAndOneShotsOfNoClipDoNothing)
{
    AudioSource* native = nullptr;
    zorbel::Ref<managed::AudioSource> source = Make<AudioSource, managed::AudioSource>(native);
    {
        orvan::test::LogCapture log;
        source->Play(uint64_t{44100});
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!");
        EXPECT_EQ(log.Entries()[0].instanceID, native->GetInstanceID());
    }
    orvan::test::LogCapture quiet;
    source->Play();
    source->PlayOneShot(nullptr);
    // A null clip is not even checked against its source.
    managed::AudioSource::PlayOneShotHelper(nullptr, nullptr, 1.0f);
    EXPECT_EQ(quiet.Count(), 0u);
    EXPECT_FALSE(source->get_isPlaying());
    EXPECT_EQ(source->GetNumExtensionProperties(), 0);
    EXPECT_EQ(source->ReadExtensionName(0).id, 0);
}

TEST_F(AudioBindingTest, ADestroyedSourceRaisesTheNullReference)
{
    AudioSource* native = nullptr;
    zorbel::Ref<managed::AudioSource> source = Make<AudioSource, managed::AudioSource>(native);
    made.clear();
    DestroyObjectImmediately(native);
    EXPECT_EQ(Raised([&] { source->get_volume(); }), "NullReferenceException: ");
    EXPECT_EQ(Raised([&] { source->Stop(); }), "NullReferenceException: ");
    // The notification's own check raises with the runtime's standard text.
    EXPECT_EQ(Raised([] { managed::AudioSettings::InvokeOnAudioSourcePlay(nullptr); }).rfind("NullReferenceException: ", 0), 0u);
}

// A snapshot without its mixer has none to run and says so; without an audio manager audio is off, and a
// snapshot's mixer then does nothing and says nothing.
TEST_F(AudioBindingTest, ASnapshotTransitionWithoutARunningMixerSaysSo)
{
    AudioMixerSnapshot* native = nullptr;
    zorbel::Ref<managed::Audio::AudioMixerSnapshot> snapshot = Make<AudioMixerSnapshot, managed::Audio::AudioMixerSnapshot>(native);
    AudioMixer* mixer = nullptr;
    Make<AudioMixer, managed::Object>(mixer);
    {
        orvan::test::LogCapture log;
        snapshot->TransitionTo(1.5f);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "Mixer is not initialized");
    }
    native->SetAudioMixer(mixer->GetInstanceID());
    {
        orvan::test::LogCapture log;
        snapshot->TransitionTo(1.5f);
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(mixer->GetRuntime(), nullptr);
    }
    made.clear();
    DestroyObjectImmediately(native);
    DestroyObjectImmediately(mixer);
    EXPECT_EQ(Raised([&] { snapshot->TransitionTo(1.0f); }), "NullReferenceException: ");
}
}
