// Start-up and shutdown, life settings, the domain, the image registry, objects, strings and arrays.
#include <gc/gc.h>
#include <atomic>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Zorbel/Corlib/Exceptions.h"
#include "Zorbel/Internal.h"
#include "Zorbel/Runtime.h"

namespace zorbel {

// Keeps the process-wide runtime state and builds it once, in Init. Images queued beforehand are
// filled there, core library first, then their classes are indexed by name and checked; the
// domain, the attached thread and the spare out-of-memory object follow, and the initialized flag
// is set last. Name lookups read the index and assembly list that Init filled, so before it they
// find nothing. The object, string and array functions towards the end answer null input with
// null, zero or false.
struct Domain {
    std::string name;
};

struct Assembly {
    const Image* image;
};

void RegisterCorlib(ImageBuilder& b);
void FreezeInternalCalls();

namespace {

struct RuntimeState {
    std::mutex lock;
    bool initialized = false;
    std::vector<std::string> args;
    // Points into the strings of args, so it has to be rebuilt whenever args changes.
    std::vector<const char*> argv;
    std::string configDir, dataDir, appConfigName, locale;
    // Held as function pairs, so queuing an image does not yet run its fill function.
    std::vector<std::pair<Image& (*)(), ImageRegistration>> registrations;
    std::vector<Assembly*> assemblies;
    // One name table per image, so two images may each hold a class with the same namespace and
    // name.
    std::unordered_map<const Image*, std::unordered_map<std::string, const Class*>> index;
    Domain* domain = nullptr;
    // Strong handle, zero until Init has created the object.
    uint32_t outOfMemory = 0;
    LogHandler logHandler = nullptr;
    UnhandledHandler unhandledHandler = nullptr;
    std::atomic<const void*> tlsInterface{nullptr};
};

// Created on first use and never deleted, so static constructors and destructors elsewhere can
// reach it whatever their order.
RuntimeState& State() {
    static RuntimeState* s = new RuntimeState;
    return *s;
}

// The zero character keeps the two parts apart: "A" with "BC" and "AB" with "C" would otherwise
// give the same key. A null namespace and an empty one give equal keys.
std::string Key(const char* ns, const char* name) { return std::string(ns ? ns : "") + '\0' + (name ? name : ""); }

void AddToIndex(RuntimeState& s, const Image* image, const Class* c) {
    auto [it, inserted] = s.index[image].emplace(Key(c->ns, c->name), c);
    if (!inserted) {
        Log(LogLevel::Error, "Class " + FullName(c) + " is registered twice in " + image->fileName);
        std::abort();
    }
}

// Counts problems instead of stopping at the first, so one start-up logs them all. Nested classes
// are reached through the class that holds them.
void CheckRecursively(const Class* c, int& failures) {
    for (const std::string& p : CheckClass(c)) {
        Log(LogLevel::Error, p);
        ++failures;
    }
    for (const Class* n : c->nested) CheckRecursively(n, failures);
}

}  // namespace

ZORBEL_IMAGE(CorlibImageDef, "mscorlib.dll", "mscorlib")

void Log(LogLevel level, const std::string& message) {
    // A handler replaces the stderr output. The text belongs to the caller's string, so a handler
    // that keeps it must copy it.
    LogHandler h = State().logHandler;
    if (h) {
        h(level, message.c_str());
        return;
    }
    std::fprintf(stderr, "%s\n", message.c_str());
}

void SetLogHandler(LogHandler handler) { State().logHandler = handler; }
void SetUnhandledHandler(UnhandledHandler handler) { State().unhandledHandler = handler; }
UnhandledHandler GetUnhandledHandler() { return State().unhandledHandler; }

bool IsInitialized() { return State().initialized; }

void SetCommandLine(int argc, const char* const* argv) {
    RuntimeState& s = State();
    // The strings are copied first, and the pointers taken only once the vector has stopped
    // moving. A second call invalidates what GetCommandLine returned earlier.
    s.args.assign(argv, argv + argc);
    s.argv.clear();
    for (const std::string& a : s.args) s.argv.push_back(a.c_str());
}
int GetCommandLineCount() { return static_cast<int>(State().argv.size()); }
// The array has no closing null entry; its length comes from GetCommandLineCount.
const char* const* GetCommandLine() { return State().argv.data(); }
void SetConfigDir(const char* dir) { State().configDir = dir ? dir : ""; }
void SetDataDir(const char* dir) { State().dataDir = dir ? dir : ""; }
void SetDebuggerOptions(const char*) {}
void SetAppConfigName(const char* name) { State().appConfigName = name ? name : ""; }
// The pointer refers to the stored string and holds only until the directory is set again.
const char* GetConfigDir() { return State().configDir.c_str(); }
const char* GetDataDir() { return State().dataDir.c_str(); }
const char* GetAppConfigName() { return State().appConfigName.c_str(); }
const char* RuntimeVersion() { return "v4.0.30319"; }
const char* LocaleName() { return State().locale.c_str(); }
void RegisterTlsInterface(const void* table) { State().tlsInterface.store(table); }
const void* RegisteredTlsInterface() { return State().tlsInterface.load(); }

void RegisterImage(Image& (*image)(), ImageRegistration fill) {
    RuntimeState& s = State();
    if (s.initialized) {
        Log(LogLevel::Error, std::string("Image ") + image().fileName + " registered after start-up is ignored");
        return;
    }
    s.registrations.emplace_back(image, fill);
}

std::vector<const char*> RegisteredImageNames() {
    std::vector<const char*> names;
    for (const auto& r : State().registrations) names.push_back(r.first().fileName);
    return names;
}

Domain* Init(const char* rootDomainName) {
    RuntimeState& s = State();
    // A repeated call returns the existing domain and ignores the new name.
    if (s.initialized) return s.domain;
    EnsureGcStarted();

    std::vector<std::pair<Image& (*)(), ImageRegistration>> regs;
    // The core library is added here and not to the stored registrations, so its classes are in
    // place before any other image's fill function runs.
    regs.emplace_back(&CorlibImageDef, &RegisterCorlib);
    regs.insert(regs.end(), s.registrations.begin(), s.registrations.end());
    for (auto& [imageFn, fill] : regs) {
        Image& image = imageFn();
        ImageBuilder b{image};
        fill(b);
        s.assemblies.push_back(new Assembly{&image});
        auto& idx = s.index[&image];
        (void)idx;
        for (const Class* c : image.classes) AddToIndex(s, &image, c);
    }

    // Freeze: build every member table and check each class once.
    int failures = 0;
    // A separate pass, so checking starts only when the classes of all images are registered.
    for (Assembly* a : s.assemblies)
        for (const Class* c : a->image->classes) CheckRecursively(c, failures);
    if (failures) {
        Log(LogLevel::Error, "Managed class registration is inconsistent; see the errors above");
        std::abort();
    }
    FreezeInternalCalls();

    // The first variable that is set and not empty wins. With LC_ALL empty, LC_MESSAGES unset and
    // LANG "de_DE.UTF-8", the locale becomes "de_DE.UTF-8", suffix included. If none qualifies it
    // stays empty.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            s.locale = v;
            break;
        }
    }
    s.domain = new Domain{rootDomainName ? rootDomainName : ""};
    // Comes before the exception is created below, because a thread must be known to the collector
    // before it allocates managed objects.
    AttachThread(s.domain);
    RecordMainThread();
    // Made in advance, since creating it once memory has run out could itself fail. The handle
    // keeps it from being collected, and OutOfMemoryObject hands out this same object each time.
    s.outOfMemory = NewStrongHandle(
        NewException(CorlibImage(), "System", "OutOfMemoryException",
                     "Insufficient memory to continue the execution of the program."));
    s.initialized = true;
    return s.domain;
}

void Shutdown() {
    RuntimeState& s = State();
    // The flag stays set afterwards, so a later Init returns the same domain and does not start
    // again.
    if (!s.initialized) return;
    // Every object with a finaliser gives back the native record it owns: those that became unreachable since
    // the last collection, and those a stale address still keeps in sight.
    Collect();
    FinalizeAll();
}

Object* OutOfMemoryObject() { return HandleTarget(State().outOfMemory); }

// ---- domains and images ----------------------------------------------------------------------------------------

Domain* CurrentDomain() { return State().domain; }
const char* DomainName(const Domain* d) { return d ? d->name.c_str() : nullptr; }

// Loads nothing: it searches the images registered at start-up, with case-sensitive comparison.
// The name may carry a path, so "/data/mscorlib.dll" also matches "mscorlib.dll". The domain
// argument plays no part.
Assembly* OpenAssembly(Domain*, const char* fileName) {
    if (!fileName) return nullptr;
    const char* slash = std::strrchr(fileName, '/');
    const char* last = slash ? slash + 1 : fileName;
    for (Assembly* a : State().assemblies)
        if (std::strcmp(a->image->fileName, fileName) == 0 || std::strcmp(a->image->fileName, last) == 0) return a;
    return nullptr;
}

const Image* AssemblyImage(const Assembly* a) { return a ? a->image : nullptr; }
const Image* CorlibImage() { return &CorlibImageDef(); }
const Image* ClassImage(const Class* c) { return c ? c->image : nullptr; }
const char* ImageName(const Image* image) { return image ? image->fileName : nullptr; }

const Class* ClassFromName(const Image* image, const char* ns, const char* name) {
    RuntimeState& s = State();
    // Uses find, so asking about an unknown image does not add an empty table for it.
    auto it = s.index.find(image);
    if (it == s.index.end()) return nullptr;
    auto c = it->second.find(Key(ns, name));
    return c == it->second.end() ? nullptr : c->second;
}

const Class* FindGenericInstance(const Class* definition, const Class* const* args, size_t count) {
    if (!definition || !(definition->traits & kTraitGenericDefinition) || !definition->image) return nullptr;
    for (const Class* c : AllClasses()) {
        if (c->genericDef != definition || c->genericArgs.size() != count) continue;
        bool same = true;
        // Arguments are compared by class address and position, so an instance over (A, B) does
        // not answer for (B, A). The caller's array must hold count entries.
        for (size_t i = 0; i < count && same; ++i) same = c->genericArgs[i].klass == args[i];
        if (same) return c;
    }
    return nullptr;
}

const Class* FindClassByTypeName(const char* name) {
    if (!name) return nullptr;
    std::string text(name);
    // With "Ns.Outer+Inner, Game, Version=1" this gives "Ns.Outer+Inner"; the steps below cut the
    // rest down to "Game". Without a comma the whole text is the type part.
    std::string typePart = text.substr(0, text.find(','));
    const Image* image = CorlibImage();
    if (typePart.size() < text.size()) {
        std::string assembly = text.substr(typePart.size() + 1);
        assembly = assembly.substr(0, assembly.find(','));
        size_t first = assembly.find_first_not_of(' ');
        size_t last = assembly.find_last_not_of(' ');
        assembly = first == std::string::npos ? std::string() : assembly.substr(first, last - first + 1);
        // Cleared so that an unknown assembly gives null instead of falling back to the core
        // library. The match is on the assembly name, "mscorlib", not on the file name.
        image = nullptr;
        for (Assembly* a : State().assemblies)
            if (assembly == a->image->assemblyName) image = a->image;
        if (!image) return nullptr;
    }
    size_t plus = typePart.find('+');
    std::string outer = typePart.substr(0, plus);
    // Only the part before the first "+" is split, at its last dot: "A.B.C" gives namespace "A.B"
    // and name "C".
    size_t dot = outer.rfind('.');
    std::string ns = dot == std::string::npos ? std::string() : outer.substr(0, dot);
    std::string simple = dot == std::string::npos ? outer : outer.substr(dot + 1);
    const Class* c = ClassFromName(image, ns.c_str(), simple.c_str());
    // Goes down one nesting level per round. For "A+B+C" the first round looks for "B" in A and
    // the second for "C" in B; a level that is not found makes c null and ends the search.
    while (c && plus != std::string::npos) {
        size_t next = typePart.find('+', plus + 1);
        std::string nestedName = typePart.substr(plus + 1, next == std::string::npos ? std::string::npos : next - plus - 1);
        const Class* found = nullptr;
        EnsureMembers(c);
        for (const Class* n : c->nested)
            if (nestedName == n->name) found = n;
        c = found;
        plus = next;
    }
    return c;
}

// ---- objects ---------------------------------------------------------------------------------------------------

const Class* ObjectClass(const Object* o) { return o ? o->klass_ : nullptr; }

// Allocates without running a constructor; RunDefaultCtor is the separate step for that. Any
// exception from the allocator ends here as null.
Object* ObjectNew(const Class* c) {
    if (!c || !c->alloc) return nullptr;
    try {
        return c->alloc(c);
    } catch (...) {
        return nullptr;
    }
}

namespace {
// Marks a class whose hierarchy has no parameterless constructor.
const Method kNoDefaultCtor{};

// Searches from the class up to its root, so a class without a parameterless constructor of its
// own gets the nearest ancestor's.
const Method* FindDefaultCtor(const Class* c) {
    for (const Class* k = c; k; k = k->parent) {
        EnsureMembers(k);
        for (const Method& m : k->methods)
            if (std::strcmp(m.name, ".ctor") == 0 && m.params.empty() && !(m.flags & kStatic)) return &m;
    }
    // The marker's address, not null, lets the cached field tell "searched, none found" from "not
    // searched yet".
    return &kNoDefaultCtor;
}
}  // namespace

void RunDefaultCtor(Object* o, Object** exc) {
    // Cleared before the early return, so the caller never reads a stale exception when nothing
    // runs.
    if (exc) *exc = nullptr;
    if (!o || (o->klass_->traits & kTraitValueType)) return;   // value types have no default constructor to run
    // A class's methods are fixed once built, so the constructor found first stays the one to run.
    const Class* c = o->klass_;
    // Pairs with the release store below. Two threads may both search at first, but they store the
    // same pointer, so no lock is needed.
    const Method* ctor = c->defaultCtor.load(std::memory_order_acquire);
    if (!ctor) {
        ctor = FindDefaultCtor(c);
        c->defaultCtor.store(ctor, std::memory_order_release);
    }
    if (ctor != &kNoDefaultCtor) Invoke(ctor, o, nullptr, exc, 0);
}

// The value starts 16 bytes into the object, the same amount ArrayElementSize subtracts. The class
// is not checked here; UnboxAs does that before calling.
void* Unbox(Object* o) { return o ? reinterpret_cast<uint8_t*>(o) + 16 : nullptr; }

bool IsInstanceOf(const Object* o, const Class* c) { return o && IsSubclassOf(o->klass_, c, true); }

// ---- strings and arrays ----------------------------------------------------------------------------------------

String* StringFromUtf8(const char* utf8) {
    return utf8 ? StringFromUtf8(utf8, std::strlen(utf8)) : nullptr;
}

// Takes an explicit length, so the bytes need no terminator, whereas the overload above stops at
// the first zero byte.
String* StringFromUtf8(const char* utf8, size_t byteCount) {
    if (!utf8) return nullptr;
    try {
        return Managed::System::String::FromUtf8(std::string_view(utf8, byteCount)).Get();
    } catch (...) {
        return nullptr;
    }
}

int32_t StringLength(const String* s) { return s ? s->length_ : 0; }
const char16_t* StringChars(const String* s) { return s ? s->Chars() : nullptr; }

ArrayObject* ArrayNew(const Class* element, uintptr_t length) {
    if (!element) return nullptr;
    return static_cast<ArrayObject*>(NewArrayOf(ArrayClassOf(*element, 1), length));
}

uintptr_t ArrayLength(const ArrayObject* a) { return a ? a->length_ : 0; }

int32_t ArrayElementSize(const Class* arrayClass) {
    if (!arrayClass || !arrayClass->element) return 0;
    const Class* e = arrayClass->element;
    // A value type's instanceSize includes the 16 bytes before its value, so a size of 20 means
    // 4-byte elements. Other elements are stored as 8-byte references.
    return (e->traits & kTraitValueType) ? static_cast<int32_t>(e->instanceSize - 16) : 8;
}

}  // namespace zorbel
