#pragma once
// An object reference as an array element: the array opens the element's "data" field, so the
// converting read and the type tree work on its "m_FileID" and "m_PathID" directly.
#include <cstdint>
#include <type_traits>

#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"

// Reads a reference whose field is already open, mapping file IDs as TransferPPtr does.
inline void ReadOpenObjectReference(ConvertingReadTransfer& transfer, int32_t& instanceID)
{
    LocalSerializedObjectIdentifier stored;
    stored.localSerializedFileIndex = instanceID;
    transfer.TransferValue(stored.localSerializedFileIndex, "m_FileID", "int");
    transfer.TransferValue(stored.localIdentifierInFile, "m_PathID", "SInt64");
    instanceID = stored.localSerializedFileIndex;
    if ((transfer.GetOptions() & kReadWriteFromSerializedFile) != 0)
    {
        instanceID = 0;
        if (IPersistentManager* manager = GetPersistentManagerInterface())
            manager->LocalFileIDToInstanceID(stored.localSerializedFileIndex, stored.localIdentifierInFile, instanceID, kLockFlagNone);
    }
}

template<const char* const& TypeName>
struct StoredObjectReference
{
    int32_t instanceID = 0;

    static const char* GetTypeString() { return TypeName; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        if constexpr (std::is_same_v<TTransfer, ConvertingReadTransfer>)
        {
            ReadOpenObjectReference(transfer, instanceID);
        }
        else if constexpr (std::is_same_v<TTransfer, TypeTreeBuilderTransfer>)
        {
            transfer.TransferValue("m_FileID", "int", nullptr, 4, kPPtrIDFieldFlags);
            transfer.TransferValue("m_PathID", "SInt64", nullptr, 8, kPPtrIDFieldFlags);
        }
        else
        {
            TransferPPtr(transfer, instanceID, "data", TypeName);
        }
    }
};

inline constexpr const char* kPPtrObjectTypeName = "PPtr<Object>";
using ObjectReference = StoredObjectReference<kPPtrObjectTypeName>;
