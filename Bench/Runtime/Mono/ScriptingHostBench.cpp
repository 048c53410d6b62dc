// Managed calls through the host, temporary-memory scopes and wrapper lookups, each against a plain baseline.
#include <benchmark/benchmark.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Bench/Runtime/Core/ThreadAllocationCounter.h"
#include "Managed/Engine/EngineImages.h"
#include "Runtime/Memory/AllocationObserver.h"
#include "Runtime/Scripting/FatalExceptionFlag.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ManagedTempMem.h"
#include "Bench/Runtime/Mono/BenchMonoManager.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/TestComponents.h"
#include "Zorbel/Runtime.h"

namespace BenchScripts {

using Managed::System::String;
using zorbel::Ref;

// Registers a small managed image with one class, then times entry points of the scripting host
// against plain C++ work. Calls through ManagedCall run against direct calls of the same
// functions, opening and closing a temporary-memory scope against an increment, and a wrapper
// lookup against a field read. The benchmarks that need a method or a wrapper call EnsureHost
// first, which brings the runtime up once per process. Methods, strings and objects are prepared
// before RunAgainstBaseline, so the lambdas hold just the work being compared.
ZORBEL_IMAGE(BenchScriptsImage, "BenchScripts.dll", "BenchScripts")

class Target : public Managed::System::Object {
    ZORBEL_CLASS(Target, Managed::System::Object)
    [[gnu::noinline]] static int32_t Zero() { return 7; }
    // noinline keeps the baseline a real call; merged into the caller, this body could shrink to
    // little more than a null test. The benchmark's arguments 1, 2.0f and a non-null string give 1
    // + 2 + 1 = 4.
    [[gnu::noinline]] static int32_t Three(int32_t a, float b, Ref<String> c) {
        return a + static_cast<int32_t>(b) + (c.Object() ? 1 : 0);
    }
};

ZORBEL_CLASS_BEGIN(Target, "Bench", "Target", BenchScriptsImage)
    ZORBEL_METHOD(Zero, zorbel::kPublic)
    ZORBEL_METHOD(Three, zorbel::kPublic)
ZORBEL_CLASS_END()

void Register(zorbel::ImageBuilder& b) { b.Add<Target>(); }

}  // namespace BenchScripts

namespace {

// The function-local static runs the start-up on the first call alone; later calls test its guard
// and return, so each benchmark can call this whatever the run order.
void EnsureHost() {
    static bool started = [] {
        EnsureObjectSystemStarted();
        Managed::OrvanEngine::RegisterManagedEngineImages();
        zorbel::RegisterImage(&BenchScripts::BenchScriptsImage, &BenchScripts::Register);
        const char* argv[] = {"BenchMono"};
        StartScriptingRuntime(core::string("Data/Managed"), core::string("Data/Managed"), 1, argv);
        // Has to follow StartScriptingRuntime. No assembly name is passed, so the manager lists
        // the two engine assemblies alone; TargetMethod reaches the class through StaticClass
        // instead.
        orvan::bench::CreateBenchMonoManager();
        return true;
    }();
    (void)started;
}

ScriptingMethodPtr TargetMethod(const char* name) {
    return FindScriptingMethodByName(&BenchScripts::Target::StaticClass(), name);
}

void BM_InvokeManagedCallNoArgumentsVsDirectCall(benchmark::State& state) {
    EnsureHost();
    ScriptingMethodPtr method = TargetMethod("Zero");
    orvan::bench::RunAgainstBaseline(state, 1000,
        [method] {
            // Building the call is part of the measured side, so the ratio covers setup and
            // invocation together. The method lookup stays outside.
            ManagedCall call;
            InitManagedCall(call, method);
            ScriptingExceptionPtr exception = nullptr;
            benchmark::DoNotOptimize(InvokeManagedCall(call, &exception));
        },
        [] { benchmark::DoNotOptimize(BenchScripts::Target::Zero()); });
}
BENCHMARK(BM_InvokeManagedCallNoArgumentsVsDirectCall);

void BM_InvokeManagedCallThreeArgumentsVsDirectCall(benchmark::State& state) {
    EnsureHost();
    ScriptingMethodPtr method = TargetMethod("Three");
    zorbel::Ref<Managed::System::String> text = Managed::System::String::FromUtf8("text");
    orvan::bench::RunAgainstBaseline(state, 1000,
        [method, &text] {
            ManagedCall call;
            InitManagedCall(call, method);
            // Arguments go in by position and must follow the parameter list of Three: int, float,
            // string.
            ManagedCallAddInt(call, 1);
            ManagedCallAddFloat(call, 2.0f);
            ManagedCallAddManagedString(call, reinterpret_cast<ScriptingStringPtr>(text.Object()));
            ScriptingExceptionPtr exception = nullptr;
            benchmark::DoNotOptimize(InvokeManagedCall(call, &exception));
        },
        [&text] { benchmark::DoNotOptimize(BenchScripts::Target::Three(1, 2.0f, text)); });
}
BENCHMARK(BM_InvokeManagedCallThreeArgumentsVsDirectCall);

// The collector's threads may allocate meanwhile: only the benchmark thread's allocations count.
using CountingObserver = orvan::bench::ThreadAllocationCounter;

void BM_ManagedTempMemScopeOpenCloseVsEmptyBlock(benchmark::State& state) {
    { ManagedTempMemScope warm; }
    CountingObserver observer;
    SetAllocationObserver(&observer);
    for (int i = 0; i < 1000; ++i) {
        ManagedTempMemScope scope;
        benchmark::DoNotOptimize(&scope);
    }
    // Taken out before the timing, so counting does not weigh on the ratio and no pointer to this
    // local observer outlives the function.
    SetAllocationObserver(nullptr);
    int sink = 0;
    orvan::bench::RunAgainstBaseline(state, 1000,
        [] {
            ManagedTempMemScope scope;
            benchmark::DoNotOptimize(&scope);
        },
        [&sink] { benchmark::DoNotOptimize(++sink); });
    state.counters["allocations_after_warmup"] = observer.count.load();
    // The scope opened before the observer was installed absorbs any first-use allocation, so a
    // single one among the 1000 counted scopes is enough to report an error.
    if (observer.count.load() != 0)
        state.SkipWithError("opening and closing a warm scope allocated");
}
BENCHMARK(BM_ManagedTempMemScopeOpenCloseVsEmptyBlock);

void BM_WrapperForWrappedObjectVsFieldRead(benchmark::State& state) {
    EnsureHost();
    TestComponent* component = CreateObject<TestComponent>();
    // Whatever the first lookup for an object has to do happens here, outside the timing.
    WrapperForObject(component);
    const GCHandleRecord& record = component->GetScriptingHandle();
    orvan::bench::RunAgainstBaseline(state, 1000,
        [component] { benchmark::DoNotOptimize(WrapperForObject(component)); },
        [&record] { benchmark::DoNotOptimize(record.cachedTarget); });
    // Comes last because both lambdas use the component or its handle record until the timing
    // ends.
    DeleteObject(component);
}
BENCHMARK(BM_WrapperForWrappedObjectVsFieldRead);

}  // namespace
