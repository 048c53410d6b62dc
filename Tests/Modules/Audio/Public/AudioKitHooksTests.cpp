/*
 * Calls the hooks that the audio kit is given for memory, files, events, rolloff and output
 * directly, with null where the kit would pass its own objects, and compares the codes and values
 * they answer. The memory test follows blocks through an allocation counter, and the file test
 * reads a real temporary file through a file system it creates and destroys itself. The last test
 * covers the helpers that turn a kit result into true or false and a log line.
 */
#include "Modules/Audio/Public/AudioKitHooks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Modules/Audio/Public/AudioKitChecks.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tests/Support/FakePlatformFileServices.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

namespace
{
namespace kit = audiokit;
using namespace audio::hooks;

TEST(AudioKitHooks, KitMemoryTypesChooseTheirLabels)
{
    // The label goes by the whole type, not by single bits: 0x1 and 0x2 are both stream memory,
    // yet 0x3 falls back to the general label. The 0x10000 bit does not count, so 0x10004 is
    // labelled like 0x4.
    const struct
    {
        kit::MemoryType type;
        MemLabelId label;
    } cases[] = {{0x1, kMemFMODStream}, {0x2, kMemFMODStream}, {0x4, kMemFMODSample}, {0x8, kMemFMODExtraDSP},
                 {0x10, kMemFMOD},      {0x3, kMemFMOD},       {0x10004, kMemFMODSample}};
    for (const auto& c : cases)
    {
        orvan::test::AllocationCounter counter;
        void* block = Allocate(24, c.type, "");
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        block = Reallocate(block, 4000, c.type, "");
        // Growing from 24 to 4000 bytes must leave one live block under the same label, whether or
        // not the block moved.
        EXPECT_EQ(counter.LiveBlocks(c.label), 1) << c.type;
        Free(block, c.type, "");
        EXPECT_EQ(counter.LiveBlocks(c.label), 0) << c.type;
    }
}

TEST(AudioKitHooks, FileHooksAnswerTheKitsCodes)
{
    // The file system is given this object's address, so the object is declared first and outlives
    // DestroyFileSystem at the end.
    orvan::test::FakePlatformFileServices platform;
    CreateFileSystem(&platform);
    orvan::test::TempFolder folder;
    const std::string path = (folder.Path() / "clip.bin").string();
    // The temporary stream closes at the end of this statement, so all ten bytes are written
    // before the file is opened below.
    std::ofstream(path, std::ios::binary) << "0123456789";

    void* handle = nullptr;
    unsigned int size = 0;
    EXPECT_EQ(FileOpen((folder.Path() / "missing.bin").string().c_str(), 0, &size, &handle, nullptr), kit::ERR_FILE_NOTFOUND);
    ASSERT_EQ(FileOpen(path.c_str(), 0, &size, &handle, nullptr), kit::OK);
    EXPECT_EQ(size, 10u);
    char buffer[16] = {};
    unsigned int read = 0;
    EXPECT_EQ(FileSeek(handle, 4, nullptr), kit::OK);
    EXPECT_EQ(FileRead(handle, buffer, 4, &read, nullptr), kit::OK);
    EXPECT_EQ(std::string(buffer, read), "4567");
    // The first read went from offset 4 to 8, leaving two of the ten bytes. Asking for eight gives
    // the end-of-file code but still reports the two that were read.
    EXPECT_EQ(FileRead(handle, buffer, 8, &read, nullptr), kit::ERR_FILE_EOF);
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(FileClose(handle, nullptr), kit::OK);

    EXPECT_EQ(FileRead(nullptr, buffer, 1, &read, nullptr), kit::ERR_INTERNAL);
    EXPECT_EQ(FileSeek(nullptr, 0, nullptr), kit::ERR_INTERNAL);
    // A null handle gets a different code from close than from read and seek.
    EXPECT_EQ(FileClose(nullptr, nullptr), kit::ERR_FILE_BAD);

    // A clip's resource names its file relative to the current directory, the player's data folder.
    const core::string previous = SetCurrentDirectory(folder.Path().string().c_str());
    ASSERT_EQ(FileOpen("clip.bin", 0, &size, &handle, nullptr), kit::OK);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(FileClose(handle, nullptr), kit::OK);
    // The current directory outlives this test, so it is put back before the temporary folder goes
    // away.
    SetCurrentDirectory(previous.c_str());
    DestroyFileSystem();
}

TEST(AudioKitHooks, EventsRolloffAndTheRecorder)
{
    int dummy = 0;
    // The same non-null last argument is refused for a created thread and accepted for a changed
    // device list, so the check belongs to the event type.
    EXPECT_EQ(SystemEvent(nullptr, kit::SYSTEM_CALLBACKTYPE_THREADCREATED, nullptr, &dummy), kit::ERR_INVALID_PARAM);
    EXPECT_EQ(SystemEvent(nullptr, kit::SYSTEM_CALLBACKTYPE_THREADCREATED, nullptr, nullptr), kit::OK);
    EXPECT_EQ(SystemEvent(nullptr, kit::SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, &dummy), kit::OK);
    // The hook attenuates nothing, even at a distance of 1000.
    EXPECT_EQ(Rolloff(nullptr, 1000.0f), 1.0f);

    const kit::OutputDescription& recorder = OutputRecorderDescription();
    EXPECT_STREQ(recorder.name, "OrvanAudioRenderer");
    int drivers = 0;
    recorder.getNumDrivers(nullptr, &drivers);
    EXPECT_EQ(drivers, 1);
    char name[32] = {};
    recorder.getDriverName(nullptr, 0, name, sizeof(name));
    EXPECT_STREQ(name, "OrvanAudioRenderer");
    int rate = 48000;
    // Starts as no format, so the float format found after init was chosen by the recorder.
    kit::SoundFormat format = kit::SOUND_FORMAT_NONE;
    EXPECT_EQ(recorder.init(nullptr, 0, 0, &rate, 2, &format, 1024, 4, nullptr), kit::OK);
    EXPECT_EQ(format, kit::SOUND_FORMAT_PCMFLOAT);
    EXPECT_EQ(recorder.close, nullptr);
}

TEST(AudioKitChecks, FailuresAreLoggedWithTheCallOrTheStep)
{
    orvan::test::LogCapture log;
    // Four results are checked but three lines are expected: success returns true and logs
    // nothing.
    EXPECT_TRUE(CheckKitResult(kit::OK, "Modules/Audio/Public/AudioManager", 10, "x()"));
    EXPECT_FALSE(CheckKitResult(kit::ERR_INVALID_HANDLE, "Modules/Audio/Public/AudioManager", 42, "m_FMODSystem->getVersion(&version)"));
    EXPECT_FALSE(CheckInitStep(kit::ERR_OUTPUT_INIT, "FMOD failed to initialize the output device."));
    EXPECT_FALSE(CheckKitResult(999, "f", 1, "c"));
    const std::vector<std::string> lines = log.FirstLines();
    ASSERT_EQ(lines.size(), 3u);
    // The parentheses around the name make this a call to the function even where a function-like
    // macro of that name is defined.
    EXPECT_EQ(lines[0], std::string("Modules/Audio/Public/AudioManager(42) : Error executing m_FMODSystem->getVersion(&version) (") +
                            (kit::ErrorString)(kit::ERR_INVALID_HANDLE) + ")");
    EXPECT_EQ(lines[1], std::string("FMOD failed to initialize the output device.: \"") + (kit::ErrorString)(kit::ERR_OUTPUT_INIT) + "\" (60)");
    // A code outside the kit's list still gives a complete line, with a general text in place of
    // the kit's own.
    EXPECT_EQ(lines[2], "f(1) : Error executing c (Unknown error.)");
    EXPECT_EQ(log.Entries()[0].mode, 1);
}
}
