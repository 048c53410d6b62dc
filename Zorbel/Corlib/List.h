// System.Collections.Generic.List`1: items, size and version at 16, 24 and 28 (the serializer reads the items
// field at +16). No C++ interface base, which would move the fields.
#pragma once
#include <algorithm>

#include "Zorbel/Corlib/Equality.h"
#include "Zorbel/Runtime.h"

namespace Managed::System::Collections::Generic {

const zorbel::Class& ListDefinition();
[[noreturn]] void RaiseCollectionModified();
[[noreturn]] void RaiseListIndex();

// Slots below _size hold the items; those from there up to the capacity are spare. Methods that
// change the items raise _version, which Iterator compares; a change of capacity alone does not. A
// null _items counts as capacity 0, so the first Add allocates the array.
template <class T>
class List final : public Object {
    ZORBEL_GENERIC_CLASS(List, Object, ListDefinition)
    void ctor() { _items = Array<T>::New(0); }
    void ctor(int32_t capacity) {
        if (capacity < 0) zorbel::RaiseNew("System", "ArgumentOutOfRangeException", "Non-negative number required.");
        _items = Array<T>::New(capacity);
    }

    int32_t get_Count() { return _size; }
    int32_t get_Capacity() { return _items ? _items->Length() : 0; }
    // Below the count raises; the same capacity keeps the array.
    void set_Capacity(int32_t value) {
        // _size is never negative, so this refuses negative values too.
        if (value < _size) zorbel::RaiseNew("System", "ArgumentOutOfRangeException", "capacity was less than the current size.");
        if (value == get_Capacity()) return;
        auto resized = Array<T>::New(value);
        if (_items) std::copy(_items->Data(), _items->Data() + _size, resized->Data());
        // A running Iterator fetches _items on every access, so it carries on in the new array.
        _items = resized;
    }
    T get_Item(int32_t index) {
        // A negative index turns into a huge unsigned number (-1 into 4294967295), so one
        // comparison covers both ends. The limit is _size, which keeps the spare slots out of
        // reach.
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size)) RaiseListIndex();
        return _items->Data()[index];
    }
    void set_Item(int32_t index, T value) {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size)) RaiseListIndex();
        _items->Data()[index] = value;
        ++_version;
    }
    void Add(T item) {
        if (_size == get_Capacity()) Grow(_size + 1);
        _items->Data()[_size++] = item;
        ++_version;
    }
    void Insert(int32_t index, T item) {
        // Unlike in get_Item, index may equal _size, which appends.
        if (static_cast<uint32_t>(index) > static_cast<uint32_t>(_size))
            zorbel::RaiseNew("System", "ArgumentOutOfRangeException", "Index must be within the bounds of the List.");
        if (_size == get_Capacity()) Grow(_size + 1);
        // Must be read after Grow, which replaces the array.
        T* d = _items->Data();
        // The ranges overlap, so items move from the back: inserting at 1 in [1, 2, 3] moves 3 to
        // slot 3, then 2 to slot 2, and leaves slot 1 to be overwritten.
        std::move_backward(d + index, d + _size, d + _size + 1);
        d[index] = item;
        ++_size;
        ++_version;
    }
    void RemoveAt(int32_t index) {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size)) RaiseListIndex();
        T* d = _items->Data();
        std::move(d + index + 1, d + _size, d + index);
        --_size;
        d[_size] = T{};   // let go of the reference
        ++_version;
    }
    // Takes out only the first match; without one, the list and _version stay unchanged.
    bool Remove(T item) {
        int32_t i = IndexOf(item);
        if (i < 0) return false;
        RemoveAt(i);
        return true;
    }
    // ManagedEquals decides: null matches null, while a floating-point NaN is never found.
    int32_t IndexOf(T item) {
        for (int32_t i = 0; i < _size; ++i)
            if (zorbel::ManagedEquals(_items->Data()[i], item)) return i;
        return -1;
    }
    bool Contains(T item) { return IndexOf(item) >= 0; }
    void Clear() {
        // Overwriting the slots lets go of the references; the array and its capacity stay.
        std::fill(_items->Data(), _items->Data() + _size, T{});
        _size = 0;
        ++_version;
    }
    Ref<Array<T>> ToArray() {
        // Exactly _size long, so the spare slots are left behind.
        auto a = Array<T>::New(_size);
        std::copy(_items->Data(), _items->Data() + _size, a->Data());
        return a;
    }

    // Range-for, checked like the managed enumerator: a change during the walk raises InvalidOperationException.
    class Iterator {
    public:
        Iterator(List* list, int32_t index) : list_(list), index_(index), version_(list->_version) {}
        T& operator*() const {
            if (list_->_version != version_) RaiseCollectionModified();
            // The reference points into the current array. Assigning through it leaves _version
            // alone, unlike set_Item.
            return list_->_items->Data()[index_];
        }
        Iterator& operator++() {
            // Checked before the step, so a removal in the loop body raises here even at the last
            // item, before the size comparison could quietly end the loop.
            if (list_->_version != version_) RaiseCollectionModified();
            ++index_;
            return *this;
        }
        // The walk stops when index_ meets the current _size; the INT32_MAX of end() serves only
        // as a mark beyond it.
        bool operator!=(const Iterator& o) const { return index_ < list_->_size && index_ != o.index_; }

    private:
        List* list_;
        int32_t index_;
        int32_t version_;
    };
    Iterator begin() { return Iterator(this, 0); }
    Iterator end() { return Iterator(this, INT32_MAX); }

    Ref<Array<T>> _items;
    int32_t _size;
    int32_t _version;

private:
    void Grow(int32_t min) {
        // From 0 the capacity goes to 4, 8, 16; min takes over where that is still too small.
        int32_t cap = get_Capacity() == 0 ? 4 : get_Capacity() * 2;
        if (cap < min) cap = min;
        auto bigger = Array<T>::New(cap);
        if (_items) std::copy(_items->Data(), _items->Data() + _size, bigger->Data());
        _items = bigger;
    }
};

template <class T>
void List<T>::ZorbelDescribe(zorbel::ClassBuilderBase& builder) {
    ZORBEL_MEMBERS(List<T>)
    ZORBEL_FIELD(_items, zorbel::kPrivate)
    ZORBEL_FIELD(_size, zorbel::kPrivate)
    ZORBEL_FIELD(_version, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t), zorbel::kPublic)
    ZORBEL_METHOD(get_Count, zorbel::kPublic)
    ZORBEL_METHOD(get_Item, zorbel::kPublic)
    ZORBEL_METHOD(set_Item, zorbel::kPublic)
    ZORBEL_METHOD(Add, zorbel::kPublic)
    ZORBEL_METHOD(Insert, zorbel::kPublic)
    ZORBEL_METHOD(RemoveAt, zorbel::kPublic)
    ZORBEL_METHOD(Remove, zorbel::kPublic)
    ZORBEL_METHOD(IndexOf, zorbel::kPublic)
    ZORBEL_METHOD(Contains, zorbel::kPublic)
    ZORBEL_METHOD(Clear, zorbel::kPublic)
    ZORBEL_METHOD(ToArray, zorbel::kPublic)
    b.Finish();
}

}  // namespace Managed::System::Collections::Generic

// An 8-byte reference at 16 is followed by two 4-byte integers. Reordering the fields, or adding
// one before them, stops the build here.
static_assert(offsetof(Managed::System::Collections::Generic::List<int32_t>, _items) == 16);
static_assert(offsetof(Managed::System::Collections::Generic::List<int32_t>, _size) == 24);
static_assert(offsetof(Managed::System::Collections::Generic::List<int32_t>, _version) == 28);
