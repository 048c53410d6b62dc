// The internal-call table: filled before start-up (a later registration of a name replaces the earlier one) and
// read without a lock once frozen.
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "Zorbel/Internal.h"
#include "Zorbel/InternalCall.h"

namespace zorbel {
namespace {

struct Entry {
    const void* function;
    const void* signatureTag;   // null when registered untyped
};

struct CallTable {
    std::mutex lock;
    bool frozen = false;
    std::unordered_map<std::string, Entry> entries;
    std::unordered_set<std::string> reportedMismatches;
    std::vector<DeclaredWrapper> wrappers;
};

CallTable& Table() {
    static CallTable* t = new CallTable;
    return *t;
}

}  // namespace

void AddInternalCallTyped(const char* fullName, const void* function, const void* signatureTag) {
    CallTable& t = Table();
    std::lock_guard g(t.lock);
    if (t.frozen) {
        Log(LogLevel::Error, std::string("Internal call ") + fullName + " registered after start-up is ignored");
        return;
    }
    t.entries[fullName] = Entry{function, signatureTag};
}

void AddInternalCall(const char* fullName, const void* function) { AddInternalCallTyped(fullName, function, nullptr); }

void FreezeInternalCalls() {
    CallTable& t = Table();
    std::lock_guard g(t.lock);
    t.frozen = true;
}

const void* LookupInternalCall(const char* fullName, const void* signatureTag) {
    CallTable& t = Table();
    std::unique_lock g(t.lock, std::defer_lock);
    if (!t.frozen) g.lock();   // after start-up the table never changes
    std::string name(fullName);
    auto it = t.entries.find(name);
    if (it == t.entries.end()) {
        size_t paren = name.find('(');
        if (paren != std::string::npos) it = t.entries.find(name.substr(0, paren));
    }
    if (it == t.entries.end()) return nullptr;
    if (it->second.signatureTag && signatureTag && it->second.signatureTag != signatureTag) {
        // Calling through the wrong function type would be undefined: refuse the binding and say why, once.
        static std::mutex reportLock;
        std::lock_guard r(reportLock);
        if (t.reportedMismatches.insert(name).second)
            Log(LogLevel::Error, "Internal call " + name + " is bound with a signature other than its registration's");
        return nullptr;
    }
    return it->second.function;
}

bool DeclareWrapper(const char* fullName, const void* signatureTag) {
    CallTable& t = Table();
    std::lock_guard g(t.lock);
    t.wrappers.push_back(DeclaredWrapper{fullName, signatureTag});
    return true;
}

std::vector<DeclaredWrapper> DeclaredWrappers() {
    CallTable& t = Table();
    std::lock_guard g(t.lock);
    return t.wrappers;
}

void RaiseMissingMethod(const char* fullName) { RaiseNew("System", "MissingMethodException", fullName); }

}  // namespace zorbel
