/*
 * Finds methods by name at run time and calls them with boxed arguments. Type::GetMethod and
 * Type::InvokeMember both search through Find, which climbs from the type to its bases; the first
 * compares parameter types, the second the actual arguments. GetMethod wraps its result in a
 * MethodInfo for a later Invoke, while InvokeMember runs the method at once. Both ways of running
 * it end in Call, which checks the arguments, unboxes values and picks the target's override. A
 * failed search gives null from GetMethod but raises from InvokeMember.
 */
#include "Zorbel/Corlib/Reflection.h"

#include <cstring>
#include <string>
#include <vector>

#include "Zorbel/Internal.h"
#include "Zorbel/Runtime.h"

namespace Managed::System {

using Reflection::MethodInfo;
using zorbel::Class;
using zorbel::Method;

namespace {

bool IsValueClass(const Class* c) { return c && (c->traits & zorbel::kTraitValueType); }

// Whether a value of class `from` may be passed to parameter type `to` (boxing to Object included).
bool Assignable(const Class* from, const zorbel::Type& to) {
    if (to.byRef || !to.klass) return false;
    // A value-type parameter needs exactly its own class, so Int32 is not widened to Int64. A
    // reference parameter also takes subclasses.
    return from == to.klass || (!IsValueClass(to.klass) && zorbel::IsSubclassOf(from, to.klass, true));
}

// The same rule for an actual object: a boxed Int32 fits Int32 or Object but not Int64, and null
// fits reference parameters only. By-reference parameters accept nothing.
bool FitsArgument(Object* arg, const zorbel::Type& to) {
    if (to.byRef || !to.klass) return false;
    if (!arg) return !IsValueClass(to.klass);
    return IsValueClass(to.klass) ? arg->klass_ == to.klass : zorbel::IsInstanceOf(arg, to.klass);
}

// The flags must name both the kind and the access: Public with Instance passes over a public
// static method. Every access other than public counts as NonPublic.
bool Selected(const Method& m, int32_t flags, bool declaredHere) {
    const bool isStatic = (m.flags & zorbel::kStatic) != 0;
    if (!(flags & (isStatic ? Reflection::Static : Reflection::Instance))) return false;
    const uint16_t access = m.flags & zorbel::kAccessMask;
    if (access == zorbel::kPrivate && !declaredHere) return false;   // a base's private methods stay hidden
    return (flags & (access == zorbel::kPublic ? Reflection::Public : Reflection::NonPublic)) != 0;
}

// The first method, most-derived class first, that the flags select and `fits` accepts.
template <class Fits>
const Method* Find(const Class* type, const std::string& name, int32_t flags, Fits fits) {
    for (const Class* c = type; c; c = c->parent) {
        // Must come before the loop, which reads the method list this call makes ready.
        zorbel::EnsureMembers(c);
        // Entries owned by another class are skipped, so a base's method is judged at the base's
        // own level, where `declaredHere` is false. Within a class, the first fit in list order
        // wins.
        for (const Method& m : c->methods)
            if (m.owner == c && name == m.name && Selected(m, flags, c == type) && fits(m)) return &m;
    }
    return nullptr;
}

// Runs a method after checking count and arguments, in that order, and only then the target. A
// null array counts as no arguments.
Ref<Object> Call(const Method* m, Ref<Object> target, Ref<Array<Ref<Object>>> args) {
    const size_t count = args.Object() ? static_cast<size_t>(args->Length()) : 0;
    if (count != m->params.size()) zorbel::RaiseNew("System", "ArgumentException", "Parameter count mismatch.");
    // One slot more than needed, so data() points at real storage even for a call without
    // arguments.
    std::vector<void*> slots(count + 1);
    for (size_t i = 0; i < count; ++i) {
        Object* arg = (*args.Get())[static_cast<int32_t>(i)].Object();
        if (!FitsArgument(arg, m->params[i]))
            zorbel::RaiseNew("System", "ArgumentException",
                             ("Object of type '" + zorbel::FullName(arg ? arg->klass_ : nullptr) +
                              "' cannot be converted to type '" + zorbel::FullName(m->params[i].klass) + "'.").c_str());
        // A value parameter receives a pointer to the value inside the box, a reference parameter
        // the object pointer itself. FitsArgument has already refused null for a value parameter.
        slots[i] = IsValueClass(m->params[i].klass) ? zorbel::Unbox(arg) : arg;
    }
    Object* self = nullptr;
    // A static method ignores `target`. For an instance method, the one found may belong to a
    // base, so it is exchanged for the override of the target's class.
    if (!(m->flags & zorbel::kStatic)) {
        self = target.Object();
        if (!self) zorbel::RaiseNullReference();
        m = zorbel::VirtualMethodFor(self, m);
    }
    return Ref<Object>::FromObject(m->invoke(m, self, slots.data()));
}

}  // namespace

bool Type::get_IsPrimitive() { return class_ && (class_->traits & zorbel::kTraitPrimitive); }

Ref<MethodInfo> Type::GetMethod(Ref<String> name, int32_t bindingFlags, Ref<Array<Ref<Type>>> types) {
    if (!name.Object()) zorbel::RaiseArgumentNull("name");
    if (!types.Object()) zorbel::RaiseArgumentNull("types");
    std::vector<const Class*> wanted;
    for (Ref<Type>& t : *types.Get()) {
        if (!t.Object()) zorbel::RaiseArgumentNull("types");
        wanted.push_back(t->class_);
    }
    const std::string n = name->ToUtf8();
    auto matches = [&](bool exact) {
        // `exact` is copied because the outer lambda's parameter is gone when the predicate runs;
        // `wanted` outlives both searches.
        return [&wanted, exact](const Method& m) {
            if (m.params.size() != wanted.size()) return false;
            for (size_t i = 0; i < wanted.size(); ++i)
                if (exact ? (m.params[i].byRef || m.params[i].klass != wanted[i]) : !Assignable(wanted[i], m.params[i]))
                    return false;
            return true;
        };
    };
    // The exact search covers the whole chain before the looser one starts. Asked for String, a
    // base's F(String) therefore beats a derived F(Object).
    const Method* m = Find(class_, n, bindingFlags, matches(true));
    if (!m) m = Find(class_, n, bindingFlags, matches(false));
    return MethodInfo::For(m);
}

Ref<Object> Type::InvokeMember(Ref<String> name, int32_t invokeAttr, Ref<Object> binder, Ref<Object> target,
                               Ref<Array<Ref<Object>>> args) {
    if (!name.Object()) zorbel::RaiseArgumentNull("name");
    if (!(invokeAttr & Reflection::InvokeMethod) || binder.Object())
        zorbel::RaiseNew("System", "NotSupportedException", "Only method invocation without a binder is supported.");
    const std::string n = name->ToUtf8();
    // A single pass with no ranking: if F(Object) is listed before F(String) in the same class, a
    // string argument goes to F(Object). A null argument matches any reference parameter that is
    // not by-reference.
    const Method* m = Find(class_, n, invokeAttr, [&args](const Method& candidate) {
        const int32_t count = args.Object() ? args->Length() : 0;
        if (candidate.params.size() != static_cast<size_t>(count)) return false;
        for (int32_t i = 0; i < count; ++i)
            if (!FitsArgument((*args.Get())[i].Object(), candidate.params[static_cast<size_t>(i)])) return false;
        return true;
    });
    if (!m)
        zorbel::RaiseNew("System", "MissingMethodException",
                         ("Method '" + zorbel::FullName(class_) + "." + n + "' not found.").c_str());
    return Call(m, target, args);
}

namespace Reflection {

// Passes null through, so GetMethod can hand over a failed search. Each call allocates, so looking
// up one method twice gives two objects.
Ref<MethodInfo> MethodInfo::For(const Method* m) {
    if (!m) return Ref<MethodInfo>();
    Ref<MethodInfo> info = zorbel::Allocate<MethodInfo>();
    info->method_ = m;
    return info;
}

Ref<String> MethodInfo::get_Name() { return String::FromUtf8(method_->name); }
// The class that declares the method, which may be a base of the type it was looked up on.
Ref<Type> MethodInfo::get_DeclaringType() { return Ref<Type>::FromObject(zorbel::TypeObjectOf(method_->owner)); }
bool MethodInfo::get_IsStatic() { return (method_->flags & zorbel::kStatic) != 0; }

// Returns a new array on each call, so a caller may change it without touching the method. A
// parameter without a class gives a null element.
Ref<Array<Ref<Type>>> MethodInfo::GetParameterTypes() {
    auto types = Array<Ref<Type>>::New(static_cast<int32_t>(method_->params.size()));
    for (size_t i = 0; i < method_->params.size(); ++i)
        (*types.Get())[static_cast<int32_t>(i)] = Ref<Type>::FromObject(zorbel::TypeObjectOf(method_->params[i].klass));
    return types;
}

// The binding flags played their part when the method was looked up; only arguments and target are
// checked now.
Ref<Object> MethodInfo::Invoke(Ref<Object> target, Ref<Array<Ref<Object>>> args) { return Call(method_, target, args); }

ZORBEL_CLASS_BEGIN(MethodInfo, "System.Reflection", "MethodInfo", zorbel::CorlibImageDef)
    ZORBEL_METHOD(get_Name, zorbel::kPublic)
    ZORBEL_METHOD(get_DeclaringType, zorbel::kPublic)
    ZORBEL_METHOD(get_IsStatic, zorbel::kPublic)
    ZORBEL_METHOD(GetParameterTypes, zorbel::kPublic)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Reflection
}  // namespace Managed::System
