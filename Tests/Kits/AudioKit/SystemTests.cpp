/*
 * Checks the system object itself: its configuration and limits, drivers and device changes, error
 * texts, memory hooks, output plugins, and what close does to the objects it created.
 * Configuration is set between System_Create and init, is locked while the system is initialised
 * and opens up again after close, so the order of calls is part of what is tested. The testing
 * helpers script a device, force failures and record calls. DeviceEvents and MemoryLedger collect
 * what the callbacks see in statics, which the tests reset before use.
 */
#include <atomic>
#include <map>
#include <mutex>

#include "Tests/Kits/AudioKit/AudioKitFixture.h"

namespace audiokit::test
{
namespace
{
// Walks one system through its life: defaults, changes before init, refusals while initialised,
// and changes again after close.
TEST(AudioKitSystem, ConfigurationDefaultsAndLimits)
{
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), OK);
    unsigned int length = 0;
    int count = 0;
    ASSERT_EQ(system->getDSPBufferSize(&length, &count), OK);
    EXPECT_EQ(length, 1024u);
    EXPECT_EQ(count, 4);
    // A length that is too small is accepted and raised, not refused, so the call returns OK and
    // the value has to be read back.
    ASSERT_EQ(system->setDSPBufferSize(16, 4), OK);
    ASSERT_EQ(system->getDSPBufferSize(&length, &count), OK);
    EXPECT_EQ(length, 64u);    // never below 64
    int rate = 0, outputs = 0, inputs = 0, bits = 0;
    SoundFormat format = SOUND_FORMAT_NONE;
    Resampler resampler = RESAMPLER_NOINTERP;
    ASSERT_EQ(system->getSoftwareFormat(&rate, &format, &outputs, &inputs, &resampler, &bits), OK);
    EXPECT_EQ(rate, 48000);
    EXPECT_EQ(format, SOUND_FORMAT_PCMFLOAT);
    EXPECT_EQ(outputs, 2);
    EXPECT_EQ(inputs, 8);
    EXPECT_EQ(resampler, RESAMPLER_LINEAR);
    // 7999 and 192001 are refused as parameters. The 44100 set next must survive the speaker mode
    // changes and init, as the rate check near the end shows.
    EXPECT_EQ(system->setSoftwareFormat(7999, SOUND_FORMAT_PCMFLOAT, 0, 8, RESAMPLER_LINEAR), ERR_INVALID_PARAM);
    EXPECT_EQ(system->setSoftwareFormat(192001, SOUND_FORMAT_PCMFLOAT, 0, 8, RESAMPLER_LINEAR), ERR_INVALID_PARAM);
    EXPECT_EQ(system->setSoftwareFormat(44100, SOUND_FORMAT_PCMFLOAT, 0, 8, RESAMPLER_LINEAR), OK);
    struct ModeCase
    {
        SpeakerMode mode;
        int channels;
    };
    // The output count follows from the speaker mode. The format call above passed 0 outputs, yet
    // surround reports 5 and 7.1 reports 8.
    for (const ModeCase c : {ModeCase{SPEAKERMODE_MONO, 1}, ModeCase{SPEAKERMODE_STEREO, 2}, ModeCase{SPEAKERMODE_QUAD, 4},
                             ModeCase{SPEAKERMODE_SURROUND, 5}, ModeCase{SPEAKERMODE_5POINT1, 6},
                             ModeCase{SPEAKERMODE_7POINT1, 8}, ModeCase{SPEAKERMODE_STEREO_MATRIX, 2}})
    {
        ASSERT_EQ(system->setSpeakerMode(c.mode), OK);
        // Starts as a mode that is not among the cases, so a getter that wrote nothing would be
        // noticed.
        SpeakerMode kept = SPEAKERMODE_RAW;
        system->getSpeakerMode(&kept);
        EXPECT_EQ(kept, c.mode);
        system->getSoftwareFormat(nullptr, nullptr, &outputs, nullptr, nullptr, nullptr);
        EXPECT_EQ(outputs, c.channels) << c.mode;
    }
    ASSERT_EQ(system->setSpeakerMode(SPEAKERMODE_STEREO), OK);
    ASSERT_EQ(system->setOutput(OUTPUTTYPE_MANUAL), OK);
    ASSERT_EQ(system->init(32, INIT_NORMAL, nullptr), OK);
    // Initialised: the configuration is fixed until close.
    EXPECT_EQ(system->setDSPBufferSize(512, 4), ERR_INITIALIZED);
    EXPECT_EQ(system->setOutput(OUTPUTTYPE_NOSOUND), ERR_INITIALIZED);
    EXPECT_EQ(system->init(32, INIT_NORMAL, nullptr), ERR_INITIALIZED);
    ASSERT_EQ(system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr), OK);
    EXPECT_EQ(rate, 44100);
    ASSERT_EQ(system->close(), OK);
    EXPECT_EQ(system->setDSPBufferSize(512, 4), OK);
    ASSERT_EQ(system->release(), OK);
}

TEST(AudioKitSystem, DebugLevelIsNotReported)
{
    unsigned int level = 7;
    EXPECT_NE(Debug_GetLevel(&level), OK);
    EXPECT_EQ(Debug_SetLevel(0), ERR_UNSUPPORTED);
}

TEST(AudioKitSystem, ErrorTexts)
{
    EXPECT_STREQ(ErrorString(96), "Unknown error.");
    EXPECT_STREQ(ErrorString(-1), "Unknown error.");
    // Codes 0 to 95 must have a text of their own; 96 and -1, just outside that range, get the
    // fallback.
    for (int code = 0; code <= 95; ++code)
        EXPECT_STRNE(ErrorString(code), "Unknown error.") << code;
}

TEST(AudioKitSystem, DriversHaveStableGuidsAndProfilesScriptDevices)
{
    ManualSystem first;
    ManualSystem second;
    Guid a{}, b{};
    char name[64] = {};
    ASSERT_EQ(first.system->getDriverInfo(0, name, sizeof(name), &a), OK);
    ASSERT_EQ(second.system->getDriverInfo(0, nullptr, 0, &b), OK);
    EXPECT_STREQ(name, "Manual");
    // Two separate systems must give the driver the same identifier, so it cannot be random or
    // made per system.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(Guid)), 0);
    EXPECT_EQ(first.system->getDriverInfo(1, name, sizeof(name), &a), ERR_INVALID_PARAM);

    // Created by hand so that the device profile is in place before init.
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), OK);
    testing::DeviceProfile profile;
    profile.drivers = {{"Speaker"}, {"Headphones"}};
    profile.controlPanelRate = 44100;
    profile.controlPanelSpeakerMode = SPEAKERMODE_MONO;
    profile.acceptedRates = {44100};
    profile.refusedSpeakerModes = {SPEAKERMODE_5POINT1};
    testing::SetDeviceProfile(system, profile);
    int count = 0;
    ASSERT_EQ(system->getNumDrivers(&count), OK);
    EXPECT_EQ(count, 2);
    int rate = 0;
    SpeakerMode mode = SPEAKERMODE_RAW;
    ASSERT_EQ(system->getDriverCaps(1, nullptr, &rate, &mode), OK);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(mode, SPEAKERMODE_MONO);
    Guid speaker{}, headphones{};
    system->getDriverInfo(0, nullptr, 0, &speaker);
    system->getDriverInfo(1, nullptr, 0, &headphones);
    EXPECT_NE(std::memcmp(&speaker, &headphones, sizeof(Guid)), 0);
    // 48000 is within the general limits, but the scripted device accepts 44100 alone. The error
    // is therefore ERR_OUTPUT_INIT and not ERR_INVALID_PARAM.
    EXPECT_EQ(system->setSoftwareFormat(48000, SOUND_FORMAT_PCMFLOAT, 0, 8, RESAMPLER_LINEAR), ERR_OUTPUT_INIT);
    EXPECT_EQ(system->setSoftwareFormat(44100, SOUND_FORMAT_PCMFLOAT, 0, 8, RESAMPLER_LINEAR), OK);
    EXPECT_EQ(system->setSpeakerMode(SPEAKERMODE_5POINT1), ERR_OUTPUT_INIT);
    ASSERT_EQ(system->setOutput(OUTPUTTYPE_MANUAL), OK);
    ASSERT_EQ(system->setDriver(1), OK);
    ASSERT_EQ(system->init(32, INIT_NORMAL, nullptr), OK);
    // After a change to the local profile, SetDeviceProfile is called again to hand it to the
    // system.
    profile.setDriverFails = true;
    testing::SetDeviceProfile(system, profile);
    // A failed switch must leave the current driver selected, so getDriver still answers 1.
    EXPECT_EQ(system->setDriver(0), ERR_OUTPUT_INIT);
    int driver = -1;
    ASSERT_EQ(system->getDriver(&driver), OK);
    EXPECT_EQ(driver, 1);
    ASSERT_EQ(system->close(), OK);
    // Set after close, because init on a running system would stop at ERR_INITIALIZED and not get
    // as far as the device.
    profile.initFails = true;
    testing::SetDeviceProfile(system, profile);
    EXPECT_EQ(system->init(32, INIT_NORMAL, nullptr), ERR_OUTPUT_INIT);
    // With no drivers left, the count is 0 without an error, and even index 0 is out of range.
    profile.drivers.clear();
    testing::SetDeviceProfile(system, profile);
    ASSERT_EQ(system->getNumDrivers(&count), OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(system->getDriverInfo(0, nullptr, 0, nullptr), ERR_INVALID_PARAM);
    ASSERT_EQ(system->release(), OK);
}

// Counts device list changes and ignores other callback types. The counter is static because the
// callback is a plain function pointer.
struct DeviceEvents
{
    static inline int raised = 0;
    static Result Callback(System*, SystemCallbackType type, void*, void*)
    {
        if (type == SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED)
            ++raised;
        return OK;
    }
};

TEST(AudioKitSystem, DeviceListChangeIsRaisedByUpdate)
{
    ManualSystem kit;
    DeviceEvents::raised = 0;
    ASSERT_EQ(kit.system->setCallback(DeviceEvents::Callback), OK);
    // Raising the change only marks it: the callback runs in the next update, once, and the update
    // after that stays silent.
    testing::RaiseDeviceListChanged(kit.system);
    EXPECT_EQ(DeviceEvents::raised, 0);
    ASSERT_EQ(kit.system->update(), OK);
    EXPECT_EQ(DeviceEvents::raised, 1);
    ASSERT_EQ(kit.system->update(), OK);
    EXPECT_EQ(DeviceEvents::raised, 1);
}

TEST(AudioKitSystem, FailNextAndTrace)
{
    ManualSystem kit;
    ChannelGroup* group = nullptr;
    // The call is picked by its class and method name, and the last argument is how often it
    // fails: two calls return ERR_MEMORY, the third goes through.
    testing::FailNext(kit.system, "System::createChannelGroup", ERR_MEMORY, 2);
    EXPECT_EQ(kit.system->createChannelGroup("g", &group), ERR_MEMORY);
    EXPECT_EQ(kit.system->createChannelGroup("g", &group), ERR_MEMORY);
    ASSERT_EQ(kit.system->createChannelGroup("g", &group), OK);
    // Switched on after the group exists, so its creation does not appear in the trace.
    testing::EnableTrace(kit.system, true);
    group->setVolume(0.5f);
    group->setMute(true);
    kit.system->update();
    // Calls are recorded in order with their arguments, and a bool prints as 1. Filtering by the
    // group drops System::update and leaves two entries.
    EXPECT_EQ(testing::Trace(kit.system),
              (std::vector<std::string>{"ChannelGroup::setVolume(0.5)", "ChannelGroup::setMute(1)", "System::update()"}));
    EXPECT_EQ(testing::Trace(kit.system, group).size(), 2u);
}

TEST(AudioKitSystem, CloseEndsChannelsAndMakesObjectsStale)
{
    orvan::test::TempFolder folder;
    ManualSystem kit;
    // 100000 frames at 48000 Hz last about two seconds and nothing is mixed here, so the sound
    // cannot have ended by itself before close.
    Sound* sound = kit.Load(folder.WriteFile("a.wav", MakeWav(Constant(100000, 1, 0.1f), 1, 48000, Encoding::Pcm16)));
    // Static so that the lambda can reach it without a capture, which would stop it converting to
    // a function pointer. The separate assignment resets it when the test is repeated in one
    // process.
    static int ended = 0;
    ended = 0;
    Channel* channel = kit.Play(sound);
    channel->setCallback([](Channel*, ChannelCallbackType, void*, void*) {
        ++ended;
        return OK;
    });
    ChannelGroup* group = nullptr;
    kit.system->createChannelGroup("g", &group);
    DSPDescription description{};
    static int released = 0;
    released = 0;
    description.release = [](DSPState*) {
        ++released;
        return OK;
    };
    DSP* unit = nullptr;
    ASSERT_EQ(kit.system->createDSP(&description, &unit), OK);
    // Ends the channel and releases the unit, running each callback exactly once. The old pointers
    // can still be called afterwards and answer ERR_INVALID_HANDLE.
    ASSERT_EQ(kit.system->close(), OK);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(channel->setVolume(1.0f), ERR_INVALID_HANDLE);
    EXPECT_EQ(group->setVolume(1.0f), ERR_INVALID_HANDLE);
    EXPECT_EQ(unit->setBypass(true), ERR_INVALID_HANDLE);
    EXPECT_EQ(sound->release(), ERR_INVALID_HANDLE);
    EXPECT_EQ(kit.system->update(), ERR_UNINITIALIZED);
}

// Counts live bytes per memory type through the hooks.
struct MemoryLedger
{
    // Guards the maps, since the hooks may be called from more than one thread.
    static inline std::mutex lock;
    static inline std::map<void*, std::pair<size_t, MemoryType>> blocks;
    static inline std::map<MemoryType, int> allocations;
    static inline bool typeMismatch = false;
    // aligned_alloc wants a size that is a multiple of the alignment, so 20 bytes become (20 + 15)
    // / 16 * 16 = 32. The ledger keeps the size asked for, not the rounded one.
    static void* Alloc(unsigned int size, MemoryType type, const char*)
    {
        void* p = std::aligned_alloc(16, (size + 15) / 16 * 16);
        std::lock_guard guard(lock);
        blocks[p] = {size, type};
        ++allocations[type];
        return p;
    }
    // Reports failure and leaves the ledger alone, so blocks enter it through Alloc and leave it
    // through Free.
    static void* Realloc(void*, unsigned int, MemoryType, const char*) { return nullptr; }
    // An unknown pointer or a type other than the one given to Alloc sets typeMismatch. A block
    // freed with the wrong type also stays in the ledger.
    static void Free(void* p, MemoryType type, const char*)
    {
        {
            // The entry goes before the memory does. Were the block freed first, another thread
            // could be handed the same address and record it, and this erase would then remove the
            // new entry.
            std::lock_guard guard(lock);
            auto it = blocks.find(p);
            if (it == blocks.end() || it->second.second != type)
                typeMismatch = true;
            else
                blocks.erase(it);
        }
        std::free(p);
    }
};

TEST(AudioKitSystem, EveryAllocationGoesThroughTheHooksAndKeepsItsType)
{
    MemoryLedger::blocks.clear();
    MemoryLedger::allocations.clear();
    MemoryLedger::typeMismatch = false;
    // Has to come before any system exists; the check with a live system further down shows the
    // refusal.
    ASSERT_EQ(Memory_Initialize(nullptr, 0, MemoryLedger::Alloc, MemoryLedger::Realloc, MemoryLedger::Free, MEMORY_ALL), OK);
    {
        orvan::test::TempFolder folder;
        const auto path = folder.WriteFile("a.wav", MakeWav(Constant(1000, 2, 0.1f), 2, 48000, Encoding::Pcm16));
        // The enclosing scope destroys kit before the ledger is examined, so its blocks must have
        // been returned by then.
        ManualSystem kit;
        Sound* sample = kit.Load(path);
        Sound* stream = kit.Load(path, MODE_CREATESTREAM);
        kit.Play(sample);
        kit.Play(stream);
        kit.Mix(2);
        // A type that was not allocated reads as 0 through the map's operator[], so the check
        // fails cleanly.
        EXPECT_GT(MemoryLedger::allocations[MEMORY_SAMPLEDATA], 0);
        EXPECT_GT(MemoryLedger::allocations[MEMORY_STREAM_FILE], 0);
        EXPECT_GT(MemoryLedger::allocations[MEMORY_DSP_BUFFER], 0);
        EXPECT_GT(MemoryLedger::allocations[MEMORY_NORMAL], 0);
    }
    // Null hooks take the ledger out of use, so later tests do not allocate through it.
    EXPECT_EQ(Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, 0), OK);
    EXPECT_TRUE(MemoryLedger::blocks.empty());
    EXPECT_FALSE(MemoryLedger::typeMismatch);
    {
        ManualSystem alive;
        EXPECT_EQ(Memory_Initialize(nullptr, 0, MemoryLedger::Alloc, MemoryLedger::Realloc, MemoryLedger::Free,
                                    MEMORY_ALL),
                  ERR_INITIALIZED);
    }
    // A fixed pool is refused even though no system is alive at this point.
    char pool[64];
    EXPECT_EQ(Memory_Initialize(pool, sizeof(pool), nullptr, nullptr, nullptr, 0), ERR_UNSUPPORTED);
}

TEST(AudioKitSystem, OutputPluginsRegisterAndInstantiateWithoutTakingOver)
{
    ManualSystem kit;
    OutputDescription description{};
    description.name = "Recorder";
    unsigned int handle = 99;
    ASSERT_EQ(kit.system->registerOutput(&description, &handle), OK);
    unsigned int first = 0, second = 0;
    // One registered handle can be instantiated repeatedly, and each instance gets its own id.
    ASSERT_EQ(kit.system->createOutputInstance(handle, &first), OK);
    ASSERT_EQ(kit.system->createOutputInstance(handle, &second), OK);
    EXPECT_NE(first, second);
    EXPECT_EQ(kit.system->releaseOutputInstance(first), OK);
    // The id is no longer valid after its release, so a second release is an error and not a
    // silent success.
    EXPECT_EQ(kit.system->releaseOutputInstance(first), ERR_INVALID_PARAM);
    EXPECT_EQ(kit.system->createOutputInstance(handle + 1, &first), ERR_INVALID_PARAM);
}
}
}
