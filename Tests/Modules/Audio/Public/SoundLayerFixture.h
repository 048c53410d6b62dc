/*
 * Builds a small audio world for each test and takes it down again. SetUp starts the object and
 * file systems, brings up an audio manager whose kit system uses manual output, writes two
 * generated WAVs back to back into one temporary file and points a clip at each byte range. Test
 * bodies then open sounds through Open, step time with Frame and read the kit's call trace through
 * CountCalls. TearDown undoes the global settings, so that one test's state does not reach the
 * next.
 */
#pragma once
// The audio manager on the kit's manual output with its sound manager, a resource file holding two
// WAV cues, and two clips that read them: the setting of the sound-layer tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "Kits/AudioKit/Testing.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/SampleClip.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tests/Support/FakePlatformFileServices.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/TempFolder.h"

namespace orvan::test
{
namespace soundlayer
{
namespace kit = audiokit;
namespace kittest = audiokit::testing;

constexpr kit::Mode kBlocking = kit::MODE_SOFTWARE | kit::MODE_2D | kit::MODE_CREATESAMPLE;
constexpr kit::Mode kNonBlocking = kBlocking | kit::MODE_NONBLOCKING;

// Writes the low bytes of value, lowest first: 0x1234 with bytes = 2 appends 0x34, 0x12. At most 4
// bytes may be asked for, since a shift by 32 is undefined.
inline void AppendLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A mono 16-bit WAV of `frames` samples of a sawtooth.
inline std::vector<uint8_t> WavBytes(uint32_t frames, int rate = 48000)
{
    std::vector<uint8_t> out;
    const uint32_t dataBytes = frames * 2;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36. For 4800 frames dataBytes is 9600, this field is 9636 and the whole
    // file is 9644 bytes.
    AppendLE(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    AppendLE(out, 16, 4);
    AppendLE(out, 1, 2);
    AppendLE(out, 1, 2);
    AppendLE(out, rate, 4);
    AppendLE(out, rate * 2, 4);
    AppendLE(out, 2, 2);
    AppendLE(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    AppendLE(out, dataBytes, 4);
    // The ramp climbs from 0 to 9900 and restarts after 100 samples, which is 480 Hz at the
    // default rate.
    for (uint32_t i = 0; i < frames; ++i)
        AppendLE(out, static_cast<uint16_t>(int16_t((i % 100) * 100)), 2);
    return out;
}

// The manager on the kit's manual output, its sound manager, a resource file with two WAV cues and clips.
class SoundManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        CreateFileSystem(&m_Platform);
        SetBatchMode(true);
        // The profile and the manual output act on systems made later, so both must be set before
        // the manager brings up its kit system.
        kittest::SetProfileForNewSystems(&m_Profile);
        kit::SetAutoDetectOutput(kit::OUTPUTTYPE_MANUAL, nullptr);
        m_Manager = CreateObject<AudioManager>(kMemResource);
        m_Manager->Reset();
        SetGlobalManager(kAudioManagerIndex, m_Manager);
        m_Manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        ASSERT_NE(m_Manager->GetFMODSystem(), nullptr);
        ASSERT_EQ(GetAudioManagerPtr(), m_Manager);
        ASSERT_NE(GetSoundManager(), nullptr);
        m_Sounds = GetSoundManager();
        m_System = m_Manager->GetFMODSystem();

        const std::vector<uint8_t> first = WavBytes(4800);
        const std::vector<uint8_t> second = WavBytes(480);
        m_Path = (m_Folder.Path() / "cues.resource").string();
        std::ofstream file(m_Path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(first.data()), first.size());
        file.write(reinterpret_cast<const char*>(second.data()), second.size());
        file.close();
        // The ranges are offset and size within the shared file: the first cue is 0 and 9644, the
        // second starts at 9644 and takes 1004 bytes.
        m_First = {core::string(m_Path.c_str()), 0, first.size()};
        m_Second = {core::string(m_Path.c_str()), first.size(), second.size()};
        m_Clip = CreateObject<SampleClip>(kMemResource);
        m_Clip->SetResource(m_First);
        m_OtherClip = CreateObject<SampleClip>(kMemResource);
        m_OtherClip->SetResource(m_Second);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when an assertion ends SetUp early, so each pointer may
        // still be null here.
        if (m_Manager != nullptr)
        {
            if (m_System != nullptr)
                kittest::HoldLoads(m_System, false);
            // The sound system goes down while the clips still exist, because its sounds were
            // opened on their behalf.
            m_Manager->ShutdownSoundSystem();
            SetGlobalManager(kAudioManagerIndex, nullptr);
            DeleteObject(m_Manager);
        }
        if (m_Clip != nullptr)
            DeleteObject(m_Clip);
        if (m_OtherClip != nullptr)
            DeleteObject(m_OtherClip);
        kit::SetAutoDetectOutput(kit::OUTPUTTYPE_AUTODETECT, nullptr);
        kittest::SetProfileForNewSystems(nullptr);
        SetBatchMode(false);
        DestroyFileSystem();
    }
    // The sound is always opened for m_Clip; a test that needs another owner calls GetHandle
    // itself. The index of -1 is the default that the sharing test compares with 0.
    SoundHandle Open(const StreamedResource& resource, kit::Mode mode, uint32_t flags = 0, int index = -1, bool forceNew = false)
    {
        return m_Sounds->GetHandle(resource, index, mode, flags, m_Clip, forceNew);
    }
    // The manager's frame: its own update, then the sound manager's.
    void Frame()
    {
        // The sound manager runs before the kit's update, so what the kit changes in its update is
        // seen by the sound manager a frame later.
        m_Sounds->Update();
        m_System->update();
    }
    size_t CountCalls(const std::string& prefix)
    {
        const std::vector<std::string> trace = kittest::Trace(m_System);
        // A match at position 0 makes this a prefix test; ending the prefix with an opening
        // parenthesis keeps out longer function names.
        return std::count_if(trace.begin(), trace.end(), [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    }

    // SetUp hands out the addresses of the platform and the profile, so they live as members until
    // TearDown has withdrawn them.
    FakePlatformFileServices m_Platform;
    kittest::DeviceProfile m_Profile;
    TempFolder m_Folder;
    std::string m_Path;
    StreamedResource m_First, m_Second;
    AudioManager* m_Manager = nullptr;
    SoundManager* m_Sounds = nullptr;
    kit::System* m_System = nullptr;
    SampleClip* m_Clip = nullptr;
    SampleClip* m_OtherClip = nullptr;
};
}
}
