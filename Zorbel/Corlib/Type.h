// System.Type and its one concrete form: one RuntimeType per class, cached by the class record.
#pragma once
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/Object.h"

namespace Managed::System {

class Type : public Object {
    ZORBEL_CLASS(Type, Object)
    Ref<String> get_Name();
    Ref<String> get_FullName();
    Ref<String> ToString() override;
    bool IsAssignableFrom(Ref<Type> other);
    // Type.GetType(name, throwOnError): TypeLoadException when asked to throw, else null for an unknown name.
    static Ref<Type> GetType(Ref<String> typeName, bool throwOnError);
    static Ref<Type> GetType(Ref<String> typeName) { return GetType(typeName, false); }
    // MakeGenericType over the closed types made so far; NotSupportedException when the type was never made.
    Ref<Type> MakeGenericType(Ref<Array<Ref<Type>>> typeArguments);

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
