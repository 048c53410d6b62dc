// Internal calls as scripts make them: a transform pose round trip through the by-address bindings and a tag
// comparison with a string argument, each against the engine call it wraps, with the allocations they make.
#include <benchmark/benchmark.h>

#include "Bench/Runtime/Core/ThreadAllocationCounter.h"
#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/EngineImages.h"
#include "Bench/Runtime/Mono/BenchMonoManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace {

using Managed::System::String;
using zorbel::Ref;
namespace Api = Managed::OrvanEngine;

void EnsureHost() {
    static bool started = [] {
        EnsureObjectSystemStarted();
        GetTypeRegistry()->CallInitializeClassCallbacks();
        GetMessageHandlers().Build();
        Api::RegisterManagedEngineImages();
        const char* argv[] = {"BenchBindings"};
        StartScriptingRuntime(core::string("Data/Managed"), core::string("Data/Managed"), 1, argv);
        orvan::bench::CreateBenchMonoManager();
        SetGlobalManager(kTagManagerIndex, CreateObject<TagManager>());
        return true;
    }();
    (void)started;
}

// Runs the subject a thousand times (after one warm call) under the observer and reports what it allocated.
template<class F>
int AllocationsOf(F&& subject) {
    subject();
    orvan::bench::ThreadAllocationCounter observer;
    SetAllocationObserver(&observer);
    for (int i = 0; i < 1000; ++i)
        subject();
    SetAllocationObserver(nullptr);
    return observer.count.load();
}

void BM_TransformPositionRoundTripInjectedVsDirect(benchmark::State& state) {
    EnsureHost();
    Ref<Api::GameObject> gameObject = zorbel::New<Api::GameObject>(String::FromUtf8("Mover"));
    Ref<Api::Transform> transform = gameObject->get_transform();
    Transform* native = static_cast<Transform*>(GetCachedPtr(transform.Object()));
    auto managed = [&transform] {
        Api::Vector3 p = transform->get_position();
        p.x += 1.0f;
        transform->set_position(p);
    };
    auto direct = [native] {
        Vector3f p = native->GetPosition();
        p.x += 1.0f;
        native->SetPosition(p);
    };
    const int allocations = AllocationsOf(managed);
    orvan::bench::RunAgainstBaseline(state, 1000, managed, direct);
    state.counters["allocations"] = allocations;
    if (allocations != 0)
        state.SkipWithError("a pose round trip through the bindings allocated");
    DestroyObjectImmediately(GetCachedPtr(gameObject.Object()));
}
BENCHMARK(BM_TransformPositionRoundTripInjectedVsDirect);

void BM_CompareTagWithStringVsNativeTagLookup(benchmark::State& state) {
    EnsureHost();
    Ref<Api::GameObject> gameObject = zorbel::New<Api::GameObject>(String::FromUtf8("Tagged"));
    ::GameObject* native = static_cast<::GameObject*>(GetCachedPtr(gameObject.Object()));
    native->SetTag(kPlayerTag);
    Ref<String> tag = String::FromUtf8("Player");
    auto managed = [&gameObject, &tag] { benchmark::DoNotOptimize(gameObject->CompareTag(tag)); };
    auto direct = [native] { benchmark::DoNotOptimize(TagFromStringLogged("Player", native) == native->GetTag()); };
    const int allocations = AllocationsOf(managed);
    orvan::bench::RunAgainstBaseline(state, 1000, managed, direct);
    state.counters["allocations"] = allocations;
    if (allocations != 0)
        state.SkipWithError("comparing a tag through the binding allocated");
    DestroyObjectImmediately(native);
}
BENCHMARK(BM_CompareTagWithStringVsNativeTagLookup);

}  // namespace
