#include "Modules/Audio/Public/AudioListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Kits/AudioKit/Testing.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Modules/Audio/Public/AudioSceneFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Physics/TestRigidbody.h"

namespace
{
namespace kit = audiokit;
namespace kittest = audiokit::testing;
using orvan::test::soundlayer::AudioSceneTest;

// A kit unit that passes its input through, standing for a script filter's.
kit::DSP* MakeUnit(kit::System* system)
{
    kit::DSPDescription description{};
    std::snprintf(description.name, sizeof(description.name), "%s", "script filter");
    kit::DSP* unit = nullptr;
    EXPECT_EQ(system->createDSP(&description, &unit), kit::OK);
    return unit;
}

// Script components with filters, as the player's script filters would hand them out: a released unit is made
// again when one is asked for.
struct FakeFilters
{
    struct Entry
    {
        AudioCustomFilter filter;
        kit::DSP* unit = nullptr;
        bool released = false;
    };
    static inline std::map<MonoBehaviour*, Entry> entries;
    static inline kit::System* system = nullptr;

    static kit::DSP* Unit(MonoBehaviour& behaviour, bool create)
    {
        auto found = entries.find(&behaviour);
        if (found == entries.end())
            return nullptr;
        Entry& entry = found->second;
        if (entry.released && create)
        {
            entry.unit = MakeUnit(system);
            entry.released = false;
        }
        return entry.released ? nullptr : entry.unit;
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
        entry.released = true;
    }
    static constexpr ScriptFilterAccess access{&Unit, &Filter, &Release};
};

Vector3f AsVector(const kit::Vector& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// The scene fixture with the fake script filters in place.
class AudioListenerTest : public AudioSceneTest
{
protected:
    void SetUp() override
    {
        AudioSceneTest::SetUp();
        SetScriptFilterAccess(&FakeFilters::access);
        FakeFilters::system = m_System;
    }
    void AfterObjectsDeleted() override
    {
        FakeFilters::entries.clear();
        SetScriptFilterAccess(nullptr);
    }

    MonoBehaviour& FilterOn(GameObject& object)
    {
        MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
        object.AppendComponentNoAwake(*behaviour);
        FakeFilters::entries[behaviour].unit = MakeUnit(m_System);
        return *behaviour;
    }
    // The units below the group's head, first to last.
    std::vector<kit::DSP*> IgnoreVolumeUnits()
    {
        std::vector<kit::DSP*> units;
        kit::DSP* unit = nullptr;
        m_Manager->GetChannelGroup_FX_IgnoreVolume()->getDSPHead(&unit);
        for (int guard = 0; unit != nullptr && guard < 8; ++guard)
        {
            kit::DSP* next = nullptr;
            if (unit->getInput(0, &next, nullptr) != kit::OK)
                break;
            if (next != nullptr)
                units.push_back(next);
            unit = next;
        }
        return units;
    }

};

TEST_F(AudioListenerTest, EnablingMakesTheNewestListenerCurrentAndHandsItsEarsToTheKit)
{
    EXPECT_EQ(m_Manager->GetCurrentListener(), nullptr);
    GameObject& first = MakeObject();
    TransformOf(first).SetPosition(Vector3f(4.0f, 0.0f, 0.0f));
    AudioListener& older = ListenerOn(first);
    EXPECT_EQ(m_Manager->GetCurrentListener(), &older);

    GameObject& second = MakeObject();
    TransformOf(second).SetPosition(Vector3f(0.0f, 2.0f, -3.0f));
    const float s = std::sqrt(0.5f);
    TransformOf(second).SetRotation(Quaternionf(0.0f, s, 0.0f, s));    // 90 degrees about y
    AudioListener& newer = ListenerOn(second);
    EXPECT_EQ(m_Manager->GetCurrentListener(), &newer);
    // The first update came with the enabling: the last position is the current one, so it stood still.
    EXPECT_EQ(newer.GetVelocity(), Vector3f(0.0f, 0.0f, 0.0f));
    kittest::ListenerAttributes ears = kittest::GetListener(m_System);
    EXPECT_EQ(AsVector(ears.position), Vector3f(0.0f, 2.0f, -3.0f));
    EXPECT_EQ(AsVector(ears.velocity), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(ears.forward.x, 1.0f, 1e-6f);
    EXPECT_NEAR(ears.forward.z, 0.0f, 1e-6f);
    EXPECT_NEAR(ears.up.y, 1.0f, 1e-6f);
    EXPECT_NEAR(std::sqrt(ears.forward.x * ears.forward.x + ears.forward.y * ears.forward.y + ears.forward.z * ears.forward.z), 1.0f, 1e-6f);
    // The shared spatial data carries the current listener's world-to-local matrix.
    const float* shared = static_cast<const float*>(m_Manager->GetSharedSpatialData());
    const Matrix4x4f& matrix = newer.GetWorldToLocalMatrix();
    EXPECT_TRUE(std::equal(shared, shared + 16, matrix.GetPtr()));
    EXPECT_NE(matrix.GetPtr()[12], 0.0f);

    // Every listener writes the kit's one listener in its own update; the older one updates last here.
    newer.UpdateListener();
    older.UpdateListener();
    EXPECT_EQ(AsVector(kittest::GetListener(m_System).position), Vector3f(4.0f, 0.0f, 0.0f));

    second.Deactivate(kNormalDeactivate);
    EXPECT_EQ(m_Manager->GetCurrentListener(), &older);
    first.Deactivate(kNormalDeactivate);
    EXPECT_EQ(m_Manager->GetCurrentListener(), nullptr);
}

TEST_F(AudioListenerTest, VelocityIsTheMoveTimesTheInverseDeltaOfTheStepThatUpdatesIt)
{
    // Without a time manager the inverse delta counts as 1: the velocity is the displacement.
    {
        GameObject& object = MakeObject();
        AudioListener& listener = ListenerOn(object);
        TransformOf(object).SetPosition(Vector3f(0.0f, 3.0f, 0.0f));
        m_Manager->Update();
        EXPECT_EQ(listener.GetVelocity(), Vector3f(0.0f, 3.0f, 0.0f));
        EXPECT_EQ(AsVector(kittest::GetListener(m_System).velocity), Vector3f(0.0f, 3.0f, 0.0f));
        object.Deactivate(kNormalDeactivate);
    }
    UseTimeManager();
    AdvanceTime(0.5);
    ASSERT_FLOAT_EQ(m_Time->GetDeltaTime(), 0.5f);
    GameObject& plain = MakeObject();
    AudioListener& perFrame = ListenerOn(plain);
    GameObject& body = MakeObject();
    Add<Rigidbody>(body);
    GameObject& child = MakeObject(&body);
    AudioListener& fixedStep = ListenerOn(child);
    body.Activate();

    TransformOf(plain).SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    TransformOf(body).SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    m_Manager->FixedUpdate();
    m_Manager->Update();
    EXPECT_EQ(perFrame.GetVelocityUpdateMode(), AudioBehaviour::kVelocityPerFrame);
    EXPECT_EQ(fixedStep.GetVelocityUpdateMode(), AudioBehaviour::kVelocityFixedStep);
    EXPECT_EQ(perFrame.GetVelocity(), Vector3f(2.0f, 0.0f, 0.0f));
    // The body's child took its step in the fixed update, at the frame's inverse delta, and not again after.
    EXPECT_EQ(fixedStep.GetVelocity(), Vector3f(2.0f, 0.0f, 0.0f));
    TransformOf(body).SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
    m_Manager->Update();
    EXPECT_EQ(fixedStep.GetLastPosition(), Vector3f(1.0f, 0.0f, 0.0f));
    // The mode, once decided, stays: a body added later changes nothing.
    Add<Rigidbody>(plain);
    m_Manager->FixedUpdate();
    m_Manager->Update();
    EXPECT_EQ(perFrame.GetVelocityUpdateMode(), AudioBehaviour::kVelocityPerFrame);
    EXPECT_EQ(perFrame.GetVelocity(), Vector3f(0.0f, 0.0f, 0.0f));
}

// On an object with both, a disabled source lets go of the filter it plays through, and the listener keeps its own.
TEST_F(AudioListenerTest, ASourceLetsGoOfOnlyTheFiltersItPlaysThrough)
{
    GameObject& object = MakeObject();
    MonoBehaviour& heard = FilterOn(object);
    MonoBehaviour& played = FilterOn(object);
    AudioListener& listener = ListenerOn(object);
    AudioSource& source = Add<AudioSource>(object);
    FakeFilters::entries[&played].filter.ownerSource = &source;
    FakeFilters::entries[&heard].filter.listener = &listener;

    source.SetEnabled(false);
    EXPECT_TRUE(FakeFilters::entries[&played].released);
    EXPECT_EQ(FakeFilters::entries[&played].filter.ownerSource, nullptr);
    EXPECT_FALSE(FakeFilters::entries[&heard].released);
    const std::vector<kit::DSP*> units = IgnoreVolumeUnits();
    EXPECT_EQ(std::count(units.begin(), units.end(), FakeFilters::entries[&heard].unit), 1);
}

TEST_F(AudioListenerTest, ScriptFiltersGoInFrontOfTheListenerGroupInComponentOrder)
{
    GameObject& object = MakeObject();
    MonoBehaviour& first = FilterOn(object);
    MonoBehaviour& second = FilterOn(object);
    MonoBehaviour& taken = FilterOn(object);
    AudioSource* source = CreateObject<AudioSource>();
    FakeFilters::entries[&taken].filter.ownerSource = source;

    orvan::test::LogCapture log;
    AudioListener& listener = ListenerOn(object);
    EXPECT_EQ(FakeFilters::entries[&first].filter.listener, &listener);
    EXPECT_EQ(FakeFilters::entries[&second].filter.listener, &listener);
    EXPECT_EQ(FakeFilters::entries[&taken].filter.listener, nullptr);
    // The later unit is in front of the earlier one; the source's stays where the source has it.
    std::vector<kit::DSP*> units = IgnoreVolumeUnits();
    ASSERT_GE(units.size(), 2u);
    EXPECT_EQ(units[0], FakeFilters::entries[&second].unit);
    EXPECT_EQ(units[1], FakeFilters::entries[&first].unit);
    EXPECT_EQ(std::count(units.begin(), units.end(), FakeFilters::entries[&taken].unit), 0);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].message.rfind("GameObject has both an AudioSource and an AudioListener attached.", 0), 0u);
    EXPECT_NE(log.Entries()[0].message.find("so it remains connected to that."), std::string::npos);
    EXPECT_EQ(log.Entries()[0].instanceID, listener.GetInstanceID());

    // A unit that the kit no longer knows is reported under the listener's own call texts, and the others still go.
    FakeFilters::entries[&first].unit->release();
    log.Clear();
    listener.ApplyFilters();
    std::vector<std::string> messages = log.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[0].find("Modules/Audio/Public/AudioListener("), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("Error executing dsp->remove()"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("Error executing GetAudioManager().GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0)"),
              std::string::npos)
        << messages[1];
    EXPECT_EQ(IgnoreVolumeUnits().front(), FakeFilters::entries[&second].unit);

    // A restart lets go of every unit before the kit closes, and filters the listener again once it is open: the
    // filters' new units go in front in the same order, and the shared filter is warned about once more.
    kittest::EnableTrace(m_System, true);
    log.Clear();
    m_Manager->RestartSoundSystem();
    const std::vector<std::string> trace = kittest::Trace(m_System);
    const auto at = [&](const char* call) {
        return std::find_if(trace.begin(), trace.end(), [&](const std::string& c) { return c.rfind(call, 0) == 0; }) - trace.begin();
    };
    EXPECT_LT(at("DSP::release"), at("System::close"));
    EXPECT_FALSE(FakeFilters::entries[&second].released);
    units = IgnoreVolumeUnits();
    ASSERT_GE(units.size(), 2u);
    EXPECT_EQ(units[0], FakeFilters::entries[&second].unit);
    EXPECT_EQ(units[1], FakeFilters::entries[&first].unit);
    EXPECT_EQ(log.Count(), 1u);
    DeleteObject(source);
}

TEST_F(AudioListenerTest, AFrameUpdatesListenersBeforeSourcesAndThenTheKit)
{
    GameObject& ears = MakeObject();
    ListenerOn(ears);
    GameObject& speaker = MakeObject();
    AudioClip* clip = CreateObject<AudioClip>(kMemResource);
    clip->SetResource(m_First);
    clip->SetChannels(1);
    clip->AwakeAfterLoad(kDefaultAwakeFromLoad);
    AudioSource& source = Add<AudioSource>(speaker);
    source.SetPlayOnAwake(false);
    source.SetAudioClip(clip);
    speaker.Activate();
    source.Play(0.0);
    m_Manager->Update();
    ASSERT_FALSE(source.GetMainChannel().IsNull());

    kittest::EnableTrace(m_System, true);
    m_Manager->Update();
    std::vector<std::string> calls;
    for (const std::string& call : kittest::Trace(m_System))
        for (const char* wanted : {"System::set3DListenerAttributes", "Channel::set3DAttributes", "System::update"})
            if (call.rfind(wanted, 0) == 0 && (calls.empty() || calls.back() != wanted))
                calls.push_back(wanted);
    EXPECT_EQ(calls, (std::vector<std::string>{"System::set3DListenerAttributes", "Channel::set3DAttributes", "System::update"}));
    source.Stop(true);
    speaker.Deactivate(kNormalDeactivate);
    DeleteObject(clip);
}

TEST_F(AudioListenerTest, ExtensionPropertiesReadZeroOutOfRangeAndClearByExtension)
{
    GameObject& object = MakeObject();
    AudioListener& listener = ListenerOn(object);
    EXPECT_EQ(listener.GetNumExtensionProperties(), 0);
    listener.ClearExtensionProperties(1);
    listener.GetExtensionProperties().push_back({1, 10, 0.5f});
    listener.GetExtensionProperties().push_back({2, 20, 0.25f});
    listener.GetExtensionProperties().push_back({1, 30, 0.75f});
    EXPECT_EQ(listener.ReadExtensionName(3), 0);
    EXPECT_EQ(listener.ReadExtensionPropertyValue(-1), 0.0f);
    listener.ClearExtensionProperties(1);
    ASSERT_EQ(listener.GetNumExtensionProperties(), 1);
    EXPECT_EQ(listener.ReadExtensionPropertyName(0), 20);
    listener.Reset();
    EXPECT_EQ(listener.GetNumExtensionProperties(), 0);
}
}
