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
using orvan::test::soundlayer::AudioSceneTest;

// Script components with filters: a pass-through unit each, made when the test adds the component.
struct ChainFilters
{
    struct Entry
    {
        AudioCustomFilter filter;
        kit::DSP* unit = nullptr;
    };
    static inline std::map<MonoBehaviour*, Entry> entries;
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
    static void Release(MonoBehaviour& behaviour)
    {
        Entry& entry = entries.at(&behaviour);
        entry.unit->release();
        entry.unit = nullptr;
    }
    static constexpr ScriptFilterAccess access{&Unit, &Filter, &Release};
};

NativeEffectDefinition gEars{};
NativeEffectDefinition* gEarsList[] = {&gEars};
int EarsPlugin(NativeEffectDefinition*** out)
{
    *out = gEarsList;
    return 1;
}

class AudioSourceEffectTest : public AudioSceneTest
{
protected:
    void SetUp() override
    {
        AudioSceneTest::SetUp();
        SetScriptFilterAccess(&ChainFilters::access);
        m_Cue = CreateObject<AudioClip>(kMemResource);
        m_Cue->SetResource(m_First);
        m_Cue->SetChannels(1);
        m_Cue->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    void TearDown() override
    {
        AudioSceneTest::TearDown();
        DeleteObject(m_Cue);
    }
    void AfterObjectsDeleted() override
    {
        ChainFilters::entries.clear();
        SetScriptFilterAccess(nullptr);
        UnregisterNativeAudioPlugin(&EarsPlugin);
    }
    MonoBehaviour& FilterOn(GameObject& object)
    {
        MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
        object.AppendComponentNoAwake(*behaviour);
        kit::DSPDescription description{};
        kit::DSP* unit = nullptr;
        EXPECT_EQ(m_System->createDSP(&description, &unit), kit::OK);
        ChainFilters::entries[behaviour].unit = unit;
        return *behaviour;
    }
    AudioSource& SourceOn(GameObject& object)
    {
        AudioSource& source = Add<AudioSource>(object);
        source.SetPlayOnAwake(false);
        object.Activate();
        return source;
    }
    void UseSpatializer()
    {
        gEars = NativeEffectDefinition{};
        gEars.structSize = sizeof(NativeEffectDefinition);
        gEars.paramStructSize = sizeof(NativeEffectParameter);
        std::strcpy(gEars.name, "Ears");
        gEars.flags = kNativeEffectSpatializer;
        RegisterNativeAudioPlugin(&EarsPlugin);
        m_Manager->SetSpatializerPlugin("Ears");
    }
    // The test's own units (filters and spatializer) in a group's chain, from the head down to the group's mix.
    std::vector<kit::DSP*> Chain(kit::ChannelGroup* group)
    {
        std::vector<kit::DSP*> known;
        for (auto& [behaviour, entry] : ChainFilters::entries)
            known.push_back(entry.unit);
        std::vector<kit::DSP*> units;
        kit::DSP* unit = nullptr;
        group->getDSPHead(&unit);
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
        orvan::test::LogCapture log;
        source.SetSpatialize(true);
        EXPECT_EQ(source.GetSpatializerDSP(), nullptr);
        ASSERT_EQ(log.Count(), c.warnings) << c.setting;
        if (c.warnings != 0)
        {
            EXPECT_EQ(log.Entries()[0].message.rfind("Audio source failed to initialize audio spatializer. An audio spatializer "
                                                     "is specified",
                                                     0),
                      0u);
            EXPECT_EQ(log.Entries()[0].instanceID, source.GetInstanceID());
        }
    }
}
}
