#include "Runtime/Serialize/TypelessData.h"

#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"

int32_t TransferTypelessConvertingRead(const char* fieldName, ConvertingReadTransfer& transfer)
{
    int32_t count = 0;
    if (!transfer.BeginArray(fieldName, "TypelessData", count))
        return 0;
    const size_t dataStart = transfer.ArrayDataStart();
    if (!CheckStoredCount(count, 1, transfer.BytesLeft(), "typeless data size"))
        count = 0;
    transfer.EndArray();
    transfer.GetReader().SetPosition(dataStart);
    return count;
}

void TransferTypelessDataConvertingRead(int32_t count, void* destination, ConvertingReadTransfer& transfer)
{
    if (count > 0 && destination != nullptr)
        transfer.GetReader().ReadBlock(destination, static_cast<size_t>(count));
}
