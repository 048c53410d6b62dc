/*
 * Moves an object's serialized state through a byte array. WriteObjectToVector fills the array
 * through a cached writer, ReadObjectFromVector feeds it back through a cached reader, and
 * CopySerialized chains the two after checking that both objects have the same layout. The binary
 * stream carries no field names, so write and read must run with the same options.
 */
#include "Runtime/Serialize/ObjectMemoryTransfer.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Serialize/GenerateTypeTree.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

bool WriteObjectToVector(Object& object, dynamic_array<uint8_t>* data, uint32_t options)
{
    data->clear();
    MemoryCacheWriter cacher(*data);
    StreamWriteTransfer transfer(options);
    CachedStreamWriter& writer = transfer.GetCachedWriter();
    writer.Init(cacher);
    object.TransferWrite(transfer);
    // Taken before CompleteWriting, so the count of bytes written can be compared with the array's
    // size once the writer has finished.
    const size_t length = writer.GetPosition();
    const bool completed = writer.CompleteWriting();
    if (!completed || length != data->size())
    {
        ErrorString("Error while writing serialized data.");
        return false;
    }
    return true;
}

bool ReadObjectFromVector(Object& object, const dynamic_array<uint8_t>& data, uint32_t options)
{
    MemoryCacheReader cacher(data);
    StreamReadTransfer transfer(options, object.GetMemoryLabel());
    CachedStreamReader& reader = transfer.GetCachedReader();
    reader.Init(cacher, 0, data.size());
    object.TransferRead(transfer);
    const size_t end = reader.End();
    if (end > data.size() || reader.HadError())
    {
        ErrorString("Error while reading serialized data.");
        return false;
    }
    return true;
}

void CopySerialized(Object& source, Object& destination)
{
    const char kMismatch[] = "Source and Destination Types do not match";
    // A mismatch returns before anything is written, so the destination keeps its state.
    if (source.GetTypeDescriptor() != destination.GetTypeDescriptor())
    {
        ErrorString(kMismatch);
        return;
    }
    // Here an equal class does not prove an equal layout. The trees are built with the same option
    // as the copy, so they describe exactly the fields that will be copied.
    if (source.HasInstanceSpecificLayout())
    {
        TypeTree sourceTree(kMemTempAlloc);
        TypeTree destinationTree(kMemTempAlloc);
        GenerateTypeTree(source, sourceTree, kCopyThroughMemory);
        GenerateTypeTree(destination, destinationTree, kCopyThroughMemory);
        if (!TypeTreesEqual(sourceTree, destinationTree))
        {
            ErrorString(kMismatch);
            return;
        }
    }
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    WriteObjectToVector(source, &buffer, kCopyThroughMemory);
    ReadObjectFromVector(destination, buffer, kCopyThroughMemory);
    destination.CheckConsistency();
    destination.AwakeAfterLoad(kDefaultAwakeFromLoad);
}
