/*
 * Moves a kernel's group size through four transfer kinds, the overload being picked by the
 * transfer type in ComputeShaderKernel::Transfer. Writer and plain reader must agree on the
 * layout: a count, then that many 32-bit values. The converting reader finds the field by name
 * instead.
 */
#include "Runtime/Shaders/ComputeShaderRecords.h"

#include "Runtime/Serialize/CoreTypes/DynamicArrayTransfer.h"
#include "Runtime/Core/StoredCountCheck.h"

void TransferThreadGroupSize(StreamWriteTransfer& transfer, ComputeThreadGroupSize& size)
{
    // The count written is 3 whatever size.count holds, so {8, 8, 0} with count 2 reads back with
    // count 3.
    transfer.WriteInt32(ComputeThreadGroupSize::kMaxCount);
    for (uint32_t value : size.values)
        transfer.Transfer(value, "data");
}

void TransferThreadGroupSize(StreamReadTransfer& transfer, ComputeThreadGroupSize& size)
{
    int32_t count = 0;
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, sizeof(uint32_t)))
    {
        // Fails before the reset below, so size keeps its old contents.
        transfer.MarkFailed();
        return;
    }
    size = ComputeThreadGroupSize();
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t value = 0;
        transfer.Transfer(value, "data");
        // Extra elements are still read, keeping the stream aligned with the next field: a count
        // of 5 consumes five values and keeps three.
        if (i < ComputeThreadGroupSize::kMaxCount)
            size.values[i] = value;
    }
    size.count = count < ComputeThreadGroupSize::kMaxCount ? count : ComputeThreadGroupSize::kMaxCount;
}

void TransferThreadGroupSize(TypeTreeBuilderTransfer& transfer, ComputeThreadGroupSize& size)
{
    transfer.TransferContainer("threadGroupSize", "staticvector", &size, 0, [&transfer]() {
        uint32_t element = 0;
        transfer.Transfer(element, "data");
    });
}

void TransferThreadGroupSize(ConvertingReadTransfer& transfer, ComputeThreadGroupSize& size)
{
    if (transfer.BeginField("threadGroupSize", "staticvector", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    dynamic_array<uint32_t> values(kMemTempAlloc);
    if (transfer_detail::ReadArrayConverting(values, transfer, "unsigned int"))
    {
        size = ComputeThreadGroupSize();
        for (size_t i = 0; i < values.size() && i < ComputeThreadGroupSize::kMaxCount; ++i)
            size.values[i] = values[i];
        size.count = values.size() < ComputeThreadGroupSize::kMaxCount ? static_cast<int32_t>(values.size()) : ComputeThreadGroupSize::kMaxCount;
    }
    transfer.EndField();
}
