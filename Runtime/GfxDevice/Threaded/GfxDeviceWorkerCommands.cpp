// The worker's handlers for state, resource and drawing commands: each reads its payload exactly
// as the client wrote it and calls the same operation on the real device.
#include <cstring>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GfxPluginTextureUpdate.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/GpuSkinning.h"
#include "Runtime/GfxDevice/SparseTextureDescs.h"
#include "Runtime/GfxDevice/Threaded/ClientRenderSurface.h"
#include "Runtime/GfxDevice/Threaded/ClientStateRecords.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandPayloads.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

namespace
{
// Reads one fixed-size payload record. The alignment must equal the one the client used when
// writing, or this read and those after it start at the wrong byte. Four is the default; records
// read below with pointers in them, such as DrawGeometry with its index buffer, pass 8.
template<typename T>
T ReadWhole(ThreadedStreamBuffer& stream, int32_t alignment = 4)
{
    return gfxstream::Read<T>(stream, alignment);
}

// Turns the stream's rect record into the RectInt the device takes, field by field, so the stream
// layout need not match RectInt in memory.
RectInt ReadRect(ThreadedStreamBuffer& stream)
{
    const gfxpayload::Rect rect = ReadWhole<gfxpayload::Rect>(stream);
    return RectInt{rect.x, rect.y, rect.width, rect.height};
}

// Copies the raw matrix values over a Matrix4x4f without converting them. This holds only while
// Matrix4x4f is at least as large as the payload's value array and keeps its elements in the same
// order.
Matrix4x4f ReadMatrix(ThreadedStreamBuffer& stream)
{
    const gfxpayload::Matrix values = ReadWhole<gfxpayload::Matrix>(stream);
    Matrix4x4f matrix;
    std::memcpy(&matrix, values.values, sizeof(values.values));
    return matrix;
}

// Bit 0 of the upload flags. When it is set, the handlers ask FetchPayloadData for the data by
// pointer, so the caller's memory must stay valid until the command has run. The flags still go on
// to the device unchanged.
constexpr uint32_t kWorkerNoCopyFlag = 1;

// The real surface behind the record the client wrote.
RenderSurfaceBase* ReadSurface(ThreadedStreamBuffer& stream) { return RealSurfaceOf(gfxstream::ReadPointer<RenderSurfaceBase>(stream)); }
}

// Each case must consume exactly the payload its command carries, because the stream has no other
// marker here to find the next command by. An id without a case reads nothing and clears
// m_Handled. This method never sets m_Handled to true, so it has to be true before the call for
// the result to mean anything.
void GfxDeviceWorker::ExecuteStateCommand(uint32_t id, ThreadedStreamBuffer& stream, GfxDevice& device)
{
    switch (id)
    {
        case kGfxCmd_ForgetCachedState: device.ForgetCachedState(); break;
        case kGfxCmd_SetFrameSlotCount: device.SetFrameSlotCount(static_cast<int>(gfxstream::Read<uint32_t>(stream))); break;
        case kGfxCmd_ClearTargets:
        {
            const gfxpayload::ClearTargets clear = ReadWhole<gfxpayload::ClearTargets>(stream);
            device.ClearTargets(clear.flags, ColorRGBAf(clear.color[0], clear.color[1], clear.color[2], clear.color[3]), clear.depth, clear.stencil);
            break;
        }
        case kGfxCmd_SetInvertCulling: device.SetInvertCulling(gfxstream::ReadBool(stream)); break;
        case kGfxCmd_OverrideCullMode: device.OverrideCullMode(gfxstream::Read<int32_t>(stream)); break;
        case kGfxCmd_SetFlipProjectionY: device.SetFlipProjectionY(gfxstream::ReadBool(stream)); break;
        case kGfxCmd_InvokeBackendHook: device.InvokeBackendHook(); break;
        case kGfxCmd_ApplyBlendState: device.ApplyBlendState(RealState(gfxstream::ReadPointer<const DeviceBlendState>(stream))); break;
        case kGfxCmd_ApplyDepthState: device.ApplyDepthState(RealState(gfxstream::ReadPointer<const DeviceDepthState>(stream))); break;
        // The state pointer is read in its own statement before the integer that follows it. With
        // both reads in the argument list, C++ would leave their order open and the two values
        // could be taken from each other's bytes.
        case kGfxCmd_ApplyStencilState:
        {
            const DeviceStencilState* state = RealState(gfxstream::ReadPointer<const DeviceStencilState>(stream));
            device.ApplyStencilState(state, gfxstream::Read<int32_t>(stream));
            break;
        }
        case kGfxCmd_ApplyRasterState: device.ApplyRasterState(RealState(gfxstream::ReadPointer<const DeviceRasterState>(stream))); break;
        // The client's record comes by pointer, and the device object made from its sourceState is
        // stored back in record->real. No reply is signalled, so the field is filled only once the
        // worker gets here. The record must live until then, and commands that need the real state
        // must come later in the stream. The depth, stencil and raster cases work the same way.
        case kGfxCmd_MakeBlendStateObject:
        {
            ClientBlendState* record = gfxstream::ReadPointer<ClientBlendState>(stream);
            record->real = device.MakeBlendStateObject(record->sourceState);
            break;
        }
        case kGfxCmd_MakeDepthStateObject:
        {
            ClientDepthState* record = gfxstream::ReadPointer<ClientDepthState>(stream);
            record->real = device.MakeDepthStateObject(record->sourceState);
            break;
        }
        case kGfxCmd_MakeStencilStateObject:
        {
            ClientStencilState* record = gfxstream::ReadPointer<ClientStencilState>(stream);
            record->real = device.MakeStencilStateObject(record->sourceState);
            break;
        }
        case kGfxCmd_MakeRasterStateObject:
        {
            ClientRasterState* record = gfxstream::ReadPointer<ClientRasterState>(stream);
            record->real = device.MakeRasterStateObject(record->sourceState);
            break;
        }
        case kGfxCmd_EnableSRGBOutput: device.EnableSRGBOutput(gfxstream::ReadBool(stream)); break;
        case kGfxCmd_LoadWorldMatrix: device.LoadWorldMatrix(ReadMatrix(stream)); break;
        case kGfxCmd_LoadViewMatrix: device.LoadViewMatrix(ReadMatrix(stream)); break;
        case kGfxCmd_LoadProjectionMatrix: device.LoadProjectionMatrix(ReadMatrix(stream)); break;
        case kGfxCmd_RefreshViewProjection: device.RefreshViewProjection(); break;
        // Eye, kind and matrix follow each other in the stream. The two integers go into locals
        // first, which leaves a single read in the argument list and so fixes the order.
        case kGfxCmd_SetStereoMatrix:
        {
            const int eye = gfxstream::Read<int32_t>(stream);
            const int kind = gfxstream::Read<int32_t>(stream);
            device.SetStereoMatrix(eye, kind, ReadMatrix(stream));
            break;
        }
        case kGfxCmd_RefreshStereoViewProjection: device.RefreshStereoViewProjection(gfxstream::Read<int32_t>(stream)); break;
        case kGfxCmd_SelectStereoEye: device.SelectStereoEye(gfxstream::Read<int32_t>(stream)); break;
        case kGfxCmd_SaveStereoMatrices: device.SaveStereoMatrices(); break;
        case kGfxCmd_RestoreStereoMatrices: device.RestoreStereoMatrices(); break;
        // This flag is read with ReadByte4, while the culling, projection flip and wireframe flags
        // use ReadBool. The two readers can't be swapped freely: each has to match the way its
        // command was written.
        case kGfxCmd_SetMirroredTransform: device.SetMirroredTransform(gfxstream::ReadByte4(stream) != 0); break;
        case kGfxCmd_SetViewportRect: device.SetViewportRect(ReadRect(stream)); break;
        case kGfxCmd_SetStereoEyeRect:
        {
            const int eye = gfxstream::Read<int32_t>(stream);
            device.SetStereoEyeRect(eye, ReadRect(stream));
            break;
        }
        // Both rects are one block in the stream, so they are read with one ReadBlock and not with
        // two ReadRect calls. The first becomes the first argument, the second the other.
        case kGfxCmd_SetStereoEyeRects:
        {
            gfxpayload::Rect both[2];
            std::memcpy(both, gfxstream::ReadBlock(stream, sizeof(both), 4), sizeof(both));
            device.SetStereoEyeRects(RectInt{both[0].x, both[0].y, both[0].width, both[0].height}, RectInt{both[1].x, both[1].y, both[1].width, both[1].height});
            break;
        }
        case kGfxCmd_EnableScissorRect: device.EnableScissorRect(ReadRect(stream)); break;
        case kGfxCmd_DisableScissorTest: device.DisableScissorTest(); break;
        // A header with stage and count comes first, then count bindings in one block. The block
        // is read even for a count of 0, so the reader makes the same steps each time. Only the
        // memcpy is skipped then, since an empty array may have no storage to point to. The
        // temporary copy ends with this case, so the device can use it only during the call.
        case kGfxCmd_BindStageTextures:
        {
            const gfxpayload::StageCount header = ReadWhole<gfxpayload::StageCount>(stream);
            const void* bindings = gfxstream::ReadBlock(stream, header.count * sizeof(GfxTextureBinding), 4);
            dynamic_array<GfxTextureBinding> copy(header.count, kMemTempAlloc);
            if (header.count != 0)
                std::memcpy(copy.data(), bindings, header.count * sizeof(GfxTextureBinding));
            device.BindStageTextures(static_cast<int>(header.stage), static_cast<int>(header.count), copy.data());
            break;
        }
        case kGfxCmd_BindStageBuffers:
        {
            const gfxpayload::StageCount header = ReadWhole<gfxpayload::StageCount>(stream);
            // The block is aligned to 4 bytes only, which can be too little for reading pointers
            // directly on a 64-bit platform. Copying the bytes into a dynamic_array gives the
            // device a properly aligned pointer array.
            const void* buffers = gfxstream::ReadBlock(stream, header.count * sizeof(void*), 4);
            dynamic_array<void*> copy(header.count, kMemTempAlloc);
            if (header.count != 0)
                std::memcpy(copy.data(), buffers, header.count * sizeof(void*));
            device.BindStageBuffers(static_cast<int>(header.stage), static_cast<int>(header.count), copy.data());
            break;
        }
        case kGfxCmd_ApplySamplerSettings:
        {
            const TextureID texture = gfxstream::Read<uint32_t>(stream);
            device.ApplySamplerSettings(texture, ReadWhole<GfxSamplerDesc>(stream));
            break;
        }
        // The bias is the first float in the stream and the device's second argument is the next
        // one. Keeping the first in a local stops the compiler from evaluating the two reads the
        // other way round.
        case kGfxCmd_SetDepthBiasOffset:
        {
            const float bias = gfxstream::Read<float>(stream);
            device.SetDepthBiasOffset(bias, gfxstream::Read<float>(stream));
            break;
        }
        case kGfxCmd_EnableWireframe: device.EnableWireframe(gfxstream::ReadBool(stream)); break;
        case kGfxCmd_SetStereoTarget: device.SetStereoTarget(gfxstream::Read<int32_t>(stream)); break;
        // The command carries one 32-bit value that the device call has no use for. It must still
        // be read, or the next command would start four bytes early and take this value for its
        // own data.
        case kGfxCmd_BindDefaultFramebuffer: gfxstream::Read<uint32_t>(stream); device.BindDefaultFramebuffer(); break;
        case kGfxCmd_SwitchStereoMode: device.SwitchStereoMode(gfxstream::Read<int32_t>(stream)); break;
        case kGfxCmd_SetComputeDispatchFlag: device.SetComputeDispatchFlag(gfxstream::Read<int32_t>(stream)); break;
        case kGfxCmd_BindWritableTexture:
        {
            const int index = gfxstream::Read<int32_t>(stream);
            device.BindWritableTexture(index, gfxstream::Read<uint32_t>(stream));
            break;
        }
        case kGfxCmd_BindWritableBuffer:
        {
            const int index = gfxstream::Read<int32_t>(stream);
            device.BindWritableBuffer(index, gfxstream::Read<uint32_t>(stream));
            break;
        }
        case kGfxCmd_UnbindWritableResources: device.UnbindWritableResources(); break;
        // Nothing has been read from the stream for this id, so its payload, if it has one, is
        // still ahead. Clearing the flag tells the caller that no handler took the command.
        default: m_Handled = false; break;
    }
}

// Handles the commands that draw directly, the immediate-mode calls and render target changes.
// Unlike the state and resource handlers it answers through its return value and leaves m_Handled
// alone. On false it has read nothing, so the caller can still offer the same id and stream to
// another handler.
bool GfxDeviceWorker::ExecuteDrawCommand(uint32_t id, ThreadedStreamBuffer& stream, GfxDevice& device)
{
    switch (id)
    {
        // The payload has three parts in a fixed order: the header, streamCount vertex stream
        // records aligned to 8, and rangeCount draw ranges in one block aligned to 4. The counts
        // in the header decide how much is read, so all three parts must be read before the draw
        // is made.
        case kGfxCmd_DrawGeometry:
        {
            const gfxpayload::DrawGeometry header = ReadWhole<gfxpayload::DrawGeometry>(stream, 8);
            dynamic_array<GfxBuffer*> buffers(header.streamCount, kMemTempAlloc);
            dynamic_array<int> strides(header.streamCount, kMemTempAlloc);
            // Splits the buffer and stride pairs into two parallel arrays, since the device takes
            // them apart. With two streams (A, 12) and (B, 8) the result is buffers {A, B} and
            // strides {12, 8}, so index i means the same stream in both.
            for (uint32_t i = 0; i < header.streamCount; ++i)
            {
                const gfxpayload::VertexStream binding = ReadWhole<gfxpayload::VertexStream>(stream, 8);
                buffers[i] = binding.buffer;
                strides[i] = static_cast<int>(binding.stride);
            }
            dynamic_array<DrawRangeRecord> ranges(header.rangeCount, kMemTempAlloc);
            // The range block is read even when rangeCount is 0, and the device is still called
            // then, with a count of 0. Only the copy depends on there being ranges.
            const void* source = gfxstream::ReadBlock(stream, header.rangeCount * sizeof(DrawRangeRecord), 4);
            if (header.rangeCount != 0)
                std::memcpy(ranges.data(), source, header.rangeCount * sizeof(DrawRangeRecord));
            device.DrawGeometry(header.indexBuffer, static_cast<int>(header.indexStride), buffers.data(), strides.data(), static_cast<int>(header.streamCount),
                ranges.data(), static_cast<int>(header.rangeCount), header.declaration);
            return true;
        }
        case kGfxCmd_DrawWithoutVertices:
        {
            uint32_t values[3];
            std::memcpy(values, gfxstream::ReadBlock(stream, sizeof(values), 4), sizeof(values));
            device.DrawWithoutVertices(static_cast<GfxPrimitiveType>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]));
            return true;
        }
        // The index buffer pointer sits between the topology and the last three numbers, so this
        // payload can't be read as one block as in DrawWithoutVertices. Topology, pointer and
        // block are read in three separate statements to keep that order.
        case kGfxCmd_DrawIndexedWithoutVertices:
        {
            const GfxPrimitiveType topology = static_cast<GfxPrimitiveType>(gfxstream::Read<uint32_t>(stream));
            GfxBuffer* indexBuffer = gfxstream::ReadPointer<GfxBuffer>(stream);
            uint32_t values[3];
            std::memcpy(values, gfxstream::ReadBlock(stream, sizeof(values), 4), sizeof(values));
            device.DrawIndexedWithoutVertices(topology, indexBuffer, static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]));
            return true;
        }
        // These three commands have the same payload, three floats in one block, so they share the
        // read and the id only picks the device call. A new id added to this group would fall into
        // the last branch and act as ImmTexCoordAllUnits unless it gets a test of its own.
        case kGfxCmd_ImmVertex:
        case kGfxCmd_ImmNormal:
        case kGfxCmd_ImmTexCoordAllUnits:
        {
            float values[3];
            std::memcpy(values, gfxstream::ReadBlock(stream, sizeof(values), 4), sizeof(values));
            if (id == kGfxCmd_ImmVertex)
                device.ImmVertex(values[0], values[1], values[2]);
            else if (id == kGfxCmd_ImmNormal)
                device.ImmNormal(values[0], values[1], values[2]);
            else
                device.ImmTexCoordAllUnits(values[0], values[1], values[2]);
            return true;
        }
        case kGfxCmd_ImmColor:
        {
            float values[4];
            std::memcpy(values, gfxstream::ReadBlock(stream, sizeof(values), 4), sizeof(values));
            device.ImmColor(values[0], values[1], values[2], values[3]);
            return true;
        }
        // The unit number comes before the three coordinates and is an integer, so it is read on
        // its own and not as part of the float block.
        case kGfxCmd_ImmTexCoordUnit:
        {
            const int unit = gfxstream::Read<int32_t>(stream);
            float values[3];
            std::memcpy(values, gfxstream::ReadBlock(stream, sizeof(values), 4), sizeof(values));
            device.ImmTexCoordUnit(unit, values[0], values[1], values[2]);
            return true;
        }
        case kGfxCmd_ImmBegin:
        {
            uint32_t values[2];
            std::memcpy(values, gfxstream::ReadBlock(stream, sizeof(values), 4), sizeof(values));
            device.ImmBegin(static_cast<GfxPrimitiveType>(values[0]), values[1]);
            return true;
        }
        case kGfxCmd_ImmEnd: device.ImmEnd(); return true;
        // Two surfaces and then four integers. Each surface goes through ReadSurface in a
        // statement of its own, so the destination is certain to be the first pointer in the
        // stream and the depth surface the second.
        case kGfxCmd_CopyFramebufferToSurface:
        {
            RenderSurfaceBase* destination = ReadSurface(stream);
            RenderSurfaceBase* depth = ReadSurface(stream);
            int32_t values[4];
            std::memcpy(values, gfxstream::ReadBlock(stream, sizeof(values), 4), sizeof(values));
            device.CopyFramebufferToSurface(destination, depth, values[0], values[1], values[2], values[3]);
            return true;
        }
        // The setup was written with the client's surfaces and has to be translated by
        // RealTargetSetup before the device sees it. The back buffer surfaces are asked for here,
        // when the command runs, so they are the ones the device has at this point in the stream
        // and not those it had when the client wrote the command.
        case kGfxCmd_SetRenderTargets: device.SetRenderTargets(RealTargetSetup(ReadWhole<RenderTargetSetup>(stream, 8), device.QueryBackBufferColor(), device.QueryBackBufferDepth())); return true;
        case kGfxCmd_TallyPassSetup: device.TallyPassSetup(); return true;
        case kGfxCmd_CompleteJobFences: device.CompleteJobFences(gfxstream::Read<int32_t>(stream)); return true;
        default: return false;
    }
}

// Handles buffers, textures, surfaces, compute data, plugin calls and indirect draws. Large
// payloads follow one pattern: read the header, get the bytes with FetchPayloadData, call the
// device, then ReleasePayloadData. The release comes last because the fetched pointer may lead
// into the stream or the worker's temporary block, which can be reused afterwards. As in
// ExecuteStateCommand, an unknown id clears m_Handled.
void GfxDeviceWorker::ExecuteResourceCommand(uint32_t id, ThreadedStreamBuffer& stream, GfxDevice& device)
{
    switch (id)
    {
        case kGfxCmd_FillNewGpuBuffer:
        {
            GfxBuffer* buffer = gfxstream::ReadPointer<GfxBuffer>(stream);
            const bool hasData = gfxstream::ReadByte4(stream) != 0;
            const uint32_t flags = gfxstream::Read<uint32_t>(stream);
            // The stream doesn't carry the data size; it is taken from the buffer's description.
            // That description must therefore still give the size the client used when it wrote
            // the bytes. Without data nothing is fetched and the device gets a null pointer, yet
            // the release below runs in both cases.
            const void* data = hasData ? FetchPayloadData(stream, buffer->GetDesc().size, (flags & kWorkerNoCopyFlag) != 0) : nullptr;
            device.FillNewGpuBuffer(buffer, data, flags);
            ReleasePayloadData(stream);
            break;
        }
        case kGfxCmd_ReplaceGpuBufferData:
        {
            const gfxpayload::ReplaceBuffer header = ReadWhole<gfxpayload::ReplaceBuffer>(stream, 8);
            // The same rule as for a new buffer: the byte count comes from the description of the
            // buffer, so a replacement covers the whole buffer. A partial write goes through
            // FinishBufferWrite or WriteGpuBufferRanges, which carry their own sizes.
            const void* data = header.hasData ? FetchPayloadData(stream, header.buffer->GetDesc().size, (header.flags & kWorkerNoCopyFlag) != 0) : nullptr;
            device.ReplaceGpuBufferData(header.buffer, data, header.flags);
            ReleasePayloadData(stream);
            break;
        }
        case kGfxCmd_ReleaseGpuBuffer: device.ReleaseGpuBuffer(gfxstream::ReadPointer<GfxBuffer>(stream)); break;
        // These ids are passed on before anything is read, so the called handler finds the stream
        // at the start of the payload. Reading a shared field here first would break that handler.
        // The compute program and readback groups below rely on the same thing.
        case kGfxCmd_DynamicChunkRelease:
        case kGfxCmd_DynamicChunkDraw:
        case kGfxCmd_DynamicFrameEnd: ExecuteDynamicGeometryCommand(id, stream, device); break;
        case kGfxCmd_BuildComputeProgram:
        case kGfxCmd_DisposeComputeProgram:
        case kGfxCmd_BindComputeKernelResources:
        case kGfxCmd_PrepareComputeProgram:
        case kGfxCmd_RunComputeKernel:
        case kGfxCmd_RunComputeKernelIndirect: ExecuteComputeProgramCommand(id, stream, device); break;
        case kGfxCmd_MakeReadbackRecord:
        case kGfxCmd_DisposeReadbackRecord:
        case kGfxCmd_StartReadback:
        case kGfxCmd_PollReadbackRecord: ExecuteReadbackCommand(id, stream, device); break;
        // Carries out a whole buffer write in one command: the client's bytes arrive in the
        // stream, and the device's begin and finish calls are both made here, around the copy.
        case kGfxCmd_FinishBufferWrite:
        {
            GfxBuffer* buffer = gfxstream::ReadPointer<GfxBuffer>(stream);
            const uint64_t offset = gfxstream::ReadU64(stream);
            const uint64_t size = gfxstream::ReadU64(stream);
            // The bytes are fetched before the range is checked. A rejected write must still take
            // its payload out of the stream, or the bytes would be read as the next command.
            const void* data = FetchPayloadData(stream, size, false);
            // Each bound alone first, so a sum that wraps past 64 bits cannot pass.
            const uint64_t capacity = buffer != nullptr ? buffer->GetDesc().size : 0;
            // With a capacity of 256, offset 200 and size 100 each pass alone, but 100 is more
            // than the 56 bytes left, so the write is refused; size 56 just fits. The subtraction
            // can't wrap, because an offset beyond the capacity has already ended the test. A null
            // buffer counts as capacity 0, so a nonzero offset or size is refused.
            if (offset > capacity || size > capacity || size > capacity - offset)
                ErrorString("Illegal offset/size in BeginBufferWrite()");
            else if (data != nullptr)
            {
                // If the device gives no memory to write to, the copy and the finish call are both
                // skipped, so a finish is made only after a begin that succeeded. The payload is
                // still released below.
                if (void* target = device.BeginBufferWrite(buffer, offset, size))
                {
                    std::memcpy(target, data, static_cast<size_t>(size));
                    device.FinishBufferWrite(buffer, size);
                }
            }
            ReleasePayloadData(stream);
            break;
        }
        case kGfxCmd_AttachNativeTexture:
        {
            // The native texture travels as an integer and becomes a pointer again through
            // uintptr_t, which makes the change of width explicit on platforms with 32-bit
            // pointers.
            const gfxpayload::AttachNativeTexture attach = ReadWhole<gfxpayload::AttachNativeTexture>(stream, 8);
            device.AttachNativeTexture(attach.texture, reinterpret_cast<void*>(static_cast<uintptr_t>(attach.nativeTexture)), attach.value);
            break;
        }
        case kGfxCmd_DetachNativeTexture: device.DetachNativeTexture(gfxstream::Read<uint32_t>(stream)); break;
        // The header is unpacked into a description on the stack, and desc.data points at the
        // fetched bytes. The description and the bytes are both good only until the end of this
        // case, so the device has to take what it needs during the call. The other texture uploads
        // below keep to the same order.
        case kGfxCmd_LoadTexture2D:
        {
            const gfxpayload::Texture2D header = ReadWhole<gfxpayload::Texture2D>(stream);
            TextureUploadDesc desc;
            desc.dimension = static_cast<TextureDimension>(header.dimension);
            desc.dataSize = header.dataSize;
            desc.sliceSize = header.sliceSize;
            desc.width = header.width;
            desc.height = header.height;
            desc.format = static_cast<GraphicsFormat>(header.format);
            desc.mipCount = header.mipCount;
            desc.flags = header.flags;
            desc.data = FetchPayloadData(stream, header.dataSize, (header.flags & kWorkerNoCopyFlag) != 0);
            device.LoadTexture2D(header.texture, desc);
            ReleasePayloadData(stream);
            break;
        }
        // A region names a single mip level and a position within it, so the description has no
        // mip count or slice size. dataSize covers just the region's bytes and is what moves the
        // reader past them.
        case kGfxCmd_LoadTexture2DRegion:
        {
            const gfxpayload::Texture2DRegion header = ReadWhole<gfxpayload::Texture2DRegion>(stream);
            TextureRegionUploadDesc desc;
            desc.dataSize = header.dataSize;
            desc.mipLevel = header.mipLevel;
            desc.x = header.x;
            desc.y = header.y;
            desc.width = header.width;
            desc.height = header.height;
            desc.format = static_cast<GraphicsFormat>(header.format);
            desc.flags = header.flags;
            desc.data = FetchPayloadData(stream, header.dataSize, (header.flags & kWorkerNoCopyFlag) != 0);
            device.LoadTexture2DRegion(header.texture, desc);
            ReleasePayloadData(stream);
            break;
        }
        // Cube faces are square, so the one width in the header also sets the height. sliceSize
        // holds the size of one face, while dataSize is the header's own total and is not worked
        // out from the faces here.
        case kGfxCmd_LoadTextureCube:
        {
            const gfxpayload::TextureCube header = ReadWhole<gfxpayload::TextureCube>(stream);
            TextureUploadDesc desc;
            desc.dimension = kTexDimCUBE;
            desc.dataSize = header.dataSize;
            desc.sliceSize = header.faceDataSize;
            desc.width = desc.height = header.width;
            desc.format = static_cast<GraphicsFormat>(header.format);
            desc.mipCount = header.mipCount;
            desc.flags = header.flags;
            desc.data = FetchPayloadData(stream, header.dataSize, (header.flags & kWorkerNoCopyFlag) != 0);
            device.LoadTextureCube(header.texture, desc);
            ReleasePayloadData(stream);
            break;
        }
        case kGfxCmd_LoadTexture3D:
        {
            const gfxpayload::Texture3D header = ReadWhole<gfxpayload::Texture3D>(stream);
            TextureUploadDesc desc;
            desc.dimension = kTexDim3D;
            // A volume is handed over as one piece, so the slice size equals the full data size.
            // Code that reads sliceSize for a 3D texture must not take it for the size of one
            // depth layer.
            desc.dataSize = desc.sliceSize = header.dataSize;
            desc.width = header.width;
            desc.height = header.height;
            desc.depth = header.depth;
            desc.format = static_cast<GraphicsFormat>(header.format);
            desc.mipCount = header.mipCount;
            desc.flags = header.flags;
            desc.data = FetchPayloadData(stream, header.dataSize, (header.flags & kWorkerNoCopyFlag) != 0);
            device.LoadTexture3D(header.texture, desc);
            ReleasePayloadData(stream);
            break;
        }
        case kGfxCmd_LoadTexture2DArray:
        {
            const gfxpayload::Texture2DArray header = ReadWhole<gfxpayload::Texture2DArray>(stream, 8);
            TextureUploadDesc desc;
            desc.dimension = kTexDim2DArray;
            desc.sliceSize = header.sliceDataSize;
            // The header gives only the size of one slice, and the total is worked out here. Three
            // slices of 4096 bytes make 12288, which is both what the device is told and the
            // number of bytes taken from the stream. The client must have written exactly that
            // many.
            desc.dataSize = header.sliceDataSize * header.sliceCount;
            desc.width = header.width;
            desc.height = header.height;
            desc.depth = header.sliceCount;
            desc.format = static_cast<GraphicsFormat>(header.format);
            desc.mipCount = header.mipCount;
            desc.flags = header.flags;
            desc.data = FetchPayloadData(stream, desc.dataSize, (header.flags & kWorkerNoCopyFlag) != 0);
            device.LoadTexture2DArray(header.texture, desc);
            ReleasePayloadData(stream);
            break;
        }
        case kGfxCmd_LoadTextureCubeArray:
        {
            const gfxpayload::TextureCubeArray header = ReadWhole<gfxpayload::TextureCubeArray>(stream, 8);
            TextureUploadDesc desc;
            desc.dimension = kTexDimCubeArray;
            desc.sliceSize = header.faceDataSize;
            // Six faces for each cube: with 1024 bytes a face and 2 cubes the total is 1024 * 2 *
            // 6 = 12288. depth below stays the number of cubes, 2 in this example, and not the 12
            // faces.
            desc.dataSize = header.faceDataSize * header.cubeCount * 6;
            desc.width = desc.height = header.width;
            desc.depth = header.cubeCount;
            desc.format = static_cast<GraphicsFormat>(header.format);
            desc.mipCount = header.mipCount;
            desc.flags = header.flags;
            desc.data = FetchPayloadData(stream, desc.dataSize, (header.flags & kWorkerNoCopyFlag) != 0);
            device.LoadTextureCubeArray(header.texture, desc);
            ReleasePayloadData(stream);
            break;
        }
        case kGfxCmd_ReleaseTexture: device.ReleaseTexture(gfxstream::Read<uint32_t>(stream)); break;
        case kGfxCmd_CopyWholeTexture:
        {
            uint32_t ids[2];
            std::memcpy(ids, gfxstream::ReadBlock(stream, sizeof(ids), 4), sizeof(ids));
            device.CopyWholeTexture(ids[0], ids[1]);
            break;
        }
        case kGfxCmd_CopyTextureSlice: device.CopyTextureSlice(ReadWhole<TextureSliceCopyDesc>(stream)); break;
        case kGfxCmd_CopyTextureRect: device.CopyTextureRect(ReadWhole<TextureRectCopyDesc>(stream)); break;
        // The name length counts the closing NUL, so a three-letter name is read as 4 bytes. The
        // device gets the pointer that ReadStringBytes returned, and no copy is made here to keep
        // the name beyond the call.
        case kGfxCmd_LabelTexture:
        {
            const gfxpayload::NamedTexture header = ReadWhole<gfxpayload::NamedTexture>(stream);
            device.LabelTexture(header.texture, gfxstream::ReadStringBytes(stream, header.lengthWithNul));
            break;
        }
        // One payload serves three kinds of object, and only the id tells what the untyped pointer
        // is. The type must be restored to match: buffers and programs are passed as they are,
        // while a surface pointer goes through RealSurfaceOf first, because the client may have
        // written its own record.
        case kGfxCmd_LabelBuffer:
        case kGfxCmd_LabelGpuProgram:
        case kGfxCmd_LabelSurface:
        {
            const gfxpayload::NamedObject header = ReadWhole<gfxpayload::NamedObject>(stream, 8);
            const char* name = gfxstream::ReadStringBytes(stream, header.lengthWithNul);
            if (id == kGfxCmd_LabelBuffer)
                device.LabelBuffer(static_cast<GfxBuffer*>(const_cast<void*>(header.object)), name);
            else if (id == kGfxCmd_LabelSurface)
                device.LabelSurface(RealSurfaceOf(static_cast<const RenderSurfaceBase*>(header.object)), name);
            else
                device.LabelGpuProgram(static_cast<GpuProgram*>(const_cast<void*>(header.object)), name);
            break;
        }
        case kGfxCmd_SendPluginEvent: device.SendPluginEvent(gfxstream::Read<int32_t>(stream)); break;
        // Two pointers in a row: the function, then its argument. The function pointer is stored
        // first so that the second read can stand in the call without leaving the order open.
        case kGfxCmd_RunPluginCallback:
        {
            PluginCallbackFunc callback = reinterpret_cast<PluginCallbackFunc>(gfxstream::ReadPointer(stream));
            device.RunPluginCallback(callback, gfxstream::ReadPointer(stream));
            break;
        }
        case kGfxCmd_ResolveColorTarget:
        {
            RenderSurfaceBase* source = ReadSurface(stream);
            device.ResolveColorTarget(source, ReadSurface(stream));
            break;
        }
        case kGfxCmd_DiscardSurfaceContents:
        {
            // Read as a plain pointer and not with ReadSurface, which would give only the real
            // surface. The record itself is needed here, to pass the address of its real field.
            RenderSurfaceBase* surface = gfxstream::ReadPointer<RenderSurfaceBase>(stream);
            // The device may replace the surface it is handed: a record's real surface is replaced in the record.
            if (IsClientSurfaceRecord(surface))
                device.DiscardSurfaceContents(&static_cast<ClientRenderSurface*>(surface)->real);
            else
                device.DiscardSurfaceContents(&surface);
            break;
        }
        case kGfxCmd_DestroySurfaceStorage: device.DestroySurfaceStorage(ReadSurface(stream)); break;
        case kGfxCmd_DisposeGpuProgram: device.DisposeGpuProgram(gfxstream::ReadPointer<GpuProgram>(stream)); break;
        case kGfxCmd_ReleaseSharedMeshData: device.ReleaseSharedMeshData(gfxstream::ReadPointer<SharedMeshData>(stream)); break;
        case kGfxCmd_ReleaseSharedTextureData: device.ReleaseSharedTextureData(gfxstream::ReadPointer<SharedTextureData>(stream)); break;
        case kGfxCmd_WaitGeometryJob:
        {
            // The device takes the fence by address, so it gets the address of this local copy.
            // Whatever it writes there ends with this case and does not reach the client.
            int fence = gfxstream::Read<int32_t>(stream);
            device.WaitGeometryJob(&fence);
            break;
        }
        case kGfxCmd_DropAsyncCommandArg: device.DropAsyncCommandArg(gfxstream::ReadPointer<GfxDeviceAsyncCommandArg>(stream)); break;
        case kGfxCmd_MakeSparseTexture:
        {
            const gfxpayload::SparseTexture request = ReadWhole<gfxpayload::SparseTexture>(stream, 8);
            SparseTextureDesc desc;
            desc.width = request.width;
            desc.height = request.height;
            desc.format = static_cast<GraphicsFormat>(request.format);
            desc.mipCount = request.mipCount;
            *request.result = device.MakeSparseTexture(request.texture, desc);
            // The result must be stored through request.result before the signal, because a client
            // waiting in AwaitReply may read it as soon as it wakes. One signal answers one
            // request; an extra or missing one would wake a later wait too early or leave the
            // client blocked.
            m_ReplySignal.Signal();
            break;
        }
        case kGfxCmd_LoadSparseTile:
        {
            const gfxpayload::SparseTile header = ReadWhole<gfxpayload::SparseTile>(stream);
            SparseTileDesc desc;
            desc.tileX = header.tileX;
            desc.tileY = header.tileY;
            desc.mip = header.mip;
            desc.dataSize = header.dataSize;
            // A tile without data has no payload in the stream, so nothing is fetched and
            // desc.data keeps the value the description starts with. The device is still called
            // for such a tile.
            if (header.dataSize != 0)
                desc.data = FetchPayloadData(stream, header.dataSize, false);
            device.LoadSparseTile(header.texture, desc);
            ReleasePayloadData(stream);
            break;
        }
        case kGfxCmd_DisposeProgramParameters: device.DisposeProgramParameters(gfxstream::ReadPointer<ProgramParameterSet>(stream)); break;
        case kGfxCmd_RebindConstantBuffers:
        {
            // The client sends two lists of n 64-bit keys, and both go into one array, the second
            // right behind the first. With n = 3 the first list fills entries 0 to 2 and the
            // second 3 to 5, which is why the device gets keys.data() and keys.data() + n.
            const uint32_t n = static_cast<uint32_t>(gfxstream::ReadU64(stream));
            dynamic_array<uint64_t> keys(size_t(n) * 2, kMemTempAlloc);
            if (n != 0)
            {
                std::memcpy(keys.data(), gfxstream::ReadBlock(stream, n * 8, 8), n * 8);
                std::memcpy(keys.data() + n, gfxstream::ReadBlock(stream, n * 8, 8), n * 8);
            }
            else
            {
                // With no keys the two empty blocks are still read, with the same alignment of 8.
                // That takes the reader through the same steps as the filled case, so the flags
                // that follow are found in the right place.
                gfxstream::ReadBlock(stream, 0, 8);
                gfxstream::ReadBlock(stream, 0, 8);
            }
            const uint32_t flags = gfxstream::Read<uint32_t>(stream);
            device.RebindConstantBuffers(keys.data(), keys.data() + n, static_cast<int>(n), flags);
            break;
        }
        case kGfxCmd_LinkConstantBuffers:
        {
            const gfxpayload::LinkConstantBuffers link = ReadWhole<gfxpayload::LinkConstantBuffers>(stream, 8);
            device.LinkConstantBuffers(int(link.nameA), int(link.nameB), int(link.nameLinked), static_cast<int>(link.size));
            break;
        }
        case kGfxCmd_PrepareSkinPoseBuffer: device.PrepareSkinPoseBuffer(gfxstream::ReadPointer<GPUSkinPoseBuffer>(stream)); break;
        case kGfxCmd_DisposeSkinPoseBuffer: device.DisposeSkinPoseBuffer(gfxstream::ReadPointer<GPUSkinPoseBuffer>(stream)); break;
        // Buffer and bone matrices both come as pointers, and the matrices are not copied into the
        // stream. They have to stay alive until the worker has made this call.
        case kGfxCmd_UploadSkinPoses:
        {
            GPUSkinPoseBuffer* buffer = gfxstream::ReadPointer<GPUSkinPoseBuffer>(stream);
            device.UploadSkinPoses(buffer, gfxstream::ReadPointer<BoneMatrixRecord>(stream));
            break;
        }
        case kGfxCmd_RunGpuSkinning:
        {
            const gfxpayload::GpuSkinning header = gfxstream::Read<gfxpayload::GpuSkinning>(stream, 8);
            const uint32_t bytes = header.streamCount * static_cast<uint32_t>(sizeof(GpuSkinningStream));
            // Every stream the caller gave, so the device judges the request as it would directly.
            dynamic_array<GpuSkinningStream> streams(kMemTempAlloc);
            // The array gets its full length with initialised entries before the copy. If the
            // block turns out null or empty, the device still sees streamCount defined entries and
            // not leftover memory.
            streams.resize_initialized(header.streamCount);
            if (const void* source = gfxstream::ReadBlock(stream, bytes, 8); source != nullptr && bytes != 0)
                std::memcpy(streams.data(), source, bytes);
            GpuSkinningDesc desc;
            desc.streams = streams.data();
            desc.streamCount = static_cast<int>(header.streamCount);
            desc.poseBuffer = header.poseBuffer;
            desc.destination = header.destination;
            desc.vertexCount = header.vertexCount;
            desc.bonesPerVertex = header.bonesPerVertex;
            desc.layout = header.layout;
            desc.channelFlags = header.channelFlags;
            desc.flush = header.flush != 0;
            device.RunGpuSkinning(desc);
            break;
        }
        case kGfxCmd_UploadBonesToComputeBuffer:
        {
            GfxBuffer* buffer = gfxstream::ReadPointer<GfxBuffer>(stream);
            device.UploadBonesToComputeBuffer(buffer, gfxstream::ReadPointer<BoneMatrixRecord>(stream));
            break;
        }
        // Both commands carry a surface and a state in the same layout, so they share the reads.
        // The id then decides between the colour and depth calls, which the surface pointer alone
        // would not tell.
        case kGfxCmd_SetColorSurfacePoolState:
        case kGfxCmd_SetDepthSurfacePoolState:
        {
            RenderSurfaceBase* surface = ReadSurface(stream);
            const int state = gfxstream::ReadByte4(stream);
            if (id == kGfxCmd_SetColorSurfacePoolState)
                device.SetColorSurfacePoolState(surface, state);
            else
                device.SetDepthSurfacePoolState(surface, state);
            gfxstream::ReleaseRead(stream);
            break;
        }
        // Filter, wrap and the mip flag are stored in locals in stream order; the last float is
        // the only read left inside the call. Moving another read into the argument list would
        // make the order undefined.
        case kGfxCmd_SetColorSurfaceSampling:
        {
            RenderSurfaceBase* surface = ReadSurface(stream);
            const int filter = gfxstream::Read<int32_t>(stream);
            const int wrap = gfxstream::Read<int32_t>(stream);
            const bool mips = gfxstream::ReadByte4(stream) != 0;
            device.SetColorSurfaceSampling(surface, filter, wrap, mips, gfxstream::Read<float>(stream));
            gfxstream::ReleaseRead(stream);
            break;
        }
        // The layout differs from the colour command: the stencil view flag comes before the
        // filter, and the compare value after the wrap mode. The two cases therefore can't share
        // their reads, even though they look much alike.
        case kGfxCmd_SetDepthSurfaceSampling:
        {
            RenderSurfaceBase* surface = ReadSurface(stream);
            const bool stencilView = gfxstream::ReadByte4(stream) != 0;
            const int filter = gfxstream::Read<int32_t>(stream);
            const int wrap = gfxstream::Read<int32_t>(stream);
            const int compare = gfxstream::ReadByte4(stream);
            device.SetDepthSurfaceSampling(surface, stencilView, filter, wrap, compare, gfxstream::Read<float>(stream));
            gfxstream::ReleaseRead(stream);
            break;
        }
        case kGfxCmd_SetSurfaceResolutionScale:
        {
            RenderSurfaceBase* surface = ReadSurface(stream);
            const float width = gfxstream::Read<float>(stream);
            device.SetSurfaceResolutionScale(surface, width, gfxstream::Read<float>(stream));
            gfxstream::ReleaseRead(stream);
            break;
        }
        case kGfxCmd_AliasSurfaceStorage:
        {
            RenderSurfaceBase* surface = gfxstream::ReadPointer<RenderSurfaceBase>(stream);
            // The client's description is copied to the real surface before the aliasing call, so
            // the device works from the current values. Both steps need the record, so the pointer
            // is read raw and resolved with RealSurfaceOf only for the device call.
            CopyDescriptionToReal(surface);
            device.AliasSurfaceStorage(RealSurfaceOf(surface), gfxstream::Read<uint32_t>(stream));
            break;
        }
        case kGfxCmd_ResolveDepthToTexture:
        {
            // The two surfaces were written as one block, so they are read as one and resolved
            // afterwards. Their order carries over to the call: the first pointer is the device's
            // first argument.
            RenderSurfaceBase* pair[2];
            std::memcpy(pair, gfxstream::ReadBlock(stream, sizeof(pair), 8), sizeof(pair));
            device.ResolveDepthToTexture(RealSurfaceOf(pair[0]), RealSurfaceOf(pair[1]));
            break;
        }
        case kGfxCmd_SetResolveFlags:
        {
            const gfxpayload::SurfaceFlags value = ReadWhole<gfxpayload::SurfaceFlags>(stream, 8);
            device.SetResolveFlags(RealSurfaceOf(value.surface), value.flags);
            break;
        }
        case kGfxCmd_BuildMipChain: device.BuildMipChain(ReadSurface(stream)); break;
        // Updates several parts of one buffer with a single device call. After the header the
        // payload takes one of two forms, chosen by bit 0 of the flags. With no ranges the command
        // ends after the header: nothing more is read and the device isn't called.
        case kGfxCmd_WriteGpuBufferRanges:
        {
            const gfxpayload::BufferRanges header = ReadWhole<gfxpayload::BufferRanges>(stream, 8);
            if (header.rangeCount == 0)
                break;
            const uint32_t n = header.rangeCount;
            if ((header.flags & 1) != 0)
            {
                // By pointer, the range array is used where the caller keeps it, and its data
                // pointers lead to the caller's bytes. Both the array and the bytes must stay
                // valid until this command has run.
                const GfxBufferRange* ranges = static_cast<const GfxBufferRange*>(FetchPayloadData(stream, uint64_t(n) * sizeof(GfxBufferRange), true));
                device.WriteGpuBufferRanges(header.buffer, ranges, static_cast<int>(n), uint32_t(header.firstByte), uint32_t(header.endByte), header.flags);
            }
            else
            {
                // In the copied form the payload is n pairs of 32-bit offset and size, followed by
                // the bytes of all ranges packed without gaps. total covers both parts, since one
                // fetch brings them all.
                const uint64_t total = gfxstream::ReadU64(stream);
                const uint8_t* packed = static_cast<const uint8_t*>(FetchPayloadData(stream, total, false));
                dynamic_array<GfxBufferRange> ranges(n, kMemTempAlloc);
                // Data starts behind the table, which takes 8 bytes a range. With n = 2 and the
                // pairs (0, 16) and (64, 32), the data starts at byte 16: range 0 points to byte
                // 16, range 1 to byte 32, and total is 16 + 48 = 64.
                const uint8_t* bytes = packed + uint64_t(n) * 8;
                for (uint32_t i = 0; packed != nullptr && i < n; ++i)
                {
                    uint32_t pair[2];
                    // Copied out with memcpy because packed is a byte pointer, with no promise
                    // here that it is aligned for 32-bit reads. If the fetch gave null, the loop
                    // doesn't run and the device call is skipped.
                    std::memcpy(pair, packed + i * 8, sizeof(pair));
                    ranges[i].offset = pair[0];
                    ranges[i].size = pair[1];
                    ranges[i].data = bytes;
                    bytes += pair[1];
                }
                if (packed != nullptr)
                    device.WriteGpuBufferRanges(header.buffer, ranges.data(), static_cast<int>(n), uint32_t(header.firstByte), uint32_t(header.endByte), header.flags);
            }
            ReleasePayloadData(stream);
            break;
        }
        // The stream records are read as in DrawGeometry, but no ranges follow: the device finds
        // the draw's arguments in argsBuffer at argsOffset. The command also reports through
        // m_Handled like its neighbours, not through a return value like the direct draws.
        case kGfxCmd_DrawGeometryIndirect:
        {
            const gfxpayload::DrawIndirect header = ReadWhole<gfxpayload::DrawIndirect>(stream, 8);
            dynamic_array<GfxBuffer*> buffers(header.streamCount, kMemTempAlloc);
            dynamic_array<int> strides(header.streamCount, kMemTempAlloc);
            for (uint32_t i = 0; i < header.streamCount; ++i)
            {
                const gfxpayload::VertexStream binding = ReadWhole<gfxpayload::VertexStream>(stream, 8);
                buffers[i] = binding.buffer;
                strides[i] = static_cast<int>(binding.stride);
            }
            device.DrawGeometryIndirect(static_cast<GfxPrimitiveType>(header.topology), buffers.data(), strides.data(), static_cast<int>(header.streamCount),
                header.declaration, header.argsBuffer, header.argsOffset);
            gfxstream::ReleaseRead(stream);
            break;
        }
        case kGfxCmd_IssuePluginCustomTextureUpdate:
        {
            PluginEventWithDataFunc callback = reinterpret_cast<PluginEventWithDataFunc>(gfxstream::ReadPointer(stream));
            // The parameters are copied into a local that isn't const, because the device takes
            // them by a writable pointer. Changes made through that pointer last only until the
            // end of this case and do not go back to the client.
            PluginTextureUpdateParams params = ReadWhole<PluginTextureUpdateParams>(stream, 8);
            device.IssuePluginCustomTextureUpdate(callback, &params);
            break;
        }
        case kGfxCmd_SendPluginEventWithData:
        {
            PluginEventWithDataFunc callback = reinterpret_cast<PluginEventWithDataFunc>(static_cast<uintptr_t>(gfxstream::ReadU64(stream)));
            const int eventID = gfxstream::Read<int32_t>(stream);
            const uint64_t n = gfxstream::ReadU64(stream);
            // The size decides what follows in the stream. With n = 16, sixteen bytes are fetched
            // and the callback's data points to them, valid only until the release. With n = 0, a
            // plain pointer follows instead and is passed on as it is with a size of 0, so it must
            // still be read.
            if (n != 0)
            {
                void* data = const_cast<void*>(FetchPayloadData(stream, n, false));
                device.SendPluginEventWithData(callback, eventID, data, static_cast<int>(n));
                ReleasePayloadData(stream);
            }
            else
            {
                device.SendPluginEventWithData(callback, eventID, gfxstream::ReadPointer(stream), 0);
            }
            break;
        }
        case kGfxCmd_WriteComputeBuffer:
        {
            const ComputeBufferID buffer = static_cast<ComputeBufferID>(gfxstream::ReadU64(stream));
            const uint64_t size = gfxstream::ReadU64(stream);
            const int offset = static_cast<int>(gfxstream::ReadU64(stream));
            // Fetched with byPointer false, so the bytes come from the stream and the caller may
            // reuse its memory once the command is written. Size comes before offset both in the
            // stream and in the call. For size 0 the device gets null, whatever the fetch
            // returned.
            const void* data = FetchPayloadData(stream, size, false);
            device.WriteComputeBuffer(buffer, size != 0 ? data : nullptr, static_cast<int>(size), offset);
            ReleasePayloadData(stream);
            break;
        }
        case kGfxCmd_ReadComputeBuffer:
        {
            const ComputeBufferID buffer = static_cast<ComputeBufferID>(gfxstream::ReadU64(stream));
            const int size = static_cast<int>(gfxstream::ReadU64(stream));
            const int offset = static_cast<int>(gfxstream::ReadU64(stream));
            // The address of the caller's own memory, sent as a 64-bit integer. The device writes
            // straight into it, so it must stay valid until the reply.
            void* destination = reinterpret_cast<void*>(static_cast<uintptr_t>(gfxstream::ReadU64(stream)));
            device.ReadComputeBuffer(buffer, destination, size, offset);
            // Signalled only after the read has returned, so the waiting client finds its memory
            // filled. It is the same semaphore that MakeSparseTexture uses, so each wait has to
            // belong to exactly one of these commands.
            m_ReplySignal.Signal();
            break;
        }
        case kGfxCmd_SetComputeBufferCounter:
        {
            const ComputeBufferID buffer = static_cast<ComputeBufferID>(gfxstream::ReadU64(stream));
            device.SetComputeBufferCounter(buffer, gfxstream::Read<uint32_t>(stream));
            break;
        }
        // Source and destination ids are both 64 bits wide in the stream and narrowed to
        // ComputeBufferID here, while the offset behind them is a 32-bit value. Both ids are read
        // into locals first, so they can't change places.
        case kGfxCmd_CopyComputeBufferCounter:
        {
            const ComputeBufferID source = static_cast<ComputeBufferID>(gfxstream::ReadU64(stream));
            const ComputeBufferID destination = static_cast<ComputeBufferID>(gfxstream::ReadU64(stream));
            device.CopyComputeBufferCounter(source, destination, gfxstream::Read<uint32_t>(stream));
            break;
        }
        case kGfxCmd_CopyBuffer:
        {
            GfxBuffer* source = gfxstream::ReadPointer<GfxBuffer>(stream);
            device.CopyBuffer(source, gfxstream::ReadPointer<GfxBuffer>(stream));
            break;
        }
        case kGfxCmd_DrawWithoutVerticesIndirect:
        {
            uint32_t values[3];
            std::memcpy(values, gfxstream::ReadBlock(stream, sizeof(values), 4), sizeof(values));
            device.DrawWithoutVerticesIndirect(static_cast<GfxPrimitiveType>(values[0]), values[1], values[2]);
            break;
        }
        case kGfxCmd_DrawIndexedWithoutVerticesIndirect:
        {
            const GfxPrimitiveType topology = static_cast<GfxPrimitiveType>(gfxstream::Read<uint32_t>(stream));
            GfxBuffer* indexBuffer = gfxstream::ReadPointer<GfxBuffer>(stream);
            // Here the id of the argument buffer is a 32-bit value, unlike the 64-bit ids in the
            // compute buffer commands above. Reading it with ReadU64 would swallow the offset that
            // follows.
            const ComputeBufferID args = gfxstream::Read<uint32_t>(stream);
            device.DrawIndexedWithoutVerticesIndirect(topology, indexBuffer, args, gfxstream::Read<uint32_t>(stream));
            break;
        }
        default: m_Handled = false; break;
    }
}
