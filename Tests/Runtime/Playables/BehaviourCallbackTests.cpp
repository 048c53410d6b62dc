// The per-class callback cache, the frame-data flags and the animated field paths of playable behaviours.
#include <cstring>

#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Playables/BehaviourCallbacks.h"
#include "Runtime/Playables/PlayableEvaluation.h"
#include "Tests/Runtime/Playables/PlayablesTestSupport.h"

namespace PlayablesTests {
namespace {

using namespace PlayablesTestScripts;
using CallbackTest = PlayablesTest;

TEST_F(CallbackTest, CallbacksAreResolvedOncePerClassThroughTheBases)
{
    BehaviourCallbackCache& cache = GetDirectorManager().callbackCache;
    const int16_t recording = cache.Resolve(ClassOf(RecordingBehaviour::StaticClass()));
    // The low two bits hold the cache generation and the bits above them the record number: record
    // 1 in generation 0 is 4, and the second record below is 8.
    EXPECT_EQ(recording, (1 << 2) | 0);
    // All ten names, in order.
    const BehaviourCallbacks record = cache.Get(recording, cache.FullGeneration());   // a copy: the records grow below
    // The method slots and the name table share one order, so a single index has to fit both.
    for (int32_t i = 0; i < kBehaviourCallbackCount; ++i)
    {
        ASSERT_NE(record.methods[i], nullptr) << i;
        EXPECT_STREQ(zorbel::MethodName(record.methods[i]), kBehaviourCallbackNames[i]);
    }
    EXPECT_EQ(cache.Resolve(ClassOf(RecordingBehaviour::StaticClass())), recording);   // cached
    // A subclass finds its base's methods; a generic class shares its base's record.
    const int16_t derived = cache.Resolve(ClassOf(DerivedBehaviour::StaticClass()));
    EXPECT_EQ(derived, (2 << 2) | 0);
    // The derived class has a record of its own, yet the slot holds the very method found on the
    // base.
    EXPECT_EQ(cache.Get(derived, cache.FullGeneration()).methods[kCallbackPrepareFrame], record.methods[kCallbackPrepareFrame]);
    EXPECT_EQ(cache.Resolve(ClassOf(GenericBehaviour<float>::StaticClass())), recording);
    // Only one of ten: the others are none.
    const int16_t startOnly = cache.Resolve(ClassOf(StartOnlyBehaviour::StaticClass()));
    // A reference will do here, as it is last read before the next Resolve.
    const BehaviourCallbacks& partial = cache.Get(startOnly, cache.FullGeneration());
    for (int32_t i = 0; i < kBehaviourCallbackCount; ++i)
        EXPECT_EQ(partial.methods[i] != nullptr, i == kCallbackOnGraphStart) << i;
    // None of the ten: -1, and no record.
    const size_t records = cache.RecordCount();
    // -1 cannot be mistaken for a packed index, as those are positive, and no record is spent on a
    // class that has nothing to call.
    EXPECT_EQ(cache.Resolve(ClassOf(FieldsBehaviour::StaticClass())), -1);
    EXPECT_EQ(cache.RecordCount(), records);
}

TEST_F(CallbackTest, ABehavioursCloneIsAnotherObjectOfItsClassHoldingTheSameValues)
{
    zorbel::Ref<FieldsBehaviour> source = zorbel::New<FieldsBehaviour>();
    source->f = 1.5f;
    source->d = -2.25;
    source->flag = true;
    source->count = 7;
    // A nested struct has to be copied by value along with the plain fields.
    source->a = Offsets{3, 4.0f};
    zorbel::Ref<Managed::System::Object> copy = source->Clone();
    // Clone returns the base object type, so the class is checked before the cast below relies on
    // it.
    ASSERT_TRUE(zorbel::Is<FieldsBehaviour>(copy.Get()));
    auto* fields = static_cast<FieldsBehaviour*>(copy.Get());
    EXPECT_NE(fields, source.Get());
    EXPECT_EQ(fields->klass_, &FieldsBehaviour::StaticClass());
    EXPECT_EQ(fields->f, 1.5f);
    EXPECT_EQ(fields->d, -2.25);
    EXPECT_TRUE(fields->flag);
    EXPECT_EQ(fields->count, 7);
    EXPECT_EQ(fields->a.pad, 3);
    EXPECT_EQ(fields->a.b, 4.0f);
    // The copy is its own: changing it leaves the source as it was.
    fields->count = 8;
    EXPECT_EQ(source->count, 7);
}

TEST_F(CallbackTest, AnOutputMakerIsCalledWithTheGraphAndTheName)
{
    using Managed::OrvanEngine::Playables::PlayableBinding;
    using Managed::OrvanEngine::Playables::PlayableGraph;
    using Managed::OrvanEngine::Playables::PlayableOutput;
    // The handles serve as plain numbers and are never followed. Adding the name's length to the
    // graph's value shows that both arguments arrived: 40 plus the 5 bytes of "Audio" gives 45,
    // with version 3 passed through.
    auto make = PlayableBinding::CreateOutputMethod::FromLambda([](PlayableGraph graph, zorbel::Ref<Managed::System::String> name) {
        PlayableOutput output = PlayableOutput::get_Null();
        output.m_Handle.m_Handle.value = graph.m_Handle.value + static_cast<intptr_t>(name->ToUtf8().size());
        output.m_Handle.m_Version = graph.m_Version;
        return output;
    });
    PlayableGraph graph{};
    graph.m_Handle.value = 40;
    graph.m_Version = 3;
    const PlayableOutput output = make->Invoke(graph, Managed::System::String::FromUtf8("Audio"));
    EXPECT_EQ(output.m_Handle.m_Handle.value, 45);
    EXPECT_EQ(output.m_Handle.m_Version, 3u);
}

TEST_F(CallbackTest, AfterAClearOldNodesGetNothingAndNewNodesResolveAgain)
{
    PlayableGraph* graph = CreateGraph("clear");
    ::Playable* before = Node(*graph, &RecordingBehaviour::StaticClass());
    EXPECT_GT(before->GetStoredCallbacksIndex(), 0);
    // A node whose behaviour has callbacks has to stay on the main thread.
    EXPECT_FALSE(before->CanEvaluateInJob());
    // Four clears bring the two generation bits round again; the node must still be told apart.
    for (int i = 0; i < 4; ++i)
        ClearBehaviourCallbackCache();
    ::Playable* after = Node(*graph, &RecordingBehaviour::StaticClass());
    // Both nodes store the same packed index, since the two generation bits are back where they
    // began. Only the full generation can tell them apart, and the next two checks depend on it.
    EXPECT_EQ(after->GetStoredCallbacksIndex(), before->GetStoredCallbacksIndex());
    EXPECT_EQ(GetBehaviourCallbacks(*before).methods[kCallbackOnGraphStart], nullptr);
    EXPECT_NE(GetBehaviourCallbacks(*after).methods[kCallbackOnGraphStart], nullptr);
    DeliverHandleCallback(*before, kCallbackOnGraphStart);
    DeliverHandleCallback(*after, kCallbackOnGraphStart);
    // Both nodes were sent the callback, but the one from before the clears has no methods to
    // call, so a single entry is written.
    EXPECT_EQ(gJournal, std::vector<std::string>{"OnGraphStart"});
}

TEST_F(CallbackTest, FrameDataFlagsComeFromTheKindTheNodeAndThePlayState)
{
    PlayableGraph* graph = CreateGraph("flags");
    ::Playable* node = Node(*graph);
    struct Case
    {
        int32_t kind;
        uint32_t nodeFlags;
        int32_t playState;
        int32_t flags;
    };
    // One row for each influence. A manual evaluation adds kFrameEvaluate, and the paused state
    // adds no flag. Without kPlayableAdvancedNormally the time counts as set, which gives
    // kFrameTimeSet. The looped and held node flags each carry over to their frame flag.
    const Case cases[] = {
        {kEvaluateUpdate, kPlayableAdvancedNormally, kEffectivePlaying, kFramePlaying},
        {kEvaluateManual, kPlayableAdvancedNormally, kEffectivePaused, kFrameEvaluate},
        {kEvaluateUpdate, 0, kEffectiveDelayed, kFrameTimeSet | kFrameDelayed},
        {kEvaluateUpdate, kPlayableAdvancedNormally | kPlayableLooped, kEffectivePlaying, kFrameLooped | kFramePlaying},
        {kEvaluateUpdate, kPlayableAdvancedNormally | kPlayableHeld, kEffectivePlaying, kFrameHeld | kFramePlaying},
    };
    for (const Case& c : cases)
    {
        EvaluationInfo info{};
        info.frameId = 9;
        info.evaluationKind = c.kind;
        info.effectivePlayState = c.playState;
        info.weight = 0.5f;
        info.effectiveWeight = 0.25f;
        // The node is shared by all rows, so the flags of the row before are cleared first;
        // otherwise looped would still be set in the held row.
        node->SetFlag(kPlayableAdvancedNormally | kPlayableLooped | kPlayableHeld, false);
        node->SetFlag(c.nodeFlags, true);
        const CallbackFrameData data = MakeCallbackFrameData(info, *node, 0.125);
        EXPECT_EQ(data.flags, c.flags);
        EXPECT_EQ(data.frameId, 9u);
        EXPECT_EQ(data.deltaTime, 0.125);
        EXPECT_EQ(data.weight, 0.5f);
        EXPECT_EQ(data.effectiveWeight, 0.25f);
        // The info started out zeroed and names no output, so the data has to carry a null one.
        EXPECT_TRUE(data.output.IsNull());
    }
}

TEST_F(CallbackTest, DottedFieldPathsResolveAndAnimatedValuesAreWritten)
{
    ScriptingObjectRef object = NewScriptingObject(ClassOf(FieldsBehaviour::StaticClass()));
    auto* fields = reinterpret_cast<FieldsBehaviour*>(object);
    ManagedFieldBinding binding;
    InitFieldBinding(binding);
    // A value-type field's own offset counts the object header, which the value inside the object lacks.
    ASSERT_TRUE(ResolveManagedFieldPath("a.b", object, binding));
    // The offset of a inside the object plus that of b inside the struct. The pad field lies
    // before b, so leaving out the inner offset would give another result.
    EXPECT_EQ(binding.offset, static_cast<int32_t>(offsetof(FieldsBehaviour, a) + offsetof(Offsets, b)));
    EXPECT_EQ(binding.typeCode, kManagedFieldSingle);
    WriteAnimatedFieldValue(binding, object, 2.5f);
    EXPECT_EQ(fields->a.b, 2.5f);

    struct Case
    {
        const char* path;
        float value;
        bool resolves;
    };
    // The first four paths reach a float, a double and a bool. The others fail on an unsupported
    // type, an unknown field and an unknown member of a known struct.
    const Case cases[] = {{"f", 1.5f, true}, {"d", 0.75f, true}, {"flag", 0.0005f, true}, {"flag", -0.002f, true},
        {"count", 1.0f, false}, {"missing", 1.0f, false}, {"a.missing", 1.0f, false}};
    for (const Case& c : cases)
    {
        ManagedFieldBinding b;
        // Every row starts from a fresh binding, so nothing found for the path before can make
        // this one appear to resolve.
        InitFieldBinding(b);
        EXPECT_EQ(ResolveManagedFieldPath(c.path, object, b), c.resolves) << c.path;
        if (c.resolves)
            WriteAnimatedFieldValue(b, object, c.value);
        // Checked inside the loop because two rows write the same flag. The sign test only
        // separates these two values: 0.0005 is too close to zero to count as true, -0.002 is not.
        if (std::strcmp(c.path, "flag") == 0)
        {
            EXPECT_EQ(fields->flag, c.value < 0.0f) << c.value;
        }
    }
    EXPECT_EQ(fields->f, 1.5f);
    // A float curve value is widened into the double field; 0.75 is exact in both, so plain
    // equality holds.
    EXPECT_EQ(fields->d, 0.75);
    EXPECT_EQ(fields->count, 0);
}

// Writes each PrepareFrame's time into the behaviour's float field.
class TimeFieldWriter final : public PlayableFieldEvaluator
{
public:
    void WriteFields(ScriptingObjectRef behaviour, float time) override { reinterpret_cast<FieldsBehaviour*>(behaviour)->f = time; }
    // Counts instead of deleting, since the test keeps the writer on the stack.
    void Release() override { ++released; }
    int released = 0;
};

TEST_F(CallbackTest, ANodeWithoutCallbacksStillRunsItsFieldEvaluatorOnTheMainThread)
{
    PlayableGraph* graph = CreateGraph("fields");
    ::Playable* node = Node(*graph, &FieldsBehaviour::StaticClass());
    EXPECT_EQ(node->GetStoredCallbacksIndex(), -1);
    // False even without callbacks and before an evaluator is attached, so a field write into the
    // managed object stays off the jobs.
    EXPECT_FALSE(node->CanEvaluateInJob());
    TimeFieldWriter writer;
    // The node keeps this address, so it has to be destroyed before the writer goes out of scope.
    node->SetFieldEvaluator(&writer);
    SetGraphTimeSource(*graph, kTimeSourceManual);
    AddTestOutput(*graph, node);
    EvaluateGraph(*graph, 0, 0, 0.5);
    // The manual graph moved the node to time 0.5 and the writer copied that time into f.
    EXPECT_EQ(reinterpret_cast<FieldsBehaviour*>(node->GetBehaviour())->f, 0.5f);
    DestroyPlayable(*graph, GetPlayableHandle(node));
    ProcessGraphCommands();
    // Exactly one release: the node gives its evaluator up when it goes, and not a second time.
    EXPECT_EQ(writer.released, 1);
}

}  // namespace
}  // namespace PlayablesTests
