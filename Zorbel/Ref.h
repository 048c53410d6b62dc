// Ref<T>: a managed reference. Trivially copyable (the serializer writes it at a field offset); it always holds the
// object start, also for interface types, and raises NullReferenceException when a null one is dereferenced.
#pragma once
#include <cstddef>
#include <type_traits>

namespace Managed::System { class Object; }

namespace zorbel {

[[noreturn]] void RaiseNullReference();
[[noreturn]] void RaiseInvalidCast();

// How "ref == nullptr" and "if (ref)" judge a live reference. Plain reference test by default; a managed layer
// may specialise it for its own object hierarchy (for example objects whose native side was destroyed).
template <class T>
struct RefTruth {
    static bool IsAlive(const Managed::System::Object* o) { return o != nullptr; }
};

template <class T>
class Ref {
public:
    using Element = T;
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : obj_(ToStart(p)) {}
    template <class U>
        requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>)
    Ref(Ref<U> o) : obj_(o.Object()) {}

    // From an object start known to be a T (used by invokers, casts and the runtime).
    static Ref FromObject(Managed::System::Object* o) {
        Ref r;
        r.obj_ = o;
        return r;
    }

    T* Get() const {
        if constexpr (std::is_base_of_v<Managed::System::Object, T>)
            return static_cast<T*>(obj_);
        else
            return obj_ ? InterfaceOf(obj_) : nullptr;
    }
    Managed::System::Object* Object() const { return obj_; }
    T* operator->() const {
        if (!obj_) RaiseNullReference();
        return Get();
    }
    T& operator*() const { return *operator->(); }
    // Element access through a reference to an array (checked by the array).
    template <class I>
    decltype(auto) operator[](I index) const { return (*operator->())[index]; }
    explicit operator bool() const { return RefTruth<T>::IsAlive(obj_); }
    bool operator==(std::nullptr_t) const { return !RefTruth<T>::IsAlive(obj_); }
    // A null reference equals whatever the other side's null rule calls dead; two non-null references are equal
    // only when they are the same object.
    template <class U>
    bool operator==(Ref<U> o) const {
        if (obj_ == o.Object()) return true;
        if (!obj_) return !RefTruth<U>::IsAlive(o.Object());
        if (!o.Object()) return !RefTruth<T>::IsAlive(obj_);
        return false;
    }
    template <class U>
    bool operator==(U* o) const { return Get() == o; }

private:
    // The cross cast to an interface depends only on the object's dynamic type, which its vtable
    // pointer names: the last type seen on this thread answers without walking the class graph.
    static T* InterfaceOf(Managed::System::Object* o) {
        struct LastCast {
            const void* vtable = nullptr;
            std::ptrdiff_t offset = 0;
            bool castable = false;
        };
        thread_local LastCast last;
        const void* vtable = *reinterpret_cast<const void* const*>(o);
        if (vtable != last.vtable) {
            T* cast = dynamic_cast<T*>(o);
            last.vtable = vtable;
            last.castable = cast != nullptr;
            last.offset = cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(o) : 0;
            return cast;
        }
        return last.castable ? reinterpret_cast<T*>(reinterpret_cast<char*>(o) + last.offset) : nullptr;
    }
    static Managed::System::Object* ToStart(T* p) {
        if constexpr (std::is_base_of_v<Managed::System::Object, T>)
            return p;
        else
            return p ? static_cast<Managed::System::Object*>(dynamic_cast<void*>(p)) : nullptr;
    }
    Managed::System::Object* obj_ = nullptr;
};

// The pure reference test, whatever the element type's null rule says.
template <class T>
bool IsNull(Ref<T> r) { return r.Object() == nullptr; }

static_assert(sizeof(Ref<Managed::System::Object>) == 8);
static_assert(std::is_trivially_copyable_v<Ref<Managed::System::Object>>);

}  // namespace zorbel
