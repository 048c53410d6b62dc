// Names the frames of a recorded stack after the registered methods: each frame's function start (dladdr's symbol
// start) is matched against the methods' entry points and invokers. Other frames are left out.
#include <execinfo.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "Zorbel/Corlib/Exceptions.h"
#include "Zorbel/FunctionStarts.h"
#include "Zorbel/Internal.h"
#include "Zorbel/Runtime.h"

namespace zorbel {
namespace {

struct EntryTable {
    std::mutex lock;
    size_t classesSeen = 0;
    std::unordered_map<const void*, const Method*> byAddress;
    // Return address -> its method or null. A script log symbolizes its stack every time, mostly from the same
    // call sites; dropped whenever new methods are indexed, so no address keeps a stale null.
    std::unordered_map<const void*, const Method*> byReturnAddress;
};

EntryTable& Entries() {
    static EntryTable* t = new EntryTable;
    return *t;
}

// Called with the table's lock held.
void IndexNewClasses(EntryTable& t) {
    std::vector<const Class*> added = ClassesAfter(t.classesSeen);
    // The first trace indexes every method at once: room for their entry points and invokers saves the rehashes.
    size_t methods = 0;
    for (const Class* c : added) {
        EnsureMembers(c);
        methods += c->methods.size();
    }
    t.byAddress.reserve(t.byAddress.size() + 2 * methods);
    bool addedMethods = false;
    for (const Class* c : added) {
        for (const Method& m : c->methods) {
            if (m.entry) t.byAddress.emplace(m.entry, &m);
            t.byAddress.emplace(reinterpret_cast<const void*>(m.invoke), &m);
            // The member may be inlined into its per-frame caller as into its invoker.
            if (m.callWithoutArguments)
                t.byAddress.emplace(reinterpret_cast<const void*>(m.callWithoutArguments), &m);
            if (m.callForObject) t.byAddress.emplace(reinterpret_cast<const void*>(m.callForObject), &m);
            if (m.callWithObjectAndWord)
                t.byAddress.emplace(reinterpret_cast<const void*>(m.callWithObjectAndWord), &m);
            addedMethods = true;
        }
    }
    t.classesSeen += added.size();
    if (addedMethods) t.byReturnAddress.clear();
}

// Called with the table's lock held.
const Method* MethodAtReturnAddress(EntryTable& t, const void* returnAddress) {
    // Return addresses are call sites, so the cache stays small; the bound only guards against the unforeseen.
    constexpr size_t kMaxCachedReturnAddresses = 1 << 16;
    if (t.byReturnAddress.size() >= kMaxCachedReturnAddresses) t.byReturnAddress.clear();
    auto [cached, inserted] = t.byReturnAddress.try_emplace(returnAddress, nullptr);
    if (!inserted) return cached->second;
    // A return address may sit just past its function's end; step back into the call.
    const char* pc = static_cast<const char*>(returnAddress) - 1;
    if (const void* start = ContainingSymbolStart(pc)) {
        auto it = t.byAddress.find(start);
        if (it != t.byAddress.end()) cached->second = it->second;
    }
    return cached->second;
}

}  // namespace

std::vector<const Method*> SymbolizeTrace(const void* const* frames, size_t count) {
    std::vector<const Method*> out;
    EntryTable& t = Entries();
    std::lock_guard g(t.lock);
    IndexNewClasses(t);
    for (size_t i = 0; i < count; ++i) {
        const Method* m = MethodAtReturnAddress(t, frames[i]);
        if (m && (out.empty() || out.back() != m)) out.push_back(m);
    }
    return out;
}

std::string MethodDisplayName(const Method* m) {
    std::string s = FullName(m->owner) + "." + m->name + " (";
    for (size_t i = 0; i < m->params.size(); ++i) {
        if (i) s += ", ";
        s += FullName(m->params[i].klass);
        if (m->params[i].byRef) s += "&";
    }
    return s + ")";
}

std::string StackTraceText(Object* exception) {
    if (!exception || !IsInstanceOf(exception, &Managed::System::Exception::StaticClass())) return std::string();
    auto* e = static_cast<Managed::System::Exception*>(exception);
    if (!e->_trace.Object()) return std::string();
    std::vector<const void*> frames;
    for (const Managed::System::IntPtr& p : *e->_trace.Get()) frames.push_back(reinterpret_cast<const void*>(p.value));
    std::string text;
    for (const Method* m : SymbolizeTrace(frames.data(), frames.size())) {
        if (!text.empty()) text += "\n";
        text += "  at " + MethodDisplayName(m);
    }
    return text;
}

std::vector<const Method*> CurrentStackMethods(size_t skipMethods) {
    void* frames[64];
    int n = backtrace(frames, 64);
    std::vector<const Method*> methods = SymbolizeTrace(const_cast<const void* const*>(frames), static_cast<size_t>(n));
    methods.erase(methods.begin(), methods.begin() + static_cast<std::ptrdiff_t>(std::min(skipMethods, methods.size())));
    return methods;
}

std::string CurrentStackTraceText(size_t skipMethods) {
    std::string text;
    for (const Method* m : CurrentStackMethods(skipMethods)) {
        if (!text.empty()) text += "\n";
        text += "  at " + MethodDisplayName(m);
    }
    return text;
}

}  // namespace zorbel
