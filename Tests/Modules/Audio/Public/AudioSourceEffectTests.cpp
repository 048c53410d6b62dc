// A source's effect chain: its object's script filters in the wet group, a filter played alone without a clip, and
// the spatializer plug-in's place, activity and spatial data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "Kits/AudioKit/Testing.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/AudioSourceSpatialData.h"
#include "Modules/Audio/Public/NativeEffect.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Modules/Audio/Public/AudioSceneFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
namespace kit = audiokit;
namespace kittest = audiokit::testing;
using orvan::test::soundlayer::AudioSceneTest;

// Script components with filters: a pass-through unit each, made when the test adds the component.
struct ChainFilters
{
    struct Entry
    {
        AudioCustomFilter filter;
        kit::DSP* unit = nullptr;
    };
    // Filter hands out addresses inside this map and the tests compare them with what a source
    // holds. A std::map keeps its nodes in place, so those addresses survive later insertions,
    // which a container that moves its elements would break.
    static inline std::map<MonoBehaviour*, Entry> entries;
    // Looks up only: the unnamed flag is ignored and no unit is created here. A behaviour without
    // an entry gives null, and so does one whose unit has gone through Release.
    static kit::DSP* Unit(MonoBehaviour& behaviour, bool)
    {
        auto found = entries.find(&behaviour);
        return found != entries.end() ? found->second.unit : nullptr;
    }
    static AudioCustomFilter* Filter(MonoBehaviour& behaviour)
    {
        auto found = entries.find(&behaviour);
        return found != entries.end() ? &found->second.filter : nullptr;
    }
    // The behaviour must have an entry, since at() throws otherwise. The entry itself stays, with
    // a null unit, so Filter still finds the filter after its unit is gone.
    static void Release(MonoBehaviour& behaviour)
    {
        Entry& entry = entries.at(&behaviour);
        entry.unit->release();
        entry.unit = nullptr;
    }
    static constexpr ScriptFilterAccess access{&Unit, &Filter, &Release};
};

NativeEffectDefinition gEars{};
// The list holds the address of gEars, not a copy, so UseSpatializer can fill the definition
// later, as long as it does so before registering the plug-in.
NativeEffectDefinition* gEarsList[] = {&gEars};
int EarsPlugin(NativeEffectDefinition*** out)
{
    *out = gEarsList;
    return 1;
}

// An ambisonic decoder of two parameters whose defaults differ from one instance to the next, so a later decoder
// shows whether it was handed the first one's values. It notes what each instance was created with and set to.
struct RingsDecoder
{
    struct Set
    {
        int instance;
        int index;
        float value;
        // Memberwise equality lets a test compare the whole list of calls in one expectation,
        // order included. Floats compare exactly, which works here because the values used are
        // multiples of 0.25.
        bool operator==(const Set&) const = default;
    };
    static inline NativeEffectDefinition definition{};
    static inline NativeEffectParameter parameters[2]{};
    static inline std::vector<void*> creatorData, effectData;
    static inline std::vector<Set> sets;
    // Each decoder's effect data points at its slot here, so the slots must not move while
    // decoders live; a fixed array ensures that. It also limits a test to eight decoders between
    // two Install calls.
    static inline int instanceIds[8]{};
    // Clearing creatorData restarts the instance numbers at 0, because Create derives them from
    // its size. Call this before registering the plug-in, so that the definition is complete when
    // it is read.
    static void Install()
    {
        creatorData.clear();
        effectData.clear();
        sets.clear();
        definition = NativeEffectDefinition{};
        definition.structSize = sizeof(NativeEffectDefinition);
        definition.paramStructSize = sizeof(NativeEffectParameter);
        std::strcpy(definition.name, "Rings");
        definition.flags = kNativeEffectAmbisonicDecoder;
        definition.numParameters = 2;
        std::strcpy(parameters[0].name, "Order");
        std::strcpy(parameters[1].name, "Width");
        parameters[0].max = parameters[1].max = 10.0f;
        definition.parameters = parameters;
        definition.create = &Create;
        definition.setFloatParameter = &SetFloat;
        definition.getFloatParameter = &GetFloat;
    }
    static int Instance(NativeEffectState* state) { return *static_cast<int*>(state->effectData); }
    static int Create(NativeEffectState* state)
    {
        // Both pointers are noted as they arrive, before effectData is overwritten below; the
        // other order would record the decoder's own pointer. The first call leaves one entry and
        // so becomes instance 0, the second instance 1.
        creatorData.push_back(state->creatorData);
        effectData.push_back(state->effectData);
        const int instance = static_cast<int>(creatorData.size()) - 1;
        instanceIds[instance] = instance;
        state->effectData = &instanceIds[instance];
        return 0;
    }
    static int SetFloat(NativeEffectState* state, int index, float value)
    {
        sets.push_back({Instance(state), index, value});
        return 0;
    }
    static int GetFloat(NativeEffectState* state, int index, float* value, char*)
    {
        // Instance 0 answers 1.0 and 1.25 for its two parameters, instance 1 answers 2.0 and 2.25.
        // The values depend on the instance alone: SetFloat records a call but does not change
        // what is read back here.
        if (value != nullptr)
            *value = static_cast<float>(Instance(state) + 1) + 0.25f * static_cast<float>(index);
        return 0;
    }
};
NativeEffectDefinition* gRingsList[] = {&RingsDecoder::definition};
int RingsPlugin(NativeEffectDefinition*** out)
{
    *out = gRingsList;
    return 1;
}

class AudioSourceEffectTest : public AudioSceneTest
{
protected:
    void SetUp() override
    {
        AudioSceneTest::SetUp();
        // The access table is in place before a test adds its first filter component. It is a
        // static constant, so the pointer stays valid until AfterObjectsDeleted takes it back.
        SetScriptFilterAccess(&ChainFilters::access);
        m_Cue = CreateObject<AudioClip>(kMemResource);
        m_Cue->SetResource(m_First);
        m_Cue->SetChannels(1);
        m_Cue->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    void TearDown() override
    {
        AudioSceneTest::TearDown();
        // The clip is deleted only after the base fixture has torn down the scene whose sources
        // play it.
        DeleteObject(m_Cue);
    }
    void AfterObjectsDeleted() override
    {
        // Sources point at filters inside these entries, so the map is emptied in this hook and
        // not while a test still has its objects. Both plug-ins are unregistered below whichever
        // of them the test used.
        ChainFilters::entries.clear();
        SetScriptFilterAccess(nullptr);
        UnregisterNativeAudioPlugin(&EarsPlugin);
        UnregisterNativeAudioPlugin(&RingsPlugin);
    }
    MonoBehaviour& FilterOn(GameObject& object)
    {
        MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
        object.AppendComponentNoAwake(*behaviour);
        kit::DSPDescription description{};
        kit::DSP* unit = nullptr;
        // EXPECT and not ASSERT, because a fatal assertion returns from the function without a
        // value and this one must return a reference. IsActive does the same.
        EXPECT_EQ(m_System->createDSP(&description, &unit), kit::OK);
        ChainFilters::entries[behaviour].unit = unit;
        return *behaviour;
    }
    AudioSource& SourceOn(GameObject& object)
    {
        AudioSource& source = Add<AudioSource>(object);
        // Play on awake is switched off before the object is activated, so activation starts no
        // playback and each test decides when the first sound begins.
        source.SetPlayOnAwake(false);
        object.Activate();
        return source;
    }
    void UseSpatializer()
    {
        // Fill, register, select: the definition must be complete before registration, and the
        // manager then picks the plug-in by the same name that was copied into it.
        gEars = NativeEffectDefinition{};
        gEars.structSize = sizeof(NativeEffectDefinition);
        gEars.paramStructSize = sizeof(NativeEffectParameter);
        std::strcpy(gEars.name, "Ears");
        gEars.flags = kNativeEffectSpatializer;
        RegisterNativeAudioPlugin(&EarsPlugin);
        m_Manager->SetSpatializerPlugin("Ears");
    }
    void UseAmbisonicDecoder()
    {
        RingsDecoder::Install();
        RegisterNativeAudioPlugin(&RingsPlugin);
        m_Manager->SetAmbisonicDecoderPlugin("Rings");
    }
    static bool IsActive(kit::DSP* unit)
    {
        bool active = false;
        EXPECT_EQ(unit->getActive(&active), kit::OK);
        return active;
    }
    // The test's own units (filters and spatializer) in a group's chain, from the head down to the group's mix.
    std::vector<kit::DSP*> Chain(kit::ChannelGroup* group)
    {
        // Collects the units the walk may pass. They are read afresh on each call, so filters
        // added since the last one count too.
        std::vector<kit::DSP*> known;
        for (auto& [behaviour, entry] : ChainFilters::entries)
            known.push_back(entry.unit);
        std::vector<kit::DSP*> units;
        kit::DSP* unit = nullptr;
        group->getDSPHead(&unit);
        // Follows input 0 from the head and stops at the first unit the test does not know, so
        // foreign units end the list and are not skipped. The result runs from the head inwards,
        // against the flow of sound. The guard bounds the walk at eight units.
        for (int guard = 0; unit != nullptr && guard < 8; ++guard)
        {
            kit::DSP* next = nullptr;
            if (unit->getInput(0, &next, nullptr) != kit::OK || next == nullptr)
                break;
            const bool ours = std::find(known.begin(), known.end(), next) != known.end() || next == spatializer;
            if (!ours)
                break;
            units.push_back(next);
            unit = next;
        }
        return units;
    }
    // Set by the test before it calls Chain. While this is null a spatializer counts as foreign,
    // and the walk would end there and hide any filters behind it.
    kit::DSP* spatializer = nullptr;
    static kit::DSP* UnitOf(MonoBehaviour& behaviour) { return ChainFilters::entries.at(&behaviour).unit; }

    AudioClip* m_Cue = nullptr;
};

TEST_F(AudioSourceEffectTest, WithoutAClipTheFirstFilterPlaysAloneAndTheOthersJoinTheWetGroupInComponentOrder)
{
    GameObject& object = MakeObject();
    MonoBehaviour& alone = FilterOn(object);
    MonoBehaviour& second = FilterOn(object);
    MonoBehaviour& third = FilterOn(object);
    AudioSource& source = SourceOn(object);
    source.Play(0.0);
    EXPECT_EQ(source.GetPlayingFilter(), &ChainFilters::entries[&alone].filter);
    EXPECT_EQ(ChainFilters::entries[&alone].filter.playingSource, &source);
    ASSERT_NE(source.GetMainChannel().Get(), nullptr);
    // Each unit goes in front of those added before it.
    EXPECT_EQ(Chain(source.GetWetGroup()), (std::vector<kit::DSP*>{UnitOf(third), UnitOf(second)}));
    // Ownership is wider than membership of the wet group: the filter played alone is owned by the
    // source as well, although Chain does not list it.
    EXPECT_EQ(ChainFilters::entries[&second].filter.ownerSource, &source);
    EXPECT_EQ(ChainFilters::entries[&alone].filter.ownerSource, &source);

    // Stop forgets the filter played alone; with nothing left playing the source's filters leave its chain.
    source.Stop(true);
    EXPECT_EQ(source.GetPlayingFilter(), nullptr);
    EXPECT_EQ(ChainFilters::entries[&alone].filter.playingSource, nullptr);
    EXPECT_TRUE(Chain(source.GetWetGroup()).empty());
    EXPECT_EQ(ChainFilters::entries[&second].filter.ownerSource, nullptr);
}

TEST_F(AudioSourceEffectTest, TheSpatializerGoesAfterTheFiltersOnlyWhenPostEffectsCarryTheSound)
{
    UseSpatializer();
    // The wet group takes the spatializer only with post effects on and effects not bypassed. The
    // third case shows that bypassing sends it back to the dry group even though post effects are
    // asked for.
    const struct
    {
        bool postEffects;
        bool bypassEffects;
        bool inWetGroup;
    } cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
    for (const auto& c : cases)
    {
        GameObject& object = MakeObject();
        MonoBehaviour& filter = FilterOn(object);
        // SourceOn is not used here because it activates the object at once, and these settings
        // are to be in place before activation.
        AudioSource& source = Add<AudioSource>(object);
        source.SetPlayOnAwake(false);
        source.SetSpatializePostEffects(c.postEffects);
        source.SetBypassEffects(c.bypassEffects);
        source.SetSpatialize(true);
        object.Activate();
        source.PlayOneShot(*m_Cue, 1.0f);
        spatializer = source.GetSpatializerDSP();
        ASSERT_NE(spatializer, nullptr);
        ASSERT_NE(source.GetSpatializerData(), nullptr);
        const std::vector<kit::DSP*> wet = Chain(source.GetWetGroup());
        const std::vector<kit::DSP*> dry = Chain(source.GetDryGroup());
        if (c.inWetGroup)
        {
            // The spatializer stands nearer the head, so the filter's output feeds it: first in
            // this list means last to process.
            EXPECT_EQ(wet, (std::vector<kit::DSP*>{spatializer, UnitOf(filter)})) << c.postEffects << c.bypassEffects;
            EXPECT_TRUE(dry.empty());
        }
        else
        {
            EXPECT_EQ(wet, (std::vector<kit::DSP*>{UnitOf(filter)})) << c.postEffects << c.bypassEffects;
            EXPECT_EQ(dry, (std::vector<kit::DSP*>{spatializer}));
        }
        // The plug-in pans: the channel gets no pan of its own, and the block carries the source's values.
        const SourceSpatialData& block = SpatialDataOf(source.GetSpatializerData());
        EXPECT_EQ(block.minDistance, source.GetMinDistance());
        EXPECT_EQ(block.maxDistance, source.GetMaxDistance());
        // Clearing the flag drops the unit.
        source.SetSpatialize(false);
        EXPECT_EQ(source.GetSpatializerDSP(), nullptr);
        EXPECT_EQ(source.GetSpatializerData(), nullptr);
    }
}

TEST_F(AudioSourceEffectTest, AMissingSpatializerIsWarnedAboutAndAnUnsetOneIsSilent)
{
    const struct
    {
        const char* setting;
        size_t warnings;
    } cases[] = {{"", 0}, {"Nobody", 1}};
    for (const auto& c : cases)
    {
        m_Manager->SetSpatializerPlugin(c.setting);
        GameObject& object = MakeObject();
        AudioSource& source = SourceOn(object);
        // Opened after the source is made, so the count covers only what SetSpatialize and the
        // getter log. Each case has its own capture and starts from zero.
        orvan::test::LogCapture log;
        source.SetSpatialize(true);
        EXPECT_EQ(source.GetSpatializerDSP(), nullptr);
        ASSERT_EQ(log.Count(), c.warnings) << c.setting;
        if (c.warnings != 0)
        {
            // rfind with position 0 can match only at the start, so a result of 0 means the
            // message begins with this text; whatever follows it is left open.
            EXPECT_EQ(log.Entries()[0].message.rfind("Audio source failed to initialize audio spatializer. An audio spatializer "
                                                     "is specified",
                                                     0),
                      0u);
            EXPECT_EQ(log.Entries()[0].instanceID, source.GetInstanceID());
        }
    }
}

TEST_F(AudioSourceEffectTest, TheSpatializerRestsWhileEveryVoiceIsVirtualOnlyWhenEffectsMayBeVirtualised)
{
    UseSpatializer();
    const struct
    {
        bool virtualizeEffects;
        bool activeWhileVirtual;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases)
    {
        m_Manager->SetVirtualizeEffects(c.virtualizeEffects);
        GameObject& object = MakeObject();
        AudioSource& source = Add<AudioSource>(object);
        source.SetPlayOnAwake(false);
        source.SetSpatialize(true);
        object.Activate();
        source.PlayOneShot(*m_Cue, 1.0f);
        kit::DSP* unit = source.GetSpatializerDSP();
        ASSERT_NE(unit, nullptr);
        EXPECT_TRUE(IsActive(unit));
        // No real voices: the kit plays every voice virtually from the next block on.
        kittest::SetRealVoiceCount(m_System, 0);
        // The new voice count shows only once a block has been mixed, and the source reacts in its
        // own Update. Both steps are needed, in this order, before the unit's activity is read.
        ASSERT_EQ(kittest::MixBlocks(m_System, 1), kit::OK);
        source.Update();
        EXPECT_EQ(IsActive(unit), c.activeWhileVirtual) << c.virtualizeEffects;
        // A voice heard again wakes it.
        kittest::SetRealVoiceCount(m_System, 32);
        ASSERT_EQ(kittest::MixBlocks(m_System, 1), kit::OK);
        source.Update();
        EXPECT_TRUE(IsActive(unit)) << c.virtualizeEffects;
        source.Stop(true);
    }
}

TEST_F(AudioSourceEffectTest, AmbisonicDecodersAreMadeOnTheSourcesRecordAndLaterOnesTakeTheFirstOnesValues)
{
    m_Cue->SetAmbisonic(true);
    GameObject& object = MakeObject();
    AudioSource& source = SourceOn(object);
    {
        // Without a decoder setting the voice plays undecoded, with a warning each time.
        orvan::test::LogCapture log;
        source.PlayOneShot(*m_Cue, 1.0f);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].message.rfind("Audio source is playing an ambisonic audio clip, but an ambisonic decoder "
                                                 "could not be created successfully.",
                                                 0),
                  0u);
        EXPECT_EQ(log.Entries()[0].instanceID, source.GetInstanceID());
    }
    // Kept to compare addresses later: the record made by the play without a decoder must be the
    // same object that the later decoders receive.
    const AmbisonicData* record = source.GetAmbisonicData();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->volume, 1.0f);
    EXPECT_TRUE(record->parameters.empty());

    UseAmbisonicDecoder();
    source.PlayOneShot(*m_Cue, 1.0f);
    EXPECT_EQ(source.GetAmbisonicData(), record);
    // The decoder reads the record as creator data; its effect data is left to it.
    ASSERT_EQ(RingsDecoder::creatorData.size(), 1u);
    EXPECT_EQ(RingsDecoder::creatorData[0], record);
    EXPECT_EQ(RingsDecoder::effectData[0], nullptr);
    // The first decoder's own values are kept, and nothing is set on it.
    ASSERT_EQ(record->parameters.size(), 2u);
    EXPECT_EQ(record->parameters[0], 1.0f);
    EXPECT_EQ(record->parameters[1], 1.25f);
    EXPECT_TRUE(RingsDecoder::sets.empty());

    source.PlayOneShot(*m_Cue, 1.0f);
    ASSERT_EQ(RingsDecoder::creatorData.size(), 2u);
    EXPECT_EQ(RingsDecoder::creatorData[1], record);
    // Instance 1 would report 2.0 and 2.25 by itself. Being set to 1.0 and 1.25, in index order,
    // shows that the values came from the record the first decoder filled.
    EXPECT_EQ(RingsDecoder::sets, (std::vector<RingsDecoder::Set>{{1, 0, 1.0f}, {1, 1, 1.25f}}));
    EXPECT_EQ(record->parameters[0], 1.0f);
    EXPECT_EQ(record->parameters[1], 1.25f);
    source.Stop(true);
}

TEST_F(AudioSourceEffectTest, EveryRefreshCopiesTheMatricesAndChannelCountIntoBothPluginRecords)
{
    UseSpatializer();
    UseAmbisonicDecoder();
    m_Cue->SetAmbisonic(true);
    GameObject& object = MakeObject();
    AudioSource& source = Add<AudioSource>(object);
    source.SetPlayOnAwake(false);
    source.SetSpatialize(true);
    object.Activate();
    {
        // Ambisonic on a spatialized source warns; the records are still made.
        orvan::test::LogCapture log;
        source.PlayOneShot(*m_Cue, 1.0f);
    }
    const AmbisonicData* record = source.GetAmbisonicData();
    ASSERT_NE(record, nullptr);
    ASSERT_NE(source.GetSpatializerData(), nullptr);
    const SourceSpatialData& block = SpatialDataOf(source.GetSpatializerData());
    // A copy is needed because the refresh writes into the same record; comparing through the
    // pointer afterwards would compare the new matrix with itself.
    float before[16];
    std::memcpy(before, record->sourceMatrix, sizeof(before));

    TransformOf(object).SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    source.Update();
    const AudioSource::ParameterCache& cache = source.GetCache();
    // Proves that the move changed the source matrix. Without this the comparisons below could
    // pass on values left from the play.
    ASSERT_NE(std::memcmp(before, cache.sourceMatrix.GetPtr(), sizeof(before)), 0);
    EXPECT_EQ(std::memcmp(record->sourceMatrix, cache.sourceMatrix.GetPtr(), sizeof(before)), 0);
    EXPECT_EQ(std::memcmp(record->listenerMatrix, cache.listenerMatrix.GetPtr(), sizeof(before)), 0);
    EXPECT_EQ(std::memcmp(block.sourceMatrix, cache.sourceMatrix.GetPtr(), sizeof(before)), 0);
    EXPECT_EQ(std::memcmp(block.listenerMatrix, cache.listenerMatrix.GetPtr(), sizeof(before)), 0);
    EXPECT_EQ(record->outputChannelCount, cache.channelCount);
    EXPECT_EQ(record->outputChannelCount, 2);
    source.Stop(true);
}
}
