// Managed classes for the scripting host's tests: "TestScripts.dll" (scripts) and "OrvanEngine.TestModule.dll"
// (a module image that only the facade fallback finds).
#pragma once
#include "Managed/Engine/CoreModule/Object.h"
#include "Zorbel/Runtime.h"

namespace TestScripts {

using namespace Managed::System;
using zorbel::Ref;

ZORBEL_IMAGE_DECL(ScriptsImage)
ZORBEL_IMAGE_DECL(TestModuleImage)
void RegisterTestImages();

class Probe : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(Probe, Managed::OrvanEngine::MonoBehaviour)
    int32_t total;
    static int32_t Answer() { return 42; }
    static float Sum3(int32_t a, float b, Ref<String> c) { return static_cast<float>(a) + b + static_cast<float>(c->get_Length()); }
    static void Fail(Ref<String> message);
    static bool IsPositive(int32_t value) { return value > 0; }
    static void WriteOut(Ref<String>& text) { text = String::FromUtf8("written"); }
    static int64_t Widen(bool flag, int64_t value, uint64_t id) { return flag ? value + static_cast<int64_t>(id) : 0; }
    int32_t Bump(int32_t by) { return total += by; }
    // Calls back into native test code with managed frames on the stack.
    static inline void (*s_nativeCallback)(int32_t) = nullptr;
    static void CallNative(int32_t value) { s_nativeCallback(value); }
    // Overloads for the search flags: static with a parameter, instance without.
    static int32_t Pick(int32_t value) { return value; }
    int32_t Pick() { return -1; }

    class Inner : public Object {
        ZORBEL_CLASS(Inner, Object)
        class Deep : public Object {
            ZORBEL_CLASS(Deep, Object)
        };
    };
};

class ProbeChild final : public Probe {
    ZORBEL_CLASS(ProbeChild, Probe)
    static int32_t Echo(Ref<String> text) { return text->get_Length(); }
};

// A value type whose instance method is called through the value's address.
struct Counter {
    ZORBEL_STRUCT(Counter)
    int32_t value;
    int32_t Add(int32_t n) { return value += n; }
};

// The value a read-back callback receives: the node's address and its version.
struct ReadbackValue {
    ZORBEL_STRUCT(ReadbackValue)
    int64_t node;
    int32_t version;
};

// A read-back callback delegate: Invoke hands each value to the native test hook.
class ReadbackCallback final : public Managed::System::Object {
    ZORBEL_CLASS(ReadbackCallback, Managed::System::Object)
    static inline void (*s_onInvoke)(int64_t node, int32_t version) = nullptr;
    void Invoke(ReadbackValue value) {
        if (s_onInvoke != nullptr) s_onInvoke(value.node, value.version);
    }
};

class ModuleOnly final : public Managed::OrvanEngine::Object {
    ZORBEL_CLASS(ModuleOnly, Managed::OrvanEngine::Object)
};


}  // namespace TestScripts
