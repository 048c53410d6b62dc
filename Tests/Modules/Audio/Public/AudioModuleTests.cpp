/*
 * Exercises the audio module's interface first without an audio manager, then with one installed.
 * The fixture selects the kit's manual output, creates the interface and registers a manager, and
 * its teardown undoes the process-wide state. Tests choose output type, device profile and manager
 * settings before ApplySettings, because that call brings the kit system up with them. They act
 * through the IAudio pointer and read the outcome from the manager or its kit system.
 */
#include "Modules/Audio/Public/AudioModule.h"

#include <gtest/gtest.h>

#include "Kits/AudioKit/Testing.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Tests/Modules/Audio/Public/ConfigurationChangeCounter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
namespace kit = audiokit;

TEST(AudioModule, TheInterfaceIsMadeOnceAndItsLoopSystemsGoWithIt)
{
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    // The interface is global, so this holds only while every test that creates one also destroys
    // it before ending.
    EXPECT_EQ(GetAudioModule(), nullptr);
    CreateAudioModuleInterface();
    IAudio* first = GetAudioModule();
    ASSERT_NE(first, nullptr);
    // A repeated create must keep the existing object, since callers may already hold the pointer.
    CreateAudioModuleInterface();
    EXPECT_EQ(GetAudioModule(), first);
    EXPECT_NE(loop.updates[kPlayerLoop_FixedUpdate_AudioFixedUpdate], nullptr);
    EXPECT_NE(loop.updates[kPlayerLoop_PostLateUpdate_UpdateAudio], nullptr);
    EXPECT_NE(loop.updates[kPlayerLoop_PostLateUpdate_UpdateVideoTextures], nullptr);
    // Without a manager the loop systems and the manager-free operations answer neutrally.
    loop.updates[kPlayerLoop_FixedUpdate_AudioFixedUpdate]();
    loop.updates[kPlayerLoop_PostLateUpdate_UpdateAudio]();
    EXPECT_TRUE(first->IsAudioDisabled());
    EXPECT_EQ(first->GetOutputDeviceCount(), 0);
    EXPECT_FALSE(first->SetOutputDevice(nullptr));
    EXPECT_EQ(first->GetDSPClock(), 0u);
    first->DestroyCustomFilter(nullptr);

    DestroyAudioModuleInterface();
    EXPECT_EQ(GetAudioModule(), nullptr);
    EXPECT_EQ(loop.updates[kPlayerLoop_PostLateUpdate_UpdateAudio], nullptr);
    // Destroying twice must be harmless: the second call finds no interface and leaves it null.
    DestroyAudioModuleInterface();
    EXPECT_EQ(GetAudioModule(), nullptr);
}

TEST(AudioModule, FormatsAreKnownByTheWholeTextCaseBlind)
{
    // Type and support are separate answers: "mp3" and "mp2" are both known as type 13 yet
    // unsupported. "song.ogg" gives 0 because the whole text is compared and no extension is cut
    // out of it.
    const struct
    {
        const char* text;
        int type;
        bool supported;
    } cases[] = {{"ogg", 14, true},  {"OGG", 14, true},   {"Wav", 20, true},    {"mp3", 13, false},
                 {"mp2", 13, false}, {"it", 10, true},    {"xm", 21, true},     {"s3m", 17, true},
                 {"mod", 12, true},  {"song.ogg", 0, false}, {"", 0, false},    {"aiff", 0, false}};
    AudioModule module;
    for (const auto& c : cases)
    {
        EXPECT_EQ(AudioTypeOfExtension(c.text), c.type) << c.text;
        EXPECT_EQ(module.IsFormatSupported(c.text), c.supported) << c.text;
    }
}

class AudioModuleWithManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        SetBatchMode(true);
        // With the manual output, blocks are mixed when a test asks for them, which makes the DSP
        // clock predictable.
        kit::SetAutoDetectOutput(kit::OUTPUTTYPE_MANUAL, nullptr);
        CreateAudioModuleInterface();
        m_Manager = CreateObject<AudioManager>(kMemResource);
        m_Manager->Reset();
        SetGlobalManager(kAudioManagerIndex, m_Manager);
    }
    void TearDown() override
    {
        // The global slot is cleared before the manager is deleted, so it never holds a dangling
        // pointer. The output type, profile and batch mode below outlive the fixture and would
        // otherwise carry into later tests.
        SetGlobalManager(kAudioManagerIndex, nullptr);
        DeleteObject(m_Manager);
        DestroyAudioModuleInterface();
        kit::SetAutoDetectOutput(kit::OUTPUTTYPE_AUTODETECT, nullptr);
        kit::testing::SetProfileForNewSystems(nullptr);
        SetBatchMode(false);
    }
    AudioManager* m_Manager = nullptr;
};

TEST_F(AudioModuleWithManager, DisabledAudioStartsNothingAndSaysSo)
{
    IAudio* audio = GetAudioModule();
    m_Manager->SetDisableAudio(true);
    audio->ApplySettings(0);
    EXPECT_TRUE(audio->IsAudioDisabled());
    EXPECT_EQ(m_Manager->GetFMODSystem(), nullptr);
    EXPECT_EQ(audio->GetOutputSampleRate(), 0);
    EXPECT_EQ(audio->GetDSPBufferSize(), 0);

    // Changed settings reach the output only through the next ApplySettings, which here also
    // starts the system that the disabled run left null.
    m_Manager->SetDisableAudio(false);
    m_Manager->SetSampleRate(44100);
    m_Manager->SetDSPBufferSize(512);
    audio->ApplySettings(0);
    EXPECT_FALSE(audio->IsAudioDisabled());
    EXPECT_EQ(audio->GetOutputSampleRate(), 44100);
    EXPECT_EQ(audio->GetDSPBufferSize(), 512);
    EXPECT_EQ(audio->GetOutputDeviceCount(), 1);
    kit::testing::MixBlocks(m_Manager->GetFMODSystem(), 3);
    // The clock counts sample frames: 3 blocks of 512 give 1536.
    EXPECT_EQ(audio->GetDSPClock(), 3u * 512);
}

TEST_F(AudioModuleWithManager, OutputDevicesAreChosenByIdentity)
{
    kit::testing::DeviceProfile profile;
    profile.drivers = {{"Speaker"}, {"Headphones"}};
    kit::testing::SetProfileForNewSystems(&profile);
    IAudio* audio = GetAudioModule();
    audio->ApplySettings(0);
    ASSERT_NE(m_Manager->GetFMODSystem(), nullptr);
    EXPECT_EQ(audio->GetOutputDeviceCount(), 2);

    kit::Guid headphones{};
    ASSERT_EQ(m_Manager->GetFMODSystem()->getDriverInfo(1, nullptr, 0, &headphones), kit::OK);
    // The interface takes an identity as 16 raw bytes. This pointer looks into the local GUID,
    // which must outlive its uses below.
    const auto* identity = reinterpret_cast<const uint8_t*>(&headphones);
    EXPECT_TRUE(audio->SetOutputDevice(identity));
    int driver = -1;
    m_Manager->GetFMODSystem()->getDriver(&driver);
    EXPECT_EQ(driver, 1);
    EXPECT_TRUE(m_Manager->WasDeviceChanged());
    // The remaining 13 bytes are zero, and the result matches neither driver, so the call must
    // fail.
    const uint8_t unknown[16] = {1, 2, 3};
    EXPECT_FALSE(audio->SetOutputDevice(unknown));
    // With a manager present, null is a valid choice that returns to driver 0; without one the
    // same call returns false.
    EXPECT_TRUE(audio->SetOutputDevice(nullptr));
    m_Manager->GetFMODSystem()->getDriver(&driver);
    EXPECT_EQ(driver, 0);

    audio->SetRequestedOutputDevice(identity);
    EXPECT_EQ(std::memcmp(m_Manager->GetRequestedOutputDevice(), identity, 16), 0);
    audio->SetRequestedOutputDevice(nullptr);
    const uint8_t zeros[16] = {};
    EXPECT_EQ(std::memcmp(m_Manager->GetRequestedOutputDevice(), zeros, 16), 0);
}

TEST_F(AudioModuleWithManager, ResumingFromAnEmulatedOutputTriesARealDeviceAgain)
{
    SetBatchMode(false);
    orvan::test::LogCapture log;
    kit::SetAutoDetectOutput(kit::OUTPUTTYPE_AUTODETECT, nullptr);
    IAudio* audio = GetAudioModule();
    audio->ApplySettings(0);
    ASSERT_TRUE(m_Manager->IsEmulatedOutput());
    // Both attempts on the missing device failed before the silent output took over.
    EXPECT_EQ(log.CountOfType(LogType_Error), 2u);
    // Pausing alone must not restart anything; the new attempt at a real device belongs to the
    // resume.
    audio->SetApplicationPause(true);
    EXPECT_TRUE(m_Manager->IsEmulatedOutput());
    kit::SetAutoDetectOutput(kit::OUTPUTTYPE_MANUAL, nullptr);
    // Created after the first start, so it counts only what the resume causes.
    orvan::test::ConfigurationChangeCounter changes;
    audio->SetApplicationPause(false);
    EXPECT_FALSE(m_Manager->IsEmulatedOutput());
    // Starts from a value other than the expected one, so a getOutput that wrote nothing would
    // fail the check.
    kit::OutputType output = kit::OUTPUTTYPE_NOSOUND;
    m_Manager->GetFMODSystem()->getOutput(&output);
    EXPECT_EQ(output, kit::OUTPUTTYPE_MANUAL);
    // The restart told of itself at once.
    EXPECT_EQ(changes.calls, 1);
    EXPECT_FALSE(m_Manager->IsConfigurationChangePending());
}
}
