// Delegates: GC objects of {target, method, thunk, invocation list}. Action and Func call through a typed thunk:
// a direct member call for bound C++ methods, the method's invoker for delegates made by reflection.
#pragma once
#include <cstring>
#include <type_traits>

#include "Zorbel/Runtime.h"

namespace Managed::System {

class Delegate : public Object {
    ZORBEL_CLASS(Delegate, Object)
    Ref<Object> get_Target() { return m_target; }
    const zorbel::Method* get_Method() { return m_method; }
    bool Equals(Ref<Object> other) override;
    int32_t GetHashCode() override;
    // Multicast combine and remove, as the managed += and -= do; either side may be null.
    static Ref<Delegate> Combine(Ref<Delegate> a, Ref<Delegate> b);
    static Ref<Delegate> Remove(Ref<Delegate> source, Ref<Delegate> value);
    // The single delegates in call order (a delegate that is not combined is its own list).
    int32_t InvocationCount() { return m_invocationList ? m_invocationList->Length() : 1; }
    Delegate* InvocationAt(int32_t i) { return m_invocationList ? (*m_invocationList.Get())[i].Get() : this; }
    bool SameCall(const Delegate* other) const;

    Ref<Object> m_target;
    const zorbel::Method* m_method;                 // null for lambdas
    void* m_thunk;
    Ref<Array<Ref<Delegate>>> m_invocationList;     // only on combined delegates
};

class MulticastDelegate : public Delegate {
    ZORBEL_CLASS(MulticastDelegate, Delegate)
};

const zorbel::Class& DelegateDefinition(const char* name);

namespace detail {

// Boxes C++ lambdas for delegates: the closure lives on the GC heap and is the delegate's target.
template <class F>
class Closure final : public Object {
public:
    static const zorbel::Class& StaticClass() {
        static const zorbel::Class* c = MakeClosureClass();
        return *c;
    }
    static zorbel::Class* MakeClosureClass() {
        zorbel::Class* c = zorbel::NewClassRecord();
        c->name = "<>c__DisplayClass";
        c->ns = "";
        c->image = &zorbel::CorlibImageDef();
        c->parent = &Object::StaticClass();
        c->instanceSize = sizeof(Closure);
        c->alloc = &zorbel::AllocObject<Closure>;
        c->typeFlags = zorbel::kTypeSealed;
        c->membersBuilt.store(true);
        zorbel::FillClassTypes(c, zorbel::kElemClass);
        zorbel::AddClassRecord(c);
        return c;
    }
    alignas(F) unsigned char storage[sizeof(F)];
    F& Fn() { return *reinterpret_cast<F*>(storage); }
};

template <class A>
void* ArgPointer(A& a) {
    if constexpr (zorbel::IsRef<std::remove_cvref_t<A>>::value)
        return a.Object();
    else
        return &a;
}

template <class R>
R ResultFrom(Object* o) {
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (zorbel::IsRef<R>::value)
        return R::FromObject(o);
    else {
        if (!o) zorbel::RaiseNullReference();
        R r;
        std::memcpy(&r, zorbel::Unbox(o), sizeof(R));
        return r;
    }
}

}  // namespace detail

// The shared body of Action and Func: R (A...) over a delegate of class D.
template <class D, class R, class... A>
class TypedDelegate : public MulticastDelegate {
public:
    using Thunk = R (*)(Delegate*, A...);

    R Invoke(A... a) {
        if (!m_invocationList) return reinterpret_cast<Thunk>(m_thunk)(this, a...);
        auto list = m_invocationList;   // a snapshot: handlers that change the event do not change this call
        int32_t n = list->Length();
        for (int32_t i = 0; i + 1 < n; ++i) {
            Delegate* d = (*list.Get())[i].Get();
            reinterpret_cast<Thunk>(d->m_thunk)(d, a...);
        }
        Delegate* last = (*list.Get())[n - 1].Get();
        return reinterpret_cast<Thunk>(last->m_thunk)(last, a...);
    }

    // A C++ member or static function; the method is the registered one when there is one.
    template <auto Fn, class C>
    static Ref<D> Bind(C* target) {
        Ref<D> d = zorbel::Allocate<D>();
        d->m_target = Ref<Object>::FromObject(static_cast<Object*>(target));
        d->m_method = zorbel::MethodOf<Fn>();
        d->m_thunk = reinterpret_cast<void*>(+[](Delegate* self, A... a) -> R {
            auto* obj = static_cast<C*>(self->m_target.Get());
            if (!obj) zorbel::RaiseNullReference();
            return (obj->*Fn)(a...);
        });
        return d;
    }
    template <auto Fn>
    static Ref<D> BindStatic() {
        Ref<D> d = zorbel::Allocate<D>();
        d->m_method = zorbel::MethodOf<Fn>();
        d->m_thunk = reinterpret_cast<void*>(+[](Delegate*, A... a) -> R { return Fn(a...); });
        return d;
    }
    template <class F>
    static Ref<D> FromLambda(F f) {
        static_assert(std::is_trivially_destructible_v<F>, "closures hold managed references and values only");
        using C = detail::Closure<F>;
        Ref<C> closure = zorbel::Allocate<C>();
        new (closure->storage) F(std::move(f));
        Ref<D> d = zorbel::Allocate<D>();
        d->m_target = closure;
        d->m_thunk = reinterpret_cast<void*>(+[](Delegate* self, A... a) -> R {
            return static_cast<C*>(self->m_target.Get())->Fn()(a...);
        });
        return d;
    }
    static bool SignatureFits(const zorbel::Method* m);
    // CreateDelegate: a registered method on a target (null for static methods), called through its invoker.
    static Ref<D> Create(Ref<Object> target, const zorbel::Method* m) {
        if (!m) zorbel::RaiseArgumentNull("method");
        // The thunk passes arguments as the delegate's types: a method of another signature would misread them.
        if (!SignatureFits(m))
            zorbel::RaiseNew("System", "ArgumentException",
                             "Cannot bind to the target method because its signature is not compatible with that of "
                             "the delegate type.");
        Ref<D> d = zorbel::Allocate<D>();
        d->m_target = target;
        d->m_method = m;
        d->m_thunk = reinterpret_cast<void*>(+[](Delegate* self, A... a) -> R {
            void* args[sizeof...(A) + 1] = {detail::ArgPointer(a)...};
            Object* r = self->m_method->invoke(self->m_method, self->m_target.Object(), args);
            return detail::ResultFrom<R>(r);
        });
        return d;
    }
};

template <class D, class R, class... A>
bool TypedDelegate<D, R, A...>::SignatureFits(const zorbel::Method* m) {
    const zorbel::Type wanted[] = {zorbel::TypeOf<A>()..., zorbel::TypeOf<R>()};
    if (m->params.size() != sizeof...(A) || m->ret.klass != wanted[sizeof...(A)].klass) return false;
    for (size_t i = 0; i < sizeof...(A); ++i)
        if (m->params[i].klass != wanted[i].klass || m->params[i].byRef != wanted[i].byRef) return false;
    return true;
}

template <class... A>
class Action final : public TypedDelegate<Action<A...>, void, A...> {
public:
    using Self = Action;
    using Super = MulticastDelegate;
    static const zorbel::Class& StaticClass() {
        static const zorbel::Class* c = [] {
            if constexpr (sizeof...(A) == 0)
                return zorbel::MakeClass<Action>("System", "Action", &zorbel::CorlibImageDef);
            else
                return zorbel::MakeGenericInstance<Action>(DelegateDefinition(kNames[sizeof...(A)]));
        }();
        return *c;
    }
    static void ZorbelDescribe(zorbel::ClassBuilderBase& builder) {
        ZORBEL_MEMBERS(Action)
        b.template AddMethod<&Action::Invoke>("Invoke", zorbel::kPublic | zorbel::kMethodVirtual);
        b.Finish();
    }
    static constexpr const char* kNames[] = {"Action", "Action`1", "Action`2", "Action`3", "Action`4"};
};

template <class R, class... A>
class Func final : public TypedDelegate<Func<R, A...>, R, A...> {
public:
    using Self = Func;
    using Super = MulticastDelegate;
    static const zorbel::Class& StaticClass() {
        static const zorbel::Class* c = [] {
            zorbel::Class* k = zorbel::MakeGenericInstance<Func>(DelegateDefinition(kNames[sizeof...(A)]));
            k->genericArgs = {zorbel::TypeOf<A>()..., zorbel::TypeOf<R>()};   // the result type comes last
            return k;
        }();
        return *c;
    }
    static void ZorbelDescribe(zorbel::ClassBuilderBase& builder) {
        ZORBEL_MEMBERS(Func)
        b.template AddMethod<&Func::Invoke>("Invoke", zorbel::kPublic | zorbel::kMethodVirtual);
        b.Finish();
    }
    static constexpr const char* kNames[] = {"Func`1", "Func`2", "Func`3", "Func`4", "Func`5"};
};

}  // namespace Managed::System
