// Raising managed exceptions, creating them by name, and the unhandled-exception report.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Zorbel/Corlib/Exceptions.h"
#include "Zorbel/Internal.h"
#include "Zorbel/Runtime.h"

namespace zorbel {

UnhandledHandler GetUnhandledHandler();
void RaiseAppDomainUnhandled(Object* exception);

using Managed::System::Exception;

// An object that is not an Exception can be thrown as well; it just gets no stack trace.
void Raise(Object* exception) {
    if (!exception) RaiseNullReference();   // raising null raises NullReferenceException, as managed throw does
    if (IsInstanceOf(exception, &Exception::StaticClass())) static_cast<Exception*>(exception)->CaptureStackIfEmpty();
    throw ManagedException(exception);
}

// Returns null when the class is unknown, does not derive from Exception or cannot be allocated.
// No managed constructor is called; the message is written straight into its field, and a null
// message leaves that field alone.
Object* NewException(const Image* image, const char* ns, const char* name, const char* message) {
    const Class* c = ClassFromName(image, ns, name);
    if (!c || !IsSubclassOf(c, &Exception::StaticClass(), false)) return nullptr;
    Object* o = ObjectNew(c);
    if (!o) return nullptr;
    auto* e = static_cast<Exception*>(o);
    if (message) e->_message = Managed::System::String::FromUtf8(message);
    return o;
}

Object* NewArgumentNull(const char* paramName) {
    Object* o = NewException(CorlibImage(), "System", "ArgumentNullException", "Value cannot be null.");
    if (o && paramName)
        static_cast<Managed::System::ArgumentException*>(o)->_paramName = Managed::System::String::FromUtf8(paramName);
    return o;
}

void RaiseNew(const char* ns, const char* name, const char* message) {
    Object* e = NewException(CorlibImage(), ns, name, message);
    // Every null from NewException ends up here, so an unknown class name also surfaces as out of
    // memory.
    if (!e) RaiseOutOfMemory();
    Raise(e);
}

void RaiseNullReference() {
    RaiseNew("System", "NullReferenceException", "Object reference not set to an instance of an object.");
}
void RaiseIndexOutOfRange() { RaiseNew("System", "IndexOutOfRangeException", "Index was outside the bounds of the array."); }
void RaiseInvalidCast() { RaiseNew("System", "InvalidCastException", "Specified cast is not valid."); }
void RaiseArgument(const char* message) { RaiseNew("System", "ArgumentException", message); }
void RaiseInvalidOperation(const char* message) { RaiseNew("System", "InvalidOperationException", message); }
void RaiseOverflow() { RaiseNew("System", "OverflowException", "Arithmetic operation resulted in an overflow."); }
void RaiseDivideByZero() { RaiseNew("System", "DivideByZeroException", "Attempted to divide by zero."); }
void RaiseArgumentNull(const char* paramName) {
    // Does not go through RaiseNew because the parameter name has to be set on the object before
    // it is thrown.
    Object* e = NewArgumentNull(paramName);
    if (!e) RaiseOutOfMemory();
    Raise(e);
}
void RaiseOutOfMemory() {
    // Uses an existing object, as RaiseNew would have to allocate and would come back here when
    // that failed.
    Object* e = OutOfMemoryObject();
    if (!e) throw std::bad_alloc();   // before start-up there is no managed object to raise
    throw ManagedException(e);        // shared and preallocated: no trace is recorded on it
}

// Never returns. The report is logged before any handler runs, so it is written even if a handler
// fails. Then come the AppDomain event, the installed handler and the exit.
void ReportUnhandled(Object* exception) {
    std::string text = "Unhandled Exception: ";
    if (exception && IsInstanceOf(exception, &Exception::StaticClass())) {
        try {
            // ToString may itself throw. The text is appended only once the conversion has
            // succeeded, so the fallback adds the class name right after the prefix.
            text += static_cast<Exception*>(exception)->ToString()->ToUtf8();
        } catch (...) {
            text += FullName(exception->klass_);
        }
    } else {
        text += exception ? FullName(exception->klass_) : std::string("null");
    }
    Log(LogLevel::Error, text);
    try {
        RaiseAppDomainUnhandled(exception);
    } catch (...) {
        // A handler that throws changes nothing: the process ends either way.
    }
    if (UnhandledHandler h = GetUnhandledHandler()) h(exception);
    // _Exit skips stdio flushing, exit handlers and static destructors, so buffered output would
    // be lost without this.
    std::fflush(nullptr);
    std::_Exit(kUnhandledExceptionExitStatus);
}

}  // namespace zorbel
