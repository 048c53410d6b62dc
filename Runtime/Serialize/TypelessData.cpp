/*
 * Moves a counted block of raw bytes in two steps that must run in order: TransferTypeless settles
 * the count, then TransferTypelessData moves that many bytes from where the first step stopped.
 * The type-tree kind does its whole work in the first step.
 */
#include "Runtime/Serialize/TypelessData.h"

#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

void TransferTypeless(StreamWriteTransfer& transfer, const char*, int32_t& count, uint32_t)
{
    transfer.GetCachedWriter().Write(count);
}

void TransferTypelessData(StreamWriteTransfer& transfer, int32_t count, const void* source)
{
    if (count > 0 && source != nullptr)
        transfer.GetCachedWriter().Write(source, static_cast<size_t>(count));
    transfer.Align();
}

void TransferTypeless(StreamReadTransfer& transfer, const char*, int32_t& count, uint32_t)
{
    // Zeroed before the read, so a failed or refused count leaves the owner nothing to allocate.
    count = 0;
    int32_t stored = 0;
    if (!transfer.ReadInt32(stored))
        return;
    if (!CheckStoredCount(transfer, stored, 1))
    {
        transfer.MarkFailed();
        return;
    }
    count = stored;
}

void TransferTypelessData(StreamReadTransfer& transfer, int32_t count, void* destination)
{
    if (count <= 0)
        return;
    CachedStreamReader& reader = transfer.GetCachedReader();
    if (destination != nullptr)
        reader.ReadBlock(destination, static_cast<size_t>(count));
    else
        reader.Skip(static_cast<size_t>(count));
    transfer.Align();
}

void TransferTypeless(TypeTreeBuilderTransfer& transfer, const char* name, int32_t& count, uint32_t metaFlags)
{
    transfer.BeginArray(name, "TypelessData", &count, metaFlags);
    // One element of size 1 stands for the whole block; the null address gives it no byte offset.
    transfer.TransferValue("data", "UInt8", nullptr, 1, metaFlags);
    transfer.EndArray();
    transfer.Align();
}

// TransferTypeless has already described the bytes, so no node is added here.
void TransferTypelessData(TypeTreeBuilderTransfer&, int32_t, const void*)
{
}

void TransferTypeless(ConvertingReadTransfer& transfer, const char* name, int32_t& count, uint32_t)
{
    count = 0;
    int32_t stored = 0;
    if (!transfer.BeginArray(name, "TypelessData", stored))
        return;
    // Taken while the array is still open, because the position is put back here after EndArray
    // for TransferTypelessData to read the bytes.
    const size_t dataStart = transfer.ArrayDataStart();
    if (CheckStoredCount(transfer, stored, 1))
        count = stored;
    transfer.EndArray();
    transfer.GetReader().SetPosition(dataStart);
}

void TransferTypelessData(ConvertingReadTransfer& transfer, int32_t count, void* destination)
{
    if (count > 0 && destination != nullptr)
        transfer.GetReader().ReadBlock(destination, static_cast<size_t>(count));
}
