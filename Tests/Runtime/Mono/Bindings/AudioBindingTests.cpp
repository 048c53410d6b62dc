// The managed AudioSource and AudioClip classes over their internal calls, on engine objects outside a scene and
// without a sound system: what the bindings check and forward before any sound is involved.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Managed/Engine/AudioModule/AudioComponents.h"
#include "Kits/AudioKit/Testing.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Scripting/FatalExceptionFlag.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptFixtures.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/InternalCall.h"

namespace
{
namespace managed = Managed::OrvanEngine;

using AudioBindingTest = WrappedObjectBindingTest;

// Values are written through the managed wrapper and read back from the wrapper or the native
// object, so both the forwarding and the native rules are covered.
TEST_F(AudioBindingTest, ScriptsSetVolumePitchAndClipThroughTheSourcesRules)
{
    AudioSource* native = nullptr;
    zorbel::Ref<managed::AudioSource> source = Make<AudioSource, managed::AudioSource>(native);
    // A volume above the range is clamped without a refusal: 2.0 reads back as 1.0.
    source->set_volume(2.0f);
    EXPECT_EQ(source->get_volume(), 1.0f);
    source->set_pitch(0.5f);
    EXPECT_EQ(native->GetPitch(), 0.5f);

    // Unlike the volume, a pitch that is not finite is not clamped. It is refused with a message
    // of its own, and the earlier pitch of 0.5 stays.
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
        // A new capture for each value keeps the count at one per refusal.
        orvan::test::LogCapture log;
        source->set_pitch(c.pitch);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].message, c.text);
        // The message must carry the source's instance ID, which ties the log entry to the object
        // that refused the value.
        EXPECT_EQ(log.Entries()[0].instanceID, native->GetInstanceID());
        EXPECT_EQ(source->get_pitch(), 0.5f);
    }

    AudioClip* clipNative = nullptr;
    zorbel::Ref<managed::AudioClip> clip = Make<AudioClip, managed::AudioClip>(clipNative);
    // The length is set on the native clip and read through the managed one, which shows that the
    // wrapper asks the native object.
    clipNative->SetLength(1.25f);
    EXPECT_EQ(clip->get_length(), 1.25f);
    EXPECT_FALSE(clip->get_ambisonic());
    source->set_clip(clip);
    EXPECT_EQ(native->GetAudioClip(), clipNative);
    // Object identity is compared here: the getter must return the very wrapper that was assigned,
    // not a second one for the same clip.
    EXPECT_EQ(source->get_clip().Object(), clip.Object());
    source->set_clip(nullptr);
    EXPECT_TRUE(zorbel::IsNull(source->get_clip()));
}

// The first half expects exactly one warning and the second half expects silence, so each has its
// own log capture.
TEST_F(AudioBindingTest, PlayWarnsOfTheDelayArgumentAndOneShotsOfNoClipDoNothing)
{
    AudioSource* native = nullptr;
    zorbel::Ref<managed::AudioSource> source = Make<AudioSource, managed::AudioSource>(native);
    {
        orvan::test::LogCapture log;
        // The explicit uint64_t selects the Play overload that takes a delay. The call without an
        // argument further down must not warn.
        source->Play(uint64_t{44100});
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!");
        EXPECT_EQ(log.Entries()[0].instanceID, native->GetInstanceID());
    }
    // This capture starts after the block above has closed, so the deprecation warning is not
    // counted in it.
    orvan::test::LogCapture quiet;
    source->Play();
    source->PlayOneShot(nullptr);
    // A null clip is not even checked against its source.
    managed::AudioSource::PlayOneShotHelper(nullptr, nullptr, 1.0f);
    EXPECT_EQ(quiet.Count(), 0u);
    EXPECT_FALSE(source->get_isPlaying());
    EXPECT_EQ(source->GetNumExtensionProperties(), 0);
    // The source has no extension properties, so index 0 is already past the end and reads as id 0
    // instead of raising.
    EXPECT_EQ(source->ReadExtensionName(0).id, 0);
}

// The managed wrapper outlives its native object here, and a call through it must raise rather
// than reach the destroyed source. The first two checks compare the full text and so demand an
// empty message; the last one uses rfind at position 0 as a test of the prefix, since its message
// has further text.
TEST_F(AudioBindingTest, ADestroyedSourceRaisesTheNullReference)
{
    AudioSource* native = nullptr;
    zorbel::Ref<managed::AudioSource> source = Make<AudioSource, managed::AudioSource>(native);
    // The fixture's list is emptied before the test destroys the object by hand.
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
    // Just the native mixer is needed, so the returned wrapper is ignored.
    Make<AudioMixer, managed::Object>(mixer);
    {
        orvan::test::LogCapture log;
        snapshot->TransitionTo(1.5f);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "Mixer is not initialized");
    }
    // The snapshot refers to its mixer by instance ID. From here on it has a mixer, though one
    // with no runtime, and the same transition that logged above must now be silent.
    native->SetAudioMixer(mixer->GetInstanceID());
    {
        orvan::test::LogCapture log;
        snapshot->TransitionTo(1.5f);
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(mixer->GetRuntime(), nullptr);
    }
    made.clear();
    // With the native snapshot gone, the transition raises before the question of a mixer comes
    // up.
    DestroyObjectImmediately(native);
    DestroyObjectImmediately(mixer);
    EXPECT_EQ(Raised([&] { snapshot->TransitionTo(1.0f); }), "NullReferenceException: ");
}
}

namespace
{
// The audio manager on the kit's manual output while it lives; the scripts' configuration handler goes with it.
struct ScopedAudioManager
{
    // The manual output is chosen before the manager is created and awakened, so the sound system
    // starts on it. The manager is also registered as the global one before it awakes. Users of
    // this type expect a sound system to exist once the constructor returns.
    ScopedAudioManager()
    {
        SetBatchMode(true);
        audiokit::SetAutoDetectOutput(audiokit::OUTPUTTYPE_MANUAL, nullptr);
        manager = CreateObject<AudioManager>(kMemResource);
        manager->Reset();
        SetGlobalManager(kAudioManagerIndex, manager);
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    // The scripts' handler is dropped first, since it may capture locals of a test body that has
    // already ended, and shutting down must not call it. The sound system is then stopped while
    // the manager is still registered, and the global slot is emptied before the manager is
    // deleted, so the slot does not point at freed memory.
    ~ScopedAudioManager()
    {
        managed::AudioSettings::OnAudioConfigurationChanged = nullptr;
        manager->ShutdownSoundSystem();
        SetGlobalManager(kAudioManagerIndex, nullptr);
        DeleteObject(manager);
        audiokit::SetAutoDetectOutput(audiokit::OUTPUTTYPE_AUTODETECT, nullptr);
        SetBatchMode(false);
    }
    // A copy would shut down and delete the same manager a second time.
    ScopedAudioManager(const ScopedAudioManager&) = delete;
    ScopedAudioManager& operator=(const ScopedAudioManager&) = delete;

    // Owned by this object: created in the constructor and deleted in the destructor.
    AudioManager* manager = nullptr;
};

// The audio manager, for the bindings that answer from it.
class AudioManagerBindingTest : public AudioBindingTest
{
protected:
    // The base fixture is set up before the manager is created. A failed assertion here makes
    // GoogleTest skip the test body, so tests may use the sound system without checking it again.
    void SetUp() override
    {
        AudioBindingTest::SetUp();
        audio.emplace();
        manager = audio->manager;
        ASSERT_NE(manager->GetFMODSystem(), nullptr);
    }
    void TearDown() override
    {
        // The manager goes before the base fixture is torn down, because its destructor still
        // writes to a managed static field.
        audio.reset();
        AudioBindingTest::TearDown();
    }

    // Optional, so that construction can wait for SetUp and destruction can happen inside
    // TearDown.
    std::optional<ScopedAudioManager> audio;
    // Borrowed from the member above, so it is not valid after TearDown has reset that.
    AudioManager* manager = nullptr;
};

// The listener's and the plug-in names' calls, as the player's audio module registers them, and the managed
// wrappers that bind to them with their own signatures.
TEST_F(AudioBindingTest, TheListenerAndPlugInNameCallsAreBoundUnderTheirManagedNames)
{
    const std::set<std::string> names = {
        "OrvanEngine.AudioSettings::GetSpatializerPluginName", "OrvanEngine.AudioSettings::GetAmbisonicDecoderPluginName",
        "OrvanEngine.AudioExtensionManager::GetAudioListener", "OrvanEngine.AudioListener::GetNumExtensionProperties",
        "OrvanEngine.AudioListener::INTERNAL_CALL_ReadExtensionName",
        "OrvanEngine.AudioListener::INTERNAL_CALL_ReadExtensionPropertyName",
        "OrvanEngine.AudioListener::ReadExtensionPropertyValue", "OrvanEngine.AudioListener::INTERNAL_CALL_ClearExtensionProperties"};
    // With a null signature the lookup goes by name alone; the loop below repeats it with the
    // signature each wrapper declares.
    for (const std::string& name : names)
        EXPECT_NE(zorbel::LookupInternalCall(name.c_str(), nullptr), nullptr) << name;
    std::set<std::string> declared;
    for (const zorbel::DeclaredWrapper& wrapper : zorbel::DeclaredWrappers())
    {
        const std::string name = wrapper.fullName;
        // The full name is cut at its parameter list, so "A::B(int)" is looked up as "A::B". A
        // name without a parenthesis stays whole, since find then gives npos.
        if (names.count(name.substr(0, name.find('('))) == 0)
            continue;
        declared.insert(name.substr(0, name.find('(')));
        EXPECT_NE(zorbel::LookupInternalCall(wrapper.fullName, wrapper.signatureTag), nullptr) << name;
    }
    // Only listed names are inserted, so a difference means that a listed call has no managed
    // wrapper declaring it.
    EXPECT_EQ(declared, names);
}

// A listener keeps the extension object it was given while that lives; a type that is no listener extension gives none.
TEST_F(AudioBindingTest, AListenerKeepsItsExtensionWhileItLives)
{
    AudioListener* native = nullptr;
    zorbel::Ref<managed::AudioListener> listener = Make<AudioListener, managed::AudioListener>(native);
    const auto typeOf = [](const zorbel::Class& klass) { return managed::Component::TypeOf(klass); };
    // The live MonoBehaviour objects are collected on both sides of the refused request, which
    // reveals an object that was created and then left behind.
    std::vector<Object*> before, after;
    CollectLiveObjectsOfType(MonoBehaviour::GetClassTypeStatic(), before, true);
    EXPECT_TRUE(zorbel::IsNull(listener->AddExtension(typeOf(ScriptFixtures::Settings::StaticClass()))));
    EXPECT_TRUE(zorbel::IsNull(listener->spatializerExtension));
    CollectLiveObjectsOfType(MonoBehaviour::GetClassTypeStatic(), after, true);
    EXPECT_EQ(after, before) << "a type that is no extension makes no object";

    zorbel::Ref<managed::AudioListenerExtension> extension = listener->AddExtension(typeOf(managed::AudioListenerExtension::StaticClass()));
    ASSERT_FALSE(zorbel::IsNull(extension));
    Track(extension);
    // A second request for the same type returns the existing extension instead of making another.
    EXPECT_EQ(listener->AddExtension(typeOf(managed::AudioListenerExtension::StaticClass())).Object(), extension.Object());
    EXPECT_EQ(extension->ReadExtensionProperty(managed::PropertyName{}), 0.0f);
    // Once it is destroyed, the next request makes another.
    managed::Object::DestroyImmediate(extension);
    zorbel::Ref<managed::AudioListenerExtension> another = listener->AddExtension(typeOf(managed::AudioListenerExtension::StaticClass()));
    ASSERT_FALSE(zorbel::IsNull(another));
    EXPECT_NE(another.Object(), extension.Object());
    Track(another);
}

// This runs on the plain fixture, which creates no audio manager, so the bindings must answer with
// null or empty text by themselves.
TEST_F(AudioBindingTest, WithoutAnAudioManagerThereIsNoListenerAndNoPlugInName)
{
    EXPECT_TRUE(zorbel::IsNull(managed::AudioExtensionManager::GetAudioListener()));
    EXPECT_EQ(managed::AudioSettings::GetSpatializerPluginName()->ToUtf8(), "");
    EXPECT_EQ(managed::AudioSettings::GetAmbisonicDecoderPluginName()->ToUtf8(), "");
    // The update after each audio frame finds nothing to do and raises nothing.
    EXPECT_EQ(Raised([] { managed::AudioSettings::InvokeOnAudioManagerUpdate(); }), "nothing");
}

TEST_F(AudioManagerBindingTest, ScriptsSeeTheCurrentListenerAndItsExtensionProperties)
{
    AudioListener* older = nullptr;
    zorbel::Ref<managed::AudioListener> first = Make<AudioListener, managed::AudioListener>(older);
    AudioListener* newer = nullptr;
    zorbel::Ref<managed::AudioListener> second = Make<AudioListener, managed::AudioListener>(newer);
    // Creating listeners is not enough: neither is current until it has been added to the manager.
    EXPECT_TRUE(zorbel::IsNull(managed::AudioExtensionManager::GetAudioListener()));
    manager->AddListener(*older);
    manager->AddListener(*newer);
    // The listener added last is the current one. When it is removed, the one added before it
    // takes over again.
    EXPECT_EQ(managed::AudioExtensionManager::GetAudioListener().Object(), second.Object());
    manager->RemoveListener(*newer);
    EXPECT_EQ(managed::AudioExtensionManager::GetAudioListener().Object(), first.Object());

    // Each entry holds an extension name id, a property name id and a value, in that order. The
    // reads below pick one field each: name 8 from index 1, property 70 from index 0 and value
    // 0.25 from index 1.
    older->GetExtensionProperties().push_back({7, 70, 0.5f});
    older->GetExtensionProperties().push_back({8, 80, 0.25f});
    EXPECT_EQ(first->GetNumExtensionProperties(), 2);
    EXPECT_EQ(first->ReadExtensionName(1).id, 8);
    EXPECT_EQ(first->ReadExtensionPropertyName(0).id, 70);
    EXPECT_EQ(first->ReadExtensionPropertyValue(1), 0.25f);
    // Index 2 is one past the two entries and reads as zero instead of raising.
    EXPECT_EQ(first->ReadExtensionPropertyValue(2), 0.0f);
    managed::PropertyName seven{};
    seven.id = 7;
    // Clearing by name 7 removes the first entry, so the entry named 8 moves from index 1 to index
    // 0.
    first->ClearExtensionProperties(seven);
    ASSERT_EQ(older->GetNumExtensionProperties(), 1);
    EXPECT_EQ(older->ReadExtensionName(0), 8);
    // The listener leaves the manager before it is destroyed below, so the manager does not keep a
    // pointer to it.
    manager->RemoveListener(*older);
    EXPECT_EQ(Raised([] { managed::AudioSettings::InvokeOnAudioManagerUpdate(); }), "nothing");

    made.clear();
    DestroyObjectImmediately(older);
    DestroyObjectImmediately(newer);
    EXPECT_EQ(Raised([&] { first->GetNumExtensionProperties(); }), "NullReferenceException: ");
}

}

namespace
{
// The standard list has to be extended because the notifications look for their managed methods in
// the audio module's image.
std::vector<AssemblyEntry> WithAudioModule()
{
    std::vector<AssemblyEntry> assemblies = StandardAssemblies();
    assemblies.push_back({"OrvanEngine.AudioModule.dll", 2});
    return assemblies;
}

// The audio manager and the managed runtime with the audio module's image, which the native notifications call by name.
class AudioNotificationTest : public ::testing::Test
{
protected:
    // The order of these members matters. The runtime is built before the audio manager and
    // destroyed after it, because the manager's destructor clears a managed static field. The
    // pointer comes last since it is read from the member above it.
    ScopedMonoManager mono{WithAudioModule()};
    ScopedAudioManager audio;
    AudioManager* manager = audio.manager;
};

TEST_F(AudioNotificationTest, AConfigurationChangeReachesTheScriptsHandlerWithTheDeviceFlag)
{
    // For the length of this test exceptions do not end the process, so the throwing handler can
    // be observed through the log.
    FatalExceptionFlagOverride goOn(false);
    orvan::test::LogCapture log;
    std::vector<bool> heard;
    managed::AudioSettings::add_OnAudioConfigurationChanged(
        managed::AudioSettings::AudioConfigurationChangeHandler::FromLambda([&](bool deviceWasChanged) { heard.push_back(deviceWasChanged); }));
    // A restart is told at once and is no device change; a device-list change that finds the device again is.
    manager->RestartSoundSystem();
    // Raising the change does not call the handler by itself in this test's order of events; the
    // following Update lets the manager handle it.
    audiokit::testing::RaiseDeviceListChanged(manager->GetFMODSystem());
    manager->Update();
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_EQ(log.Count(), 0u);
    // Where exceptions do not end the process, a handler that throws is logged and the restart goes on.
    managed::AudioSettings::OnAudioConfigurationChanged = managed::AudioSettings::AudioConfigurationChangeHandler::FromLambda(
        [](bool) { zorbel::RaiseNullReference(); });
    manager->RestartSoundSystem();
    // One logged exception shows that the handler ran once, and the sound system found afterwards
    // shows that the restart was completed in spite of it.
    EXPECT_EQ(log.CountOfType(LogType_Exception), 1u);
    EXPECT_NE(manager->GetFMODSystem(), nullptr);
}
}
