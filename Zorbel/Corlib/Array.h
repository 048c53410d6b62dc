// System.Array (ArrayBase): {header, bounds, length}, elements at +32. Array<T> is a typed view of the same object.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Zorbel/Corlib/Object.h"

namespace zorbel {
[[noreturn]] void RaiseIndexOutOfRange();
const Class& ArrayClassOf(const Class& element, uint32_t rank);
Managed::System::Object* NewArrayOf(const Class& arrayClass, uintptr_t length);
template <class T> const Class& ClassOf();
}

namespace Managed::System {

class ArrayBase : public Object {
    ZORBEL_CLASS(ArrayBase, Object)
    int32_t get_Length() const { return static_cast<int32_t>(length_); }
    void* ElementAddress(uintptr_t index, uint32_t elementSize) {
        return reinterpret_cast<uint8_t*>(this) + 32 + index * elementSize;
    }

    void* bounds_;       // always null: only one-dimensional arrays exist
    uintptr_t length_;
};

// T is a primitive, a value struct or a Ref<...>.
template <class T>
class Array final : public ArrayBase {
public:
    static Ref<Array> New(int32_t length) {
        const zorbel::Class& ac = zorbel::ArrayClassOf(zorbel::ClassOf<T>(), 1);
        return Ref<Array>(static_cast<Array*>(zorbel::NewArrayOf(ac, static_cast<uintptr_t>(length))));
    }
    int32_t Length() const { return static_cast<int32_t>(length_); }
    T* Data() { return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(this) + 32); }
    T& operator[](int32_t i) {
        if (static_cast<uint32_t>(i) >= length_) zorbel::RaiseIndexOutOfRange();
        return Data()[i];
    }
    T* begin() { return Data(); }
    T* end() { return Data() + length_; }
};

}  // namespace Managed::System

namespace zorbel {
using Managed::System::Array;
}

static_assert(offsetof(Managed::System::ArrayBase, bounds_) == 16);
static_assert(offsetof(Managed::System::ArrayBase, length_) == 24);
static_assert(sizeof(Managed::System::ArrayBase) == 32);
