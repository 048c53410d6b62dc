// Per-frame dispatch to script components, SendMessage by name and one coroutine step, each against calling the
// same managed methods directly.
#include <benchmark/benchmark.h>

#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/EngineImages.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Mono/ScriptCoroutines.h"
#include "Runtime/Mono/ScriptInvoke.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameClock.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Tests/Support/Objects/MiniPlayer.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Zorbel/Corlib/Enumerator.h"
#include "Zorbel/Runtime.h"

namespace BenchScriptComponents {

// EnsureHost lists this same DLL name for the script manager; the two strings have to agree.
ZORBEL_IMAGE(Image, "BenchScriptComponents.dll", "BenchScriptComponents")

class Counter final : public Managed::OrvanEngine::MonoBehaviour {
    // The subject and baseline of each benchmark end in the same tiny methods, so the difference
    // between them is the cost of getting there.
    ZORBEL_CLASS(Counter, Managed::OrvanEngine::MonoBehaviour)
    int32_t calls;
    // Kept out of line so that the direct loop makes real calls; inlined, it could shrink to bare
    // increments.
    [[gnu::noinline]] void Update() { ++calls; }
    [[gnu::noinline]] void Ping() { ++calls; }
    zorbel::Enumerator Forever();
};

// Never finishes, so it can be stepped for as many rounds as the benchmark asks. Each step resumes
// once and yields null.
zorbel::Enumerator Counter::Forever() {
    for (;;) co_yield nullptr;
}

// The benchmarks look up "Ping" and "Forever" by string, so a method renamed here must be renamed
// there too.
ZORBEL_CLASS_BEGIN(Counter, "Bench", "Counter", Image)
    ZORBEL_FIELD(calls, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPublic)
    ZORBEL_METHOD(Ping, zorbel::kPublic)
    ZORBEL_METHOD(Forever, zorbel::kPublic)
ZORBEL_CLASS_END()

void Register(zorbel::ImageBuilder& b) { b.Add<Counter>(); }

}  // namespace BenchScriptComponents

namespace {

using BenchScriptComponents::Counter;

// Lives at file scope because SetGameClock receives its address. The coroutine benchmark moves it
// forward by hand.
FakeTimeManager gClock;

// The static initializer does the set-up once for all three benchmarks. The image is registered
// before the runtime starts, and the manager is given its assembly list before it awakes.
void EnsureHost() {
    static bool started = [] {
        EnsureObjectSystemStarted();
        GetTypeRegistry()->CallInitializeClassCallbacks();
        GetMessageHandlers().Build();
        Managed::OrvanEngine::RegisterManagedEngineImages();
        zorbel::RegisterImage(&BenchScriptComponents::Image, &BenchScriptComponents::Register);
        const char* argv[] = {"BenchScriptComponents"};
        StartScriptingRuntime(core::string("Data/Managed"), core::string("Data/Managed"), 1, argv);
        MonoManager* manager = CreateObject<MonoManager>(kMemScriptManager);
        // Two parallel arrays: entry i of the types belongs to entry i of the names.
        ScriptingAssemblyNames names{stl_allocator<core::string>(kMemScriptManager)};
        dynamic_array<int32_t> types(kMemScriptManager);
        for (const char* name : {"OrvanEngine.dll", "OrvanEngine.CoreModule.dll", "BenchScriptComponents.dll"}) {
            names.emplace_back(name, kMemScriptManager);
            types.push_back(0);
        }
        // Gives {0, 2, 0}. The index relies on the core module being second in the list above, so
        // reordering the names means changing it.
        types[1] = 2;
        manager->SetStoredContent(dynamic_array<int32_t>(kMemScriptManager), std::move(names), std::move(types));
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        SetGameClock(&gClock);
        // The coroutine benchmark fetches this manager from its global slot and updates it itself.
        SetGlobalManager(kDelayedCallManagerIndex, CreateObject<DelayedCallManager>());
        return true;
    }();
    (void)started;
}

// Script components on active game objects, started, with their managed instances.
struct Scripts {
    // Puts all the components on a single game object and keeps each one's native behaviour and
    // managed instance at the same index in the two vectors.
    explicit Scripts(int count) {
        MonoScript* script = CreateMonoScriptForClass(&Counter::StaticClass());
        gameObject = CreateGameObjectWithHideFlags("Bench", true, 0, "Transform", nullptr);
        for (int i = 0; i < count; ++i) {
            auto* behaviour = static_cast<MonoBehaviour*>(
                AddComponentInternal(*gameObject, GetClassType(kClassRow_MonoBehaviour), nullptr, script, nullptr));
            // Starting happens here so that it doesn't fall into a measured round.
            behaviour->EnsureStarted();
            behaviours.push_back(behaviour);
            // The unchecked cast holds because each component is created with the script made for
            // Counter.
            instances.push_back(static_cast<Counter*>(behaviour->GetInstance()));
        }
        // One pass outside the timing, so that the rounds measure repeated dispatch and not the
        // first.
        GetBehaviourManager().Update();
    }
    // Destroys the one object that carries the components. The pointers in both vectors must not
    // be used after this.
    ~Scripts() { DestroyObjectImmediately(gameObject); }

    GameObject* gameObject;
    std::vector<MonoBehaviour*> behaviours;
    std::vector<Counter*> instances;
};

void BM_UpdateDispatchTo10kScriptsVsDirectCalls(benchmark::State& state) {
    EnsureHost();
    Scripts scripts(10000);
    // One call of either lambda is a whole pass over the 10,000 scripts, so the ratio compares
    // pass with pass.
    orvan::bench::RunAgainstBaseline(state, 1, [] { GetBehaviourManager().Update(); },
        [&scripts] {
            for (Counter* instance : scripts.instances)
                instance->Update();
        });
    // Reads a counter the calls have raised, which keeps their increments observable.
    benchmark::DoNotOptimize(scripts.instances[0]->calls);
}
BENCHMARK(BM_UpdateDispatchTo10kScriptsVsDirectCalls);

void BM_SendMessageWarmCacheVsManagedCall(benchmark::State& state) {
    EnsureHost();
    Scripts scripts(1);
    // Looked up once outside the timed lambda, so the baseline pays for the call but not for
    // finding the method.
    ScriptingMethodPtr ping = FindScriptingMethodByName(&Counter::StaticClass(), "Ping");
    // Sent once before timing so that the measured sends find the cache already filled.
    SendScriptMessage(*scripts.gameObject, "Ping", nullptr, 0);
    ScriptingObjectRef instance = scripts.behaviours[0]->GetInstance();
    orvan::bench::RunAgainstBaseline(state, 1000,
        [&scripts] { benchmark::DoNotOptimize(SendScriptMessage(*scripts.gameObject, "Ping", nullptr, 0)); },
        [ping, instance] {
            // Built afresh on each call, so the baseline includes preparing the call as well as
            // making it.
            ManagedCall call;
            InitManagedCallOnObject(call, instance, ping);
            ScriptingExceptionPtr exception = nullptr;
            benchmark::DoNotOptimize(InvokeManagedCall(call, &exception));
        });
}
BENCHMARK(BM_SendMessageWarmCacheVsManagedCall);

void BM_CoroutineStepVsDirectMoveNext(benchmark::State& state) {
    EnsureHost();
    Scripts scripts(1);
    StartCoroutineByName(*scripts.behaviours[0], "Forever", nullptr);
    // A second, independent enumerator. Stepping it doesn't advance the coroutine started above,
    // which the delayed call manager drives.
    zorbel::Enumerator direct = scripts.instances[0]->Forever();
    DelayedCallManager& delayedCalls = GetDelayedCallManager();
    orvan::bench::RunAgainstBaseline(state, 100,
        [&delayedCalls] {
            // Count and time move together so that each update sees a new frame; after 100 steps
            // the clock is 100 frames and 1.6 further on.
            ++gClock.frameCount;
            gClock.frameTime += 0.016;
            delayedCalls.Update(kRunDynamicFrameRate);
        },
        [&direct] {
            benchmark::DoNotOptimize(direct.Get()->MoveNext());
            // Fetches the yielded value too, so that the baseline covers more than the bare
            // resume.
            benchmark::DoNotOptimize(direct.Get()->get_Current().Object());
        });
    // Forever has no end of its own, so it is stopped here, before the destructor of scripts
    // destroys its game object.
    StopAllCoroutines(*scripts.behaviours[0]);
}
BENCHMARK(BM_CoroutineStepVsDirectMoveNext);

}  // namespace
