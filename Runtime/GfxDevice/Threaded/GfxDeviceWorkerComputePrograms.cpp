// The worker's side of the client's compute-program cells: it makes and destroys the real
// programs and hands the device the program a cell holds.
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxComputeDescs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Threaded/ClientComputeProgramCell.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

// Decodes one compute-program command from the stream and carries it out on the real device. The
// commands refer to a cell by its address, and the cell's real field links them: building fills
// it, binding, preparing and running use it, and disposing hands it to the device before the cell
// is deleted. Operands carry no tags, so they must be read in exactly the order, width and
// alignment used here. An id with no case reads nothing and is ignored.
void GfxDeviceWorker::ExecuteComputeProgramCommand(uint32_t id, ThreadedStreamBuffer& stream, GfxDevice& device)
{
    switch (id)
    {
        case kGfxCmd_BuildComputeProgram:
        {
            uint64_t header[3];
            // Three 64-bit words: the cell's address, the name length in bytes and the code size
            // in bytes.
            std::memcpy(header, gfxstream::ReadBlock(stream, sizeof(header), 8), sizeof(header));
            ClientComputeProgramCell* cell = reinterpret_cast<ClientComputeProgramCell*>(static_cast<uintptr_t>(header[0]));
            const uint32_t nameLength = static_cast<uint32_t>(header[1]);
            // Copied out: fetching the code hands the stream space back.
            std::string name;
            // A zero length means no name bytes are read, and the device then gets a null name
            // rather than an empty string.
            if (nameLength != 0)
                name = gfxstream::ReadStringBytes(stream, nameLength);
            const uint8_t* code = static_cast<const uint8_t*>(FetchPayloadData(stream, header[2], false));
            // The code pointer belongs to the fetched payload, so the build has to finish before
            // the release below.
            cell->real = device.BuildComputeProgram(code, static_cast<size_t>(header[2]), nameLength != 0 ? name.c_str() : nullptr);
            ReleasePayloadData(stream);
            break;
        }
        case kGfxCmd_DisposeComputeProgram:
        {
            ClientComputeProgramCell* cell = gfxstream::ReadPointer<ClientComputeProgramCell>(stream);
            // The device works on the handle inside the cell, so the cell can be deleted only
            // after this call.
            device.DisposeComputeProgram(&cell->real);
            ORVAN_DELETE(cell, kMemGfxThread);
            break;
        }
        case kGfxCmd_BindComputeKernelResources:
        {
            uint64_t block[5];
            std::memcpy(block, gfxstream::ReadBlock(stream, sizeof(block), 8), sizeof(block));
            ClientComputeProgramCell* cell = reinterpret_cast<ClientComputeProgramCell*>(static_cast<uintptr_t>(block[0]));
            // The words after the cell are addresses of objects owned elsewhere, passed on as
            // non-const references. Only the low byte of the last word counts as the flag: 0x101
            // gives true, 0x100 gives false.
            device.BindComputeKernelResources(cell->real, *reinterpret_cast<ComputeKernelDesc*>(static_cast<uintptr_t>(block[1])),
                *reinterpret_cast<std::vector<ComputeConstantBufferDesc>*>(static_cast<uintptr_t>(block[2])),
                *reinterpret_cast<std::vector<ComputeParameterDesc>*>(static_cast<uintptr_t>(block[3])), (block[4] & 0xFF) != 0);
            // Signalled last, so a thread waiting on it resumes after the device has finished with
            // the objects it was lent.
            m_ReplySignal.Signal();
            break;
        }
        case kGfxCmd_PrepareComputeProgram: device.PrepareComputeProgram(gfxstream::ReadPointer<ClientComputeProgramCell>(stream)->real); break;
        case kGfxCmd_RunComputeKernel:
        {
            ClientComputeProgramCell* cell = gfxstream::ReadPointer<ClientComputeProgramCell>(stream);
            // Each size is read in its own statement because C++ leaves the evaluation order of
            // call arguments open, and x, y and z could otherwise be swapped.
            const int x = gfxstream::Read<int32_t>(stream);
            const int y = gfxstream::Read<int32_t>(stream);
            const int z = gfxstream::Read<int32_t>(stream);
            device.RunComputeKernel(&cell->real, x, y, z);
            break;
        }
        case kGfxCmd_RunComputeKernelIndirect:
        {
            ClientComputeProgramCell* cell = gfxstream::ReadPointer<ClientComputeProgramCell>(stream);
            const ComputeBufferID args = gfxstream::Read<uint32_t>(stream);
            const uint32_t offset = gfxstream::Read<uint32_t>(stream);
            device.RunComputeKernelIndirect(&cell->real, args, offset);
            break;
        }
        default: break;
    }
}
