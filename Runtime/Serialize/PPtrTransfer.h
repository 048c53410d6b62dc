#pragma once
// Object references. In memory a reference is the referenced object's instance ID; stored, it is
// "m_FileID" ("int") then "m_PathID" ("SInt64"). Under kReadWriteFromSerializedFile the persistent
// manager maps between the two (a file's own numbering against instance IDs); otherwise the
// instance ID sits in the file-ID slot and the path-ID slot holds 0.
//
// These are inline so that the transfer library itself does not depend on the object model: only
// classes with references (which live in the object model and above) use them.
#include <cstdint>

#include "Runtime/Objects/IPersistentManager.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

inline constexpr uint32_t kPPtrIDFieldFlags = kReferenceIDFieldFlag | kHiddenFieldFlag;

inline void TransferPPtr(StreamWriteTransfer& transfer, int32_t& instanceID, const char*, const char*, uint32_t = 0)
{
    LocalSerializedObjectIdentifier stored;
    if ((transfer.GetFlags() & kReadWriteFromSerializedFile) != 0)
    {
        if (IPersistentManager* manager = GetPersistentManagerInterface())
            manager->InstanceIDToLocalFileID(instanceID, stored);
    }
    else
    {
        stored.localSerializedFileIndex = instanceID;
    }
    transfer.GetCachedWriter().Write(stored.localSerializedFileIndex);
    transfer.GetCachedWriter().Write(stored.localIdentifierInFile);
}

inline void TransferPPtr(StreamReadTransfer& transfer, int32_t& instanceID, const char*, const char*, uint32_t = 0)
{
    LocalSerializedObjectIdentifier stored;
    transfer.GetCachedReader().Read(stored.localSerializedFileIndex);
    transfer.GetCachedReader().Read(stored.localIdentifierInFile);
    if ((transfer.GetFlags() & kReadWriteFromSerializedFile) != 0)
    {
        instanceID = 0;
        if (IPersistentManager* manager = GetPersistentManagerInterface())
            manager->LocalFileIDToInstanceID(stored.localSerializedFileIndex, stored.localIdentifierInFile, instanceID, kLockFlagNone);
    }
    else
    {
        instanceID = stored.localSerializedFileIndex;
    }
}

inline void TransferPPtr(TypeTreeBuilderTransfer& transfer, int32_t& instanceID, const char* name, const char* typeName, uint32_t metaFlags = 0)
{
    transfer.BeginField(name, typeName, &instanceID, metaFlags);
    transfer.TransferValue("m_FileID", "int", nullptr, 4, kPPtrIDFieldFlags);
    transfer.TransferValue("m_PathID", "SInt64", nullptr, 8, kPPtrIDFieldFlags);
    transfer.EndField();
}
