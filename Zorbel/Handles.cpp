// GC handles: 32-bit values (slot << 2 | kind), never 0. Strong slots live in uncollectable pages, which the
// collector scans as roots; weak slots live in native pages it does not scan, as disappearing links.
#include <gc/gc.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "Zorbel/Internal.h"

namespace zorbel {
namespace {

constexpr uint32_t kWeak = 1;
constexpr uint32_t kStrong = 2;
constexpr uint32_t kSlotsPerPage = 1024;
constexpr uint32_t kMaxPages = 1u << 16;

struct HandleTable {
    std::mutex lock;
    std::atomic<uintptr_t*> pages[kMaxPages] = {};
    uint32_t used = 0;                 // slots handed out so far (free ones are reused first)
    std::vector<uint32_t> freeSlots;
    std::vector<bool> live;
    bool weak = false;

    uintptr_t* Cell(uint32_t slot) {
        uintptr_t* page = pages[slot / kSlotsPerPage].load(std::memory_order_acquire);
        return page ? page + slot % kSlotsPerPage : nullptr;
    }
    // Returns a slot or UINT32_MAX when the table is full; called under the lock.
    uint32_t Allocate() {
        uint32_t slot;
        if (!freeSlots.empty()) {
            slot = freeSlots.back();
            freeSlots.pop_back();
        } else {
            if (used == kSlotsPerPage * kMaxPages) return UINT32_MAX;
            slot = used++;
            if (slot % kSlotsPerPage == 0) {
                size_t bytes = kSlotsPerPage * sizeof(uintptr_t);
                void* page = weak ? std::calloc(kSlotsPerPage, sizeof(uintptr_t)) : GC_MALLOC_UNCOLLECTABLE(bytes);
                if (!page) {
                    --used;
                    return UINT32_MAX;
                }
                pages[slot / kSlotsPerPage].store(static_cast<uintptr_t*>(page), std::memory_order_release);
            }
            live.push_back(false);
        }
        live[slot] = true;
        return slot;
    }
};

HandleTable& Strong() {
    static HandleTable* t = new HandleTable;
    return *t;
}
HandleTable& Weak() {
    static HandleTable* t = [] {
        auto* w = new HandleTable;
        w->weak = true;
        return w;
    }();
    return *t;
}

void* RevealWeak(void* cell) {
    uintptr_t v = *static_cast<uintptr_t*>(cell);
    return v ? GC_REVEAL_POINTER(v) : nullptr;
}

}  // namespace

// A strong cell holds the object; a weak cell holds it hidden and is cleared by the collector when it dies.
static uint32_t NewHandle(HandleTable& t, Object* o) {
    std::lock_guard g(t.lock);
    uint32_t slot = t.Allocate();
    if (slot == UINT32_MAX) {
        Log(LogLevel::Error, "Out of GC handles");
        return 0;
    }
    uintptr_t* cell = t.Cell(slot);
    if (!t.weak) {
        *cell = reinterpret_cast<uintptr_t>(o);
        return (slot << 2) | kStrong;
    }
    *cell = 0;
    if (o) {
        *cell = GC_HIDE_POINTER(o);
        GC_general_register_disappearing_link(reinterpret_cast<void**>(cell), o);
    }
    return (slot << 2) | kWeak;
}

uint32_t NewStrongHandle(Object* o) { return NewHandle(Strong(), o); }
uint32_t NewWeakHandle(Object* o) { return NewHandle(Weak(), o); }

static HandleTable* TableOf(uint32_t h) {
    switch (h & 3) {
        case kStrong: return &Strong();
        case kWeak: return &Weak();
        default: return nullptr;
    }
}

Object* HandleTarget(uint32_t h) {
    HandleTable* t = TableOf(h);
    if (!t) return nullptr;
    uintptr_t* cell = t->Cell(h >> 2);
    if (!cell) return nullptr;
    if (!t->weak) return reinterpret_cast<Object*>(__atomic_load_n(cell, __ATOMIC_ACQUIRE));
    return static_cast<Object*>(GC_call_with_alloc_lock(&RevealWeak, cell));
}

void FreeHandle(uint32_t h) {
    HandleTable* t = TableOf(h);
    uint32_t slot = h >> 2;
    if (!t) {
        Log(LogLevel::Error, "Freeing an invalid GC handle");
        return;
    }
    std::lock_guard g(t->lock);
    if (slot >= t->used || !t->live[slot]) {
        Log(LogLevel::Error, "Freeing a GC handle that is not allocated");
        return;
    }
    uintptr_t* cell = t->Cell(slot);
    if (t->weak && *cell) GC_unregister_disappearing_link(reinterpret_cast<void**>(cell));
    *cell = 0;
    t->live[slot] = false;
    t->freeSlots.push_back(slot);
}

}  // namespace zorbel
