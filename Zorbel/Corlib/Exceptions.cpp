// System.Exception and its subclasses.
#include <execinfo.h>

#include "Zorbel/Corlib/Exceptions.h"
#include "Zorbel/Internal.h"
#include "Zorbel/Runtime.h"

namespace Managed::System {

// A null _message is replaced by a text built from klass_, the object's own class, so a subclass
// raised without a message names itself and not Exception. The text is built again on each call
// and not stored. An empty but non-null message is returned as it stands.
Ref<String> Exception::get_Message() {
    if (_message.Object()) return _message;
    return String::FromUtf8("Exception of type '" + zorbel::FullName(klass_) + "' was thrown.");
}

// Null as long as _trace is null: before a capture, or after one that got no array.
Ref<String> Exception::get_StackTrace() {
    return _trace.Object() ? String::FromUtf8(zorbel::StackTraceText(this)) : Ref<String>();
}

// Leaves out an empty message or trace together with its separator, so with message "bad" and no
// trace the result ends in ": bad". get_Message is virtual, so an ArgumentException brings its
// parameter line in here too.
Ref<String> Exception::ToString() {
    std::string s = zorbel::FullName(klass_);
    Ref<String> m = get_Message();
    if (m.Object() && m->get_Length() > 0) s += ": " + m->ToUtf8();
    std::string trace = zorbel::StackTraceText(this);
    if (!trace.empty()) s += "\n" + trace;
    return String::FromUtf8(s);
}

void Exception::CaptureStackIfEmpty() {
    if (_trace.Object()) return;
    // At most 64 addresses are kept. backtrace lists the innermost call first, so a deeper stack
    // loses its outermost callers.
    void* frames[64];
    int n = backtrace(frames, 64);
    Object* a = zorbel::NewArrayOf(zorbel::ArrayClassOf(zorbel::ClassOf<IntPtr>(), 1), static_cast<uintptr_t>(n));
    // _trace stays null then, so a later call tries again.
    if (!a) return;   // no trace rather than no exception
    auto* trace = static_cast<Array<IntPtr>*>(a);
    for (int i = 0; i < n; ++i) trace->Data()[i].value = reinterpret_cast<intptr_t>(frames[i]);
    _trace = Ref<Array<IntPtr>>(trace);
}

// The base version is called by name, which avoids dispatching back here and still supplies the
// default text for a null message. "Bad value" with parameter "count" gives "Bad value\nParameter
// name: count".
Ref<String> ArgumentException::get_Message() {
    Ref<String> m = Exception::get_Message();
    if (String::IsNullOrEmpty(_paramName)) return m;
    return String::FromUtf8(m->ToUtf8() + "\nParameter name: " + _paramName->ToUtf8());
}

// For classes that add no fields or constructors. Their ctor overloads arrive through
// using-declarations and still belong to Exception, which is why the pointer types name Exception
// and not the class being registered. A class with more is written out by hand, as
// ArgumentException is below.
#define ZORBEL_REGISTER_EXCEPTION(Name, NS)                                                       \
    ZORBEL_CLASS_BEGIN(Name, NS, #Name, zorbel::CorlibImageDef)                                  \
        ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Exception::*)(), zorbel::kPublic)            \
        ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Exception::*)(Ref<String>), zorbel::kPublic) \
    ZORBEL_CLASS_END()

// _trace is kept out of serialization: its raw return addresses mean something only inside the
// running process.
ZORBEL_CLASS_BEGIN(Exception, "System", "Exception", zorbel::CorlibImageDef)
    ZORBEL_FIELD(_message, zorbel::kFamily)
    ZORBEL_FIELD(_innerException, zorbel::kPrivate)
    ZORBEL_FIELD(_trace, zorbel::kPrivate | zorbel::kFieldNotSerialized)
    ZORBEL_FIELD(_HResult, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<String>), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<String>, Ref<Exception>), zorbel::kPublic)
    ZORBEL_METHOD(get_Message, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_InnerException, zorbel::kPublic)
    ZORBEL_METHOD(get_HResult, zorbel::kPublic)
    ZORBEL_METHOD(get_StackTrace, zorbel::kPublic)
    ZORBEL_METHOD(ToString, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ArgumentException, "System", "ArgumentException", zorbel::CorlibImageDef)
    ZORBEL_FIELD(_paramName, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Exception::*)(), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Exception::*)(Ref<String>), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<String>, Ref<String>), zorbel::kPublic)
    ZORBEL_METHOD(get_ParamName, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_REGISTER_EXCEPTION(SystemException, "System")
ZORBEL_REGISTER_EXCEPTION(NullReferenceException, "System")
ZORBEL_REGISTER_EXCEPTION(IndexOutOfRangeException, "System")
ZORBEL_REGISTER_EXCEPTION(InvalidOperationException, "System")
ZORBEL_REGISTER_EXCEPTION(InvalidCastException, "System")
ZORBEL_REGISTER_EXCEPTION(OutOfMemoryException, "System")
ZORBEL_REGISTER_EXCEPTION(NotSupportedException, "System")
ZORBEL_REGISTER_EXCEPTION(NotImplementedException, "System")
ZORBEL_REGISTER_EXCEPTION(FormatException, "System")
ZORBEL_REGISTER_EXCEPTION(ArithmeticException, "System")
ZORBEL_REGISTER_EXCEPTION(OverflowException, "System")
ZORBEL_REGISTER_EXCEPTION(DivideByZeroException, "System")
ZORBEL_REGISTER_EXCEPTION(MemberAccessException, "System")
ZORBEL_REGISTER_EXCEPTION(MissingMemberException, "System")
ZORBEL_REGISTER_EXCEPTION(MissingMethodException, "System")
ZORBEL_REGISTER_EXCEPTION(KeyNotFoundException, "System.Collections.Generic")
ZORBEL_REGISTER_EXCEPTION(TypeLoadException, "System")
ZORBEL_REGISTER_EXCEPTION(TargetInvocationException, "System.Reflection")
ZORBEL_REGISTER_EXCEPTION(ArgumentNullException, "System")
ZORBEL_REGISTER_EXCEPTION(ArgumentOutOfRangeException, "System")

}  // namespace Managed::System
