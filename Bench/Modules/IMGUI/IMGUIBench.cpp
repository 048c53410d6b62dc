// The GUI's per-event overhead: a repaint over 100 script components with an empty OnGUI against calling their 100
// OnGUI methods directly (goal: at most 2x), and 1,000 control IDs of a stable pass against 1,000 fresh IDs from the
// shared counter (goal: at most 1.5x); the text editor's key handling for a bound and an unbound key against a plain
// lookup of an int key in the runtime's hash map (goal: at most 3x).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/EngineImages.h"
#include "Managed/Engine/IMGUIModule/Event.h"
#include "Managed/Engine/IMGUIModule/TextEditor.h"
#include "Modules/IMGUI/GUIDispatcher.h"
#include "Modules/IMGUI/IMGUIBindings.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Zorbel/Api.h"
#include "Zorbel/Corlib/Dictionary.h"

namespace {

class EmptyPainter : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(EmptyPainter, Managed::OrvanEngine::MonoBehaviour)
    void OnGUI() {}
};

ZORBEL_IMAGE(BenchGuiImage, "BenchIMGUI.dll", "BenchIMGUI")
ZORBEL_CLASS_BEGIN(EmptyPainter, "", "EmptyPainter", BenchGuiImage)
    ZORBEL_METHOD(OnGUI, zorbel::kPrivate)
ZORBEL_CLASS_END()

void EnsureHost() {
    static bool started = [] {
        EnsureObjectSystemStarted();
        GetTypeRegistry()->CallInitializeClassCallbacks();
        GetMessageHandlers().Build();
        Managed::OrvanEngine::RegisterManagedEngineImages();
        zorbel::RegisterImage(&BenchGuiImage, [](zorbel::ImageBuilder& b) { b.Add<EmptyPainter>(); });
        RegisterIMGUIBindings();
        const char* argv[] = {"BenchIMGUI"};
        StartScriptingRuntime(core::string("Data/Managed"), core::string("Data/Managed"), 1, argv);
        MonoManager* manager = CreateObject<MonoManager>(kMemScriptManager);
        ScriptingAssemblyNames names{stl_allocator<core::string>(kMemScriptManager)};
        dynamic_array<int32_t> types(kMemScriptManager);
        for (auto [name, type] : {std::pair{"OrvanEngine.dll", 0}, {"OrvanEngine.CoreModule.dll", 2},
                 {"OrvanEngine.IMGUIModule.dll", 2}, {"BenchIMGUI.dll", 0}}) {
            names.emplace_back(name, kMemScriptManager);
            types.push_back(type);
        }
        manager->SetStoredContent(dynamic_array<int32_t>(kMemScriptManager), std::move(names), std::move(types));
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        StartIMGUIModule();
        // The runtime's end finalises what the layout caches keep between passes (their offsets hold
        // native records), as a test environment's tear-down does.
        std::atexit([] {
            StopIMGUIModule();
            StopScriptingRuntime();
        });
        return true;
    }();
    (void)started;
}

std::vector<MonoBehaviour*> MakePainters(int count) {
    MonoScript* script = CreateMonoScriptForClass(&EmptyPainter::StaticClass());
    std::vector<MonoBehaviour*> painters;
    for (int i = 0; i < count; ++i) {
        GameObject* gameObject = CreateGameObjectWithHideFlags("Painter", true, 0, "Transform", nullptr);
        painters.push_back(static_cast<MonoBehaviour*>(
            AddComponentInternal(*gameObject, GetClassType(kClassRow_MonoBehaviour), nullptr, script, nullptr)));
    }
    return painters;
}

// The repaint runs each non-layout behaviour's GUI call once; the baseline makes the same 100 GUI calls (each its
// OnGUI inside the managed begin and end of the pass) without the dispatch around them.
void BM_RepaintOverAHundredBehaviours(benchmark::State& state) {
    EnsureHost();
    static std::vector<MonoBehaviour*> painters = MakePainters(100);
    for (MonoBehaviour* painter : painters) painter->SetUseGUILayout(false);
    orvan::bench::RunAgainstBaseline(
        state, 1, [] { RepaintDisplayGUI(0); },
        [&] {
            for (MonoBehaviour* painter : painters) benchmark::DoNotOptimize(painter->DoGUI(0, 0, 0));
        });
}
BENCHMARK(BM_RepaintOverAHundredBehaviours);

// A stable pass matches every control at the cursor with one comparison.
void BM_StablePassOfAThousandControlIDs(benchmark::State& state) {
    EnsureHost();
    GUIDisplayState& display = *GetGUIDisplayState(0);
    static ControlIDList list;
    display.currentEvent->type = 7;
    const Rectf rect(0, 0, 10, 10);
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            BeginBehaviourGUI(display, &list);
            for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(ObtainControlID(display, i & 7, 2, rect));
            EndBehaviourGUI(display);
        },
        [&] {
            GUISharedState& shared = GetGUISharedState();
            for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(NextControlID(shared));
        });
}
BENCHMARK(BM_StablePassOfAThousandControlIDs);

// The key map holds 37 bindings; the baseline looks an int up in a map of as many int keys.
void ApplyKeyAgainstIntLookup(benchmark::State& state, const char* key) {
    EnsureHost();
    using namespace Managed::OrvanEngine;
    zorbel::Ref<TextEditor> editor = zorbel::New<TextEditor>();
    zorbel::Ref<Event> event = Event::FromKeyString(Managed::System::String::FromUtf8(key));
    auto ints = zorbel::New<Managed::System::Collections::Generic::Dictionary<int32_t, int32_t>>();
    for (int32_t i = 0; i < 37; ++i) ints->set_Item(i * 37 + 64, i);
    TextEditor::EditKeyMap();
    orvan::bench::RunAgainstBaseline(
        state, 100, [&] { benchmark::DoNotOptimize(editor->ApplyKeyEvent(event)); },
        [&] {
            int32_t op = 0;
            benchmark::DoNotOptimize(ints->TryGetValue(20 * 37 + 64, op));
            benchmark::DoNotOptimize(op);
        });
}
// Copy with nothing selected: the lookup and a dispatch that changes nothing.
void BM_ApplyBoundKeyEvent(benchmark::State& state) { ApplyKeyAgainstIntLookup(state, "%c"); }
BENCHMARK(BM_ApplyBoundKeyEvent);
void BM_ApplyUnboundKeyEvent(benchmark::State& state) { ApplyKeyAgainstIntLookup(state, "f5"); }
BENCHMARK(BM_ApplyUnboundKeyEvent);

}  // namespace
