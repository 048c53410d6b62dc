#pragma once
// Helpers for tests of stored engine records: objects that are deleted with the helper, the bytes
// of a binary write, the top-level field names of a type tree, and a converting read of written
// bytes through a given type tree. Tests that include this link OrvanObjects.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/StoredObject.h"

namespace orvan::test
{
// Creates objects of T and deletes them all when it goes away.
template<class T>
class CreatedObjects
{
public:
    CreatedObjects() = default;
    CreatedObjects(const CreatedObjects&) = delete;
    CreatedObjects& operator=(const CreatedObjects&) = delete;
    ~CreatedObjects()
    {
        for (T* object : m_Objects)
            DeleteObject(object);
    }
    T* Create()
    {
        T* object = CreateObject<T>(kMemResource);
        m_Objects.push_back(object);
        return object;
    }

private:
    std::vector<T*> m_Objects;
};

template<class T>
std::vector<uint8_t> WrittenBytes(T& object)
{
    MemoryWriteTransfer writer;
    object.TransferWrite(writer);
    return writer.Bytes();
}

template<class T>
TypeTree OwnTypeTree(T& object, const char* className)
{
    return DescribedTypeTree(className, [&](TypeTreeBuilderTransfer& builder) { object.TransferTypeTree(builder); });
}

// The node of a field of the record itself (level 1), or null.
inline const TypeTreeNode* FindTopLevelField(const TypeTree& tree, const char* name)
{
    for (size_t i = 1; i < tree.NodeCount(); ++i)
        if (tree.m_Nodes[i].m_Level == 1 && std::string(tree.GetFieldName(tree.m_Nodes[i])) == name)
            return &tree.m_Nodes[i];
    return nullptr;
}

inline std::vector<std::string> TopLevelFieldNames(const TypeTree& tree)
{
    std::vector<std::string> fields;
    for (size_t i = 1; i < tree.NodeCount(); ++i)
        if (tree.m_Nodes[i].m_Level == 1)
            fields.emplace_back(tree.GetFieldName(tree.m_Nodes[i]));
    return fields;
}

// Reads bytes stored under the given tree into target with the converting read.
template<class T>
void ReadThroughTypeTree(T& target, TypeTree tree, std::vector<uint8_t> bytes, const char* className)
{
    StoredObject stored(std::move(tree), std::move(bytes));
    ReadAs(stored, [&](ConvertingReadTransfer& transfer) { target.TransferConvertingRead(transfer); }, className);
}

// The bytes of source read back through the binary read and through the converting read under
// source's own type tree, each copy checked by writing it again. Returns the written bytes.
template<class T>
std::vector<uint8_t> ExpectRoundTrips(T& source, CreatedObjects<T>& objects, const char* className)
{
    const std::vector<uint8_t> bytes = WrittenBytes(source);
    T* binary = objects.Create();
    MemoryReadTransfer reader(bytes);
    binary->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    EXPECT_EQ(reader.Position(), bytes.size());
    EXPECT_EQ(WrittenBytes(*binary), bytes);
    T* converted = objects.Create();
    ReadThroughTypeTree(*converted, OwnTypeTree(source, className), bytes, className);
    EXPECT_EQ(WrittenBytes(*converted), bytes);
    return bytes;
}

// The manager slot holds T's class once the object system has started.
template<class T>
void ExpectGlobalManagerSlot(int index)
{
    EXPECT_EQ(GetGlobalManagerTable().types[index], T::GetClassTypeStatic());
}
}
