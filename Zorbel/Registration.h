// The registration convention for managed classes: one table per class in its .cpp. Templates work out each
// member's type, offset and invoker from its C++ declaration.
//
//   ZORBEL_CLASS_BEGIN(Game::GridBoard, "", "GridBoard", GameImage)
//       ZORBEL_FIELD(cellPrefab, zorbel::kPublic)
//       ZORBEL_METHOD(Spread, zorbel::kPublic)
//   ZORBEL_CLASS_END()
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/Object.h"
#include "Zorbel/Corlib/String.h"
#include "Zorbel/Metadata.h"

namespace zorbel {

using Managed::System::Object;

// ---- class records ---------------------------------------------------------------------------------------------

template <class T>
struct ManagedClassOf;   // specialised for primitives and enums; managed classes answer StaticClass()

template <class T>
    requires requires { T::StaticClass(); }
struct ManagedClassOf<T> {
    static const Class& Get() { return T::StaticClass(); }
};
template <class T>
struct ManagedClassOf<Ref<T>> {
    static const Class& Get() { return ManagedClassOf<T>::Get(); }
};
template <class T>
struct ManagedClassOf<Managed::System::Array<T>> {
    static const Class& Get() { return ArrayClassOf(ManagedClassOf<T>::Get(), 1); }
};

#define ZORBEL_PRIMITIVE_CLASS_DECL(T) \
    template <> struct ManagedClassOf<T> { static const Class& Get(); };
ZORBEL_PRIMITIVE_CLASS_DECL(void)
ZORBEL_PRIMITIVE_CLASS_DECL(bool)
ZORBEL_PRIMITIVE_CLASS_DECL(char16_t)
ZORBEL_PRIMITIVE_CLASS_DECL(int8_t)
ZORBEL_PRIMITIVE_CLASS_DECL(uint8_t)
ZORBEL_PRIMITIVE_CLASS_DECL(int16_t)
ZORBEL_PRIMITIVE_CLASS_DECL(uint16_t)
ZORBEL_PRIMITIVE_CLASS_DECL(int32_t)
ZORBEL_PRIMITIVE_CLASS_DECL(uint32_t)
ZORBEL_PRIMITIVE_CLASS_DECL(int64_t)
ZORBEL_PRIMITIVE_CLASS_DECL(uint64_t)
ZORBEL_PRIMITIVE_CLASS_DECL(float)
ZORBEL_PRIMITIVE_CLASS_DECL(double)
#undef ZORBEL_PRIMITIVE_CLASS_DECL

template <class T>
const Class& ClassOf() { return ManagedClassOf<std::remove_cvref_t<T>>::Get(); }

template <class T>
constexpr bool kIsManagedObject = std::is_base_of_v<Object, T>;

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};

// The metadata type of a C++ parameter, field or result type.
template <class T>
Type TypeOf() {
    if constexpr (std::is_void_v<T>) {
        return ClassOf<void>().byval;
    } else if constexpr (std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>) {
        return ClassOf<std::remove_cvref_t<T>>().byref;
    } else {
        using U = std::remove_cvref_t<T>;
        if constexpr (std::is_pointer_v<U>)
            return ClassOf<std::remove_pointer_t<U>>().byval;
        else
            return ClassOf<U>().byval;
    }
}

// Registers a class record: the set of known classes (the liveness walk tests word 1 against it).
void AddClassRecord(Class* c);
Class* NewClassRecord();
void* AllocateObjectMemory(const Class* c, size_t size);
void FinishAllocation(Object* o, const Class* c);
void AddGenericInstance(const Class* c);

template <class T>
Object* AllocObject(const Class* c) {
    void* p = AllocateObjectMemory(c, c->instanceSize);
    if (!p) return nullptr;
    T* o = new (p) T;   // trivial: sets the vtable pointer only
    o->klass_ = c;
    FinishAllocation(o, c);
    return o;
}

Object* AllocBox(const Class* c);   // a boxed value of a value-type class, zeroed

template <class T>
constexpr bool kOverridesFinalize = !std::is_same_v<decltype(&T::Finalize), void (Object::*)()>;

template <class T>
void DescribeThunk(ClassBuilderBase& b) { T::ZorbelDescribe(b); }

void FillClassTypes(Class* c, uint8_t elementType);

template <class T>
Class* MakeClass(const char* ns, const char* name, Image& (*image)(), const Class* declaring = nullptr) {
    Class* c = NewClassRecord();
    c->name = name;
    c->ns = ns;
    c->image = image ? &image() : nullptr;
    c->declaring = declaring;
    if constexpr (!std::is_void_v<typename T::Super>) c->parent = &T::Super::StaticClass();
    c->instanceSize = sizeof(T);
    c->typeFlags = declaring ? kTypeNestedPublic : kTypePublic;
    if constexpr (std::is_abstract_v<T>) {
        c->typeFlags |= kTypeAbstract;
        c->traits |= kTraitAbstract;
    } else {
        c->alloc = &AllocObject<T>;
    }
    if constexpr (std::is_final_v<T>) c->typeFlags |= kTypeSealed;
    if constexpr (kOverridesFinalize<T>) c->traits |= kTraitFinalizer;
    c->describe = &DescribeThunk<T>;
    uint8_t elem = kElemClass;
    if constexpr (std::is_same_v<T, Object>) elem = kElemObject;
    if constexpr (std::is_same_v<T, Managed::System::String>) {
        elem = kElemString;
        c->traits |= kTraitPointerFree;   // characters only
    }
    FillClassTypes(c, elem);
    AddClassRecord(c);
    return c;
}

template <class T>
Class* MakeInterfaceClass(const char* ns, const char* name, Image& (*image)()) {
    Class* c = NewClassRecord();
    c->name = name;
    c->ns = ns;
    c->image = &image();
    c->typeFlags = kTypePublic | kTypeInterface | kTypeAbstract;
    c->traits = kTraitInterface | kTraitAbstract;
    c->instanceSize = sizeof(Object);
    c->describe = &DescribeThunk<T>;
    FillClassTypes(c, kElemClass);
    AddClassRecord(c);
    return c;
}

const Class& ValueTypeClass();
const Class& EnumClass();

// Value types (structs and enums): boxes hold the value at +16.
template <class T>
Class* MakeValueClass(const char* ns, const char* name, Image& (*image)(), void (*describe)(ClassBuilderBase&),
                      uint32_t extraTraits, const Class* underlying, const Class* declaring = nullptr) {
    Class* c = NewClassRecord();
    c->name = name;
    c->ns = ns;
    c->image = image ? &image() : nullptr;
    c->declaring = declaring;
    c->parent = (extraTraits & kTraitEnum) ? &EnumClass() : &ValueTypeClass();
    c->typeFlags = (declaring ? kTypeNestedPublic : kTypePublic) | kTypeSealed;
    c->traits = kTraitValueType | extraTraits;
    c->instanceSize = static_cast<uint32_t>(sizeof(T) + 16);
    c->alloc = &AllocBox;
    c->element = underlying;
    c->describe = describe;
    FillClassTypes(c, kElemValueType);
    AddClassRecord(c);
    return c;
}

template <class T> struct GenericArgsOf;
template <template <class...> class Tpl, class... A>
struct GenericArgsOf<Tpl<A...>> {
    static std::vector<Type> Get() { return {TypeOf<A>()...}; }
};

// A closed generic type: its own record, made on first use and added to its image's generic-instance set.
template <class T>
Class* MakeGenericInstance(const Class& definition) {
    Class* c = MakeClass<T>(definition.ns, definition.name, nullptr);
    c->image = definition.image;
    c->genericDef = &definition;
    c->genericArgs = GenericArgsOf<T>::Get();
    c->traits |= kTraitInflated;
    FillClassTypes(c, kElemGenericInst);
    AddGenericInstance(c);
    return c;
}

// The open definition of a generic class: a name to look up and test against, never instantiated.
Class* MakeGenericDefinition(const char* ns, const char* name, Image& (*image)(), const Class* parent);

// ---- invokers --------------------------------------------------------------------------------------------------

template <class F> struct FnTraits;
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...)> {
    using Owner = C; using Ret = R; using Args = std::tuple<A...>;
    static constexpr bool kStatic = false;
};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...) const> : FnTraits<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...) noexcept> : FnTraits<R (C::*)(A...)> {};
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
    using Owner = void; using Ret = R; using Args = std::tuple<A...>;
    static constexpr bool kStatic = true;
};

template <class A>
decltype(auto) ArgAs(void* p) {
    using U = std::remove_cvref_t<A>;
    if constexpr (std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>) {
        return *static_cast<U*>(p);   // ref and out parameters: the caller's variable
    } else if constexpr (IsRef<U>::value) {
        return U::FromObject(static_cast<Object*>(p));
    } else if constexpr (std::is_pointer_v<U> && kIsManagedObject<std::remove_pointer_t<U>>) {
        return static_cast<U>(static_cast<Object*>(p));
    } else {
        return U(*static_cast<const U*>(p));   // values by address
    }
}

template <class C>
C* SelfAs(void* self) {
    if constexpr (kIsManagedObject<C>)
        return static_cast<C*>(static_cast<Object*>(self));
    else if constexpr (std::is_polymorphic_v<C>)
        return dynamic_cast<C*>(static_cast<Object*>(self));   // a method registered on an interface
    else
        return static_cast<C*>(self);   // a value type: self is the value's address
}

template <class T>
Object* Box(const T& value) {
    Object* o = AllocBox(&ClassOf<T>());
    std::memcpy(reinterpret_cast<uint8_t*>(o) + 16, &value, sizeof(T));
    return o;
}

// Results of invoked methods that are booleans or small integers come back in boxes made once, so a
// call that answers true or a count allocates nothing. A result box is read, never written: the
// reflection invoke refuses by-reference parameters, and value arguments are copied into the callee.
inline constexpr int32_t kSharedInt32BoxMin = -128;
inline constexpr int32_t kSharedInt32BoxMax = 1023;

template <class T, int32_t First, int32_t Count>
struct SharedBoxes {
    // Static storage is a root of the collector, so the boxes live for the whole process.
    Object* boxes[Count];
    SharedBoxes() {
        for (int32_t i = 0; i < Count; ++i) boxes[i] = Box<T>(static_cast<T>(First + i));
    }
    static Object* Get(int32_t value) {
        static SharedBoxes shared;
        return shared.boxes[value - First];
    }
};

template <class R>
Object* BoxResult(R&& r) {
    using U = std::remove_cvref_t<R>;
    if constexpr (IsRef<U>::value || requires { r.Object(); })
        return r.Object();
    else if constexpr (std::is_pointer_v<U>)
        return r;
    else if constexpr (std::is_same_v<U, bool>)
        return SharedBoxes<bool, 0, 2>::Get(r ? 1 : 0);
    else if constexpr (std::is_same_v<U, int32_t>)
        return r >= kSharedInt32BoxMin && r <= kSharedInt32BoxMax
                   ? SharedBoxes<int32_t, kSharedInt32BoxMin, kSharedInt32BoxMax - kSharedInt32BoxMin + 1>::Get(r)
                   : Box<U>(r);
    else
        return Box<U>(r);
}

template <auto Fn, size_t... I>
Object* CallWithArgs(void* self, void** args, std::index_sequence<I...>) {
    using Tr = FnTraits<decltype(Fn)>;
    using Args = typename Tr::Args;
    if constexpr (Tr::kStatic) {
        if constexpr (std::is_void_v<typename Tr::Ret>) {
            Fn(ArgAs<std::tuple_element_t<I, Args>>(args[I])...);
            return nullptr;
        } else {
            return BoxResult(Fn(ArgAs<std::tuple_element_t<I, Args>>(args[I])...));
        }
    } else {
        auto* obj = SelfAs<typename Tr::Owner>(self);
        if (!obj) RaiseNullReference();
        if constexpr (std::is_void_v<typename Tr::Ret>) {
            (obj->*Fn)(ArgAs<std::tuple_element_t<I, Args>>(args[I])...);
            return nullptr;
        } else {
            return BoxResult((obj->*Fn)(ArgAs<std::tuple_element_t<I, Args>>(args[I])...));
        }
    }
}

template <auto Fn>
Object* InvokerFor(const Method*, void* self, void** args) {
    using Tr = FnTraits<decltype(Fn)>;
    return CallWithArgs<Fn>(self, args, std::make_index_sequence<std::tuple_size_v<typename Tr::Args>>{});
}

// The per-frame form of a non-virtual member without parameters or result.
template <auto Fn>
void CallerFor(void* self) {
    using Tr = FnTraits<decltype(Fn)>;
    auto* obj = SelfAs<typename Tr::Owner>(self);
    if (!obj) RaiseNullReference();
    (obj->*Fn)();
}

// The object-answering form of a member without parameters. The empty statement after the call keeps this frame on
// the stack (no tail call), so a virtual member, which has no entry of its own, is still named in a trace.
template <auto Fn>
Object* CallerForObject(void* self) {
    using Tr = FnTraits<decltype(Fn)>;
    auto* obj = SelfAs<typename Tr::Owner>(self);
    if (!obj) RaiseNullReference();
    Object* result = BoxResult((obj->*Fn)());
    asm volatile("" : "+r"(result));
    return result;
}

// A static function taking an object reference and a pointer-sized value, the value given by value.
template <auto Fn>
void CallerWithObjectAndWord(Object* object, intptr_t word) {
    using Args = typename FnTraits<decltype(Fn)>::Args;
    Fn(ArgAs<std::tuple_element_t<0, Args>>(object), ArgAs<std::tuple_element_t<1, Args>>(&word));
}

template <class A>
constexpr bool kIsWordValue = !std::is_reference_v<A> && std::is_trivially_copyable_v<A> &&
                              sizeof(A) == sizeof(intptr_t) && !IsRef<A>::value && !std::is_pointer_v<A>;

// The registered method of a C++ member, keyed by the member pointer.
template <auto Fn>
inline const Method* g_methodOf = nullptr;

template <auto Fn>
const Method* MethodOf() {
    using Tr = FnTraits<decltype(Fn)>;
    if constexpr (!Tr::kStatic) EnsureMembers(&ClassOf<typename Tr::Owner>());
    return g_methodOf<Fn>;
}

// The address of a non-virtual C++ member function or function, for naming stack frames; null for virtuals.
template <class F>
const void* EntryAddress(F f) {
    if constexpr (std::is_pointer_v<F>) {
        return reinterpret_cast<const void*>(f);
    } else {
        struct Pmf { uintptr_t ptr; ptrdiff_t adj; } pmf;
        static_assert(sizeof(F) == sizeof(Pmf));
        std::memcpy(&pmf, &f, sizeof pmf);
        return (pmf.ptr & 1) ? nullptr : reinterpret_cast<const void*>(pmf.ptr);
    }
}

template <class A>
Object* AttributeFactory() {
    const Class& c = ClassOf<A>();
    Object* o = c.alloc(&c);
    if (o) static_cast<A*>(o)->ctor();
    return o;
}

// ---- the builder -----------------------------------------------------------------------------------------------

template <class T>
struct ClassBuilder {
    explicit ClassBuilder(ClassBuilderBase& b) : c(b.klass) {}
    Class* c;
    std::vector<std::pair<const Method**, size_t>> methodSlots;

    template <class M>
    void AddField(const char* name, size_t offset, uint16_t flags) {
        static_assert(std::is_trivially_destructible_v<M>, "instance fields are trivially destructible");
        c->fields.push_back(Field{name, TypeOf<M>(), c, static_cast<int32_t>(offset), flags, {}, nullptr});
    }
    template <class M>
    void AddStaticField(const char* name, M* addr, uint16_t flags) {
        c->fields.push_back(Field{name, TypeOf<M>(), c, 0, static_cast<uint16_t>(flags | kStatic), {}, addr});
    }
    template <auto Fn>
    void AddMethod(const char* name, uint16_t flags) {
        using Tr = FnTraits<decltype(Fn)>;
        Method m{};
        m.name = name;
        m.owner = c;
        m.ret = TypeOf<typename Tr::Ret>();
        m.params = ParamTypes(static_cast<typename Tr::Args*>(nullptr));
        m.flags = static_cast<uint16_t>(flags | (Tr::kStatic ? kStatic : 0));
        m.invoke = &InvokerFor<Fn>;
        m.entry = EntryAddress(Fn);
        if constexpr (!Tr::kStatic && std::tuple_size_v<typename Tr::Args> == 0 && std::is_void_v<typename Tr::Ret>) {
            // Virtual members keep the invoker, whose frame is the only one that names them in a stack trace.
            if (m.entry) m.callWithoutArguments = &CallerFor<Fn>;
        }
        if constexpr (!Tr::kStatic && std::tuple_size_v<typename Tr::Args> == 0 &&
                      IsRef<std::remove_cvref_t<typename Tr::Ret>>::value)
            m.callForObject = &CallerForObject<Fn>;
        if constexpr (Tr::kStatic && std::is_void_v<typename Tr::Ret> && std::tuple_size_v<typename Tr::Args> == 2) {
            using A0 = std::tuple_element_t<0, typename Tr::Args>;
            using A1 = std::tuple_element_t<1, typename Tr::Args>;
            if constexpr (IsRef<A0>::value && kIsWordValue<A1>) m.callWithObjectAndWord = &CallerWithObjectAndWord<Fn>;
        }
        c->methods.push_back(std::move(m));
        // An inherited member registered again (the automatic .ctor) keeps pointing at its declaring class.
        bool own = true;
        if constexpr (!Tr::kStatic) own = &ClassOf<typename Tr::Owner>() == c;
        if (own) methodSlots.emplace_back(&g_methodOf<Fn>, c->methods.size() - 1);
    }
    // Marks a by-reference parameter of the method registered last as "out"; anything else is a registration bug.
    void OutParam(size_t index) {
        Method& m = c->methods.back();
        if (index >= m.params.size() || index >= 64 || !m.params[index].byRef) std::abort();
        m.outParams |= uint64_t{1} << index;
    }
    template <class... A>
    static std::vector<Type> ParamTypes(std::tuple<A...>*) { return {TypeOf<A>()...}; }

    template <class I>
    void Implements() {
        c->interfaces.push_back(InterfaceImpl{&I::StaticClass(), [](Object* o) -> void* {
            return static_cast<I*>(static_cast<T*>(o));
        }});
    }
    template <class N>
    void Nested() { c->nested.push_back(&N::StaticClass()); }
    template <class A>
    void ClassAttribute() { c->attrs.push_back(AttributeRecord{&ClassOf<A>(), &AttributeFactory<A>}); }
    template <class A>
    void FieldAttribute() { c->fields.back().attrs.push_back(AttributeRecord{&ClassOf<A>(), &AttributeFactory<A>}); }
    template <class A>
    void FieldAttributeWithText(const char* text) {
        c->fields.back().attrs.push_back(AttributeRecord{&ClassOf<A>(), nullptr, text});
    }
    template <class A>
    void MethodAttribute() { c->methods.back().attrs.push_back(AttributeRecord{&ClassOf<A>(), &AttributeFactory<A>}); }
    // An attribute whose instance the given factory makes (an attribute constructed with arguments).
    template <class A>
    void MethodAttributeMadeBy(Object* (*factory)()) { c->methods.back().attrs.push_back(AttributeRecord{&ClassOf<A>(), factory}); }
    void EnumValue(const char* name, int64_t value) { c->enumValues.push_back(zorbel::EnumValue{name, value}); }
    void Flags(uint32_t typeFlags) { c->typeFlags |= typeFlags; }

    void Finish() {
        if constexpr (requires { &T::ctor; }) {
            bool declared = false;
            for (const Method& m : c->methods) declared |= std::strcmp(m.name, ".ctor") == 0 && m.params.empty();
            if (!declared) AddMethod<&T::ctor>(".ctor", kPublic);
        }
        for (auto& [slot, index] : methodSlots) *slot = &c->methods[index];
    }
};

}  // namespace zorbel

// ---- macros ----------------------------------------------------------------------------------------------------

#define ZORBEL_IMAGE_DECL(Fn) ::zorbel::Image& Fn();
#define ZORBEL_IMAGE(Fn, FileName, AssemblyName)                                 \
    ::zorbel::Image& Fn() {                                                      \
        static ::zorbel::Image image{FileName, AssemblyName, {}, {}};            \
        return image;                                                            \
    }

#define ZORBEL_MEMBERS(...)                                                      \
    ::zorbel::ClassBuilder<__VA_ARGS__> b(builder);                              \
    using Self = __VA_ARGS__;                                                    \
    (void)sizeof(Self);

#define ZORBEL_CLASS_BEGIN(T, NS, NAME, IMAGE)                                   \
    const ::zorbel::Class& T::StaticClass() {                                    \
        static const ::zorbel::Class* c = ::zorbel::MakeClass<T>(NS, NAME, &IMAGE); \
        return *c;                                                               \
    }                                                                            \
    void T::ZorbelDescribe(::zorbel::ClassBuilderBase& builder) {                \
        ZORBEL_MEMBERS(T)

#define ZORBEL_NESTED_CLASS_BEGIN(T, OUTER, NAME, IMAGE)                          \
    const ::zorbel::Class& T::StaticClass() {                                    \
        static const ::zorbel::Class* c = ::zorbel::MakeClass<T>("", NAME, &IMAGE, &OUTER::StaticClass()); \
        return *c;                                                               \
    }                                                                            \
    void T::ZorbelDescribe(::zorbel::ClassBuilderBase& builder) {                \
        ZORBEL_MEMBERS(T)

#define ZORBEL_INTERFACE_BEGIN(T, NS, NAME, IMAGE)                               \
    const ::zorbel::Class& T::StaticClass() {                                    \
        static const ::zorbel::Class* c = ::zorbel::MakeInterfaceClass<T>(NS, NAME, &IMAGE); \
        return *c;                                                               \
    }                                                                            \
    void T::ZorbelDescribe(::zorbel::ClassBuilderBase& builder) {                \
        ZORBEL_MEMBERS(T)

#define ZORBEL_STRUCT_BEGIN(T, NS, NAME, IMAGE)                                  \
    const ::zorbel::Class& T::StaticClass() {                                    \
        static const ::zorbel::Class* c =                                        \
            ::zorbel::MakeValueClass<T>(NS, NAME, &IMAGE, &::zorbel::DescribeThunk<T>, 0, nullptr); \
        return *c;                                                               \
    }                                                                            \
    void T::ZorbelDescribe(::zorbel::ClassBuilderBase& builder) {                \
        ZORBEL_MEMBERS(T)

#define ZORBEL_NESTED_STRUCT_BEGIN(T, OUTER, NAME, IMAGE)                        \
    const ::zorbel::Class& T::StaticClass() {                                    \
        static const ::zorbel::Class* c = ::zorbel::MakeValueClass<T>(           \
            "", NAME, &IMAGE, &::zorbel::DescribeThunk<T>, 0, nullptr, &OUTER::StaticClass()); \
        return *c;                                                               \
    }                                                                            \
    void T::ZorbelDescribe(::zorbel::ClassBuilderBase& builder) {                \
        ZORBEL_MEMBERS(T)

#define ZORBEL_CLASS_END()                                                       \
        b.Finish();                                                              \
    }

// Fields of value types are counted from the object start, header included (as in a box).
#define ZORBEL_FIELD(M, FLAGS)                                                   \
    b.template AddField<decltype(Self::M)>(#M, offsetof(Self, M) + (std::is_base_of_v<::zorbel::Object, Self> ? 0 : 16), FLAGS);
#define ZORBEL_STATIC_FIELD(M, FLAGS) b.AddStaticField(#M, &Self::M, FLAGS);
#define ZORBEL_METHOD(M, FLAGS) b.template AddMethod<&Self::M>(#M, FLAGS);
#define ZORBEL_METHOD_NAMED(M, NAME, FLAGS) b.template AddMethod<&Self::M>(NAME, FLAGS);
// One overload of several: SIG is the member pointer type, e.g. void (Self::*)(int32_t).
#define ZORBEL_METHOD_SIG(M, SIG, FLAGS) b.template AddMethod<static_cast<SIG>(&Self::M)>(#M, FLAGS);
#define ZORBEL_METHOD_SIG_NAMED(M, NAME, SIG, FLAGS) b.template AddMethod<static_cast<SIG>(&Self::M)>(NAME, FLAGS);
#define ZORBEL_OUT_PARAM(INDEX) b.OutParam(INDEX);
#define ZORBEL_IMPLEMENTS(I) b.template Implements<I>();
#define ZORBEL_NESTED(N) b.template Nested<N>();
#define ZORBEL_CLASS_ATTRIBUTE(A) b.template ClassAttribute<A>();
#define ZORBEL_FIELD_ATTRIBUTE(A) b.template FieldAttribute<A>();
// An attribute whose constructor takes one string, on the field registered last.
#define ZORBEL_FIELD_ATTRIBUTE_TEXT(A, TEXT) b.template FieldAttributeWithText<A>(TEXT);
#define ZORBEL_METHOD_ATTRIBUTE(A) b.template MethodAttribute<A>();
#define ZORBEL_METHOD_ATTRIBUTE_MADE_BY(A, FACTORY) b.template MethodAttributeMadeBy<A>(FACTORY);

// Enums: declare at global scope in the header, register in the .cpp with their value names.
#define ZORBEL_ENUM_DECL(E)                                                      \
    template <> struct zorbel::ManagedClassOf<E> {                              \
        static const ::zorbel::Class& Get();                                     \
        static void Describe(::zorbel::ClassBuilderBase& builder);               \
    };
#define ZORBEL_ENUM_BEGIN(E, NS, NAME, IMAGE)                                     \
    const ::zorbel::Class& zorbel::ManagedClassOf<E>::Get() {                    \
        static const ::zorbel::Class* c = ::zorbel::MakeValueClass<E>(NS, NAME, &IMAGE,  \
            &Describe, ::zorbel::kTraitEnum | ::zorbel::kTraitBlittable | ::zorbel::kTraitPointerFree, \
            &::zorbel::ClassOf<std::underlying_type_t<E>>());                    \
        return *c;                                                               \
    }                                                                            \
    void zorbel::ManagedClassOf<E>::Describe(::zorbel::ClassBuilderBase& builder) { \
        ::zorbel::ClassBuilder<E> b(builder);                                    \
        using Self = E;
#define ZORBEL_ENUM_VALUE(V) b.EnumValue(#V, static_cast<int64_t>(Self::V));
#define ZORBEL_ENUM_END() }

// Generic classes: ZORBEL_GENERIC_CLASS in the template body names the open definition, made by
// ZORBEL_GENERIC_DEFINITION in a .cpp; the member table is a template written in the header with ZORBEL_MEMBERS.
#define ZORBEL_GENERIC_CLASS(SelfT, SuperT, DEFINITION)                          \
public:                                                                          \
    using Self = SelfT;                                                          \
    using Super = SuperT;                                                        \
    static const ::zorbel::Class& StaticClass() {                                \
        static const ::zorbel::Class* c = ::zorbel::MakeGenericInstance<SelfT>(DEFINITION()); \
        return *c;                                                               \
    }                                                                            \
    static void ZorbelDescribe(::zorbel::ClassBuilderBase& builder);
#define ZORBEL_GENERIC_DEFINITION(Fn, NS, NAME, IMAGE, PARENT)                   \
    const ::zorbel::Class& Fn() {                                                \
        static const ::zorbel::Class* c = ::zorbel::MakeGenericDefinition(NS, NAME, &IMAGE, &PARENT::StaticClass()); \
        return *c;                                                               \
    }
