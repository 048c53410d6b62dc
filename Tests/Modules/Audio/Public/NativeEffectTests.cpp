/*
 * Tests how native effect plug-ins are listed and how their C callbacks are bridged to kit DSP
 * units. The list tests feed two registered plug-ins with changing definitions and refresh the
 * list between changes. The unit tests build a kit system with manual output, make a unit from a
 * definition and drive it by mixing blocks. The callbacks are plain functions, so what they see
 * lands in globals that the tests read afterwards. The host's DSP tick is global too and is set by
 * hand before a mix.
 */
#include "Modules/Audio/Public/NativeEffect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Kits/AudioKit/Testing.h"
#include "Modules/Audio/Public/AudioEffectHostState.h"
#include "Tests/Support/AllocationCounter.h"

namespace
{
namespace kit = audiokit;

// Starts from all zeros, so a callback that a test does not set is null. Both structure sizes must
// be filled in, as a definition with another size is not listed. Copying one byte less than the
// name holds keeps its final zero.
NativeEffectDefinition Definition(const char* name)
{
    NativeEffectDefinition d{};
    d.structSize = sizeof(NativeEffectDefinition);
    d.paramStructSize = sizeof(NativeEffectParameter);
    std::strncpy(d.name, name, sizeof(d.name) - 1);
    return d;
}

// Two plug-ins whose definitions the tests change between refreshes.
std::vector<NativeEffectDefinition*> gFirstPlugin;
std::vector<NativeEffectDefinition*> gSecondPlugin;
// Hands out the vector's own storage, so the pointer holds until the vector is next changed. An
// empty vector reports a count of zero.
int FirstPlugin(NativeEffectDefinition*** out)
{
    *out = gFirstPlugin.data();
    return static_cast<int>(gFirstPlugin.size());
}
int SecondPlugin(NativeEffectDefinition*** out)
{
    *out = gSecondPlugin.data();
    return static_cast<int>(gSecondPlugin.size());
}

class NativeEffectList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterNativeAudioPlugin(&FirstPlugin);
        RegisterNativeAudioPlugin(&SecondPlugin);
    }
    // The definitions were locals of the test body and are gone by now, so the vectors that point
    // at them are cleared before the refresh asks the plug-ins again. The refresh, made while both
    // are still registered, then empties the list.
    void TearDown() override
    {
        gFirstPlugin.clear();
        gSecondPlugin.clear();
        RefreshNativeEffectList(m_List);
        UnregisterNativeAudioPlugin(&FirstPlugin);
        UnregisterNativeAudioPlugin(&SecondPlugin);
    }
    // Keeps list order, so the tests compare the order as well as the names.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const NativeEffectHandle* h : m_List)
            names.push_back(h->record->definition.name);
        return names;
    }
    dynamic_array<NativeEffectHandle*> m_List{kMemAudio};
};

TEST_F(NativeEffectList, TheFirstOfANameStaysAndVanishedDefinitionsLeave)
{
    NativeEffectDefinition echo = Definition("Echo"), echoAgain = Definition("Echo"), chorus = Definition("Chorus");
    NativeEffectDefinition foreign = Definition("Foreign");
    foreign.structSize = 120;    // another layout: never listed
    // Marks the second Echo, so the check for 0 channels below proves that the first plug-in's
    // definition was the one kept.
    echoAgain.channels = 7;
    gFirstPlugin = {&echo, &foreign};
    gSecondPlugin = {&echoAgain, &chorus};
    RefreshNativeEffectList(m_List);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Echo", "Chorus"}));
    EXPECT_EQ(m_List[0]->record->definition.channels, 0u);

    // Chorus leaves; the last entry moves into its place when an earlier one goes.
    gSecondPlugin = {};
    RefreshNativeEffectList(m_List);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Echo"}));
}

// What the bridge saw, per callback.
struct Seen
{
    int creates = 0, releases = 0, processes = 0, resets = 0;
    float lastParameter = 0.0f;
    uint64_t tickAtProcess = 0;
};
// Shared by all the callbacks below and cleared in SetUp, so counts start from zero in each unit
// test.
Seen gSeen;
// Succeeds only if the state has the expected size and host version. Otherwise it returns 1, the
// creation fails, and the test sees a null unit.
int Create(NativeEffectState* s)
{
    ++gSeen.creates;
    return s->structSize == 80 && s->hostApiVersion == 0x00010402 ? 0 : 1;
}
int Release(NativeEffectState*)
{
    ++gSeen.releases;
    return 0;
}
int Reset(NativeEffectState*)
{
    ++gSeen.resets;
    return 0;
}
// Any non-zero result counts as failure; the bridge does not pass the 5 on.
int Fail(NativeEffectState*)
{
    return 5;
}
// Passes the sound through unchanged, sizing the copy by the input channels, so the output must be
// at least as wide.
int Process(NativeEffectState* s, float* in, float* out, unsigned int length, int inChannels, int)
{
    ++gSeen.processes;
    gSeen.tickAtProcess = s->currentDSPTick;
    std::memcpy(out, in, sizeof(float) * length * static_cast<size_t>(inChannels));
    return 0;
}
int SetFloat(NativeEffectState*, int, float value)
{
    gSeen.lastParameter = value;
    return 0;
}

// Gives each test a kit system of its own. With manual output nothing is processed until a test
// mixes, which makes the callback counts exact.
class NativeEffectUnits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gSeen = {};
        ASSERT_EQ(kit::System_Create(&m_System), kit::OK);
        m_System->setOutput(kit::OUTPUTTYPE_MANUAL);
        // Blocks of 64 frames; the side-chain test sizes its buffer and spaces its ticks by this
        // number.
        m_System->setDSPBufferSize(64, 4);
        ASSERT_EQ(m_System->init(32, kit::INIT_NORMAL, nullptr), kit::OK);
    }
    void TearDown() override { m_System->release(); }
    // Returns null when the effect's create callback fails. The handle is given up right after
    // creation, so the unit has to live on without it. The caller releases the unit.
    kit::DSP* Make(const NativeEffectDefinition& definition, float* sideChain = nullptr, void** spatial = nullptr)
    {
        NativeEffectHandle handle;
        NativeEffectHandle::Create(handle, definition);
        kit::DSP* unit = CreateNativeEffectInstance(handle, m_System, nullptr, sideChain, nullptr, spatial);
        NativeEffectHandle::Reset(handle);
        return unit;
    }
    kit::System* m_System = nullptr;
};

// Each callback is reached through the matching kit call and counted. The bare effect has no
// callbacks at all, and its reset and release still succeed.
TEST_F(NativeEffectUnits, CallbacksAreBridgedAndAMissingOneCountsAsSuccess)
{
    NativeEffectParameter gain{};
    std::strcpy(gain.name, "Gain");
    std::strcpy(gain.unit, "dB");
    gain.description = "How loud";
    gain.min = -80.0f;
    gain.max = 10.0f;
    gain.defaultValue = -3.0f;
    NativeEffectDefinition full = Definition("Full");
    full.create = &Create;
    full.release = &Release;
    full.reset = &Reset;
    full.process = &Process;
    full.setFloatParameter = &SetFloat;
    full.numParameters = 1;
    full.parameters = &gain;
    kit::DSP* unit = Make(full);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(gSeen.creates, 1);
    float value = 0.0f;
    unit->getParameter(0, &value, nullptr, 0);
    // The default from the parameter's description is in place before anything has been set.
    EXPECT_EQ(value, -3.0f);
    EXPECT_EQ(unit->setParameter(0, 2.5f), kit::OK);
    EXPECT_EQ(gSeen.lastParameter, 2.5f);
    EXPECT_EQ(unit->reset(), kit::OK);
    EXPECT_EQ(gSeen.resets, 1);

    kit::DSP* bare = Make(Definition("Bare"));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->reset(), kit::OK);
    // An effect that declares no parameters refuses even index 0.
    EXPECT_EQ(bare->setParameter(0, 1.0f), kit::ERR_INVALID_PARAM);

    kit::ChannelGroup* master = nullptr;
    m_System->getMasterChannelGroup(&master);
    master->addDSP(unit, nullptr);
    // Two blocks are mixed below, so Process runs twice and must see this tick in its state.
    GetAudioEffectHostState().dspTick.store(777);
    ASSERT_EQ(audiokit::testing::MixBlocks(m_System, 2), kit::OK);
    EXPECT_EQ(gSeen.processes, 2);
    EXPECT_EQ(gSeen.tickAtProcess, 777u);

    EXPECT_EQ(unit->release(), kit::OK);
    EXPECT_EQ(gSeen.releases, 1);
    EXPECT_EQ(bare->release(), kit::OK);
}

TEST_F(NativeEffectUnits, FailingCallbacksAnswerUnsupportedAndAFailedCreateLeavesNothing)
{
    NativeEffectDefinition failing = Definition("Failing");
    failing.reset = &Fail;
    kit::DSP* unit = Make(failing);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->reset(), kit::ERR_UNSUPPORTED);
    // A unit whose state went missing answers invalid handle.
    void* state = nullptr;
    unit->getUserData(&state);
    unit->setUserData(nullptr);
    EXPECT_EQ(unit->reset(), kit::ERR_INVALID_HANDLE);
    // The state is put back so that the release can find it and clean up.
    unit->setUserData(state);
    EXPECT_EQ(unit->release(), kit::OK);

    orvan::test::AllocationCounter counter;
    NativeEffectDefinition refusing = Definition("Refusing");
    refusing.create = &Fail;
    EXPECT_EQ(Make(refusing), nullptr);
    // After the refused creation no audio memory may remain in use.
    EXPECT_EQ(counter.LiveBlocks(kMemAudio), 0);
}

TEST_F(NativeEffectUnits, SpatialisersGetIdentityBlocksOfTheirOwn)
{
    NativeEffectDefinition spatializer = Definition("Spatial");
    spatializer.flags = kNativeEffectSpatializer;
    void* spatial = nullptr;
    kit::DSP* unit = Make(spatializer, nullptr, &spatial);
    ASSERT_NE(spatial, nullptr);
    const float* m = static_cast<const float*>(spatial);
    // Indices 0, 5, 10 and 15 are the diagonal of one 4x4 matrix, and 16, 21, 26 and 31 that of a
    // second. The last eight floats must be zero.
    for (int i = 0; i < 40; ++i)
    {
        const bool one = i == 0 || i == 5 || i == 10 || i == 15 || i == 16 || i == 21 || i == 26 || i == 31;
        EXPECT_EQ(m[i], one ? 1.0f : 0.0f) << i;
    }
    unit->release();
}

// A side-chain target sees its buffer cleared before processing after skipped blocks, and after
// processing otherwise.
float gSideChainSeen = -1.0f;
// Notes the first side-chain sample as it stands during processing, which tells whether the buffer
// was cleared before or after this call.
int ReadSideChain(NativeEffectState* s, float*, float* out, unsigned int length, int, int outChannels)
{
    gSideChainSeen = s->sideChainBuffer[0];
    std::memset(out, 0, sizeof(float) * length * static_cast<size_t>(outChannels));
    return 0;
}

TEST_F(NativeEffectUnits, SideChainBuffersAreClearedByTheTicksThatPassed)
{
    NativeEffectDefinition target = Definition("Target");
    target.flags = kNativeEffectSideChainTarget;
    target.process = &ReadSideChain;
    std::vector<float> sideChain(64 * 2, 0.0f);
    kit::DSP* unit = Make(target, sideChain.data());
    ASSERT_NE(unit, nullptr);
    kit::ChannelGroup* master = nullptr;
    m_System->getMasterChannelGroup(&master);
    master->addDSP(unit, nullptr);
    AudioEffectHostState& host = GetAudioEffectHostState();

    // Ticks 1000, 1064 and 1128 lie one 64-frame block apart, so the second and third steps count
    // as consecutive. The first is a jump from the unit's earlier tick.
    const struct
    {
        uint64_t tick;
        float seen;
        float after;
    } steps[] = {
        {1000, 0.0f, 0.0f},    // far past the previous tick: stale, cleared first
        {1064, 0.5f, 0.0f},    // one block later: read, then cleared
        {1128, 0.5f, 0.0f},
    };
    for (const auto& step : steps)
    {
        // Refilled before each mix, as if another effect had written to it, so a zero seen later
        // can only come from clearing.
        std::fill(sideChain.begin(), sideChain.end(), 0.5f);
        host.dspTick.store(step.tick);
        ASSERT_EQ(audiokit::testing::MixBlocks(m_System, 1), kit::OK);
        EXPECT_EQ(gSideChainSeen, step.seen) << step.tick;
        EXPECT_EQ(sideChain[0], step.after) << step.tick;
    }
    unit->release();
}
}
