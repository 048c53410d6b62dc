// The liveness walk for unloading unused assets. It cannot use the collector's mark bits: engine wrappers are held
// strongly by their native objects, so every wrapped asset would look reachable. It walks from the roots it is
// given instead, scanning every word of every reached block conservatively (that covers unregistered fields,
// coroutine frames and closures), with collection disabled for the whole walk.
#include <gc/gc.h>
#include <gc/gc_inline.h>
#include <gc/gc_mark.h>

#include <unordered_set>
#include <vector>

#include "Zorbel/Corlib/Object.h"
#include "Zorbel/Internal.h"

namespace zorbel {

struct LivenessState {
    const Class* filter;
    uint32_t batchSize;
    LivenessReport report;
    void* user;
    WorldCallback onStopWorld;
    WorldCallback onStartWorld;
    std::vector<void*> pending;
    std::unordered_set<void*> visited;
    std::vector<Object*> batch;
    bool ended = false;
};

namespace {

void Reach(LivenessState* s, const void* p) {
    if (!p) return;
    void* base = GC_base(const_cast<void*>(p));
    if (base && s->visited.insert(base).second) s->pending.push_back(base);
}

void Flush(LivenessState* s) {
    if (!s->batch.empty() && s->report) s->report(s->batch.data(), static_cast<uint32_t>(s->batch.size()), s->user);
    s->batch.clear();
}

}  // namespace

LivenessState* LivenessBegin(const Class* filter, uint32_t batchSize, LivenessReport report, void* user,
                             WorldCallback onStopWorld, WorldCallback onStartWorld) {
    auto* s = new LivenessState{filter, batchSize ? batchSize : 1, report, user, onStopWorld, onStartWorld, {}, {}, {}, false};
    GC_disable();
    if (s->onStopWorld) s->onStopWorld(s->user);
    return s;
}

void LivenessAddRoot(LivenessState* s, Object* root) {
    if (s && !s->ended) Reach(s, root);
}

void LivenessAddStatics(LivenessState* s) {
    if (!s || s->ended) return;
    for (const Class* c : AllClasses()) {
        EnsureMembers(c);
        for (const Field& f : c->fields) {
            if (!(f.flags & kStatic) || !f.staticAddr) continue;
            const Class* fc = f.type.klass;
            if (f.type.byRef || !fc || (fc->traits & kTraitValueType)) continue;
            Reach(s, *static_cast<void* const*>(f.staticAddr));
        }
    }
}

void LivenessEnd(LivenessState* s) {
    if (!s || s->ended) return;
    while (!s->pending.empty()) {
        void* base = s->pending.back();
        s->pending.pop_back();
        size_t size = 0;
        int kind = GC_get_kind_and_size(base, &size);
        const void* word1 = size >= 16 ? static_cast<void* const*>(base)[1] : nullptr;
        if (word1 && IsClassRecord(word1)) {
            auto* o = static_cast<Object*>(base);
            if (s->filter && IsSubclassOf(o->klass_, s->filter, true)) {
                s->batch.push_back(o);
                if (s->batch.size() >= s->batchSize) Flush(s);
            }
        }
        if (kind == GC_I_PTRFREE) continue;
        auto* words = static_cast<void* const*>(base);
        for (size_t i = 0; i < size / sizeof(void*); ++i) Reach(s, words[i]);
    }
    Flush(s);
    s->ended = true;
    if (s->onStartWorld) s->onStartWorld(s->user);
    GC_enable();
}

void LivenessRelease(LivenessState* s) {
    if (!s) return;
    if (!s->ended) {
        if (s->onStartWorld) s->onStartWorld(s->user);
        GC_enable();
    }
    delete s;
}

}  // namespace zorbel
