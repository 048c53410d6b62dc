#pragma once
// Where an object's bulk data lies in a resource file beside its serialized file: offset, size
// and path. Stored as "offset" and "size" ("unsigned int"), then "path" (a string) and
// alignment to 4. Whoever reads the range checks it against the resource's real size.
#include <cstdint>

#include "Runtime/Core/CoreString.h"

class ConvertingReadTransfer;

struct StreamingInfo
{
    uint32_t offset = 0;
    uint32_t size = 0;
    core::string path;
};

// Opens the field (any stored type accepted) and reads its three members.
void TransferStreamingInfoConvertingRead(StreamingInfo& info, const char* fieldName, ConvertingReadTransfer& transfer);
