// Compute constant buffers through the client: the caller gets a handle of the client's at once;
// a cell behind it receives the real buffer when the worker (or, without one, the real device)
// has made it, and every later command carries the cell. Also the resource bindings of a
// dispatch, which travel as their columns.
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxComputeDescs.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientRouting.h"

#include "Runtime/GfxDevice/Threaded/ClientConstantBufferCell.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

// Ids and cells are made on the calling thread before the two paths part, so the ids in outIds can
// be passed to later calls as soon as this returns, even if the real buffers do not exist yet. A
// negative count is taken as zero.
void GfxDeviceClient::MakeComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* outIds)
{
    const int n = std::max(count, 0);
    std::vector<ClientConstantBufferCell*> cells(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        cells[i] = ORVAN_NEW(ClientConstantBufferCell, kMemGfxThread);
        // The size is kept in the cell because the recorded command carries cell pointers and no
        // sizes of its own.
        cells[i]->size = sizes[i];
        outIds[i] = AllocateComputeBufferID();
        m_ConstantBufferCells[outIds[i]] = cells[i];
    }
    if (!IsSerializing())
    {
        // The handles are gathered in a fixed array on the stack, so the request is cut into
        // batches. If a batch were 16 and n were 40, the rounds would start at 0, 16 and 32 and
        // ask for 16, 16 and 8 buffers.
        for (int first = 0; first < n; first += kConstantBufferCellBatch)
        {
            const int k = std::min(kConstantBufferCellBatch, n - first);
            ComputeBufferID handles[kConstantBufferCellBatch] = {};
            m_RealDevice->MakeComputeConstantBuffers(k, sizes + first, handles);
            for (int j = 0; j < k; ++j)
                cells[first + j]->real = handles[j];
        }
        return;
    }
    gfxstream::WriteId(Stream(), kGfxCmd_MakeComputeConstantBuffers);
    gfxstream::Write<uint32_t>(Stream(), static_cast<uint32_t>(n));
    for (ClientConstantBufferCell* cell : cells)
        gfxstream::WritePointer(Stream(), cell);
    Submit();
}

// Works in two steps: the ids are first taken out of the map, then the cells found are disposed of
// together. An id listed twice is found the first time and reported as an error the second, so its
// cell is collected once.
void GfxDeviceClient::DisposeComputeConstantBuffers(int count, const ComputeBufferID* ids)
{
    std::vector<ClientConstantBufferCell*> cells;
    for (int i = 0; i < count; ++i)
    {
        auto it = m_ConstantBufferCells.find(ids[i]);
        if (it == m_ConstantBufferCells.end())
        {
            ErrorString("GfxDeviceClient: disposing a compute constant buffer that was never made");
            continue;
        }
        cells.push_back(it->second);
        m_ConstantBufferCells.erase(it);
        // The id can be given up before the worker has run the command, because recorded commands
        // hold the cell's pointer and never look the id up again.
        ReleaseComputeBufferID(ids[i]);
    }
    if (cells.empty())
        return;
    if (!IsSerializing())
    {
        for (size_t first = 0; first < cells.size(); first += kConstantBufferCellBatch)
        {
            const size_t k = std::min<size_t>(kConstantBufferCellBatch, cells.size() - first);
            ComputeBufferID handles[kConstantBufferCellBatch] = {};
            for (size_t j = 0; j < k; ++j)
            {
                // The real handle is copied out before its cell is deleted, so the device call
                // below needs nothing but the local array.
                handles[j] = cells[first + j]->real;
                ORVAN_DELETE(cells[first + j], kMemGfxThread);
            }
            m_RealDevice->DisposeComputeConstantBuffers(static_cast<int>(k), handles);
        }
        return;
    }
    // The cells stay alive here, since earlier commands in the stream may still point at them.
    gfxstream::WriteId(Stream(), kGfxCmd_DisposeComputeConstantBuffers);
    gfxstream::Write<uint32_t>(Stream(), static_cast<uint32_t>(cells.size()));
    for (ClientConstantBufferCell* cell : cells)
        gfxstream::WritePointer(Stream(), cell);
    Submit();
}

// The arrays run in parallel, one entry per buffer. An unknown id raises no error: its slot stays,
// as handle 0 on the direct path or as a null cell in the stream, so the entries after it keep
// their index and with it their bit in dirtyMask.
void GfxDeviceClient::WriteComputeConstantBuffers(int count, const ComputeBufferID* ids, uint32_t dirtyMask, const void* data, const uint32_t* sizes,
    const uint32_t* offsets, const int32_t* bindPoints)
{
    if (count <= 0)
        return;
    std::vector<ClientConstantBufferCell*> cells(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        auto it = m_ConstantBufferCells.find(ids[i]);
        cells[i] = it != m_ConstantBufferCells.end() ? it->second : nullptr;
    }
    if (!IsSerializing())
    {
        std::vector<ComputeBufferID> handles(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            handles[i] = cells[i] != nullptr ? cells[i]->real : 0;
        m_RealDevice->WriteComputeConstantBuffers(count, handles.data(), dirtyMask, data, sizes, offsets, bindPoints);
        return;
    }
    // Only the bytes the dirty buffers read travel with the command.
    uint64_t dataSize = 0;
    // The size is the furthest end among the dirty buffers, not their sum, because the offsets
    // point into one shared block. With dirtyMask 5, offsets {0, 256, 512} and sizes {64, 64,
    // 128}, buffers 0 and 2 count, and the larger of 64 and 640 is taken: 640 bytes, gaps
    // included. The loop stops at 32 because the mask has 32 bits and a wider shift is undefined.
    for (int i = 0; i < count && i < 32; ++i)
    {
        if ((dirtyMask >> i) & 1u)
            dataSize = std::max<uint64_t>(dataSize, uint64_t(offsets[i]) + sizes[i]);
    }
    if (data == nullptr)
        dataSize = 0;
    gfxstream::WriteId(Stream(), kGfxCmd_WriteComputeConstantBuffers);
    gfxstream::Write<uint32_t>(Stream(), static_cast<uint32_t>(count));
    gfxstream::Write<uint32_t>(Stream(), dirtyMask);
    // Clean buffers are written too, so the reader can take exactly count entries and still match
    // each one to its mask bit.
    for (int i = 0; i < count; ++i)
    {
        gfxstream::WritePointer(Stream(), cells[i]);
        gfxstream::Write<uint32_t>(Stream(), sizes[i]);
        gfxstream::Write<uint32_t>(Stream(), offsets[i]);
        gfxstream::Write<int32_t>(Stream(), bindPoints[i]);
    }
    gfxstream::WriteU64(Stream(), dataSize);
    gfxstream::WriteData(Stream(), data, dataSize, false);
    Submit();
}

namespace
{
// One column of k values, 4-aligned; a missing column travels as zeros.
template<typename T>
void WriteColumn(ThreadedStreamBuffer& stream, const T* values, int count)
{
    const uint32_t bytes = static_cast<uint32_t>(count) * sizeof(T);
    if (values != nullptr)
    {
        gfxstream::WriteBlock(stream, values, bytes, 4);
        return;
    }
    // Nothing in the stream says that a column was missing, so the zeros have to fill its place or
    // the reader would lose its position. Three one-byte values give bytes = 3, and 4 bytes are
    // reserved and cleared. If no space is given, the fill is skipped.
    if (void* target = gfxstream::Reserve(stream, gfxstream::RoundUp4(bytes), 4))
        std::memset(target, 0, gfxstream::RoundUp4(bytes));
}
}

// Writes textures, samplers, inputs and outputs in turn, each group led by its count. The columns
// carry no names, so their order here is the format: adding or moving one means changing the
// reader in the same way. A count of zero or less is sent as 0, followed by empty columns.
void GfxDeviceClient::BindComputeResources(const ComputeResourceBindings& bindings)
{
    ORVAN_CLIENT_DIRECT(BindComputeResources(bindings));
    ThreadedStreamBuffer& stream = Stream();
    gfxstream::WriteId(stream, kGfxCmd_BindComputeResources);
    const ComputeResourceBindings& b = bindings;
    const int textures = std::max(b.textureCount, 0);
    gfxstream::Write<uint32_t>(stream, static_cast<uint32_t>(textures));
    WriteColumn(stream, b.textures, textures);
    WriteColumn(stream, b.textureDimensions, textures);
    WriteColumn(stream, b.textureBindPoints, textures);
    WriteColumn(stream, b.textureSamplerBindPoints, textures);
    const int samplers = std::max(b.samplerCount, 0);
    gfxstream::Write<uint32_t>(stream, static_cast<uint32_t>(samplers));
    WriteColumn(stream, b.samplerStates, samplers);
    WriteColumn(stream, b.samplerBindPoints, samplers);
    const int inputs = std::max(b.inputCount, 0);
    gfxstream::Write<uint32_t>(stream, static_cast<uint32_t>(inputs));
    WriteColumn(stream, b.inputBuffers, inputs);
    WriteColumn(stream, b.inputBindPoints, inputs);
    WriteColumn(stream, b.inputResolved, inputs);
    const int outputs = std::max(b.outputCount, 0);
    gfxstream::Write<uint32_t>(stream, static_cast<uint32_t>(outputs));
    WriteColumn(stream, b.outputBuffers, outputs);
    WriteColumn(stream, b.outputTextures, outputs);
    WriteColumn(stream, b.outputTextureDimensions, outputs);
    WriteColumn(stream, b.outputTextureMips, outputs);
    WriteColumn(stream, b.outputBindPoints, outputs);
    WriteColumn(stream, b.outputResolved, outputs);
}
