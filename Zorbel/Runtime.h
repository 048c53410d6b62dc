// What managed code and the class library use beyond the host's operations: images, typed allocation, casts,
// boxing and finaliser control.
#pragma once
#include <type_traits>
#include "Zorbel/Api.h"
#include "Zorbel/Corlib/Exceptions.h"
#include "Zorbel/Corlib/Type.h"
#include "Zorbel/Exception.h"
#include "Zorbel/Registration.h"

namespace zorbel {

// An image's class list, filled by its registration function before Init (explicit, so the order is fixed).
struct ImageBuilder {
    Image& image;
    template <class T>
    void Add() { image.classes.push_back(&ClassOf<T>()); }
    // A closed generic type that reflection must be able to make (MakeGenericType finds only those made so far).
    template <class T>
    void AddGenericInstance() { (void)ClassOf<T>(); }
};

// The closed generic type of a definition and argument classes, among those created so far; null when none.
const Class* FindGenericInstance(const Class* definition, const Class* const* args, size_t count);
// A class by its type name: "Ns.Name", nested types joined with "+", optionally followed by ", Assembly"
// and more assembly qualifiers (ignored). Without an assembly only the core library is searched. Null when absent.
const Class* FindClassByTypeName(const char* name);
using ImageRegistration = void (*)(ImageBuilder&);
// Images are registered before Init; the core library "mscorlib.dll" is always there.
void RegisterImage(Image& (*image)(), ImageRegistration fill);
// The file names of the images registered so far, in registration order ("mscorlib.dll" is not among them).
std::vector<const char*> RegisteredImageNames();
ZORBEL_IMAGE_DECL(CorlibImageDef)

// Allocates and runs the managed constructor with the given arguments; raises OutOfMemoryException on failure.
template <class T, class... A>
Ref<T> New(A&&... args) {
    const Class& c = T::StaticClass();
    Object* o = c.alloc ? c.alloc(&c) : nullptr;
    if (!o) RaiseOutOfMemory();
    T* t = static_cast<T*>(o);
    t->ctor(std::forward<A>(args)...);
    return Ref<T>(t);
}

// Allocates without running any constructor.
template <class T>
Ref<T> Allocate() {
    const Class& c = T::StaticClass();
    Object* o = c.alloc ? c.alloc(&c) : nullptr;
    if (!o) RaiseOutOfMemory();
    return Ref<T>::FromObject(o);
}

template <class T>
bool Is(const Object* o) {
    if (o == nullptr || o->klass_ == nullptr) return false;
    const Class* c = &ClassOf<T>();
    // The exact class answers without walking the class graph.
    if (o->klass_ == c) return true;
    if constexpr (std::is_base_of_v<Object, T>) {
        // Below a class that is not an array type, instances are exactly the objects whose parent chain reaches it.
        if (!(c->traits & kTraitArray)) {
            for (const Class* k = o->klass_->parent; k; k = k->parent)
                if (k == c) return true;
            return false;
        }
    } else {
        // An interface: the answer depends only on the object's class, and a caller tests objects of a few classes
        // in turn, so the last class answered yes and the last answered no are kept.
        thread_local const Class* lastYes = nullptr;
        thread_local const Class* lastNo = nullptr;
        const Class* klass = o->klass_;
        if (klass == lastYes) return true;
        if (klass == lastNo) return false;
        const bool yes = IsInstanceOf(o, c);
        (yes ? lastYes : lastNo) = klass;
        return yes;
    }
    return IsInstanceOf(o, c);
}
template <class T, class U>
bool Is(Ref<U> r) { return Is<T>(r.Object()); }

template <class T, class U>
Ref<T> As(Ref<U> r) { return Is<T>(r.Object()) ? Ref<T>::FromObject(r.Object()) : Ref<T>(); }

// Null passes; anything not an instance raises InvalidCastException.
template <class T, class U>
Ref<T> Cast(Ref<U> r) {
    if (r.Object() && !Is<T>(r.Object())) RaiseInvalidCast();
    return Ref<T>::FromObject(r.Object());
}

template <class T>
T UnboxAs(Object* o) {
    if (!o) RaiseNullReference();
    if (o->klass_ != &ClassOf<T>()) RaiseInvalidCast();
    return *static_cast<T*>(Unbox(o));
}

void SuppressFinalize(Object* o);
void ReRegisterForFinalize(Object* o);
// Collects every N allocations (0: off); also set by the environment variable ZORBEL_GC_STRESS.
void SetGcStressInterval(uint32_t everyNAllocations);

// Registers a typed internal call (the signature tag lets a disagreeing wrapper be caught at bind time).
template <class Fn>
inline const char g_signatureTag = 0;
void AddInternalCallTyped(const char* fullName, const void* function, const void* signatureTag);
template <class R, class... A>
void AddInternalCall(const char* fullName, R (*function)(A...)) {
    AddInternalCallTyped(fullName, reinterpret_cast<const void*>(function), &g_signatureTag<R(A...)>);
}

}  // namespace zorbel
