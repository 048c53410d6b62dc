// The collector: start-up, allocation, the GC-stress mode, finalisers on demand and collection.
#include <gc/gc.h>
#include <gc/javaxfc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Zorbel/Exception.h"
#include "Zorbel/Internal.h"
#include "Zorbel/Registration.h"

namespace zorbel {
namespace {

// Zero turns stress mode off. With an interval of 3, the allocations that find the counter at 0, 3
// and 6 collect first. Threads share the counter, and changing the interval does not reset it.
std::atomic<uint32_t> g_stressInterval{0};
std::atomic<uint32_t> g_stressCounter{0};

// Called back from the collector's C code, so both handlers swallow what they catch: nothing may
// unwind into the collector.
void FinalizeObject(void* obj, void*) {
    auto* o = static_cast<Object*>(obj);
    try {
        o->Finalize();
    } catch (const ManagedException& e) {
        Object* ex = e.Get();
        Log(LogLevel::Error, "Exception in finalizer of " + FullName(o->klass_) + ": " +
                                 (ex ? FullName(ex->klass_) : std::string("null")));
    } catch (...) {
        Log(LogLevel::Error, "Exception in finalizer of " + FullName(o->klass_));
    }
}

}  // namespace

void EnsureGcStarted() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The managed heaps of this engine are small and collected on the main thread: marking alone
        // ends sooner than waking a marker thread per core for each collection (GC_MARKERS still
        // overrides this).
        GC_set_markers_count(1);
        GC_INIT();
        GC_allow_register_threads();
        // Dead objects' finalisers are only queued from here on, so managed code does not run in
        // the middle of an allocation; RunPendingFinalizers runs the queue on its caller's thread.
        GC_set_finalize_on_demand(1);
        if (const char* s = std::getenv("ZORBEL_GC_STRESS")) g_stressInterval = static_cast<uint32_t>(std::atoi(s));
    });
}

void* AllocateObjectMemory(const Class* c, size_t size) {
    if (uint32_t n = g_stressInterval.load(std::memory_order_relaxed)) {
        if (g_stressCounter.fetch_add(1, std::memory_order_relaxed) % n == 0) GC_gcollect();
    }
    // The collector does not scan atomic blocks, so a class with this trait must hold no
    // references. It does not clear them either, unlike GC_MALLOC blocks, hence the memset.
    if (c->traits & kTraitPointerFree) {
        void* p = GC_MALLOC_ATOMIC(size);
        if (p) std::memset(p, 0, size);
        return p;
    }
    return GC_MALLOC(size);
}

void FinishAllocation(Object* o, const Class* c) {
    // Registered without ordering, so objects in a reference cycle are still finalised.
    if (c->traits & kTraitFinalizer) GC_register_finalizer_no_order(o, &FinalizeObject, nullptr, nullptr, nullptr);
}

Object* AllocBox(const Class* c) {
    void* p = AllocateObjectMemory(c, c->instanceSize);
    if (!p) return nullptr;
    auto* o = new (p) Managed::System::ValueType;
    o->klass_ = c;
    return o;
}

Object* NewArrayOf(const Class& arrayClass, uintptr_t length) {
    const Class* element = arrayClass.element;
    // Value elements lie inline without the 16 header bytes counted in instanceSize: an
    // instanceSize of 20 gives 4 bytes each.
    uintptr_t elementSize = (element->traits & kTraitValueType) ? element->instanceSize - 16 : sizeof(void*);
    // Dividing first keeps 32 + length * elementSize from wrapping into a small block; an element
    // size of zero divides by 1.
    if (length > (UINTPTR_MAX / 2 - 32) / (elementSize ? elementSize : 1)) return nullptr;
    void* p = AllocateObjectMemory(&arrayClass, 32 + length * elementSize);
    if (!p) return nullptr;
    auto* a = new (p) Managed::System::ArrayBase;
    a->klass_ = &arrayClass;
    a->length_ = length;
    return a;
}

void SetGcStressInterval(uint32_t everyNAllocations) { g_stressInterval = everyNAllocations; }

void Collect() { GC_gcollect(); }

void RunPendingFinalizers() {
    while (GC_should_invoke_finalizers()) GC_invoke_finalizers();
}

void FinalizeAll() {
    RunPendingFinalizers();
    // Unlike a collection, this also finalises objects that are still reachable.
    GC_finalize_all();
}

// GC.SuppressFinalize / GC.ReRegisterForFinalize.
void SuppressFinalize(Object* o) {
    // A null callback removes the registration.
    if (o) GC_register_finalizer_no_order(o, nullptr, nullptr, nullptr, nullptr);
}
void ReRegisterForFinalize(Object* o) {
    if (o && (o->klass_->traits & kTraitFinalizer))
        GC_register_finalizer_no_order(o, &FinalizeObject, nullptr, nullptr, nullptr);
}

}  // namespace zorbel
