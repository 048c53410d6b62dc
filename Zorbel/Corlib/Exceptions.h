// System.Exception and the exception classes the runtime and the engine raise.
#pragma once
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/Object.h"

namespace Managed::System {

class Exception : public Object {
    ZORBEL_CLASS(Exception, Object)
    void ctor() {}
    void ctor(Ref<String> message) { _message = message; }
    void ctor(Ref<String> message, Ref<Exception> inner) {
        _message = message;
        _innerException = inner;
    }
    virtual Ref<String> get_Message();
    Ref<Exception> get_InnerException() { return _innerException; }
    Ref<String> get_StackTrace();
    Ref<String> ToString() override;
    // Records the raising stack once: rethrowing keeps the first trace.
    void CaptureStackIfEmpty();

    Ref<String> _message;
    Ref<Exception> _innerException;
    Ref<Array<IntPtr>> _trace;   // return addresses at the raise
    int32_t _HResult;            // the result code a subclass sets; 0 unless it does
    int32_t get_HResult() { return _HResult; }
};

#define ZORBEL_EXCEPTION_CLASS(Name, Base)       \
    class Name : public Base {                   \
        ZORBEL_CLASS(Name, Base)                 \
        using Base::ctor;                        \
    };

ZORBEL_EXCEPTION_CLASS(SystemException, Exception)
ZORBEL_EXCEPTION_CLASS(NullReferenceException, SystemException)
ZORBEL_EXCEPTION_CLASS(IndexOutOfRangeException, SystemException)
ZORBEL_EXCEPTION_CLASS(InvalidOperationException, SystemException)
ZORBEL_EXCEPTION_CLASS(InvalidCastException, SystemException)
ZORBEL_EXCEPTION_CLASS(OutOfMemoryException, SystemException)
ZORBEL_EXCEPTION_CLASS(NotSupportedException, SystemException)
ZORBEL_EXCEPTION_CLASS(NotImplementedException, SystemException)
ZORBEL_EXCEPTION_CLASS(FormatException, SystemException)
ZORBEL_EXCEPTION_CLASS(ArithmeticException, SystemException)
ZORBEL_EXCEPTION_CLASS(OverflowException, ArithmeticException)
ZORBEL_EXCEPTION_CLASS(DivideByZeroException, ArithmeticException)
ZORBEL_EXCEPTION_CLASS(MemberAccessException, SystemException)
ZORBEL_EXCEPTION_CLASS(MissingMemberException, MemberAccessException)
ZORBEL_EXCEPTION_CLASS(MissingMethodException, MissingMemberException)
ZORBEL_EXCEPTION_CLASS(KeyNotFoundException, SystemException)
ZORBEL_EXCEPTION_CLASS(TypeLoadException, SystemException)
// System.Reflection.TargetInvocationException: what a reflective call raises around the callee's exception (its inner one).
ZORBEL_EXCEPTION_CLASS(TargetInvocationException, Exception)

class ArgumentException : public SystemException {
    ZORBEL_CLASS(ArgumentException, SystemException)
    using SystemException::ctor;
    void ctor(Ref<String> message, Ref<String> paramName) {
        _message = message;
        _paramName = paramName;
    }
    Ref<String> get_Message() override;   // the message, then "Parameter name: " on its own line
    Ref<String> get_ParamName() { return _paramName; }

    Ref<String> _paramName;
};

ZORBEL_EXCEPTION_CLASS(ArgumentNullException, ArgumentException)
ZORBEL_EXCEPTION_CLASS(ArgumentOutOfRangeException, ArgumentException)

}  // namespace Managed::System
