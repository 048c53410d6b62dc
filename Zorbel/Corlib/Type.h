// System.Type and its one concrete form: one RuntimeType per class, cached by the class record.
#pragma once
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/Object.h"

namespace Managed::System {

namespace Reflection { class MethodInfo; }

class Type : public Object {
    ZORBEL_CLASS(Type, Object)
    Ref<String> get_Name();
    Ref<String> get_FullName();
    Ref<String> get_Namespace();
    Ref<String> ToString() override;
    bool IsAssignableFrom(Ref<Type> other);
    // Type.GetType(name, throwOnError): TypeLoadException when asked to throw, else null for an unknown name.
    static Ref<Type> GetType(Ref<String> typeName, bool throwOnError);
    static Ref<Type> GetType(Ref<String> typeName) { return GetType(typeName, false); }
    // MakeGenericType over the closed types made so far; NotSupportedException when the type was never made.
    Ref<Type> MakeGenericType(Ref<Array<Ref<Type>>> typeArguments);
    bool get_IsPrimitive();
    // GetMethod(name, bindingFlags, types): the type's own methods of any access chosen by the flags, then its bases'
    // non-private ones; the parameters take the requested types, an exact match before an assignable one.
    Ref<Reflection::MethodInfo> GetMethod(Ref<String> name, int32_t bindingFlags, Ref<Array<Ref<Type>>> types);
    // InvokeMember with the invoke-method flag: the method the arguments' runtime types fit, called on the target.
    // No binder is supported; MissingMethodException when nothing fits.
    Ref<Object> InvokeMember(Ref<String> name, int32_t invokeAttr, Ref<Object> binder, Ref<Object> target,
                             Ref<Array<Ref<Object>>> args);

    const zorbel::Class* class_;
};

class RuntimeType final : public Type {
    ZORBEL_CLASS(RuntimeType, Type)
};

// System.Enum and System.Void: classes only, for lookups and type tests.
class Enum : public ValueType {
    ZORBEL_CLASS(Enum, ValueType)
};

}  // namespace Managed::System
