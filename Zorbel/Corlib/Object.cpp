// System.Object, System.ValueType, System.Enum, System.Type.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Zorbel/Corlib/Reflection.h"
#include "Zorbel/Corlib/Type.h"
#include "Zorbel/Internal.h"
#include "Zorbel/Runtime.h"

namespace Managed::System {

// Identity comparison: two separate objects are unequal whatever they hold, and a null argument
// gives false.
bool Object::Equals(Ref<Object> other) { return other.Object() == this; }

// Drops the low four address bits and folds the upper half into the lower before the cut to 32
// bits: address 0x7f0000001230 gives a = 0x7f000000123, and 0x123 ^ 0x7f0 = 0x6d3.
int32_t Object::GetHashCode() {
    uintptr_t a = reinterpret_cast<uintptr_t>(this) >> 4;
    return static_cast<int32_t>(a ^ (a >> 32));
}

Ref<String> Object::ToString() { return String::FromUtf8(zorbel::FullName(klass_)); }

// Objects of one class get the same Type object, as TypeObjectOf keeps one per class.
Ref<Type> Object::GetType() { return Ref<Type>::FromObject(zorbel::TypeObjectOf(klass_)); }

Ref<String> Type::get_Name() { return String::FromUtf8(class_ ? class_->name : ""); }
Ref<String> Type::get_FullName() { return String::FromUtf8(zorbel::FullName(class_)); }
// Null for a type in no namespace, as the system answers.
Ref<String> Type::get_Namespace() {
    // A missing class, a null namespace and an empty one all end in the null reference.
    return class_ && class_->ns && *class_->ns ? String::FromUtf8(class_->ns) : Ref<String>();
}
Ref<String> Type::ToString() { return get_FullName(); }
// The receiver is the base and `other` the candidate, so the two swap places in the call. A null
// argument gives false.
bool Type::IsAssignableFrom(Ref<Type> other) {
    return other.Object() && zorbel::IsSubclassOf(other->class_, class_, true);
}

// A null name raises even when throwOnError is false; that flag covers only a name that finds no
// class, which otherwise returns null through TypeObjectOf.
Ref<Type> Type::GetType(Ref<String> typeName, bool throwOnError) {
    if (!typeName.Object()) zorbel::RaiseArgumentNull("typeName");
    std::string name = typeName->ToUtf8();
    const zorbel::Class* c = zorbel::FindClassByTypeName(name.c_str());
    if (!c && throwOnError)
        zorbel::RaiseNew("System", "TypeLoadException", ("Could not load type '" + name + "'.").c_str());
    return Ref<Type>::FromObject(zorbel::TypeObjectOf(c));
}

// Looks up an instance that is already compiled and creates none, so an unknown combination of
// arguments raises. The classes are passed in array order.
Ref<Type> Type::MakeGenericType(Ref<Array<Ref<Type>>> typeArguments) {
    if (!typeArguments.Object()) zorbel::RaiseArgumentNull("typeArguments");
    std::vector<const zorbel::Class*> args;
    for (Ref<Type>& t : *typeArguments.Get()) {
        if (!t.Object()) zorbel::RaiseArgumentNull("typeArguments");
        args.push_back(t->class_);
    }
    const zorbel::Class* c = zorbel::FindGenericInstance(class_, args.data(), args.size());
    if (!c) zorbel::RaiseNew("System", "NotSupportedException", ("No compiled instance of " + zorbel::FullName(class_)).c_str());
    return Ref<Type>::FromObject(zorbel::TypeObjectOf(c));
}

ZORBEL_CLASS_BEGIN(Object, "System", "Object", zorbel::CorlibImageDef)
    ZORBEL_METHOD(Equals, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetHashCode, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ToString, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Finalize, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetType, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ValueType, "System", "ValueType", zorbel::CorlibImageDef)
    b.Flags(zorbel::kTypeAbstract);
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Enum, "System", "Enum", zorbel::CorlibImageDef)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Type, "System", "Type", zorbel::CorlibImageDef)
    ZORBEL_METHOD(get_Name, zorbel::kPublic)
    ZORBEL_METHOD(get_FullName, zorbel::kPublic)
    ZORBEL_METHOD(get_Namespace, zorbel::kPublic)
    ZORBEL_METHOD(IsAssignableFrom, zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetType, Ref<Type> (*)(Ref<String>, bool), zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetType, Ref<Type> (*)(Ref<String>), zorbel::kPublic)
    ZORBEL_METHOD(MakeGenericType, zorbel::kPublic)
    ZORBEL_METHOD(get_IsPrimitive, zorbel::kPublic)
    ZORBEL_METHOD(GetMethod, zorbel::kPublic)
    ZORBEL_METHOD(InvokeMember, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RuntimeType, "System", "RuntimeType", zorbel::CorlibImageDef)
ZORBEL_CLASS_END()

}  // namespace Managed::System

namespace zorbel {

const Class& ValueTypeClass() { return Managed::System::ValueType::StaticClass(); }
const Class& EnumClass() { return Managed::System::Enum::StaticClass(); }

// Two caches on the class lead to its one type object: `typeObject` is the quick path, while
// `typeObjectHandle` decides which object counts. The strong handle keeps that object alive, which
// is what lets the plain pointer stay valid; the handle must therefore never be freed once it is
// installed.
Object* TypeObjectOf(const Class* c) {
    if (!c) return nullptr;
    if (Object* cached = c->typeObject.load(std::memory_order_acquire)) return cached;
    Object* result = nullptr;
    if (uint32_t h = c->typeObjectHandle.load(std::memory_order_acquire)) {
        result = HandleTarget(h);
    } else {
        auto t = Allocate<Managed::System::RuntimeType>();
        // Set before the handle is published, so a thread that finds the object through it also
        // finds its class.
        t->class_ = c;
        uint32_t made = NewStrongHandle(t.Object());
        uint32_t expected = 0;
        // Threads may race to here with an object each, and only the first swap from 0 succeeds. A
        // failed swap puts the winner's handle in `expected`; the loser frees its own handle,
        // adopts the winner's object and leaves its own to the collector.
        if (!c->typeObjectHandle.compare_exchange_strong(expected, made)) {
            FreeHandle(made);   // another thread cached one first
            result = HandleTarget(expected);
        } else {
            result = t.Object();
        }
    }
    // Racing threads store the same address here, since each result comes from the winning handle.
    // The release pairs with the acquire load at the top.
    c->typeObject.store(result, std::memory_order_release);
    return result;
}

const Class* ClassFromTypeObject(Object* systemType) {
    if (!systemType) return nullptr;
    // The runtime's own type objects first: no walk up the class graph.
    if (systemType->klass_ != &Managed::System::RuntimeType::StaticClass() &&
        !IsInstanceOf(systemType, &Managed::System::Type::StaticClass()))
        return nullptr;
    // The cast checks nothing itself: it relies on the test above having turned away objects that
    // are not types.
    return static_cast<Managed::System::Type*>(systemType)->class_;
}

}  // namespace zorbel
