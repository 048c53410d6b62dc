#include "Modules/Audio/Public/AudioManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Kits/AudioKit/Testing.h"
#include "Modules/Audio/Public/AudioEffectHostState.h"
#include "Modules/Audio/Public/NativeEffect.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Core/CommandLine.h"
#include "Tests/Modules/Audio/Public/ConfigurationChangeCounter.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/TempFolder.h"

namespace
{
namespace kit = audiokit;
namespace kittest = audiokit::testing;

// The manager on the kit's manual outputs, with a device profile for every system it makes.
class AudioManagerStartup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        SetBatchMode(true);
        UseProfile(kittest::DeviceProfile{});
        kit::SetAutoDetectOutput(kit::OUTPUTTYPE_MANUAL, nullptr);
    }
    void TearDown() override
    {
        Destroy();
        kit::SetAutoDetectOutput(kit::OUTPUTTYPE_AUTODETECT, nullptr);
        kittest::SetProfileForNewSystems(nullptr);
        SetBatchMode(false);
    }
    void UseProfile(const kittest::DeviceProfile& profile) { kittest::SetProfileForNewSystems(&profile); }
    // One manager at a time: it holds the global manager slot.
    AudioManager* Make()
    {
        Destroy();
        m_Manager = CreateObject<AudioManager>(kMemResource);
        m_Manager->Reset();
        return m_Manager;
    }
    void Destroy()
    {
        if (m_Manager != nullptr)
            DeleteObject(m_Manager);
        m_Manager = nullptr;
    }

    AudioManager* m_Manager = nullptr;
};

std::string GroupName(kit::ChannelGroup* group)
{
    char name[64] = {};
    group->getName(name, sizeof(name));
    return name;
}

TEST_F(AudioManagerStartup, LoadedSettingsAreClampedToTheirRanges)
{
    AudioManager* manager = Make();
    manager->SetDisableAudio(true);
    manager->SetVolume(1.5f);
    manager->SetSpeakerMode(0);
    manager->SetSampleRate(200000);
    manager->SetDSPBufferSize(10000);
    manager->CheckConsistency();
    EXPECT_EQ(manager->GetVolume(), 1.0f);
    EXPECT_EQ(manager->GetSpeakerMode(), 1);
    EXPECT_EQ(manager->GetSampleRate(), 96000);
    EXPECT_EQ(manager->GetDSPBufferSize(), 8192);
    manager->SetVolume(-2.0f);
    manager->SetSpeakerMode(9);
    manager->SetSampleRate(-5);
    manager->CheckConsistency();
    EXPECT_EQ(manager->GetVolume(), 0.0f);
    EXPECT_EQ(manager->GetSpeakerMode(), 7);
    EXPECT_EQ(manager->GetSampleRate(), 0);
}

TEST_F(AudioManagerStartup, StartUpBuildsTheGroupTreeAndKeepsTheActualBlockLength)
{
    orvan::test::LogCapture log;
    AudioManager* manager = Make();
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(manager->GetFMODSystem(), nullptr);
    EXPECT_EQ(log.Count(), 0u) << (log.Count() ? log.Messages()[0] : "");

    kit::ChannelGroup* master = manager->GetChannelGroup_FMODMaster();
    ASSERT_NE(master, nullptr);
    int groups = 0;
    master->getNumGroups(&groups);
    ASSERT_EQ(groups, 2);
    kit::ChannelGroup* first = nullptr;
    kit::ChannelGroup* second = nullptr;
    master->getGroup(0, &first);
    master->getGroup(1, &second);
    EXPECT_EQ(first, manager->GetChannelGroup_FX_IgnoreVolume());
    EXPECT_EQ(second, manager->GetChannelGroup_NoFX_IgnoreVolume());
    kit::ChannelGroup* parent = nullptr;
    manager->GetChannelGroup_FX_UseVolume()->getParentGroup(&parent);
    EXPECT_EQ(parent, manager->GetChannelGroup_FX_IgnoreVolume());
    manager->GetChannelGroup_NoFX_UseVolume()->getParentGroup(&parent);
    EXPECT_EQ(parent, manager->GetChannelGroup_NoFX_IgnoreVolume());
    EXPECT_EQ(GroupName(manager->GetChannelGroup_FX_IgnoreVolume()), "FX_IgnoreVol");
    EXPECT_EQ(GroupName(manager->GetChannelGroup_FX_UseVolume()), "FX_UseVol");
    EXPECT_EQ(GroupName(manager->GetChannelGroup_NoFX_IgnoreVolume()), "NoFX_IgnoreVol");
    EXPECT_EQ(GroupName(manager->GetChannelGroup_NoFX_UseVolume()), "NoFX_UseVol");

    char name[32] = {};
    ASSERT_NE(manager->GetMasterDSP(), nullptr);
    manager->GetMasterDSP()->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(name, "MasterDSP");
    ASSERT_NE(manager->GetSoundManager(), nullptr);
    EXPECT_EQ(manager->GetSoundManager()->GetSystem(), manager->GetFMODSystem());

    // A stored block length of 0 took the device's; both it and the applied value now hold the
    // actual length, so the next after-load step does not restart.
    unsigned int length = 0;
    int count = 0;
    manager->GetFMODSystem()->getDSPBufferSize(&length, &count);
    EXPECT_EQ(manager->GetDSPBufferSize(), static_cast<int>(length));
    EXPECT_EQ(manager->GetAppliedDSPBufferSize(), static_cast<int>(length));
    kittest::EnableTrace(manager->GetFMODSystem(), true);
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    for (const std::string& call : kittest::Trace(manager->GetFMODSystem()))
        EXPECT_EQ(call.find("System::close"), std::string::npos) << call;
    EXPECT_FALSE(manager->IsConfigurationChangePending());
}

TEST_F(AudioManagerStartup, TheDriversSpeakerModeCapsTheRequestUnlessItIsTheMatrixMode)
{
    const struct
    {
        int requested, driver, applied;
    } cases[] = {{5, 2, 2}, {7, 2, 7}, {1, 2, 1}, {2, 5, 2}};
    for (const auto& c : cases)
    {
        kittest::DeviceProfile profile;
        profile.controlPanelSpeakerMode = static_cast<kit::SpeakerMode>(c.driver);
        UseProfile(profile);
        AudioManager* manager = Make();
        manager->SetSpeakerMode(c.requested);
        manager->SetDSPBufferSize(1024);
        ASSERT_TRUE(manager->InitializeSoundSystem(kit::OUTPUTTYPE_AUTODETECT)) << c.requested;
        kit::SpeakerMode mode = kit::SPEAKERMODE_RAW;
        manager->GetFMODSystem()->getSpeakerMode(&mode);
        EXPECT_EQ(mode, c.applied) << c.requested << " on " << c.driver;
        Destroy();
    }
}

TEST_F(AudioManagerStartup, RefusedRatesFallBackToTheDriversRateWithTheirWarnings)
{
    kittest::DeviceProfile profile;
    profile.controlPanelRate = 22050;
    profile.acceptedRates = {22050};
    UseProfile(profile);
    const std::string custom = "FMOD failed to set the software format to the custom sample rate 44100, trying software "
                               "fallback rate 48000";
    const std::string previous = "FMOD failed to set the software format to the previously acquired software sample rate "
                                 "48000, trying device driver's system output rate 22050";
    const std::string forced = "Forced to initialize FMOD to to the device driver's system output rate 22050, this may "
                               "impact performance and/or give inconsistent experiences compared to selected sample rate 44100";
    orvan::test::LogCapture log;
    AudioManager* manager = Make();
    manager->SetSampleRate(44100);
    ASSERT_TRUE(manager->InitializeSoundSystem(kit::OUTPUTTYPE_AUTODETECT));
    EXPECT_EQ(log.FirstLines(), (std::vector<std::string>{custom, previous, forced}));
    for (const auto& entry : log.Entries())
        EXPECT_EQ(entry.mode, 0x200) << entry.message;
    int rate = 0;
    manager->GetFMODSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(rate, 22050);

    // Forcing the driver's rate skips the first two attempts and their warnings.
    ASSERT_EQ(manager->GetFMODSystem()->close(), kit::OK);
    log.Clear();
    ASSERT_TRUE(manager->InitializeOutput(true, kit::OUTPUTTYPE_MANUAL));
    EXPECT_EQ(log.FirstLines(), (std::vector<std::string>{forced}));
}

TEST_F(AudioManagerStartup, WhenEveryOutputFailsAudioIsDisabledForTheSessionWithOneError)
{
    kittest::DeviceProfile profile;
    profile.drivers.clear();
    UseProfile(profile);
    orvan::test::LogCapture log;
    AudioManager* manager = Make();
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(manager->GetFMODSystem(), nullptr);
    EXPECT_TRUE(manager->IsAudioDisabled());
    EXPECT_EQ(log.FirstLines(), (std::vector<std::string>{
                                    "Unable to initalize any audio device (even FMOD nosound device), please check your "
                                    "audio drivers and/or hardware for malfunction"}));
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(AudioManagerStartup, OnlyTheNoSoundOutputLeftStartsOnItAndSaysSo)
{
    for (bool batch : {true, false})
    {
        SetBatchMode(batch);
        orvan::test::LogCapture log;
        AudioManager* manager = Make();
        // The device's own output refuses both attempts; the no-sound output takes the third.
        kit::SetAutoDetectOutput(kit::OUTPUTTYPE_AUTODETECT, nullptr);
        EXPECT_TRUE(manager->InitializeSoundSystem(kit::OUTPUTTYPE_AUTODETECT)) << batch;
        kit::OutputType output = kit::OUTPUTTYPE_AUTODETECT;
        manager->GetFMODSystem()->getOutput(&output);
        EXPECT_EQ(output, kit::OUTPUTTYPE_NOSOUND);
        EXPECT_EQ(manager->IsEmulatedOutput(), !batch);
        const std::string line = batch ? "FMOD initialized on nosound output\n"
                                       : "FMOD failed to initialize any audio devices, running on emulated software "
                                         "output with no sound. Please check your audio drivers and/or hardware for "
                                         "malfunction.\n";
        EXPECT_NE(log.ConsoleText().find(line), std::string::npos) << log.ConsoleText();
        Destroy();
    }
}

TEST_F(AudioManagerStartup, AChangedSettingRestartsTheSystemOnce)
{
    AudioManager* manager = Make();
    manager->SetDSPBufferSize(512);
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(manager->GetFMODSystem(), nullptr);
    kittest::EnableTrace(manager->GetFMODSystem(), true);
    manager->SetSampleRate(32000);
    orvan::test::ConfigurationChangeCounter changes;
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    int closes = 0, inits = 0;
    for (const std::string& call : kittest::Trace(manager->GetFMODSystem()))
    {
        closes += call.rfind("System::close", 0) == 0;
        inits += call.rfind("System::init", 0) == 0;
    }
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(manager->GetAppliedSampleRate(), 32000);
    // The restart told of itself at once.
    EXPECT_EQ(changes.calls, 1);
    EXPECT_FALSE(manager->IsConfigurationChangePending());
    int rate = 0;
    manager->GetFMODSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(rate, 32000);
}

// A plug-in effect that replaces its input with a constant.
int WriteQuarter(NativeEffectState*, float*, float* out, unsigned int length, int, int outChannels)
{
    for (unsigned int i = 0; i < length * static_cast<unsigned int>(outChannels); ++i)
        out[i] = 0.25f;
    return 0;
}

std::vector<float> ReadFloatWav(const std::string& path, int& channels, int& rate, int& tag)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto u16 = [&](size_t at) { return static_cast<int>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8); };
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    std::vector<float> samples;
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = u32(at + 4);
        if (id == "fmt ")
        {
            tag = u16(at + 8);
            channels = u16(at + 10);
            rate = static_cast<int>(u32(at + 12));
        }
        else if (id == "data")
        {
            samples.resize(size / 4);
            std::memcpy(samples.data(), bytes.data() + at + 8, samples.size() * 4);
        }
        at += 8 + size + (size & 1);
    }
    return samples;
}

TEST_F(AudioManagerStartup, AnEffectInTheVolumeGroupIsScaledByTheMasterVolumeAndTheTickCountsBlocks)
{
    orvan::test::TempFolder folder;
    const std::string path = (folder.Path() / "mix.wav").string();
    kit::SetAutoDetectOutput(kit::OUTPUTTYPE_WAVWRITER_MANUAL, path.c_str());
    AudioManager* manager = Make();
    manager->SetVolume(0.5f);
    manager->SetSampleRate(48000);
    manager->SetDSPBufferSize(256);
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(manager->GetFMODSystem(), nullptr);

    NativeEffectDefinition definition{};
    definition.structSize = sizeof(NativeEffectDefinition);
    definition.paramStructSize = sizeof(NativeEffectParameter);
    std::strcpy(definition.name, "Quarter");
    definition.process = &WriteQuarter;
    NativeEffectHandle handle;
    NativeEffectHandle::Create(handle, definition);
    kit::DSP* unit = CreateNativeEffectInstance(handle, manager->GetFMODSystem(), nullptr, nullptr, nullptr, nullptr);
    NativeEffectHandle::Reset(handle);
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(manager->GetChannelGroup_FX_UseVolume()->addDSP(unit, nullptr), kit::OK);

    const uint64_t tickBefore = GetAudioEffectHostState().dspTick.load();
    constexpr int kBlocks = 6;
    ASSERT_EQ(kittest::MixBlocks(manager->GetFMODSystem(), kBlocks), kit::OK);
    EXPECT_EQ(GetAudioEffectHostState().dspTick.load() - tickBefore, kBlocks * 256u);
    unit->release();
    Destroy();

    int channels = 0, rate = 0, tag = 0;
    const std::vector<float> samples = ReadFloatWav(path, channels, rate, tag);
    EXPECT_EQ(tag, 3);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 48000);
    ASSERT_EQ(samples.size(), kBlocks * 256u * 2);
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], 0.125f) << i;
}
}
