// Invoke: the one place where managed exceptions become the exception out-slot.
#include <cstring>
#include <iterator>
#include <new>

#include "Zorbel/Corlib/Exceptions.h"
#include "Zorbel/Internal.h"
#include "Zorbel/Runtime.h"

namespace zorbel {

namespace {

// Arguments beyond the given count read as zero (values) or null (references).
alignas(16) const uint8_t kZeroValue[256] = {};

bool PassedByAddress(const Type& t) { return t.byRef || (t.klass && (t.klass->traits & kTraitValueType)); }

// A caught exception lands in the out-slot; without one it is reported as unhandled.
Object* Caught(Object* caught, Object** exc) {
    if (!exc) ReportUnhandled(caught);
    *exc = caught;
    return nullptr;
}

// Without a handler the exception is reported as unhandled, as Invoke does without an out-slot.
void HandCaughtException(Object* caught, ExceptionHandler handler, int32_t context) {
    if (!handler) ReportUnhandled(caught);
    else handler(caught, context);
}

// Methods without the per-frame form (virtual ones, results to drop, parameters to fill in with zeros).
[[gnu::noinline]] void CallThroughInvoker(const Method* m, void* self, ExceptionHandler handler, int32_t context) {
    Object* exc = nullptr;
    InvokeWithoutArguments(m, self, &exc);
    if (exc) HandCaughtException(exc, handler, context);
}

}  // namespace

Object* Invoke(const Method* m, void* self, void** args, Object** exc, int32_t count) {
    if (exc) *exc = nullptr;
    if (!m) return nullptr;
    const size_t n = m->params.size();
    void* padded[16];
    void** use = args;
    Object* caught = nullptr;
    try {
        // A bad argument count is the caller's error: it raises rather than calling with garbage.
        if (count < -1) RaiseArgument("The argument count of an invocation cannot be negative.");
        if (count >= 0 && static_cast<size_t>(count) < n) {
            if (n > std::size(padded))
                RaiseArgument("Missing arguments can be filled in only for methods of at most 16 parameters.");
            for (size_t i = 0; i < n; ++i) {
                if (static_cast<int32_t>(i) < count)
                    padded[i] = args[i];
                else
                    padded[i] = PassedByAddress(m->params[i]) ? const_cast<uint8_t*>(kZeroValue) : nullptr;
            }
            use = padded;
        }
        return m->invoke(m, self, use);
    } catch (const ManagedException& e) {
        caught = e.Get();
    } catch (const std::bad_alloc&) {
        caught = OutOfMemoryObject();
    }
    return Caught(caught, exc);
}

Object* InvokeWithoutArguments(const Method* m, void* self, Object** exc) {
    // Parameters to fill in with zeros take the general path.
    if (!m || !m->params.empty()) return Invoke(m, self, nullptr, exc, 0);
    if (exc) *exc = nullptr;
    Object* caught = nullptr;
    try {
        return m->invoke(m, self, nullptr);
    } catch (const ManagedException& e) {
        caught = e.Get();
    } catch (const std::bad_alloc&) {
        caught = OutOfMemoryObject();
    }
    return Caught(caught, exc);
}

void CallWithoutArguments(const Method* m, void* self, ExceptionHandler handler, int32_t context) {
    if (!m) return;
    void (*call)(void*) = m->callWithoutArguments;
    if (!call) [[unlikely]] return CallThroughInvoker(m, self, handler, context);
    Object* caught = nullptr;
    try {
        call(self);
        return;
    } catch (const ManagedException& e) {
        caught = e.Get();
    } catch (const std::bad_alloc&) {
        caught = OutOfMemoryObject();
    }
    // An exception without a target reads as none, as in the out-slot.
    if (caught) HandCaughtException(caught, handler, context);
}

Object* CallForObject(const Method* m, void* self, ExceptionHandler handler, int32_t context, bool& raised) {
    raised = false;
    if (!m) return nullptr;
    Object* (*call)(void*) = m->callForObject;
    Object* caught = nullptr;
    if (!call) [[unlikely]] {
        Object* result = InvokeWithoutArguments(m, self, &caught);
        if (!caught) return result;
    } else {
        try {
            return call(self);
        } catch (const ManagedException& e) {
            caught = e.Get();
        } catch (const std::bad_alloc&) {
            caught = OutOfMemoryObject();
        }
        if (!caught) return nullptr;
    }
    raised = true;
    HandCaughtException(caught, handler, context);
    return nullptr;
}

bool CallWithObjectAndWord(const Method* m, Object* object, intptr_t word, ExceptionHandler handler, int32_t context) {
    if (!m) return false;
    void (*call)(Object*, intptr_t) = m->callWithObjectAndWord;
    Object* caught = nullptr;
    if (!call) [[unlikely]] {
        // The general path reads the word from its address, as it reads every value argument.
        void* args[2] = {object, &word};
        Invoke(m, nullptr, args, &caught, 2);
    } else {
        try {
            call(object, word);
            return false;
        } catch (const ManagedException& e) {
            caught = e.Get();
        } catch (const std::bad_alloc&) {
            caught = OutOfMemoryObject();
        }
    }
    if (!caught) return false;
    HandCaughtException(caught, handler, context);
    return true;
}

}  // namespace zorbel
