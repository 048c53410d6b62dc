/*
 * Checks how the sound manager opens, shares, plays and frees sounds, using the kit's test hooks
 * to steer the timing. Holding loads keeps a non-blocking open in its loading state, failing the
 * next call injects a kit error, and the trace shows which kit calls were made. Sounds pass from
 * loading to loaded, and then to disposed or straight to destruction, while handles and channels
 * turn null when what they refer to is gone. Frame loops have a fixed limit, so a sound that gets
 * stuck fails an expectation instead of hanging the run.
 */
#include "Modules/Audio/Public/sound/SoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Kits/AudioKit/Testing.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioModule.h"
#include "Modules/Audio/Public/SampleClip.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tests/Support/FakePlatformFileServices.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Modules/Audio/Public/SoundLayerFixture.h"

namespace
{
namespace kit = audiokit;
namespace kittest = audiokit::testing;
using orvan::test::soundlayer::kBlocking;
using orvan::test::soundlayer::kNonBlocking;
using orvan::test::soundlayer::SoundManagerTest;

// A record pairs an owner pointer with the id of its type, and OwnerOf gives the pointer back only
// when the requested type has the same id. A wrong type or a null record gives null. The literals
// pin the ids, so a change to either one shows up here.
TEST(SoundUserData, TypeIdsAreTheCrc32OfTheTypeStrings)
{
    EXPECT_EQ(SoundUserDataGeneric::GetUserDataID<SoundHandle::Instance>(), 0x56b3ecb8u);
    EXPECT_EQ(SoundUserDataGeneric::GetUserDataID<SoundChannelInstance>(), 0xb063b0dau);
    // An address that is no real object will do, because the record only carries the pointer and
    // compares ids without reading through it.
    SoundHandle::Instance* fakeOwner = reinterpret_cast<SoundHandle::Instance*>(0x10);
    const SoundUserDataGeneric record = SoundUserDataGeneric::For(fakeOwner);
    EXPECT_EQ(SoundUserDataGeneric::OwnerOf<SoundHandle::Instance>(&record), fakeOwner);
    EXPECT_EQ(SoundUserDataGeneric::OwnerOf<SoundChannelInstance>(&record), nullptr);
    EXPECT_EQ(SoundUserDataGeneric::OwnerOf<SoundChannelInstance>(nullptr), nullptr);
}

// The data is a plain WAV, so the first createSound call, made with the bank hint, is refused and
// the second one succeeds: two calls for one open. With no bank container around it, the sound
// sits in m_Sound and m_FSB stays null.
TEST_F(SoundManagerTest, ABlockingOpenRetriesOnceWithoutTheBankHintAndIsReadyAtOnce)
{
    kittest::EnableTrace(m_System, true);
    SoundHandle handle = Open(m_First, kBlocking);
    ASSERT_FALSE(handle.IsNull());
    EXPECT_EQ(handle.GetLoadState(), SoundHandle::kLoadStateReady);
    EXPECT_EQ(CountCalls("System::createSound("), 2u);
    EXPECT_EQ(m_Sounds->LoadedCount(), 1u);
    void* userData = nullptr;
    ASSERT_EQ(handle->m_Sound->getUserData(&userData), kit::OK);
    // The kit sound's user data must lead back to the instance that owns it, in the typed record
    // tested above.
    EXPECT_EQ(SoundUserDataGeneric::OwnerOf<SoundHandle::Instance>(userData), handle.Get());
    EXPECT_EQ(handle->m_FSB, nullptr);
}

// The base handle stays alive through the whole table, so each row looks for a match against a
// sound that is loaded and referenced. Differing in range, mode or index, or forcing a new sound,
// must give another instance. Differing flags alone must not: the exclusive request still gets the
// base, which was itself opened without that flag.
TEST_F(SoundManagerTest, LoadedSoundsAreSharedByBytesIndexAndModeOnly)
{
    SoundHandle base = Open(m_First, kBlocking);
    ASSERT_FALSE(base.IsNull());
    const struct
    {
        const char* name;
        StreamedResource resource;
        kit::Mode mode;
        uint32_t flags;
        int index;
        bool forceNew;
        bool shared;
    } cases[] = {
        {"same bytes, mode and index", m_First, kBlocking, 0, -1, false, true},
        {"other flags still share", m_First, kBlocking, SoundHandle::kFlagExclusive, -1, false, true},
        {"other range", m_Second, kBlocking, 0, -1, false, false},
        {"other mode", m_First, kBlocking | kit::MODE_LOOP_NORMAL, 0, -1, false, false},
        {"other index", m_First, kBlocking, 0, 0, false, false},
        {"forced new", m_First, kBlocking, 0, -1, true, false},
    };
    for (const auto& c : cases)
    {
        SoundHandle other = Open(c.resource, c.mode, c.flags, c.index, c.forceNew);
        ASSERT_FALSE(other.IsNull()) << c.name;
        EXPECT_EQ(other.Get() == base.Get(), c.shared) << c.name;
    }

    // An exclusive sound is never handed to another caller.
    SoundHandle exclusive = Open(m_Second, kBlocking | kit::MODE_LOOP_OFF, SoundHandle::kFlagExclusive);
    // Both requests agree in bytes, index and mode, so only the exclusive flag of the sound
    // already open can keep them apart. The loop-off mode appears in no row of the table.
    SoundHandle again = Open(m_Second, kBlocking | kit::MODE_LOOP_OFF, SoundHandle::kFlagExclusive);
    EXPECT_NE(exclusive.Get(), again.Get());
}

// Two opens of the same bytes give two instances here, because a sound that is still loading is
// not offered for sharing. Once both are loaded, a third open finds the first of them and makes
// nothing new.
TEST_F(SoundManagerTest, NonBlockingOpensAdvanceOncePerFrameAndAreSharedOnlyOnceLoaded)
{
    kittest::EnableTrace(m_System, true);
    kittest::HoldLoads(m_System, true);
    SoundHandle first = Open(m_First, kNonBlocking);
    SoundHandle second = Open(m_First, kNonBlocking);
    ASSERT_FALSE(first.IsNull());
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(first.GetLoadState(), SoundHandle::kLoadStateOpeningContainer);
    // The hint would make the kit refuse; non-blocking opens go without it, so only one call each.
    EXPECT_EQ(CountCalls("System::createSound("), 2u);
    // A frame passes while loads are held, showing that updates alone do not move the state on.
    Frame();
    EXPECT_EQ(first.GetLoadState(), SoundHandle::kLoadStateOpeningContainer);
    EXPECT_EQ(m_Sounds->LoadingCount(), 2u);

    kittest::HoldLoads(m_System, false);
    for (int frame = 0; frame < 4 && m_Sounds->LoadingCount() != 0; ++frame)
        Frame();
    EXPECT_EQ(first.GetLoadState(), SoundHandle::kLoadStateReady);
    EXPECT_EQ(m_Sounds->LoadedCount(), 2u);
    SoundHandle third = Open(m_First, kNonBlocking);
    EXPECT_EQ(third.Get(), first.Get());
}

// A channel can be requested before its sound is ready. It then exists and is counted, but has no
// kit channel and waits in the sound's m_PendingChannels. The update that finds the sound ready
// starts it with the pause flag given to CreateChannel and moves it to m_Channels.
TEST_F(SoundManagerTest, ChannelsAskedForWhileLoadingStartWithTheirPauseFlagOnceTheSoundIsReady)
{
    kittest::HoldLoads(m_System, true);
    SoundHandle handle = Open(m_First, kNonBlocking);
    SoundChannel channel = handle.CreateChannel(false);
    ASSERT_FALSE(channel.IsNull());
    EXPECT_EQ(channel->GetFMODChannel(), nullptr);
    EXPECT_EQ(m_Sounds->ChannelCount(), 1u);
    kittest::HoldLoads(m_System, false);
    for (int frame = 0; frame < 4 && channel->GetFMODChannel() == nullptr; ++frame)
        Frame();
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    bool paused = false;
    channel->GetFMODChannel()->getPaused(&paused);
    EXPECT_FALSE(paused);
    EXPECT_TRUE(handle->m_PendingChannels.empty());
    EXPECT_FALSE(handle->m_Channels.empty());
}

// A non-blocking open of a missing file still returns a handle, since the failure only comes out
// in a later update. That update removes the sound without parking it in the disposed list, and
// both the handle and the waiting channel turn null.
TEST_F(SoundManagerTest, ASoundThatFailsToLoadStopsItsPendingChannelAndIsDestroyedInThatUpdate)
{
    orvan::test::LogCapture log;
    const StreamedResource missing{core::string((m_Folder.Path() / "missing.resource").string().c_str()), 0, 100};
    SoundHandle handle = Open(missing, kNonBlocking);
    ASSERT_FALSE(handle.IsNull());
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_FALSE(channel.IsNull());
    for (int frame = 0; frame < 4 && !handle.IsNull(); ++frame)
        Frame();
    EXPECT_TRUE(handle.IsNull());
    EXPECT_TRUE(channel.IsNull());
    // The counts are unsigned, so a sum of zero means the sound is in none of the three lists.
    EXPECT_EQ(m_Sounds->LoadingCount() + m_Sounds->LoadedCount() + m_Sounds->DisposedCount(), 0u);
    EXPECT_EQ(m_Sounds->ChannelCount(), 0u);
    // Asking a null handle for a channel gives a null channel and, as the empty log shows, no
    // message.
    EXPECT_TRUE(handle.CreateChannel(false).IsNull());
    EXPECT_EQ(log.Count(), 0u);
}

// The temporary handle dies at the end of the statement, leaving only a raw pointer that serves to
// compare identity. Losing the last handle does not dispose of a sound that is still loading: it
// finishes, stays in the loaded list without references, and the next matching open picks it up.
TEST_F(SoundManagerTest, AHandleDroppedWhileLoadingLeavesTheSoundLoadedAndShared)
{
    kittest::HoldLoads(m_System, true);
    SoundHandle::Instance* instance = Open(m_First, kNonBlocking).Get();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(m_Sounds->DisposedCount(), 0u);
    kittest::HoldLoads(m_System, false);
    for (int frame = 0; frame < 4 && m_Sounds->LoadingCount() != 0; ++frame)
        Frame();
    EXPECT_EQ(m_Sounds->LoadedCount(), 1u);
    SoundHandle later = Open(m_First, kNonBlocking);
    EXPECT_EQ(later.Get(), instance);

    // Unloading the clip overrides references: the sound goes although a handle still holds it,
    // and that handle turns null.
    m_Sounds->UnloadClip(m_Clip);
    EXPECT_TRUE(later.IsNull());
    EXPECT_EQ(m_Sounds->LoadedCount() + m_Sounds->DisposedCount(), 0u);
}

// Disposal follows the reference count. Releasing one of two handles changes nothing; dropping the
// second moves the ready sound to the disposed list, where it stays until the next update releases
// the kit sound.
TEST_F(SoundManagerTest, OnlyUnreferencedReadySoundsAreDisposedAndTheNextUpdateReleasesThem)
{
    kittest::EnableTrace(m_System, true);
    SoundHandle handle = Open(m_First, kBlocking);
    SoundHandle copy = handle;
    handle.Release();
    EXPECT_EQ(m_Sounds->DisposedCount(), 0u);
    // The kit pointer must be read while a handle still exists. Afterwards it only selects this
    // sound's calls in the trace.
    kit::Sound* sound = copy->m_Sound;
    copy = SoundHandle();
    EXPECT_EQ(m_Sounds->DisposedCount(), 1u);
    // Clearing here drops the calls made by the open, so the release must be the only one left.
    kittest::ClearTrace(m_System);
    m_Sounds->Update();
    EXPECT_EQ(m_Sounds->DisposedCount(), 0u);
    EXPECT_EQ(kittest::Trace(m_System, sound), std::vector<std::string>{"Sound::release()"});
}

// An exclusive sound carries one channel. The second CreateChannel therefore opens the same
// resource again and switches the handle itself to the new instance, so code that keeps a handle
// must not expect Get to stay the same across this call. The first channel stays with the old
// instance and goes on playing.
TEST_F(SoundManagerTest, AnExclusiveSoundOpensASecondInstanceForASecondChannel)
{
    SoundHandle handle = Open(m_First, kBlocking, SoundHandle::kFlagExclusive);
    SoundHandle::Instance* first = handle.Get();
    SoundChannel one = handle.CreateChannel(true);
    ASSERT_FALSE(one.IsNull());
    EXPECT_EQ(handle.Get(), first);
    SoundChannel two = handle.CreateChannel(true);
    ASSERT_FALSE(two.IsNull());
    EXPECT_NE(handle.Get(), first);
    EXPECT_EQ(handle->m_Resource, m_First);
    EXPECT_EQ(one->GetSoundHandle().Get(), first);
    EXPECT_EQ(two->GetSoundHandle().Get(), handle.Get());
    ASSERT_NE(one->GetFMODChannel(), nullptr);
    bool playing = false;
    one->GetFMODChannel()->isPlaying(&playing);
    EXPECT_TRUE(playing);
}

// Two ways of disposing differ in what the caller sees. After DisposeSound the handle still
// reaches the instance, so asking for a channel logs an error and gives null. After Dispose on the
// instance the handle and its channel are null at once, and asking again is silent.
TEST_F(SoundManagerTest, DisposedSoundsRefuseToPlay)
{
    SoundHandle handle = Open(m_First, kBlocking);
    SoundChannel channel = handle.CreateChannel(true);
    {
        orvan::test::LogCapture log;
        m_Sounds->DisposeSound(handle.Get());
        EXPECT_TRUE(handle.CreateChannel(true).IsNull());
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Error: Trying to play disposed sound!\n"});
    }
    SoundHandle other = Open(m_Second, kBlocking);
    SoundChannel playing = other.CreateChannel(true);
    // A fresh capture starts at zero, so the error expected in the block above does not count
    // here.
    orvan::test::LogCapture log;
    other->Dispose();
    EXPECT_TRUE(other.IsNull());
    EXPECT_TRUE(playing.IsNull());
    EXPECT_TRUE(other.CreateChannel(true).IsNull());
    EXPECT_EQ(log.Count(), 0u);
    // Flushing empties the disposed list without waiting for an update, and the channel of the
    // first sound is null after it.
    m_Sounds->FlushDisposedSounds();
    EXPECT_EQ(m_Sounds->DisposedCount(), 0u);
    EXPECT_TRUE(channel.IsNull());
}

// The sound is already loaded, so CreateChannel calls playSound at once and meets the injected
// error. Running out of channels or memory gives a null channel; a not-ready answer keeps the
// channel pending. Each case logs one entry that carries the clip's instance id.
TEST_F(SoundManagerTest, KitRefusalsToPlayAreReportedWithTheClip)
{
    SoundHandle handle = Open(m_First, kBlocking);
    const struct
    {
        kit::Result code;
        const char* message;
        LogType type;
        bool pending;
    } cases[] = {
        {kit::ERR_CHANNEL_ALLOC, "Ran out of virtual channels. Sound will not be played.", LogType_Warning, false},
        {kit::ERR_NOTREADY, "Streaming system overload -- deferring playback. FMOD Error: ", LogType_Warning, true},
        {kit::ERR_MEMORY, "Sound could not be played. FMOD Error: ", LogType_Error, false},
    };
    for (const auto& c : cases)
    {
        orvan::test::LogCapture log;
        kittest::FailNext(m_System, "System::playSound", c.code);
        SoundChannel channel = handle.CreateChannel(true);
        ASSERT_EQ(log.Count(), 1u) << c.code;
        const orvan::test::CapturedLogEntry entry = log.Entries()[0];
        // Only the start is compared, because two of the messages go on with the kit's own error
        // text.
        EXPECT_EQ(entry.message.rfind(c.message, 0), 0u) << entry.message;
        EXPECT_EQ(entry.type, c.type) << c.code;
        EXPECT_EQ(entry.instanceID, m_Clip->GetInstanceID());
        EXPECT_EQ(channel.IsNull(), !c.pending) << c.code;
        if (c.pending)
        {
            // Deferred channels of a loaded sound are tried again by the next update.
            EXPECT_EQ(channel->GetFMODChannel(), nullptr);
            // The injected failure covers a single call, so this second attempt goes through and
            // empties the pending list.
            m_Sounds->Update();
            EXPECT_NE(channel->GetFMODChannel(), nullptr);
            EXPECT_TRUE(handle->m_PendingChannels.empty());
        }
    }
}

// Here the refusal comes during an update, not inside CreateChannel, so the caller already has the
// channel and it stays non-null. The injected error is used up by the first attempt, and a second
// one would succeed; that there is still no kit channel after six frames, with one warning logged,
// shows that the start is not tried again.
TEST_F(SoundManagerTest, APendingChannelTheKitRefusesForGoodWarnsOnceAndStaysUnstarted)
{
    kittest::HoldLoads(m_System, true);
    SoundHandle handle = Open(m_First, kNonBlocking);
    SoundChannel channel = handle.CreateChannel(true);
    kittest::HoldLoads(m_System, false);
    orvan::test::LogCapture log;
    kittest::FailNext(m_System, "System::playSound", kit::ERR_CHANNEL_ALLOC);
    for (int frame = 0; frame < 6; ++frame)
        Frame();
    EXPECT_EQ(handle.GetLoadState(), SoundHandle::kLoadStateReady);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Ran out of virtual channels. Sound will not be played."});
    ASSERT_FALSE(channel.IsNull());
    EXPECT_EQ(channel->GetFMODChannel(), nullptr);
    EXPECT_FALSE(handle->m_PendingChannels.empty());
}

// The log count is checked step by step, so each failure must add exactly the entries expected of
// it: one for the missing file and one for the range that is too far.
TEST_F(SoundManagerTest, OpenFailuresAndRangesPastFourGigabytesGiveNullHandles)
{
    orvan::test::LogCapture log;
    const StreamedResource missing{core::string((m_Folder.Path() / "missing.resource").string().c_str()), 0, 100};
    EXPECT_TRUE(Open(missing, kBlocking).IsNull());
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0], "Error: Cannot create FMOD::Sound instance for resource " + std::string(missing.m_Source.c_str()) + ", ("
                                     + (kit::ErrorString)(kit::ERR_FILE_NOTFOUND) + ")");
    // The offset is 2 to the power of 32, one more than an unsigned 32-bit value can hold. The
    // file name is valid, so the range alone causes the refusal.
    const StreamedResource far{m_First.m_Source, 0x100000000ull, m_First.m_Size};
    EXPECT_TRUE(Open(far, kBlocking).IsNull());
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_EQ(m_Sounds->LoadedCount(), 0u);
    SoundHandle::Instance* slot = nullptr;
    // A null output slot is refused as an invalid parameter and logs nothing, or the count of
    // three below would not hold.
    EXPECT_EQ(m_Sounds->CreateFMODSoundInstance(nullptr, m_Path.c_str(), kBlocking, m_Clip, 0, 0), kit::ERR_INVALID_PARAM);
    EXPECT_EQ(slot, nullptr);

    // A clip's open on the loading thread that fails drops its empty instance there, without the main-thread error.
    std::thread([&] {
        EXPECT_EQ(m_Sounds->CreateFMODSoundInstance(&slot, missing.m_Source.c_str(), kBlocking, m_Clip, 100, 0),
                  kit::ERR_FILE_NOTFOUND);
    }).join();
    EXPECT_EQ(slot, nullptr);
    ASSERT_EQ(log.Count(), 3u);
    EXPECT_EQ(log.Messages()[2].rfind("Error: Cannot create FMOD::Sound instance", 0), 0u);
}

// The clip's properties are set before the open, which is when the loop points are worked out. A
// length of 0.05 s at 48000 Hz is 2400 samples; shifted by the delay of 2112, the loop runs from
// 2112 to 4512, still inside the 4800 samples of the first cue.
TEST_F(SoundManagerTest, CompressionFormatSevenLoopsPastTheDecoderDelay)
{
    m_Clip->SetCompressionFormat(7);
    m_Clip->SetLength(0.05f);
    m_Clip->SetFrequency(48000);
    SoundHandle handle = Open(m_First, kBlocking);
    unsigned int start = 0, end = 0;
    ASSERT_EQ(handle->m_Sound->getLoopPoints(&start, kit::TIMEUNIT_PCM, &end, kit::TIMEUNIT_PCM), kit::OK);
    EXPECT_EQ(start, 2112u);
    EXPECT_EQ(end, static_cast<unsigned int>(0.05f * 48000.0 + 2112.0));
}

TEST_F(SoundManagerTest, UnloadClipDisposesOnlyThatClipsSounds)
{
    SoundHandle mine = Open(m_First, kBlocking);
    // The owner is the clip passed to GetHandle, so this open goes around the fixture's Open,
    // which passes m_Clip.
    SoundHandle theirs = m_Sounds->GetHandle(m_Second, -1, kBlocking, 0, m_OtherClip, false);
    m_Sounds->UnloadClip(m_Clip);
    EXPECT_TRUE(mine.IsNull());
    EXPECT_FALSE(theirs.IsNull());
    EXPECT_EQ(m_Sounds->LoadedCount(), 1u);
}

// A call from another thread is turned away before a sound is made: the caller gets a null handle,
// the log names the function, and the loaded list stays empty. The join comes first so that the
// handle is not read while the thread may still write it.
TEST_F(SoundManagerTest, OffTheMainThreadTheLayerLogsAndAnswersNeutrally)
{
    orvan::test::LogCapture log;
    SoundHandle handle;
    std::thread([&] { handle = Open(m_First, kBlocking); }).join();
    EXPECT_TRUE(handle.IsNull());
    EXPECT_TRUE(log.HasMessage("Function SoundHandle SoundManager::GetHandle(const StreamedResource &, int, FMOD_MODE, UInt32, "
                               "SampleClip *, bool) may only be called from main thread!"));
    EXPECT_EQ(m_Sounds->LoadedCount(), 0u);
}

// Manual output advances only when the test mixes, so each round mixes one block and then runs a
// frame. The second cue has 480 samples, 10 ms at 48000 Hz, and is started unpaused so that it can
// reach its end. The channel's instance then disappears while the sound and its handle remain.
TEST_F(SoundManagerTest, TheChannelEndDeletesItsInstanceAndTheReferenceGoesNull)
{
    SoundHandle handle = Open(m_Second, kBlocking);
    SoundChannel channel = handle.CreateChannel(false);
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    for (int block = 0; block < 16 && !channel.IsNull(); ++block)
    {
        kittest::MixBlocks(m_System, 1);
        Frame();
    }
    EXPECT_TRUE(channel.IsNull());
    EXPECT_EQ(m_Sounds->ChannelCount(), 0u);
    EXPECT_TRUE(handle->m_Channels.empty());
}

// Only the module's Update is called here, never Frame. The pending channel can get its kit
// channel only if that call also runs the sound manager, which starts channels once their sound is
// ready.
TEST_F(SoundManagerTest, TheModuleUpdateRunsTheSoundManagerAfterTheManager)
{
    CreateAudioModuleInterface();
    kittest::HoldLoads(m_System, true);
    SoundHandle handle = Open(m_First, kNonBlocking);
    SoundChannel channel = handle.CreateChannel(true);
    kittest::HoldLoads(m_System, false);
    for (int frame = 0; frame < 4 && channel->GetFMODChannel() == nullptr; ++frame)
        GetAudioModule()->Update();
    EXPECT_NE(channel->GetFMODChannel(), nullptr);
    DestroyAudioModuleInterface();
}

// One sound has only been opened without blocking and one is loaded with a channel, so shutdown
// has to clear both kinds. The handles outlive the sound manager and must read as null afterwards,
// not point to freed instances.
TEST_F(SoundManagerTest, ShutdownReleasesEverySoundAndLeavesHandlesNull)
{
    kittest::HoldLoads(m_System, true);
    SoundHandle loading = Open(m_First, kNonBlocking);
    SoundHandle loaded = Open(m_Second, kBlocking);
    SoundChannel channel = loaded.CreateChannel(true);
    kittest::HoldLoads(m_System, false);
    m_Manager->ShutdownSoundSystem();
    EXPECT_EQ(GetSoundManager(), nullptr);
    EXPECT_TRUE(loading.IsNull());
    EXPECT_TRUE(loaded.IsNull());
    EXPECT_TRUE(channel.IsNull());
}
}
