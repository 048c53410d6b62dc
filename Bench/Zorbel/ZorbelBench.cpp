// Invoke, bound internal calls, allocation, weak-handle reads and naming the managed frames of the stack, each
// against its plain C++ baseline.
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <gc/gc.h>

#include "Zorbel/Exception.h"

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Zorbel/InternalCall.h"
#include "Zorbel/Runtime.h"

namespace BenchManaged {

using namespace Managed::System;
using zorbel::Ref;

ZORBEL_IMAGE(BenchImage, "BenchManaged.dll", "BenchManaged")

class Target : public Object {
    ZORBEL_CLASS(Target, Object)
    int32_t total;
    // Kept out of line so that the direct call in the baseline remains a real call, and the result
    // is kept so that the increment is not removed.
    [[gnu::noinline]] void Tick() { benchmark::DoNotOptimize(++total); }
    // Uses all three arguments, so none can be dropped. With the values passed below, 1, 2.0 and a
    // non-null string, each call adds 1 + 2 + 1 = 4 to the total.
    [[gnu::noinline]] void Add3(int32_t a, float b, Ref<String> c) {
        benchmark::DoNotOptimize(total += a + static_cast<int32_t>(b) + (c ? 1 : 0));
    }
    // What a script log does: the managed methods on the stack, against only recording the stack.
    [[gnu::noinline]] void NameStack() { benchmark::DoNotOptimize(zorbel::CurrentStackMethods().size()); }
    // Records raw return addresses only, at most 64 frames, and resolves no names.
    [[gnu::noinline]] void RecordStack() {
        void* frames[64];
        benchmark::DoNotOptimize(backtrace(frames, 64));
    }
};

ZORBEL_CLASS_BEGIN(Target, "Bench", "Target", BenchImage)
    ZORBEL_FIELD(total, zorbel::kPublic)
    ZORBEL_METHOD(Tick, zorbel::kPublic)
    ZORBEL_METHOD(Add3, zorbel::kPublic)
    ZORBEL_METHOD(NameStack, zorbel::kPublic)
    ZORBEL_METHOD(RecordStack, zorbel::kPublic)
ZORBEL_CLASS_END()

[[gnu::noinline]] int32_t NativeGetTotal(Target* t) { return t->total; }

// The slot behind this call is bound on first use, so the first call costs more than those that
// follow.
int32_t GetTotalWrapper(Target* t) { return ZORBEL_ICALL(int32_t(Target*), "Bench.Target::GetTotal()")(t); }

void Register(zorbel::ImageBuilder& b) { b.Add<Target>(); }

// Every benchmark calls this first, since any of them may be run alone. The static initializer
// runs once, and it registers the internal call and the image before Init starts the runtime.
void EnsureRuntime() {
    static bool started = [] {
        zorbel::AddInternalCall("Bench.Target::GetTotal", &NativeGetTotal);
        zorbel::RegisterImage(&BenchImage, &Register);
        return zorbel::Init("ZORBEL Root Domain") != nullptr;
    }();
    (void)started;
}

void BM_Invoke0Args(benchmark::State& state) {
    EnsureRuntime();
    Ref<Target> t = zorbel::New<Target>();
    const zorbel::Method* m = zorbel::MethodOf<&Target::Tick>();
    zorbel::Object* exc = nullptr;
    orvan::bench::RunAgainstBaseline(
        state, 100, [&] { zorbel::Invoke(m, t.Object(), nullptr, &exc); }, [&] { t->Tick(); });
}
BENCHMARK(BM_Invoke0Args);

// Compared with the call without arguments, this adds the cost of unpacking an argument array.
void BM_Invoke3Args(benchmark::State& state) {
    EnsureRuntime();
    Ref<Target> t = zorbel::New<Target>();
    Ref<String> s = String::FromUtf8("x");
    const zorbel::Method* m = zorbel::MethodOf<&Target::Add3>();
    int32_t a = 1;
    float b = 2;
    // Value arguments go in by address and the string as the object itself. The array points at
    // the locals a and b, so they have to live as long as the measured loop.
    void* args[] = {&a, &b, s.Object()};
    zorbel::Object* exc = nullptr;
    orvan::bench::RunAgainstBaseline(
        state, 100, [&] { zorbel::Invoke(m, t.Object(), args, &exc); }, [&] { t->Add3(a, b, s); });
}
BENCHMARK(BM_Invoke3Args);

void BM_BoundInternalCall(benchmark::State& state) {
    EnsureRuntime();
    Ref<Target> t = zorbel::New<Target>();
    GetTotalWrapper(t.Get());   // binds the slot
    // The volatile pointer is read again for each call, which stops the compiler from turning the
    // baseline into a direct or inlined call. Both sides then call NativeGetTotal through a
    // pointer.
    int32_t (*volatile direct)(Target*) = &NativeGetTotal;
    orvan::bench::RunAgainstBaseline(
        state, 100, [&] { benchmark::DoNotOptimize(GetTotalWrapper(t.Get())); },
        [&] { benchmark::DoNotOptimize(direct(t.Get())); });
}
BENCHMARK(BM_BoundInternalCall);

// The baseline asks the collector for the same number of bytes. GC_MALLOC returns cleared memory,
// so zeroing the block is part of its time as well.
void BM_SmallObjectAllocation(benchmark::State& state) {
    EnsureRuntime();
    orvan::bench::RunAgainstBaseline(
        state, 100, [] { benchmark::DoNotOptimize(zorbel::Allocate<Target>().Object()); },
        [] { benchmark::DoNotOptimize(GC_MALLOC(sizeof(Target))); });
}
BENCHMARK(BM_SmallObjectAllocation);

// Both handles name the same object and are read through the same function, so the ratio comes
// down to the kind of handle. The local reference keeps the object alive, so the weak read does
// not find a dead target.
void BM_WeakHandleTarget(benchmark::State& state) {
    EnsureRuntime();
    Ref<Target> t = zorbel::New<Target>();
    uint32_t weak = zorbel::NewWeakHandle(t.Object());
    uint32_t strong = zorbel::NewStrongHandle(t.Object());
    orvan::bench::RunAgainstBaseline(
        state, 100, [&] { benchmark::DoNotOptimize(zorbel::HandleTarget(weak)); },
        [&] { benchmark::DoNotOptimize(zorbel::HandleTarget(strong)); });
    // Handles are not released by scope, so both are freed here once the measurement is over.
    zorbel::FreeHandle(weak);
    zorbel::FreeHandle(strong);
}
BENCHMARK(BM_WeakHandleTarget);

// Both sides go through Invoke, so its cost is in each of them and there is a managed method on
// the stack to find. What differs is naming the frames against merely recording them.
void BM_ManagedStackMethodsVsBacktrace(benchmark::State& state) {
    EnsureRuntime();
    Ref<Target> t = zorbel::New<Target>();
    zorbel::Object* exc = nullptr;
    orvan::bench::RunAgainstBaseline(
        state, 10, [&] { zorbel::Invoke(zorbel::MethodOf<&Target::NameStack>(), t.Object(), nullptr, &exc); },
        [&] { zorbel::Invoke(zorbel::MethodOf<&Target::RecordStack>(), t.Object(), nullptr, &exc); });
}
BENCHMARK(BM_ManagedStackMethodsVsBacktrace);

}  // namespace BenchManaged
