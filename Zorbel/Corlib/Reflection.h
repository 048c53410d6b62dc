// System.Reflection: method infos over registered methods, found by name and parameter types or called by name.
#pragma once
#include "Zorbel/Corlib/Type.h"

namespace zorbel { struct Method; }

namespace Managed::System::Reflection {

// The binding-flag bits the lookups honour (the runtime's values).
enum BindingFlags : int32_t { Instance = 0x4, Static = 0x8, Public = 0x10, NonPublic = 0x20, InvokeMethod = 0x100 };

class MethodInfo final : public Object {
    ZORBEL_CLASS(MethodInfo, Object)
    Ref<String> get_Name();
    Ref<Type> get_DeclaringType();
    bool get_IsStatic();
    // The declared parameter types in order (by-reference parameters as their element type).
    Ref<Array<Ref<Type>>> GetParameterTypes();
    // Calls the method, virtually for instance methods; values arrive boxed. A wrong argument count or type is an
    // ArgumentException, a null target of an instance method a NullReferenceException.
    Ref<Object> Invoke(Ref<Object> target, Ref<Array<Ref<Object>>> args);

    static Ref<MethodInfo> For(const zorbel::Method* m);   // null for null
    const zorbel::Method* method_;
};

}  // namespace Managed::System::Reflection
