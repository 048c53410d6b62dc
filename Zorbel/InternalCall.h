// Internal calls: managed methods implemented by the engine, bound by full managed name on first use.
//
//   bool Behaviour::get_enabled() {
//       return ZORBEL_ICALL(bool(Behaviour*), "OrvanEngine.Behaviour::get_enabled()")(this);
//   }
//
// Each wrapper has its own binding slot. Once bound a call costs one load, one test and one indirect call.
#pragma once
#include <atomic>
#include <cstddef>

#include "Zorbel/Runtime.h"

namespace zorbel {

template <size_t N>
struct FixedName {
    constexpr FixedName(const char (&s)[N]) {
        for (size_t i = 0; i < N; ++i) text[i] = s[i];
    }
    char text[N];
};

// Looks the whole name up, then the part before the first "("; null when neither is registered or when the
// registered function was registered with another signature (reported once per name).
const void* LookupInternalCall(const char* fullName, const void* signatureTag);
// Records a wrapper so that a test can bind every wrapper in the binary against the registrations.
bool DeclareWrapper(const char* fullName, const void* signatureTag);
struct DeclaredWrapper {
    const char* fullName;
    const void* signatureTag;
};
std::vector<DeclaredWrapper> DeclaredWrappers();
[[noreturn]] void RaiseMissingMethod(const char* fullName);

template <FixedName Name, class Fn>
struct InternalCall {
    static inline std::atomic<Fn*> slot{nullptr};
    static Fn* Get() {
        if (Fn* f = slot.load(std::memory_order_relaxed)) return f;
        return Bind();
    }
    [[gnu::noinline]] static Fn* Bind() {
        (void)declared;
        auto* f = reinterpret_cast<Fn*>(const_cast<void*>(LookupInternalCall(Name.text, &g_signatureTag<Fn>)));
        if (!f) RaiseMissingMethod(Name.text);   // the slot stays empty: every call fails the same way
        slot.store(f, std::memory_order_relaxed);
        return f;
    }
    static inline const bool declared = DeclareWrapper(Name.text, &g_signatureTag<Fn>);
};

}  // namespace zorbel

#define ZORBEL_ICALL(FnType, Name) ::zorbel::InternalCall<Name, FnType>::Get()
