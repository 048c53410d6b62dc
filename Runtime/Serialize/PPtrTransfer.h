#pragma once
// Object references. In memory a reference is the referenced object's instance ID; stored, it is
// "m_FileID" ("int") then "m_PathID" ("SInt64"). Under kReadWriteFromSerializedFile the persistent
// manager maps between the two; otherwise the instance ID sits in the file-ID slot and the path-ID
// slot holds 0.
//
// These are inline so that the transfer library itself does not depend on the object model: only
// classes with references (which live in the object model and above) use them.
#include <cstdint>

#include "Runtime/Objects/PersistentManager.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

inline constexpr uint32_t kPPtrIDFieldFlags = kReferenceIDFieldFlag | kHiddenFieldFlag;

inline void TransferPPtr(StreamWriteTransfer& transfer, int32_t& instanceID, const char*, const char*, uint32_t = 0)
{
    FileAndPathID stored;
    if ((transfer.GetFlags() & kReadWriteFromSerializedFile) != 0)
    {
        if (PersistentManager* manager = GetPersistentManagerPtr())
            stored = manager->InstanceIDToFileAndPathID(instanceID);
    }
    else
    {
        stored.fileID = instanceID;
    }
    transfer.GetCachedWriter().Write(stored.fileID);
    transfer.GetCachedWriter().Write(stored.pathID);
}

inline void TransferPPtr(StreamReadTransfer& transfer, int32_t& instanceID, const char*, const char*, uint32_t = 0)
{
    FileAndPathID stored;
    transfer.GetCachedReader().Read(stored.fileID);
    transfer.GetCachedReader().Read(stored.pathID);
    if ((transfer.GetFlags() & kReadWriteFromSerializedFile) != 0)
    {
        PersistentManager* manager = GetPersistentManagerPtr();
        instanceID = manager != nullptr ? manager->FileAndPathIDToInstanceID(stored) : 0;
    }
    else
    {
        instanceID = stored.fileID;
    }
}

inline void TransferPPtr(TypeTreeBuilderTransfer& transfer, int32_t& instanceID, const char* name, const char* typeName, uint32_t metaFlags = 0)
{
    transfer.BeginField(name, typeName, &instanceID, metaFlags);
    transfer.TransferValue("m_FileID", "int", nullptr, 4, kPPtrIDFieldFlags);
    transfer.TransferValue("m_PathID", "SInt64", nullptr, 8, kPPtrIDFieldFlags);
    transfer.EndField();
}
