// Garbage-free building blocks of the UI package: a pool of reusable objects, static list pools per element type,
// and an indexed set (a list with an index map: constant-time membership and swap-with-last removal).
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/UI/UiConstants.h"
#include "Managed/UI/UiImage.h"
#include "Zorbel/Corlib/Delegate.h"
#include "Zorbel/Corlib/Dictionary.h"
#include "Zorbel/Corlib/List.h"
#include "Zorbel/Corlib/String.h"

namespace Managed::OrvanEngine::UI {

using zorbel::Ref;
template<class T> using UiList = System::Collections::Generic::List<T>;

const zorbel::Class& ObjectPoolDefinition();
const zorbel::Class& IndexedSetDefinition();

template<class T>
class ObjectPool final : public System::Object {
    ZORBEL_GENERIC_CLASS(ObjectPool, System::Object, ObjectPoolDefinition)
    using Action = System::Action<Ref<T>>;

    Ref<UiList<Ref<T>>> stack;
    Ref<Action> onGet;
    Ref<Action> onRelease;
    int32_t countAll;

    void ctor(Ref<Action> get, Ref<Action> release) {
        stack = zorbel::New<UiList<Ref<T>>>();
        onGet = get;
        onRelease = release;
        System::Object::ctor();
    }
    int32_t get_countAll() { return countAll; }
    void set_countAll(int32_t value) { countAll = value; }
    int32_t get_countInactive() { return stack->get_Count(); }

    Ref<T> Get() {
        Ref<T> element;
        if (stack->get_Count() == 0) {
            element = zorbel::New<T>();
            countAll += 1;
        } else {
            element = stack->get_Item(stack->get_Count() - 1);
            stack->RemoveAt(stack->get_Count() - 1);
        }
        if (!zorbel::IsNull(onGet)) onGet->Invoke(element);
        return element;
    }
    // Releasing the element on top of the stack again is logged and refused: pushing it twice would hand one
    // object to two later owners.
    void Release(Ref<T> element) {
        const int32_t count = stack->get_Count();
        if (count > 0 && stack->get_Item(count - 1).Object() == element.Object()) {
            Debug::LogError(Ref<System::Object>(System::String::FromUtf8(UiStrings::kPoolDoubleRelease)));
            return;
        }
        if (!zorbel::IsNull(onRelease)) onRelease->Invoke(element);
        stack->Add(element);
    }
};

// One pool of lists per element type, made on first use; released lists come back empty with their capacity.
template<class T>
struct ListPool {
    using ListT = UiList<T>;
    // The top of a non-empty stack taken off as RemoveAt(count - 1) does it: the slot lets go, the size and the
    // version move.
    [[gnu::always_inline]] static Ref<ListT> PopTop(UiList<Ref<ListT>>& stack, int32_t count) {
        Ref<ListT>* items = stack._items->Data();
        Ref<ListT> element = items[count - 1];
        items[count - 1] = nullptr;
        stack._size = count - 1;
        ++stack._version;
        return element;
    }
    // The pool's own steps in place, with its known clearing action called directly instead of through the
    // delegate: a list comes off the stack top and goes back cleared onto it. An empty stack, a repeated release
    // or any other action (only reflection could set one) takes the pool's own call.
    static Ref<ListT> Get() {
        ObjectPool<ListT>& pool = *Pool().Get();
        UiList<Ref<ListT>>& stack = *pool.stack.Get();
        const int32_t count = stack.get_Count();
        if (count == 0 || !zorbel::IsNull(pool.onGet)) return pool.Get();
        return PopTop(stack, count);
    }
    // Whether Get would take the stack's top in place and Release give it back the same way: no list made, no
    // delegate run.
    [[gnu::always_inline]] static bool TakesInPlace() {
        ObjectPool<ListT>& pool = *Pool().Get();
        return pool.stack->get_Count() > 0 && zorbel::IsNull(pool.onGet) && pool.onRelease.Object() == s_Clear.Object();
    }
    // For a caller that leaves the list empty: the top off the stack and back as Get and Release move it, without
    // the clearing. Only when TakesInPlace said so.
    [[gnu::always_inline]] static Ref<ListT> TakeEmptyTop() {
        UiList<Ref<ListT>>& stack = *Pool()->stack.Get();
        return PopTop(stack, stack._size);
    }
    [[gnu::always_inline]] static void ReturnEmptyTop(Ref<ListT> list) {
        UiList<Ref<ListT>>& stack = *Pool()->stack.Get();
        const int32_t count = stack._size;
        // Whatever ran meanwhile may have changed the stack or the pool's action: then the full release.
        if (count == stack.get_Capacity() || Pool()->onRelease.Object() != s_Clear.Object() ||
            (count > 0 && stack._items->Data()[count - 1].Object() == list.Object())) {
            Release(list);
            return;
        }
        // The clearing an empty list gets: its version moves.
        ++list->_version;
        stack._items->Data()[count] = list;
        stack._size = count + 1;
        ++stack._version;
    }
    static void Release(Ref<ListT> list) {
        ObjectPool<ListT>& pool = *Pool().Get();
        UiList<Ref<ListT>>& stack = *pool.stack.Get();
        const int32_t count = stack.get_Count();
        if (pool.onRelease.Object() != s_Clear.Object() || (count > 0 && stack._items->Data()[count - 1].Object() == list.Object())) {
            pool.Release(list);
            return;
        }
        list->Clear();
        // Pushed as Add pushes it; only a full stack takes Add's growth.
        if (count == stack.get_Capacity()) {
            stack.Add(list);
            return;
        }
        stack._items->Data()[count] = list;
        stack._size = count + 1;
        ++stack._version;
    }
    // Inline after the first use: every send asks for its pools several times.
    [[gnu::always_inline]] static Ref<ObjectPool<ListT>> Pool() {
        if (zorbel::IsNull(s_Pool)) [[unlikely]]
            MakePool();
        return s_Pool;
    }
    [[gnu::noinline]] static void MakePool() {
        s_Clear = System::Action<Ref<ListT>>::FromLambda([](Ref<ListT> list) { list->Clear(); });
        s_Pool = zorbel::New<ObjectPool<ListT>>(nullptr, s_Clear);
    }
    static inline Ref<ObjectPool<ListT>> s_Pool;
    static inline Ref<System::Action<Ref<ListT>>> s_Clear;
};

template<class T>
class IndexedSet final : public System::Object {
    ZORBEL_GENERIC_CLASS(IndexedSet, System::Object, IndexedSetDefinition)
    Ref<UiList<T>> items;
    Ref<System::Collections::Generic::Dictionary<T, int32_t>> indexOf;

    void ctor() {
        items = zorbel::New<UiList<T>>();
        indexOf = zorbel::New<System::Collections::Generic::Dictionary<T, int32_t>>();
        System::Object::ctor();
    }
    // The item must not be there yet.
    void Add(T item) {
        items->Add(item);
        indexOf->Add(item, items->get_Count() - 1);
    }
    bool AddUnique(T item) {
        if (indexOf->ContainsKey(item)) return false;
        Add(item);
        return true;
    }
    bool Remove(T item) {
        int32_t index = -1;
        if (!indexOf->TryGetValue(item, index)) return false;
        RemoveAt(index);
        return true;
    }
    // Swap-with-last: the last item takes the removed one's place.
    void RemoveAt(int32_t index) {
        T item = items->get_Item(index);
        indexOf->Remove(item);
        const int32_t last = items->get_Count() - 1;
        if (index == last) {
            items->RemoveAt(last);
            return;
        }
        T moved = items->get_Item(last);
        items->set_Item(index, moved);
        indexOf->set_Item(moved, index);
        items->RemoveAt(last);
    }
    bool Contains(T item) { return indexOf->ContainsKey(item); }
    int32_t IndexOf(T item) {
        int32_t index = -1;
        return indexOf->TryGetValue(item, index) ? index : -1;
    }
    T get_Item(int32_t index) { return items->get_Item(index); }
    void set_Item(int32_t index, T item) {
        T previous = items->get_Item(index);
        indexOf->Remove(previous);
        items->set_Item(index, item);
        indexOf->set_Item(item, index);
    }
    int32_t get_Count() { return items->get_Count(); }
    bool get_IsReadOnly() { return false; }
    void Clear() {
        items->Clear();
        indexOf->Clear();
    }
    void CopyTo(Ref<System::Array<T>> array, int32_t start) {
        for (int32_t i = 0; i < items->get_Count(); ++i) (*array)[start + i] = items->get_Item(i);
    }
    template<class Predicate>
    void RemoveAll(Predicate match) {
        int32_t kept = 0;
        const int32_t count = items->get_Count();
        for (int32_t i = 0; i < count; ++i) {
            T item = items->get_Item(i);
            if (match(item)) continue;
            items->set_Item(kept++, item);
        }
        while (items->get_Count() > kept) items->RemoveAt(items->get_Count() - 1);
        indexOf->Clear();
        for (int32_t i = 0; i < kept; ++i) indexOf->Add(items->get_Item(i), i);
    }
    // Sorts the items in place, then rewrites every position in the index map.
    template<class Less>
    void Sort(Less less) {
        const int32_t count = items->get_Count();
        T* data = items->_items->Data();
        std::sort(data, data + count, less);
        for (int32_t i = 0; i < count; ++i) indexOf->set_Item(data[i], i);
    }
    [[noreturn]] void Insert(int32_t, T) { zorbel::RaiseNew("System", "NotSupportedException", UiStrings::kIndexedSetNoInsert); }
    [[noreturn]] void GetEnumerator() { zorbel::RaiseNew("System", "NotImplementedException", UiStrings::kIndexedSetNoEnumeration); }
};

template<class T>
void ObjectPool<T>::ZorbelDescribe(zorbel::ClassBuilderBase& builder) {
    ZORBEL_MEMBERS(ObjectPool<T>)
    ZORBEL_FIELD(stack, zorbel::kPrivate)
    ZORBEL_FIELD(onGet, zorbel::kPrivate)
    ZORBEL_FIELD(onRelease, zorbel::kPrivate)
    ZORBEL_FIELD(countAll, zorbel::kPrivate)
    ZORBEL_METHOD_NAMED(ctor, ".ctor", zorbel::kPublic)
    ZORBEL_METHOD(Get, zorbel::kPublic)
    ZORBEL_METHOD(Release, zorbel::kPublic)
    b.Finish();
}

template<class T>
void IndexedSet<T>::ZorbelDescribe(zorbel::ClassBuilderBase& builder) {
    ZORBEL_MEMBERS(IndexedSet<T>)
    ZORBEL_FIELD(items, zorbel::kPrivate)
    ZORBEL_FIELD(indexOf, zorbel::kPrivate)
    ZORBEL_METHOD(AddUnique, zorbel::kPublic)
    ZORBEL_METHOD(Remove, zorbel::kPublic)
    ZORBEL_METHOD(RemoveAt, zorbel::kPublic)
    ZORBEL_METHOD(Contains, zorbel::kPublic)
    ZORBEL_METHOD(IndexOf, zorbel::kPublic)
    ZORBEL_METHOD(get_Count, zorbel::kPublic)
    ZORBEL_METHOD(Clear, zorbel::kPublic)
    b.Finish();
}

}  // namespace Managed::OrvanEngine::UI
