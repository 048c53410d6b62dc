// System.Object and System.ValueType: the 16-byte header {C++ vtable pointer, managed class} of every managed object.
#pragma once
#include <cstdint>
#include "Zorbel/ClassDecl.h"
#include "Zorbel/Ref.h"

namespace Managed::System {

using zorbel::Ref;
class String;
class Type;

// C++ constructors stay trivial: the collector hands out zeroed memory and the managed constructor is ctor().
// There is no virtual destructor: the collector frees without destroying.
class Object {
    ZORBEL_CLASS(Object, void)
    virtual bool Equals(Ref<Object> other);
    virtual int32_t GetHashCode();   // identity hash from the address: the heap never moves
    virtual Ref<String> ToString();
    virtual void Finalize() {}       // called only for classes that override it
    void ctor() {}
    Ref<Type> GetType();

    const zorbel::Class* klass_;     // set by the allocator
};

class ValueType : public Object {
    ZORBEL_CLASS(ValueType, Object)
};

// A boxed value: the value sits right after the header.
template <class T>
class Boxed final : public ValueType {
public:
    T value;
};

// System.IntPtr: a pointer-sized integer.
struct IntPtr {
    ZORBEL_STRUCT(IntPtr)
    intptr_t value;
    static IntPtr Zero() { return IntPtr{0}; }
    bool operator==(const IntPtr&) const = default;
};

}  // namespace Managed::System

static_assert(sizeof(Managed::System::Object) == 16);
static_assert(offsetof(Managed::System::Object, klass_) == 8);
static_assert(offsetof(Managed::System::Boxed<int32_t>, value) == 16);
static_assert(offsetof(Managed::System::Boxed<double>, value) == 16);
static_assert(sizeof(Managed::System::IntPtr) == 8);
