// The client's compute programs: the engine holds cells, and the real device always receives the
// program a cell holds (never the cell).
#include <cstring>

#include "Runtime/GfxDevice/GfxComputeDescs.h"
#include "Runtime/GfxDevice/Threaded/ClientComputeProgramCell.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

// Gives the caller a handle at once on either path. On the direct path the cell is filled before
// the return; on the stream path its address goes into the command, and the real program may not
// be there yet when the caller gets the handle. Later commands therefore carry the cell and not
// its contents, and rely on coming after this one in the stream.
ComputeProgram* GfxDeviceClient::BuildComputeProgram(const uint8_t* data, size_t size, const char* name)
{
    ClientComputeProgramCell* cell = ORVAN_NEW(ClientComputeProgramCell, kMemGfxThread);
    if (!IsSerializing())
    {
        cell->real = m_RealDevice->BuildComputeProgram(data, size, name);
        return ComputeHandleOf(cell);
    }
    MarkOneShot();
    const uint32_t nameLength = gfxstream::StringLengthWithNul(name);
    // Both lengths go ahead of the bytes, so the reader knows where the name ends and the program
    // data begins. The name's length counts its terminating nul: a name of 4 characters gives 5.
    const uint64_t header[3] = {reinterpret_cast<uintptr_t>(cell), nameLength, size};
    gfxstream::WriteId(Stream(), kGfxCmd_BuildComputeProgram);
    gfxstream::WriteBlock(Stream(), header, sizeof(header), 8);
    gfxstream::WriteStringBytes(Stream(), name, nameLength);
    gfxstream::WriteData(Stream(), data, size, false);
    Submit();
    return ComputeHandleOf(cell);
}

// Takes the address of the caller's handle so that it can null it; a second call on the same
// variable then stops at the guard.
void GfxDeviceClient::DisposeComputeProgram(ComputeProgram** program)
{
    if (program == nullptr || *program == nullptr)
        return;
    ClientComputeProgramCell* cell = ComputeCellOf(*program);
    *program = nullptr;
    if (!IsSerializing())
    {
        // The program goes before the cell, because the device is given the address of a field
        // inside that cell.
        m_RealDevice->DisposeComputeProgram(&cell->real);
        ORVAN_DELETE(cell, kMemGfxThread);
        return;
    }
    // The cell is not deleted on this path: commands recorded earlier may still hold its address
    // and read it when they run.
    gfxstream::WriteId(Stream(), kGfxCmd_DisposeComputeProgram);
    gfxstream::WritePointer(Stream(), cell);
    Submit();
}

void GfxDeviceClient::BindComputeKernelResources(ComputeProgram* program, ComputeKernelDesc& kernel, std::vector<ComputeConstantBufferDesc>& constantBuffers,
    std::vector<ComputeParameterDesc>& parameters, bool keepBindings)
{
    LiveStreamScope live(*this);
    ClientComputeProgramCell* cell = ComputeCellOf(program);
    if (cell == nullptr)
        return;
    if (!IsSerializing())
    {
        m_RealDevice->BindComputeKernelResources(cell->real, kernel, constantBuffers, parameters, keepBindings);
        return;
    }
    // The worker reads the caller's descriptions in place: the call waits for it.
    uint64_t block[5] = {reinterpret_cast<uintptr_t>(cell), reinterpret_cast<uintptr_t>(&kernel), reinterpret_cast<uintptr_t>(&constantBuffers),
        reinterpret_cast<uintptr_t>(&parameters), keepBindings ? 1u : 0u};
    gfxstream::WriteId(Stream(), kGfxCmd_BindComputeKernelResources);
    // Five 8-byte words, 40 bytes in all: four addresses, then the flag widened to 1 or 0.
    gfxstream::WriteBlock(Stream(), block, sizeof(block), 8);
    WaitForWorker();
}

void GfxDeviceClient::PrepareComputeProgram(ComputeProgram* program)
{
    ClientComputeProgramCell* cell = ComputeCellOf(program);
    if (cell == nullptr)
        return;
    if (!IsSerializing())
    {
        m_RealDevice->PrepareComputeProgram(cell->real);
        return;
    }
    gfxstream::WriteId(Stream(), kGfxCmd_PrepareComputeProgram);
    gfxstream::WritePointer(Stream(), cell);
}

// A null pointer and a null handle both end the call quietly. The direct path passes the address
// of the cell's field, so anything the device writes there lands in the cell and leaves the
// caller's handle as it was.
void GfxDeviceClient::RunComputeKernel(ComputeProgram** program, int groupsX, int groupsY, int groupsZ)
{
    ClientComputeProgramCell* cell = program != nullptr ? ComputeCellOf(*program) : nullptr;
    if (cell == nullptr)
        return;
    if (!IsSerializing())
    {
        m_RealDevice->RunComputeKernel(&cell->real, groupsX, groupsY, groupsZ);
        return;
    }
    gfxstream::WriteId(Stream(), kGfxCmd_RunComputeKernel);
    gfxstream::WritePointer(Stream(), cell);
    gfxstream::Write<int32_t>(Stream(), groupsX);
    gfxstream::Write<int32_t>(Stream(), groupsY);
    gfxstream::Write<int32_t>(Stream(), groupsZ);
    Submit();
}

void GfxDeviceClient::RunComputeKernelIndirect(ComputeProgram** program, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    ClientComputeProgramCell* cell = program != nullptr ? ComputeCellOf(*program) : nullptr;
    if (cell == nullptr)
        return;
    if (!IsSerializing())
    {
        m_RealDevice->RunComputeKernelIndirect(&cell->real, argsBuffer, argsOffset);
        return;
    }
    gfxstream::WriteId(Stream(), kGfxCmd_RunComputeKernelIndirect);
    gfxstream::WritePointer(Stream(), cell);
    // The arguments buffer goes as the id the caller passed, on both paths; no cell is looked up
    // for it here.
    gfxstream::Write<uint32_t>(Stream(), static_cast<uint32_t>(argsBuffer));
    gfxstream::Write<uint32_t>(Stream(), argsOffset);
    Submit();
}
