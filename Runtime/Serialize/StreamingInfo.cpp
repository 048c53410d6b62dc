#include "Runtime/Serialize/StreamingInfo.h"

#include "Runtime/Core/CoreStringTransfer.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"

void TransferStreamingInfoConvertingRead(StreamingInfo& info, const char* fieldName, ConvertingReadTransfer& transfer)
{
    if (transfer.BeginField(fieldName, "StreamingInfo", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    transfer.TransferValue(info.offset, "offset", "unsigned int");
    transfer.TransferValue(info.size, "size", "unsigned int");
    if (transfer.BeginField("path", "string") != ConvertingReadTransfer::kFieldAbsent)
    {
        TransferStringConvertingRead(info.path, transfer);
        transfer.EndField();
    }
    transfer.EndField();
}
