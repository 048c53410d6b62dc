#pragma once
// Where an object's bulk data lies in a resource file beside its serialized file: offset, size
// and path. Stored as "offset" and "size" ("unsigned int"), then "path" (a string, padded to 4). Whoever reads the range checks it against the resource's real size.
#include <cstdint>

#include "Runtime/Core/CoreString.h"

// Runtime/Files has a StreamingInfo of another stored form (64-bit offset and size, "m_Source");
// this one keeps its own namespace so that the two never meet in one program under one name.
namespace serialize
{
struct StreamingInfo
{
    uint32_t offset = 0;
    uint32_t size = 0;
    core::string path;

    static const char* GetTypeString() { return "StreamingInfo"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(offset, "offset");
        transfer.Transfer(size, "size");
        // A string field pads itself to 4 bytes.
        transfer.Transfer(path, "path");
    }
};
}
