// Delegate identity, multicast combine and remove.
#include "Zorbel/Corlib/Delegate.h"

#include <gc/gc_allocator.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Managed::System {

bool Delegate::SameCall(const Delegate* other) const {
    if (!other || other->klass_ != klass_ || other->m_target.Object() != m_target.Object()) return false;
    return m_method ? m_method == other->m_method : (!other->m_method && m_thunk == other->m_thunk);
}

bool Delegate::Equals(Ref<Object> other) {
    if (!other.Object() || !zorbel::Is<Delegate>(other.Object())) return false;
    auto* d = static_cast<Delegate*>(other.Get());
    int32_t n = InvocationCount();
    if (n != d->InvocationCount()) return false;
    for (int32_t i = 0; i < n; ++i)
        if (!InvocationAt(i)->SameCall(d->InvocationAt(i))) return false;
    return true;
}

int32_t Delegate::GetHashCode() {
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(m_method ? static_cast<const void*>(m_method) : m_thunk) >> 4);
}

namespace {

// The collector scans these vectors: while a combination is built they may hold the only references to its calls.
using CallList = std::vector<Delegate*, traceable_allocator<Delegate*>>;

Ref<Delegate> FromList(const zorbel::Class* c, const CallList& calls) {
    if (calls.empty()) return nullptr;
    if (calls.size() == 1) return Ref<Delegate>(calls[0]);
    auto list = Array<Ref<Delegate>>::New(static_cast<int32_t>(calls.size()));
    for (size_t i = 0; i < calls.size(); ++i) (*list.Get())[static_cast<int32_t>(i)] = Ref<Delegate>(calls[i]);
    Object* o = c->alloc(c);
    if (!o) zorbel::RaiseOutOfMemory();
    auto* d = static_cast<Delegate*>(o);
    d->m_target = calls.back()->m_target;   // a combined delegate reports its last call
    d->m_method = calls.back()->m_method;
    d->m_thunk = calls.back()->m_thunk;
    d->m_invocationList = list;
    return Ref<Delegate>(d);
}

CallList Flatten(Delegate* d) {
    CallList out;
    for (int32_t i = 0; i < d->InvocationCount(); ++i) out.push_back(d->InvocationAt(i));
    return out;
}

}  // namespace

Ref<Delegate> Delegate::Combine(Ref<Delegate> a, Ref<Delegate> b) {
    if (!a.Object()) return b;
    if (!b.Object()) return a;
    if (a->klass_ != b->klass_) zorbel::RaiseArgument("Delegates must be of the same type.");
    CallList calls = Flatten(a.Get());
    CallList more = Flatten(b.Get());
    calls.insert(calls.end(), more.begin(), more.end());
    return FromList(a->klass_, calls);
}

// Removes the last occurrence of value's calls, as one run, from source's calls.
Ref<Delegate> Delegate::Remove(Ref<Delegate> source, Ref<Delegate> value) {
    if (!source.Object()) return nullptr;
    if (!value.Object()) return source;
    CallList calls = Flatten(source.Get());
    CallList run = Flatten(value.Get());
    for (size_t start = calls.size() >= run.size() ? calls.size() - run.size() + 1 : 0; start-- > 0;) {
        bool match = true;
        for (size_t j = 0; j < run.size() && match; ++j) match = calls[start + j]->SameCall(run[j]);
        if (match) {
            calls.erase(calls.begin() + static_cast<ptrdiff_t>(start), calls.begin() + static_cast<ptrdiff_t>(start + run.size()));
            return FromList(source->klass_, calls);
        }
    }
    return source;
}

const zorbel::Class& DelegateDefinition(const char* name) {
    static std::mutex lock;
    static auto* defs = new std::map<std::string, const zorbel::Class*>;
    std::lock_guard g(lock);
    auto it = defs->find(name);
    if (it != defs->end()) return *it->second;
    const zorbel::Class* c = zorbel::MakeGenericDefinition("System", name, &zorbel::CorlibImageDef,
                                                           &MulticastDelegate::StaticClass());
    defs->emplace(name, c);
    return *c;
}

ZORBEL_CLASS_BEGIN(Delegate, "System", "Delegate", zorbel::CorlibImageDef)
    b.Flags(zorbel::kTypeAbstract);
    ZORBEL_FIELD(m_target, zorbel::kPrivate)
    ZORBEL_FIELD(m_invocationList, zorbel::kPrivate)
    ZORBEL_METHOD(get_Target, zorbel::kPublic)
    ZORBEL_METHOD(Combine, zorbel::kPublic)
    ZORBEL_METHOD(Remove, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MulticastDelegate, "System", "MulticastDelegate", zorbel::CorlibImageDef)
    b.Flags(zorbel::kTypeAbstract);
ZORBEL_CLASS_END()

}  // namespace Managed::System
