#pragma once
// Reads an object whose stored layout (the stored type tree) differs from its class's current
// one, or whose data is big-endian. The class's body asks for each current field by name and
// type; the transfer finds the field among the stored node's children, computes where its bytes
// lie and answers whether it is absent (0), stored with the wanted type (1, or 2 when it can be
// read directly at its position), or stored with another type (-1, with the converter for the
// pair when one is registered). Stored fields nobody asks for are skipped by their stored sizes.
//
// Skipping trusts nothing in the data: counts below zero count as zero, and a skip stops as soon
// as it passes the end of the object's bytes, so a hostile count cannot make it loop for long.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Serialize/CoreTypes/CoreStringTransfer.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Serialize/CoreTypes/DynamicArrayTransfer.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Serialize/FormerFieldNames.h"
#include "Runtime/Serialize/Transfer/CachedStreamReader.h"
#include "Runtime/Serialize/Transfer/SerializeTypeName.h"
#include "Runtime/Serialize/Transfer/StoredChildIndex.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

class ConvertingReadTransfer
{
public:
    using ConversionFunction = bool (*)(void* data, ConvertingReadTransfer& transfer);

    enum : int
    {
        kFieldAbsent = 0,
        kFieldMatches = 1,
        kFieldMatchesFixedSize = 2,
        kFieldNeedsConversion = -1,
    };

    ConvertingReadTransfer();
    ConvertingReadTransfer(const ConvertingReadTransfer&) = delete;
    ConvertingReadTransfer& operator=(const ConvertingReadTransfer&) = delete;

    // Reads [start, start + size) of the cacher's source as stored by the tree below storedRoot.
    void SetupConvertingRead(TypeTreeIterator storedRoot, CacheReaderBase& cacher, size_t start, size_t size, uint32_t options, MemLabelId label);
    // The reader's end position (absolute); the reader is released.
    size_t End() { return m_Reader.End(); }

    // accept any: a stored field of another type name is read as if it had the wanted type.
    int BeginField(const char* name, const char* typeName, ConversionFunction& conversion, int acceptAnyType)
    {
        return BeginFieldImpl(name, typeName, &conversion, acceptAnyType != 0);
    }
    int BeginField(const char* name, const char* typeName, bool acceptAnyType = false)
    {
        return BeginFieldImpl(name, typeName, nullptr, acceptAnyType);
    }
    // BeginField for a field that also carries former names: data stored under one of them is read
    // when no stored field has the current name.
    int BeginFieldFormerlyNamed(const char* name, const FormerFieldNames& formerNames, const char* typeName,
        ConversionFunction& conversion, int acceptAnyType)
    {
        return BeginFieldImpl(name, typeName, &conversion, acceptAnyType != 0, &formerNames);
    }
    void EndField()
    {
        if (!m_Fields.empty())
            m_Fields.resize_uninitialized(m_Fields.size() - 1);
    }

    // Finds the array field (any stored type name), reads its "size" and opens an element cursor.
    // False when absent. The count comes from the file: check it against BytesLeft() before use.
    bool BeginArray(const char* name, const char* typeName, int32_t& count);
    // The element the next "data" field names.
    void SetArrayElementIndex(int32_t index);
    void EndArray();

    void SetVersion(int16_t version);
    void SetCurrentTypeName(const char* typeName);
    bool StoredVersionIs(int version) const;
    bool StoredVersionAtMost(int version) const;
    bool StoredVersionIsCurrent() const;

    // The current field's stored node, position and size.
    TypeTreeIterator CurrentNode() const;
    int32_t CurrentNodeByteSize() const;
    size_t CurrentFieldPosition() const { return m_Fields.empty() ? m_BasePosition : m_Fields.back().position; }
    // Position of the current array's first element, and the object bytes from there on.
    size_t ArrayDataStart() const;
    size_t BytesLeft() const;
    // A stored count or length did not fit: the object's data is treated as damaged from here on.
    void MarkFailed() { m_Reader.MarkFailed(); }

    // Bytes at an absolute position of the object's data; false once the reader hit an error.
    bool ReadAt(size_t position, void* destination, size_t byteCount);
    // A value of the current field, byte-reversed for big-endian data.
    template<class T>
    void ReadValue(T& value)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            // A stored bool is a byte; any non-zero byte is true.
            uint8_t byte = 0;
            m_Reader.ReadAt(CurrentFieldPosition(), byte);
            value = byte != 0;
        }
        else
        {
            m_Reader.ReadAt(CurrentFieldPosition(), value);
            if (NeedsSwap())
                SwapValue(value);
        }
    }
    // The usual body for a plain value: read it, convert it, or leave it.
    template<class T>
    void TransferValue(T& value, const char* name, const char* typeName)
    {
        ConversionFunction conversion = nullptr;
        const int found = BeginField(name, typeName, conversion, 0);
        if (found > 0)
            ReadValue(value);
        else if (found < 0 && conversion != nullptr)
            conversion(&value, *this);
        if (found != kFieldAbsent)
            EndField();
    }

    // The field visits of class bodies: plain values, strings, arrays and structures (with their
    // own transfer routine and a static GetTypeString). Absent fields keep their values.
    template<class T>
    void Transfer(T& value, const char* name, uint32_t = 0)
        requires kIsSerializePlainValue<T>
    {
        TransferValue(value, name, SerializeTypeName<T>());
    }
    void Transfer(core::string& value, const char* name, uint32_t = 0)
    {
        if (BeginField(name, "string") == kFieldAbsent)
            return;
        TransferStringConvertingRead(value, *this);
        EndField();
    }
    template<class T>
    void Transfer(dynamic_array<T>& array, const char* name, uint32_t = 0)
    {
        if (BeginField(name, "vector", true) == kFieldAbsent)
            return;
        if constexpr (kIsSerializePlainValue<T> && !std::is_same_v<T, bool>)
        {
            transfer_detail::ReadArrayConverting(array, *this, SerializeTypeName<T>());
        }
        else
        {
            transfer_detail::ConvertingReadArray(
                *this, array.size(), ElementTypeName<T>(), 0, [&array](size_t n) { return GrowArray(array, n); },
                [&array](int32_t i) -> void* { return &array[i]; }, [&array, this](int32_t i) { TransferElement(array[i]); });
        }
        EndField();
    }
    template<class T>
    void Transfer(T& value, const char* name, uint32_t = 0)
        requires requires(ConvertingReadTransfer& t) { value.Transfer(t); }
    {
        if (BeginField(name, T::GetTypeString(), true) == kFieldAbsent)
            return;
        value.Transfer(*this);
        EndField();
    }
    void Align() {}

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    uint32_t GetFlags() const { return m_Options; }
    MemLabelId GetMemLabel() const { return m_Label; }
    void* GetUserData() const { return m_UserData; }

    // Advances position over one stored field (meta flag 0x4000 aligns after it).
    size_t SkipStoredField(TypeTreeIterator node, size_t position, bool swap);

    bool NeedsSwap() const { return (m_Options & kSwapEndianess) != 0; }
    uint32_t GetOptions() const { return m_Options; }
    MemLabelId GetMemoryLabel() const { return m_Label; }
    CachedStreamReader& GetReader() { return m_Reader; }
    // True when every field opened has been closed again.
    bool Balanced() const { return m_Fields.empty() && m_ArrayCursors.empty(); }

    template<class T>
    static void SwapValue(T& value)
    {
        if constexpr (sizeof(T) == 2)
        {
            uint16_t bits;
            __builtin_memcpy(&bits, &value, 2);
            bits = __builtin_bswap16(bits);
            __builtin_memcpy(&value, &bits, 2);
        }
        else if constexpr (sizeof(T) == 4)
        {
            uint32_t bits;
            __builtin_memcpy(&bits, &value, 4);
            bits = __builtin_bswap32(bits);
            __builtin_memcpy(&value, &bits, 4);
        }
        else if constexpr (sizeof(T) == 8)
        {
            uint64_t bits;
            __builtin_memcpy(&bits, &value, 8);
            bits = __builtin_bswap64(bits);
            __builtin_memcpy(&value, &bits, 8);
        }
    }

private:
    template<class T>
    static const char* ElementTypeName()
    {
        if constexpr (std::is_same_v<T, core::string>)
            return "string";
        else if constexpr (kIsSerializePlainValue<T>)
            return SerializeTypeName<T>();
        else
            return T::GetTypeString();
    }
    // Elements the read adds start as the type's growth default when it has one (fields the stored data
    // lacks keep it), else value-initialised.
    template<class T>
    static bool GrowArray(dynamic_array<T>& array, size_t count)
    {
        const size_t before = array.size();
        if (!array.resize_initialized(count, true))
            return false;
        if constexpr (requires { T::MadeByArrayGrowth(); })
            for (size_t i = before; i < count; ++i)
                array[i] = T::MadeByArrayGrowth();
        return true;
    }
    // An array element whose stored "data" entry is open.
    template<class T>
    void TransferElement(T& element)
    {
        if constexpr (std::is_same_v<T, core::string>)
            TransferStringConvertingRead(element, *this);
        else if constexpr (kIsSerializePlainValue<T>)
            ReadValue(element);
        else
            element.Transfer(*this);
    }

    // Nodes are indices into the stored tree (m_StoredTree); kept small, as every field pushes one.
    struct FieldEntry
    {
        const char* wantedType;
        size_t position;
        size_t cachedPosition;
        uint32_t node;
        uint32_t cachedChild;    // UINT32_MAX when there is none
        uint32_t cachedOrdinal;  // the cached child's place among its siblings
        int16_t expectedVersion;
        bool indexed;  // the children are found through m_ChildIndexes[depth]
    };
    static_assert(sizeof(FieldEntry) == 40);
    const TypeTreeNode& StoredNode(const FieldEntry& entry) const { return m_StoredTree->m_Nodes[entry.node]; }
    struct ArrayCursor
    {
        int32_t counter;
        int64_t cachedPosition;
        int32_t cachedIndex;
        size_t fieldIndex;     // the array's entry in the field stack
    };

    int BeginFieldImpl(const char* name, const char* typeName, ConversionFunction* conversion, bool acceptAnyType,
        const FormerFieldNames* formerNames = nullptr);
    // Opens an entry for node, its data at position; false (nothing pushed) when the stack cannot grow.
    bool PushField(uint32_t node, const char* typeName, size_t position);
    // Advances position over the stored child at that node index.
    size_t SkipChild(uint32_t child, size_t position, bool swap);
    // The search once the walk onward from the last match has failed: through the parent's name
    // index, onward from the last match, then from the first child also under former names (those
    // registered for the parent's type and the field's own). Gives the child and its start
    // position; false when absent.
    bool FindIndexedChild(const char* name, bool swap, uint32_t& match, size_t& position, const FormerFieldNames* formerNames);
    size_t IndexedChildPosition(StoredChildIndex& index, uint32_t ordinal, bool swap);
    int32_t ReadStoredInt32(size_t position);
    bool PastEnd(size_t position) const { return position > m_End; }

    uint32_t m_Options = 0;
    void* m_UserData = nullptr;
    MemLabelId m_Label = kMemSerialization;
    CachedStreamReader m_Reader;
    size_t m_BasePosition = 0;
    size_t m_End = 0;
    TypeTreeIterator m_StoredRoot;
    const TypeTree* m_StoredTree = nullptr;
    dynamic_array<FieldEntry> m_Fields;
    dynamic_array<ArrayCursor> m_ArrayCursors;
    // By field depth; built for a parent once a field is asked for out of stored order.
    std::vector<StoredChildIndex> m_ChildIndexes;
};

// The converter for (stored type, wanted type), or null. Integers convert among every width and
// signedness (and "bool"), floats and doubles into each other, "int" into "float", and class IDs
// of 16 and 32 bits into "Type*" (a const TypeDescriptor*).
ConvertingReadTransfer::ConversionFunction FindConverter(const char* storedType, const char* wantedType);

// An object reference: "m_FileID" and "m_PathID" read (or converted) from the stored field, then
// mapped to an instance ID through the persistent manager for file data, else taken as the ID.
void TransferPPtr(ConvertingReadTransfer& transfer, int32_t& instanceID, const char* name, const char* typeName, uint32_t metaFlags = 0);
