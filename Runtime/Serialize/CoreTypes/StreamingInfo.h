#pragma once
// A byte range of a resource file, as serialized objects refer to their bulk data: "m_Source"
// (the path), "m_Offset" and "m_Size" (64-bit each).
#include <cstdint>
#include <cstring>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Serialize/CoreTypes/CoreStringTransfer.h"

struct StreamingInfo
{
    core::string path{kMemFile};
    uint64_t offset = 0;
    uint64_t size = 0;

    static const char* GetTypeString() { return "StreamingInfo"; }

    // The binary and type-tree form: the path as a string, aligned to 4, then the two 64-bit values.
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(path, "m_Source");
        transfer.Align();
        transfer.Transfer(offset, "m_Offset");
        transfer.Transfer(size, "m_Size");
    }

    bool operator==(const StreamingInfo& other) const { return offset == other.offset && size == other.size && path == other.path; }
    bool operator!=(const StreamingInfo& other) const { return !(*this == other); }
};

// Reads each field the stored data has, by name; the others keep their values. The converting
// transfer's operations are listed in Runtime/Serialize/CoreTypes/ConvertingArrayRead.h.
template<class TTransfer>
void TransferStreamingInfoConvertingRead(StreamingInfo& info, TTransfer& transfer)
{
    transfer_detail::ReadStoredField(transfer, "m_Source", "string", [&] {
        core::string path(kMemFile);
        if (TransferStringConvertingRead(path, transfer))
            info.path = path;
    });
    transfer_detail::ReadStoredValue(transfer, "m_Offset", "UInt64", info.offset);
    transfer_detail::ReadStoredValue(transfer, "m_Size", "UInt64", info.size);
}
