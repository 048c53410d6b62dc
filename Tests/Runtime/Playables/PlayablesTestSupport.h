// What the playable tests share: the scripting runtime started once with the engine's images and a test image of
// playable behaviours, a journal the behaviours write to, an output that records what the director asks of it,
// and a fixture that gives each test a fresh director.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/PendingEngineTypes.h"
#include "Managed/Engine/CoreModule/Playables.h"
#include "Runtime/Playables/DirectorManager.h"
#include "Runtime/Playables/Playable.h"
#include "Runtime/Playables/PlayableGraph.h"
#include "Runtime/Playables/PlayableOutput.h"
#include "Tests/Support/LogCapture.h"

namespace PlayablesTestScripts {

using Managed::OrvanEngine::Playables::FrameData;
using Managed::OrvanEngine::Playables::Playable;
using Managed::OrvanEngine::Playables::PlayableBehaviour;

// Every callback a behaviour received, as "Name" or "Name:detail".
extern std::vector<std::string> gJournal;
// The frame data of every PrepareFrame.
extern std::vector<FrameData> gFrames;
// Run by the recording behaviour's OnGraphStart and PrepareFrame when set.
extern void (*gOnGraphStart)();
extern void (*gOnPrepareFrame)();

// Overrides all ten callbacks.
class RecordingBehaviour : public PlayableBehaviour {
    ZORBEL_CLASS(RecordingBehaviour, PlayableBehaviour)
    void PrepareData(Playable, FrameData);
    void PrepareFrame(Playable, FrameData info);
    void ProcessFrame(Playable, FrameData, zorbel::Ref<Managed::System::Object>);
    void OnPlayableDestroy(Playable);
    void OnPlayableCreate(Playable);
    void OnBehaviourDelay(Playable, FrameData);
    void OnBehaviourPlay(Playable, FrameData);
    void OnBehaviourPause(Playable, FrameData);
    void OnGraphStart(Playable);
    void OnGraphStop(Playable);
};

// Inherits every callback from its base.
class DerivedBehaviour final : public RecordingBehaviour {
    ZORBEL_CLASS(DerivedBehaviour, RecordingBehaviour)
};

class StartOnlyBehaviour final : public PlayableBehaviour {
    ZORBEL_CLASS(StartOnlyBehaviour, PlayableBehaviour)
    void OnGraphStart(Playable);
};

struct Offsets {
    ZORBEL_STRUCT(Offsets)
    int32_t pad;
    float b;
};

// No callbacks; fields an animated value can be written to.
class FieldsBehaviour final : public PlayableBehaviour {
    ZORBEL_CLASS(FieldsBehaviour, PlayableBehaviour)
    float f;
    double d;
    bool flag;
    int32_t count;
    Offsets a;
};

const zorbel::Class& GenericBehaviourDefinition();

// Hears the notifications of an output.
class NotificationReceiver final : public Managed::System::Object {
    ZORBEL_CLASS(NotificationReceiver, Managed::System::Object)
    void OnNotify(Playable origin, zorbel::Ref<Managed::System::Object> first, zorbel::Ref<Managed::System::Object> second);
};

template<class T>
class GenericBehaviour : public RecordingBehaviour {
    ZORBEL_GENERIC_CLASS(GenericBehaviour, RecordingBehaviour, GenericBehaviourDefinition)
    T value;
};

template<class T>
void GenericBehaviour<T>::ZorbelDescribe(zorbel::ClassBuilderBase& builder)
{
    ZORBEL_MEMBERS(GenericBehaviour<T>)
    ZORBEL_FIELD(value, zorbel::kPublic)
    b.Finish();
}

}  // namespace PlayablesTestScripts

namespace PlayablesTests {

ScriptingClassPtr ClassOf(const zorbel::Class& klass);

// Accepts node kind 0; the phase requests are the test's to fill.
class TestOutput final : public PlayableOutput {
public:
    TestOutput(PlayableGraph* graph, int32_t acceptedKind) : PlayableOutput(0, graph), m_AcceptedKind(acceptedKind) {}
    int32_t GetAcceptedPlayableKind() const override { return m_AcceptedKind; }
    void CollectPhaseCallbacks(dynamic_array<PlayableOutputPhaseRequest>& list) override
    {
        for (const PlayableOutputPhaseRequest& r : requests)
            list.push_back(r);
    }
    void OnTopologyChanged() override { ++topologyChanges; }

    std::vector<PlayableOutputPhaseRequest> requests;
    int topologyChanges = 0;

private:
    int32_t m_AcceptedKind;
};

TestOutput* AddTestOutput(PlayableGraph& graph, Playable* source = nullptr, int32_t acceptedKind = 0);

class PlayablesTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A node of kind 0 in the graph, with a new object of the behaviour class when one is given.
    ::Playable* Node(PlayableGraph& graph, const zorbel::Class* behaviour = nullptr);

    orvan::test::LogCapture log;
};

}  // namespace PlayablesTests
