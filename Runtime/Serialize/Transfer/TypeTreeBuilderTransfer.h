#pragma once
// The type-tree building kind: every field visit appends a node describing the field to a
// TypeTree. A node's meta flags are its own ORed with its parent's (without the align-below bit);
// its byte size is the sum of its children's, or -1 when any is variable.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Serialize/Transfer/SerializeTypeName.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

class TypeTreeBuilderTransfer
{
public:
    // The tree should hold just its root (TypeTree::Reset). Byte offsets are recorded for fields
    // whose address lies inside the object (or inside the managed instance, with bit 31 set).
    TypeTreeBuilderTransfer(TypeTree& tree, uint32_t options, const void* objectStart = nullptr, size_t objectSize = 0,
                            const void* managedStart = nullptr, size_t managedSize = 0);

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    uint32_t GetFlags() const { return m_Flags; }
    TypeTree& GetTypeTree() { return m_Tree; }

    void BeginField(const char* name, const char* typeName, const void* address, uint32_t metaFlags);
    void EndField();
    void BeginArray(const char* name, const char* typeName, const void* sizeAddress, uint32_t metaFlags);
    void EndArray();
    void SetVersion(int version);
    // The last child of the current node aligns after itself; the current node notes it.
    void Align();
    // The byte size of the current node (plain values set 1, 2, 4 or 8).
    void SetCurrentByteSize(int32_t size);
    // The node being built, or null before the first field.
    TypeTreeNode* GetCurrentNode() { return m_Current < 0 ? nullptr : &m_Tree.m_Nodes[static_cast<size_t>(m_Current)]; }

    template<class T>
    void Transfer(T& value, const char* name, uint32_t metaFlags = 0)
        requires kIsSerializePlainValue<std::remove_const_t<T>>
    {
        TransferValue(name, SerializeTypeName<std::remove_const_t<T>>(), &value, sizeof(T), metaFlags);
    }
    void Transfer(const core::string& value, const char* name, uint32_t metaFlags = 0) { TransferStringField(name, &value, metaFlags); }
    // A string field held in any string type: "string" with its "Array" of "char".
    void TransferStringField(const char* name, const void* address, uint32_t metaFlags);
    // A container field of the given type whose elements are described by describeElement (which
    // visits one field named "data").
    template<class TDescribe>
    void TransferContainer(const char* name, const char* typeName, const void* address, uint32_t metaFlags, TDescribe&& describeElement)
    {
        BeginField(name, typeName, address, metaFlags);
        BeginArray("Array", "Array", nullptr, metaFlags);
        // Elements live outside the object, so they get no byte offset.
        const void* savedStart = m_ObjectStart;
        m_ObjectStart = nullptr;
        describeElement();
        m_ObjectStart = savedStart;
        EndArray();
        Align();
        EndField();
    }
    template<class T>
    void Transfer(const dynamic_array<T>& array, const char* name, uint32_t metaFlags = 0)
    {
        TransferContainer(name, "vector", &array, metaFlags, [this]() {
            T element{};
            Transfer(element, "data");
        });
    }
    // A structure with its own transfer routine and a static GetTypeString.
    template<class T>
    void Transfer(T& value, const char* name, uint32_t metaFlags = 0)
        requires requires(TypeTreeBuilderTransfer& t) { value.Transfer(t); }
    {
        BeginField(name, T::GetTypeString(), &value, metaFlags);
        value.Transfer(*this);
        EndField();
    }

    // One node of a plain value: the field, its size, closed.
    void TransferValue(const char* name, const char* typeName, const void* address, int32_t size, uint32_t metaFlags);

    void* GetUserData() const { return nullptr; }

private:
    uint32_t m_Flags;
    TypeTree& m_Tree;
    int64_t m_Current = -1;
    const void* m_ObjectStart;
    size_t m_ObjectSize;
    const void* m_ManagedStart;
    size_t m_ManagedSize;
    int32_t m_Index = 0;
    // Rounded up by Align; nothing reads it.
    int64_t m_ByteCount = 0;
};
