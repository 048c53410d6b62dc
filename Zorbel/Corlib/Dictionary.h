// System.Collections.Generic.Dictionary`2: chained buckets over parallel managed arrays.
#pragma once
#include <algorithm>
#include "Zorbel/Corlib/Equality.h"
#include "Zorbel/Runtime.h"

namespace Managed::System::Collections::Generic {

const zorbel::Class& DictionaryDefinition();
[[noreturn]] void RaiseKeyNotFound();
[[noreturn]] void RaiseDuplicateKey();
[[noreturn]] void RaiseCollectionModified();

template <class K, class V>
class Dictionary final : public Object {
    ZORBEL_GENERIC_CLASS(Dictionary, Object, DictionaryDefinition)
    void ctor() {}

    int32_t get_Count() { return _count - _freeCount; }
    V get_Item(K key) {
        int32_t i = FindEntry(key);
        if (i < 0) RaiseKeyNotFound();
        return _values->Data()[i];
    }
    void set_Item(K key, V value) { Insert(key, value, false); }
    void Add(K key, V value) { Insert(key, value, true); }
    bool TryGetValue(K key, V& value) {
        int32_t i = FindEntry(key);
        value = i >= 0 ? _values->Data()[i] : V{};
        return i >= 0;
    }
    bool ContainsKey(K key) { return FindEntry(key) >= 0; }
    bool Remove(K key) {
        CheckKey(key);
        if (!_buckets) return false;
        int32_t hash = zorbel::ManagedHash(key) & 0x7FFFFFFF;
        int32_t bucket = hash % _buckets->Length();
        int32_t last = -1;
        for (int32_t i = _buckets->Data()[bucket] - 1; i >= 0; last = i, i = _next->Data()[i]) {
            if (_hashes->Data()[i] == hash && zorbel::ManagedEquals(_keys->Data()[i], key)) {
                if (last < 0)
                    _buckets->Data()[bucket] = _next->Data()[i] + 1;
                else
                    _next->Data()[last] = _next->Data()[i];
                _hashes->Data()[i] = -1;
                _next->Data()[i] = _freeList;
                _keys->Data()[i] = K{};
                _values->Data()[i] = V{};
                _freeList = i;
                ++_freeCount;
                ++_version;
                return true;
            }
        }
        return false;
    }
    // The arrays keep their size, so a dictionary filled and cleared every frame allocates once.
    void Clear() {
        if (_count == 0) return;
        std::fill(_buckets->Data(), _buckets->Data() + _buckets->Length(), 0);
        std::fill(_hashes->Data(), _hashes->Data() + _count, -1);
        std::fill(_keys->Data(), _keys->Data() + _count, K{});
        std::fill(_values->Data(), _values->Data() + _count, V{});
        _count = _freeCount = 0;
        _freeList = -1;
        ++_version;
    }
    // Visits every entry in insertion order (removed slots are reused); a change during the walk raises.
    template <class F>
    void ForEach(F f) {
        int32_t version = _version;
        for (int32_t i = 0; i < _count; ++i) {
            if (_hashes->Data()[i] < 0) continue;
            f(_keys->Data()[i], _values->Data()[i]);
            if (_version != version) RaiseCollectionModified();
        }
    }

    Ref<Array<int32_t>> _buckets;   // entry index + 1; 0 is empty
    Ref<Array<int32_t>> _hashes;    // -1 on free entries
    Ref<Array<int32_t>> _next;
    Ref<Array<K>> _keys;
    Ref<Array<V>> _values;
    int32_t _count;
    int32_t _version;
    int32_t _freeList;
    int32_t _freeCount;

private:
    static void CheckKey(const K& key) {
        if constexpr (zorbel::IsRef<K>::value)
            if (!key.Object()) zorbel::RaiseArgumentNull("key");
    }
    int32_t FindEntry(const K& key) {
        CheckKey(key);
        if (!_buckets) return -1;
        int32_t hash = zorbel::ManagedHash(key) & 0x7FFFFFFF;
        for (int32_t i = _buckets->Data()[hash % _buckets->Length()] - 1; i >= 0; i = _next->Data()[i])
            if (_hashes->Data()[i] == hash && zorbel::ManagedEquals(_keys->Data()[i], key)) return i;
        return -1;
    }
    void Insert(const K& key, const V& value, bool add) {
        CheckKey(key);
        if (!_buckets) Resize(3);
        int32_t hash = zorbel::ManagedHash(key) & 0x7FFFFFFF;
        for (int32_t i = _buckets->Data()[hash % _buckets->Length()] - 1; i >= 0; i = _next->Data()[i]) {
            if (_hashes->Data()[i] == hash && zorbel::ManagedEquals(_keys->Data()[i], key)) {
                if (add) RaiseDuplicateKey();
                _values->Data()[i] = value;
                ++_version;
                return;
            }
        }
        int32_t index;
        if (_freeCount > 0) {
            index = _freeList;
            _freeList = _next->Data()[index];
            --_freeCount;
        } else {
            if (_count == _hashes->Length()) Resize(_count * 2 + 1);
            index = _count++;
        }
        int32_t bucket = hash % _buckets->Length();
        _hashes->Data()[index] = hash;
        _next->Data()[index] = _buckets->Data()[bucket] - 1;
        _keys->Data()[index] = key;
        _values->Data()[index] = value;
        _buckets->Data()[bucket] = index + 1;
        ++_version;
    }
    void Resize(int32_t size) {
        auto buckets = Array<int32_t>::New(size);
        auto hashes = Array<int32_t>::New(size);
        auto next = Array<int32_t>::New(size);
        auto keys = Array<K>::New(size);
        auto values = Array<V>::New(size);
        for (int32_t i = 0; i < size; ++i) hashes->Data()[i] = -1;
        if (_freeCount == 0) _freeList = -1;
        for (int32_t i = 0; i < _count; ++i) {
            hashes->Data()[i] = _hashes->Data()[i];
            keys->Data()[i] = _keys->Data()[i];
            values->Data()[i] = _values->Data()[i];
            next->Data()[i] = _next->Data()[i];
        }
        for (int32_t i = 0; i < _count; ++i) {
            if (hashes->Data()[i] < 0) continue;
            int32_t bucket = hashes->Data()[i] % size;
            next->Data()[i] = buckets->Data()[bucket] - 1;
            buckets->Data()[bucket] = i + 1;
        }
        _buckets = buckets;
        _hashes = hashes;
        _next = next;
        _keys = keys;
        _values = values;
    }
};

template <class K, class V>
void Dictionary<K, V>::ZorbelDescribe(zorbel::ClassBuilderBase& builder) {
    ZORBEL_MEMBERS(Dictionary<K, V>)
    ZORBEL_METHOD(get_Count, zorbel::kPublic)
    ZORBEL_METHOD(get_Item, zorbel::kPublic)
    ZORBEL_METHOD(set_Item, zorbel::kPublic)
    ZORBEL_METHOD(Add, zorbel::kPublic)
    ZORBEL_METHOD(TryGetValue, zorbel::kPublic)
    ZORBEL_METHOD(ContainsKey, zorbel::kPublic)
    ZORBEL_METHOD(Remove, zorbel::kPublic)
    ZORBEL_METHOD(Clear, zorbel::kPublic)
    b.Finish();
}

}  // namespace Managed::System::Collections::Generic
