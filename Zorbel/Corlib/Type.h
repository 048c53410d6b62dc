// System.Type and its one concrete form: one RuntimeType per class, cached by the class record.
#pragma once
#include "Zorbel/Corlib/Object.h"

namespace Managed::System {

class Type : public Object {
    ZORBEL_CLASS(Type, Object)
    Ref<String> get_Name();
    Ref<String> get_FullName();
    Ref<String> ToString() override;
    bool IsAssignableFrom(Ref<Type> other);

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
