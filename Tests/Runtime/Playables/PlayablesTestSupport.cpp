/*
 * Registers a test image of playable behaviours, starts the scripting runtime once for the
 * process, and gives each test an empty journal and its own director. The director's walk calls
 * the behaviours, which append their callback names to gJournal, and PrepareFrame also stores its
 * frame data in gFrames. Two optional hooks let a test run code from inside OnGraphStart and
 * PrepareFrame. These globals are shared by the whole process, so the fixture resets them before
 * each test. AddTestOutput and Node build the graphs that the tests evaluate.
 */
#include "Tests/Runtime/Playables/PlayablesTestSupport.h"

#include <new>

#include "Managed/Engine/EngineImages.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Playables/PlayableBindings.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace PlayablesTestScripts {

ZORBEL_IMAGE(PlayablesTestImage, "PlayablesTests.dll", "PlayablesTests")

std::vector<std::string> gJournal;
std::vector<FrameData> gFrames;
// Plain function pointers, so a hook lambda cannot capture; a test passes its state through a
// global instead.
void (*gOnGraphStart)() = nullptr;
void (*gOnPrepareFrame)() = nullptr;

void RecordingBehaviour::PrepareData(Playable, FrameData) { gJournal.push_back("PrepareData"); }
void RecordingBehaviour::PrepareFrame(Playable, FrameData info)
{
    // The call is recorded before the hook runs, so if the hook causes a second PrepareFrame, the
    // entries stand in the order the calls began.
    gJournal.push_back("PrepareFrame");
    gFrames.push_back(info);
    if (gOnPrepareFrame != nullptr)
        gOnPrepareFrame();
}
void RecordingBehaviour::ProcessFrame(Playable, FrameData, zorbel::Ref<Managed::System::Object>) { gJournal.push_back("ProcessFrame"); }
void RecordingBehaviour::OnPlayableDestroy(Playable) { gJournal.push_back("OnPlayableDestroy"); }
void RecordingBehaviour::OnPlayableCreate(Playable) { gJournal.push_back("OnPlayableCreate"); }
void RecordingBehaviour::OnBehaviourDelay(Playable, FrameData) { gJournal.push_back("OnBehaviourDelay"); }
void RecordingBehaviour::OnBehaviourPlay(Playable, FrameData) { gJournal.push_back("OnBehaviourPlay"); }
void RecordingBehaviour::OnBehaviourPause(Playable, FrameData) { gJournal.push_back("OnBehaviourPause"); }
void RecordingBehaviour::OnGraphStart(Playable)
{
    gJournal.push_back("OnGraphStart");
    if (gOnGraphStart != nullptr)
        gOnGraphStart();
}
void RecordingBehaviour::OnGraphStop(Playable) { gJournal.push_back("OnGraphStop"); }
void StartOnlyBehaviour::OnGraphStart(Playable) { gJournal.push_back("StartOnly.OnGraphStart"); }
void NotificationReceiver::OnNotify(Playable origin, zorbel::Ref<Managed::System::Object> first, zorbel::Ref<Managed::System::Object> second)
{
    // Only the presence of an origin is written, since its address differs from run to run. A null
    // origin with arguments that print as "a" and "b" gives "OnNotify none a b". Both arguments
    // are dereferenced, so neither may be null.
    gJournal.push_back(std::string("OnNotify ") + (origin.m_Handle.m_Handle.value != 0 ? "origin" : "none") + " " +
        first->ToString()->ToUtf8() + " " + second->ToString()->ToUtf8());
}

// A callback added to the class needs its line here as well. DerivedBehaviour below lists no
// methods of its own, which makes it the case of a class that has only inherited callbacks.
ZORBEL_CLASS_BEGIN(RecordingBehaviour, "PlayablesTests", "RecordingBehaviour", PlayablesTestImage)
    ZORBEL_METHOD(PrepareData, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(PrepareFrame, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ProcessFrame, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnPlayableDestroy, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnPlayableCreate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnBehaviourDelay, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnBehaviourPlay, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnBehaviourPause, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnGraphStart, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnGraphStop, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(DerivedBehaviour, "PlayablesTests", "DerivedBehaviour", PlayablesTestImage)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(StartOnlyBehaviour, "PlayablesTests", "StartOnlyBehaviour", PlayablesTestImage)
    ZORBEL_METHOD(OnGraphStart, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(NotificationReceiver, "PlayablesTests", "NotificationReceiver", PlayablesTestImage)
    ZORBEL_METHOD(OnNotify, zorbel::kPublic)
ZORBEL_CLASS_END()
ZORBEL_STRUCT_BEGIN(Offsets, "PlayablesTests", "Offsets", PlayablesTestImage)
    ZORBEL_FIELD(pad, zorbel::kPublic)
    ZORBEL_FIELD(b, zorbel::kPublic)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(FieldsBehaviour, "PlayablesTests", "FieldsBehaviour", PlayablesTestImage)
    ZORBEL_FIELD(f, zorbel::kPublic)
    ZORBEL_FIELD(d, zorbel::kPublic)
    ZORBEL_FIELD(flag, zorbel::kPublic)
    ZORBEL_FIELD(count, zorbel::kPublic)
    ZORBEL_FIELD(a, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_GENERIC_DEFINITION(GenericBehaviourDefinition, "PlayablesTests", "GenericBehaviour`1", PlayablesTestImage, RecordingBehaviour)


void FillPlayablesTestImage(zorbel::ImageBuilder& b)
{
    b.Add<RecordingBehaviour>();
    b.Add<DerivedBehaviour>();
    b.Add<StartOnlyBehaviour>();
    b.Add<NotificationReceiver>();
    b.Add<Offsets>();
    b.Add<FieldsBehaviour>();
    // The open generic definition is not a C++ type that Add could take as its template argument,
    // so its class object goes into the list directly.
    b.image.classes.push_back(&GenericBehaviourDefinition());
}

}  // namespace PlayablesTestScripts

namespace PlayablesTests {
namespace {

class ScriptingEnvironment : public testing::Environment
{
public:
    // GoogleTest runs this once, before the first test. Images and bindings are registered before
    // the runtime starts, and the MonoManager is created only after the object system and the
    // runtime are up.
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        GetMessageHandlers().Build();
        Managed::OrvanEngine::RegisterManagedEngineImages();
        zorbel::RegisterImage(&PlayablesTestScripts::PlayablesTestImage, &PlayablesTestScripts::FillPlayablesTestImage);
        RegisterPlayableBindings();
        const char* argv[] = {"TestsPlayables"};
        // A failure here returns from SetUp before the manager exists, and GoogleTest then runs
        // none of the tests.
        ASSERT_TRUE(StartScriptingRuntime(core::string("Data/Managed"), core::string("Data/Managed"), 1, argv));
        // The scripting manager over the core module, so the engine finds its playable classes by name.
        m_Manager = CreateObject<MonoManager>(kMemScriptManager);
        ScriptingAssemblyNames names{stl_allocator<core::string>(kMemScriptManager)};
        names.emplace_back("OrvanEngine.CoreModule.dll", kMemScriptManager);
        dynamic_array<int32_t> types(kMemScriptManager);
        // The arrays are parallel: this entry belongs to the one assembly name added above, so a
        // further name needs a further type.
        types.push_back(2);
        m_Manager->SetStoredContent(dynamic_array<int32_t>(kMemScriptManager), std::move(names), std::move(types));
        m_Manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }

private:
    MonoManager* m_Manager = nullptr;
};
// Registered during static initialization, ahead of RUN_ALL_TESTS. GoogleTest takes ownership of
// the environment, so nothing here deletes it; the variable exists only to make the call happen.
[[maybe_unused]] testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new ScriptingEnvironment);

}  // namespace

ScriptingClassPtr ClassOf(const zorbel::Class& klass)
{
    return &klass;
}

TestOutput* AddTestOutput(PlayableGraph& graph, ::Playable* source, int32_t acceptedKind)
{
    // PlayableOutput objects are built in place in aligned memory under the director's label, so a
    // plain new would not match how this memory is accounted for.
    void* memory = ORVAN_MALLOC_ALIGNED(kMemDirector, sizeof(TestOutput), 16);
    auto* output = new (memory) TestOutput(&graph, acceptedKind);
    AddOutputToGraph(graph, *output);
    // The output joins the graph before it gets a source. With a null source it stays unconnected
    // but still takes a place in the graph's output list, which the port tests use as padding.
    if (source != nullptr)
        output->SetSourcePlayable(source);
    return output;
}

void PlayablesTest::SetUp()
{
    PlayablesTestScripts::gJournal.clear();
    PlayablesTestScripts::gFrames.clear();
    PlayablesTestScripts::gOnGraphStart = nullptr;
    PlayablesTestScripts::gOnPrepareFrame = nullptr;
    // Called for its effect: the previous test's TearDown destroyed the director, so this brings
    // up a new one before the test body runs.
    GetDirectorManager();
}

void PlayablesTest::TearDown()
{
    // Tests may leave their graphs undestroyed, as the director goes away after each one. Whatever
    // the behaviours journal during this call is cleared by the next SetUp.
    DestroyDirectorManager();
}

::Playable* PlayablesTest::Node(PlayableGraph& graph, const zorbel::Class* behaviour)
{
    // Kind 0 matches the default accepted kind of AddTestOutput, so such a node can be its source
    // without further arguments.
    return CreatePlayable(graph, 0, behaviour);
}

}  // namespace PlayablesTests
