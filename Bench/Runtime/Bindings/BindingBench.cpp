// Internal calls as scripts make them: a transform pose round trip through the by-address bindings, a tag
// comparison with a string argument and a bound getter, each against the engine call it wraps, with the allocations
// they make; the engine-object null test against a pointer compare; the instance ID read from the native object
// against asking the engine for it; the typed component lookup against the lookup by type with a cast.
#include <benchmark/benchmark.h>

#include "Bench/Runtime/Core/ThreadAllocationCounter.h"
#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/SerializableEvents.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/EngineImages.h"
#include "Bench/Runtime/Mono/BenchMonoManager.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Transform/Transform.h"
#include "Zorbel/InternalCall.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace {

using Managed::System::String;
using zorbel::Ref;
namespace Api = Managed::OrvanEngine;

void EnsureHost() {
    // The initialiser of a function-local static runs once per process, so each benchmark can call
    // this first and only the first call pays for the start-up. The steps run from the object
    // system and its type callbacks to the managed images, the scripting runtime and then the
    // managers.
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
    // This call happens before the observer is installed, so whatever is allocated only on first
    // use, such as a lookup that is then cached, stays out of the count.
    subject();
    orvan::bench::ThreadAllocationCounter observer;
    SetAllocationObserver(&observer);
    // The result is the total for the thousand calls, not an average: one allocation per call
    // reports 1000 and a single stray one reports 1. That is why the callers compare it with
    // exactly zero.
    for (int i = 0; i < 1000; ++i)
        subject();
    // The observer lives on this stack frame, so it has to be uninstalled before the function
    // returns.
    SetAllocationObserver(nullptr);
    return observer.count.load();
}

void BM_TransformPositionRoundTripInjectedVsDirect(benchmark::State& state) {
    EnsureHost();
    Ref<Api::GameObject> gameObject = zorbel::New<Api::GameObject>(String::FromUtf8("Mover"));
    Ref<Api::Transform> transform = gameObject->get_transform();
    // Fetched once here, so that the direct side pays for the engine calls alone and not for
    // getting from the managed object to the native one.
    Transform* native = static_cast<Transform*>(GetCachedPtr(transform.Object()));
    // Both sides read, step and write the same object's position. Moving x by one each time gives
    // the setter a changed value to store, where writing back the value just read would not.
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
    // Counting comes before timing and removes its observer when done, so the timed calls run
    // without it.
    const int allocations = AllocationsOf(managed);
    orvan::bench::RunAgainstBaseline(state, 1000, managed, direct);
    state.counters["allocations"] = allocations;
    if (allocations != 0)
        state.SkipWithError("a pose round trip through the bindings allocated");
    // The library may call a benchmark function several times while it settles on an iteration
    // count. Each call makes its own object and so has to destroy it, or the scene would grow from
    // one call to the next.
    DestroyObjectImmediately(GetCachedPtr(gameObject.Object()));
}
BENCHMARK(BM_TransformPositionRoundTripInjectedVsDirect);

void BM_CompareTagWithStringVsNativeTagLookup(benchmark::State& state) {
    EnsureHost();
    Ref<Api::GameObject> gameObject = zorbel::New<Api::GameObject>(String::FromUtf8("Tagged"));
    ::GameObject* native = static_cast<::GameObject*>(GetCachedPtr(gameObject.Object()));
    native->SetTag(kPlayerTag);
    // The managed string is built once, outside the lambda, so the count covers the comparison and
    // not the making of its argument.
    Ref<String> tag = String::FromUtf8("Player");
    auto managed = [&gameObject, &tag] { benchmark::DoNotOptimize(gameObject->CompareTag(tag)); };
    // The name is looked up on each call here too. Comparing two stored tag numbers would leave
    // out work that the string argument makes necessary.
    auto direct = [native] { benchmark::DoNotOptimize(TagFromStringLogged("Player", native) == native->GetTag()); };
    const int allocations = AllocationsOf(managed);
    orvan::bench::RunAgainstBaseline(state, 1000, managed, direct);
    state.counters["allocations"] = allocations;
    if (allocations != 0)
        state.SkipWithError("comparing a tag through the binding allocated");
    DestroyObjectImmediately(native);
}
BENCHMARK(BM_CompareTagWithStringVsNativeTagLookup);

void BM_BoundWrapperVsTheNativeItCalls(benchmark::State& state) {
    EnsureHost();
    Ref<Api::GameObject> gameObject = zorbel::New<Api::GameObject>(String::FromUtf8("Bound"));
    using Native = bool(Managed::System::Object*);
    // The lookup returns an untyped pointer, so the compiler cannot check this cast. The signature
    // in Native must match the registered function: one managed object in, a bool out.
    auto* native = reinterpret_cast<Native*>(
        const_cast<void*>(zorbel::LookupInternalCall("OrvanEngine.GameObject::get_activeSelf", nullptr)));
    Managed::System::Object* raw = gameObject.Object();
    auto managed = [&gameObject] { benchmark::DoNotOptimize(gameObject->get_activeSelf()); };
    auto direct = [native, raw] { benchmark::DoNotOptimize(native(raw)); };
    const int allocations = AllocationsOf(managed);
    orvan::bench::RunAgainstBaseline(state, 1000, managed, direct);
    state.counters["allocations"] = allocations;
    if (allocations != 0)
        state.SkipWithError("a bound wrapper call allocated");
    DestroyObjectImmediately(GetCachedPtr(gameObject.Object()));
}
BENCHMARK(BM_BoundWrapperVsTheNativeItCalls);

// Half the references are live and half destroyed, as scripts meet them.
void BM_EngineNullTestVsPointerCompare(benchmark::State& state) {
    EnsureHost();
    Ref<Api::GameObject> live = zorbel::New<Api::GameObject>(String::FromUtf8("Live"));
    Ref<Api::GameObject> dead = zorbel::New<Api::GameObject>(String::FromUtf8("Dead"));
    // The reference keeps pointing at its managed object after the native one is destroyed. A
    // plain pointer compare therefore finds both references non-null, and only the engine's test
    // has to tell them apart.
    Api::Object::DestroyImmediate(dead);
    Ref<Api::GameObject> refs[2] = {live, dead};
    Managed::System::Object* raws[2] = {live.Object(), dead.Object()};
    int i = 0;
    // The low bit of the counter alternates the references: 0 picks the live one, 1 the dead one,
    // 2 the live one again, so a thousand calls split evenly. Each side has its own counter, which
    // keeps its sequence independent of how the two sides are interleaved.
    auto managed = [&refs, &i] {
        const Ref<Api::GameObject>& r = refs[i++ & 1];
        benchmark::DoNotOptimize(static_cast<bool>(r) && !(r == nullptr));
    };
    int j = 0;
    auto direct = [&raws, &j] {
        Managed::System::Object* r = raws[j++ & 1];
        benchmark::DoNotOptimize(r != nullptr && !(r == nullptr));
    };
    orvan::bench::RunAgainstBaseline(state, 1000, managed, direct);
    // Only the live object is left to destroy; the other went before the timing.
    DestroyObjectImmediately(GetCachedPtr(live.Object()));
}
BENCHMARK(BM_EngineNullTestVsPointerCompare);

// The same ID asked of the engine through a bound internal call, registered for this program before start-up.
int32_t NativeInstanceID(Managed::System::Object* self) {
    // The object must still have its native counterpart, because the pointer is used without a
    // check.
    return static_cast<::Object*>(GetCachedPtr(self))->GetInstanceID();
}
// The variable exists for its initialiser, which registers the call during static initialisation,
// ahead of any benchmark. The call site below repeats this name with a parameter list added, and
// its signature must stay the same as the function's.
const bool g_instanceIDCallRegistered = [] {
    zorbel::AddInternalCall("Bench.Objects::InstanceIDOf", &NativeInstanceID);
    return true;
}();

void BM_InstanceIDReadVsInternalCall(benchmark::State& state) {
    EnsureHost();
    Ref<Api::GameObject> gameObject = zorbel::New<Api::GameObject>(String::FromUtf8("Identified"));
    Managed::System::Object* raw = gameObject.Object();
    auto managed = [&gameObject] { benchmark::DoNotOptimize(gameObject->GetInstanceID()); };
    auto call = [raw] {
        benchmark::DoNotOptimize(ZORBEL_ICALL(int32_t(Managed::System::Object*), "Bench.Objects::InstanceIDOf(OrvanEngine.Object)")(raw));
    };
    // Both ways must give the same number before their times are worth comparing.
    if (!g_instanceIDCallRegistered || gameObject->GetInstanceID() != NativeInstanceID(raw))
        state.SkipWithError("the managed and the native instance IDs differ");
    orvan::bench::RunAgainstBaseline(state, 1000, managed, call);
    DestroyObjectImmediately(GetCachedPtr(raw));
}
BENCHMARK(BM_InstanceIDReadVsInternalCall);

void BM_TypedGetComponentVsLookupByTypeAndCast(benchmark::State& state) {
    EnsureHost();
    Ref<Api::GameObject> gameObject = zorbel::New<Api::GameObject>(String::FromUtf8("Searched"));
    // The type object is resolved once, so the second side measures the lookup and the cast but
    // not the resolving.
    Ref<Managed::System::Type> type = Api::TypeOfClass(Api::Transform::StaticClass());
    auto typed = [&gameObject] { benchmark::DoNotOptimize(gameObject->GetComponent<Api::Transform>().Object()); };
    auto byType = [&gameObject, &type] {
        benchmark::DoNotOptimize(zorbel::Cast<Api::Transform>(gameObject->GetComponent(type)).Object());
    };
    // Only the typed lookup is held to zero allocations; the lookup by type is timed but not
    // counted.
    const int allocations = AllocationsOf(typed);
    orvan::bench::RunAgainstBaseline(state, 1000, typed, byType);
    state.counters["allocations"] = allocations;
    if (allocations != 0)
        state.SkipWithError("the typed component lookup allocated");
    DestroyObjectImmediately(GetCachedPtr(gameObject.Object()));
}
BENCHMARK(BM_TypedGetComponentVsLookupByTypeAndCast);

// A serializable event's typed invocation against calling its listeners' delegates directly, with 1 and 10
// listeners; after the first invocation an unchanged event allocates nothing.
int32_t gEventTotal = 0;

void BM_EventInvokeVsItsDelegates(benchmark::State& state) {
    EnsureHost();
    namespace Events = Api::Events;
    const int listeners = static_cast<int>(state.range(0));
    Ref<Events::OrvanEvent1<int32_t>> event = zorbel::New<Events::OrvanEvent1<int32_t>>();
    Ref<Managed::System::Array<Ref<Events::EventAction<int32_t>>>> actions =
        Managed::System::Array<Ref<Events::EventAction<int32_t>>>::New(listeners);
    // The same delegate goes into the array and into the event, so both sides run identical
    // listeners. With 10 listeners, one call of either side adds 10 to the total.
    for (int i = 0; i < listeners; ++i) {
        (*actions)[i] = Events::EventAction<int32_t>::FromLambda([](int32_t v) { gEventTotal += v; });
        event->AddListener((*actions)[i]);
    }
    auto invoke = [&event] { event->Invoke(1); };
    auto direct = [&actions, listeners] {
        for (int i = 0; i < listeners; ++i)
            (*actions)[i]->Invoke(1);
    };
    // The uncounted warm call is the event's first invocation. No listener is added afterwards, so
    // the counted thousand all see an unchanged event.
    const int allocations = AllocationsOf(invoke);
    orvan::bench::RunAgainstBaseline(state, 1000, invoke, direct);
    state.counters["allocations"] = allocations;
    if (allocations != 0)
        state.SkipWithError("an unchanged event allocated while invoking");
}
BENCHMARK(BM_EventInvokeVsItsDelegates)->Arg(1)->Arg(10);

}  // namespace
