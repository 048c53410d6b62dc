// Coroutine enumerators.
#include "Zorbel/Corlib/Enumerator.h"

#include <gc/gc.h>

namespace Managed::System {

bool CoroutineEnumerator::MoveNext() {
    if (finished || !frame) return false;
    auto h = std::coroutine_handle<zorbel::Enumerator::promise_type>::from_address(frame);
    try {
        h.resume();
    } catch (...) {
        finished = true;
        current = nullptr;
        throw;
    }
    if (h.done()) {
        finished = true;
        current = nullptr;
        return false;
    }
    return true;
}

void CoroutineEnumerator::Reset() { zorbel::RaiseNew("System", "NotSupportedException", "Specified method is not supported."); }

ZORBEL_INTERFACE_BEGIN(IDisposable, "System", "IDisposable", zorbel::CorlibImageDef)
    ZORBEL_METHOD(Dispose, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
ZORBEL_CLASS_END()

ZORBEL_INTERFACE_BEGIN(Collections::IEnumerator, "System.Collections", "IEnumerator", zorbel::CorlibImageDef)
    ZORBEL_METHOD(MoveNext, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(get_Current, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(Reset, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(CoroutineEnumerator, "System.Runtime.CompilerServices", "CoroutineEnumerator", zorbel::CorlibImageDef)
    ZORBEL_IMPLEMENTS(Collections::IEnumerator)
    ZORBEL_IMPLEMENTS(IDisposable)
    ZORBEL_FIELD(current, zorbel::kPrivate)
    ZORBEL_METHOD(MoveNext, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_Current, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Reset, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Dispose, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

}  // namespace Managed::System

namespace zorbel {

void* Enumerator::promise_type::operator new(size_t size) {
    void* p = GC_MALLOC(size);
    if (!p) RaiseOutOfMemory();
    return p;
}

Enumerator Enumerator::promise_type::get_return_object() {
    self = Allocate<Managed::System::CoroutineEnumerator>();
    self->frame = std::coroutine_handle<promise_type>::from_promise(*this).address();
    return Enumerator(self);
}

}  // namespace zorbel
