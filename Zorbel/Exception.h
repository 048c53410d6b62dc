// Managed exceptions travel as C++ exceptions. The C++ exception object lives where the collector cannot see, so it
// holds the managed exception through a strong GC handle. Invoke is the one place that catches them.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include "Zorbel/Api.h"
#include "Zorbel/Ref.h"

namespace Managed::System { class Exception; }

namespace zorbel {

bool IsInstanceOf(const Object* o, const Class* c);

class ManagedException {
public:
    explicit ManagedException(Object* e) : handle_(NewStrongHandle(e)) {}
    ManagedException(const ManagedException& o) : handle_(NewStrongHandle(o.Get())) {}
    ManagedException(ManagedException&& o) noexcept : handle_(std::exchange(o.handle_, 0)) {}
    ManagedException& operator=(const ManagedException&) = delete;
    ~ManagedException() {
        if (handle_) FreeHandle(handle_);
    }
    Object* Get() const { return handle_ ? HandleTarget(handle_) : nullptr; }
    template <class T>
    bool Is() const { return IsInstanceOf(Get(), &T::StaticClass()); }

private:
    uint32_t handle_;
};

// Raisers used by managed code and the runtime (Raise itself is in Api.h).
[[noreturn]] void RaiseNew(const char* ns, const char* name, const char* message);
[[noreturn]] void RaiseArgumentNull(const char* paramName);
[[noreturn]] void RaiseArgument(const char* message);
[[noreturn]] void RaiseInvalidOperation(const char* message);
[[noreturn]] void RaiseOutOfMemory();
[[noreturn]] void RaiseOverflow();
[[noreturn]] void RaiseDivideByZero();

// The managed stack trace of an exception: one "  at Ns.Class.Method (Params)" line per registered method.
std::string StackTraceText(Object* exception);
// The same form for the calling thread's current managed stack, innermost first, leaving out the innermost
// skipMethods managed methods (empty when no managed method is on it).
std::string CurrentStackTraceText(size_t skipMethods = 0);
// The registered methods on the calling thread's stack, innermost first, without the innermost skipMethods.
std::vector<const Method*> CurrentStackMethods(size_t skipMethods = 0);

// Runs a callable when the scope ends (the managed "finally").
template <class F>
class Finally {
public:
    explicit Finally(F f) : f_(std::move(f)) {}
    ~Finally() noexcept(false) { f_(); }
    Finally(const Finally&) = delete;

private:
    F f_;
};

}  // namespace zorbel
