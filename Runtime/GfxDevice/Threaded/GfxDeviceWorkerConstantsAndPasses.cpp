// The worker's handlers for shader stages, constant-buffer writes and uploads, plug-in blits and
// render passes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/DrawInstancedRecord.h"
#include "Runtime/GfxDevice/GfxComputeDescs.h"
#include "Runtime/GfxDevice/GfxPluginBlit.h"
#include "Runtime/GfxDevice/PropertySheetServices.h"
#include "Runtime/GfxDevice/Threaded/ClientConstantBufferCell.h"
#include "Runtime/GfxDevice/Threaded/ClientRenderSurface.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandPayloads.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

namespace
{
// Decodes commands for shader stages, property sheets, constant buffers, compute bindings, plug-in
// blits and render passes, and replays them on the real device. Two helpers read the bulkier
// layouts: one copies a counted column of plain values into a vector, the other rebuilds a whole
// render pass setup. Client-side cells and surfaces are swapped for the real objects before the
// device sees them. Nothing in the stream marks where a field starts, so each case must consume
// all its operands even when it can't use them. The result tells the caller whether the id was
// known here.
template<typename T>
std::vector<T> ReadColumn(ThreadedStreamBuffer& stream, uint32_t count)
{
    // The vector has its full, zeroed length before the read, so a null block yields count zeros
    // and callers can still index up to count.
    std::vector<T> values(count);
    const uint32_t bytes = count * static_cast<uint32_t>(sizeof(T));
    // The block is asked for at 4-byte alignment whatever T is, so 8-byte elements may lie off
    // their natural alignment; copying the bytes avoids reading them in place. Three int64_t
    // values, for example, take 24 bytes.
    if (const void* source = gfxstream::ReadBlock(stream, bytes, 4); source != nullptr && bytes != 0)
        std::memcpy(values.data(), source, bytes);
    return values;
}

// Rebuilds a setup from its flattened form: the sub-pass count, then for each sub-pass its inputs,
// colors and depth flag, then the attachment count with the attachments as one block, and last the
// depth attachment index. The result owns copies of everything, so it doesn't depend on the stream
// space afterwards.
RenderPassSetup ReadRenderPass(ThreadedStreamBuffer& stream)
{
    RenderPassSetup setup;
    const uint64_t subPassCount = gfxstream::ReadU64(stream);
    setup.subPasses.resize(static_cast<size_t>(subPassCount));
    for (RenderPassSubPass& subPass : setup.subPasses)
    {
        // Both lists have the same form, a 64-bit count followed by that many 32-bit values, and
        // inputs must come first.
        for (dynamic_array<int32_t>* list : {&subPass.inputs, &subPass.colors})
        {
            const uint64_t count = gfxstream::ReadU64(stream);
            const uint32_t bytes = static_cast<uint32_t>(count * sizeof(int32_t));
            const void* source = gfxstream::ReadBlock(stream, bytes, 4);
            // The block is taken from the stream before the resize, so a failed resize loses this
            // list but leaves the next read in the right place. The resized elements hold no
            // defined values until the copy; an empty list skips it.
            if (source != nullptr && list->resize_uninitialized(static_cast<size_t>(count)) && bytes != 0)
                std::memcpy(list->data(), source, bytes);
        }
        subPass.depthFlag = gfxstream::ReadByte4(stream);
    }
    const uint64_t attachmentCount = gfxstream::ReadU64(stream);
    const uint32_t bytes = static_cast<uint32_t>(attachmentCount * sizeof(RenderPassAttachment));
    const void* source = gfxstream::ReadBlock(stream, bytes, 8);
    // Attachments are copied as raw bytes, so the writer and this reader must agree on the layout
    // of RenderPassAttachment.
    if (source != nullptr && setup.attachments.resize_uninitialized(static_cast<size_t>(attachmentCount)) && bytes != 0)
        std::memcpy(static_cast<void*>(setup.attachments.data()), source, bytes);
    setup.depthAttachment = gfxstream::Read<int32_t>(stream);
    return setup;
}
}

// Returns true once an id has been recognised, even if its work was skipped with an error, and
// false for an unknown id, in which case nothing has been read.
bool GfxDeviceWorker::ExecuteConstantAndPassCommand(uint32_t id, ThreadedStreamBuffer& stream, GfxDevice& device)
{
    switch (id)
    {
        case kGfxCmd_SetShadersMainThread:
        {
            // The first half holds the program of each stage and the second half its parameter
            // set, so stage 2 finds its program at index 2 and its set at kGfxProgramStageCount +
            // 2.
            void* pointers[2 * kGfxProgramStageCount] = {};
            if (const void* block = gfxstream::ReadBlock(stream, sizeof(pointers), 8))
                std::memcpy(pointers, block, sizeof(pointers));
            GpuProgram* programs[kGfxProgramStageCount] = {};
            const ProgramParameterSet* parameters[kGfxProgramStageCount] = {};
            const uint8_t* values[kGfxProgramStageCount] = {};
            size_t sizes[kGfxProgramStageCount] = {};
            for (int stage = 0; stage < kGfxProgramStageCount; ++stage)
            {
                programs[stage] = static_cast<GpuProgram*>(pointers[stage]);
                parameters[stage] = static_cast<const ProgramParameterSet*>(pointers[kGfxProgramStageCount + stage]);
                // A stage without a program has no size or value bytes in the stream; reading them
                // here would eat the next stage's data.
                if (programs[stage] == nullptr)
                    continue;
                // The values are used where they lie in the stream.
                sizes[stage] = gfxstream::Read<uint32_t>(stream);
                values[stage] = static_cast<const uint8_t*>(gfxstream::ReadBlock(stream, static_cast<uint32_t>(sizes[stage]), 4));
            }
            // The type is tested after all operands have been read, so an unsuited device costs an
            // error message but doesn't put the stream out of step.
            if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(&device))
                threadable->SetStageShadersOnWorker(programs, parameters, values, sizes);
            else
                ErrorString("GfxDeviceWorker: the device takes no recorded shader stages");
            device.ClearBuiltinMatrixChangeMask();
            return true;
        }
        case kGfxCmd_ApplyPropertySheet:
        {
            const uint64_t size = gfxstream::ReadU64(stream);
            const void* block = gfxstream::ReadBlock(stream, static_cast<uint32_t>(size), 4);
            // A sheet made for the call over the bytes where they lie, and destroyed after it.
            PropertySheetServices* services = GetPropertySheetServices();
            // Missing services, a missing block and a failed creation all end in a null sheet. The
            // block has already been consumed by then, so skipping the sheet leaves the stream at
            // the next command.
            ShaderPropertySheet* sheet = services != nullptr && block != nullptr ? services->CreateSheetFromFlattened(block, static_cast<size_t>(size)) : nullptr;
            if (sheet == nullptr)
            {
                ErrorString("GfxDeviceWorker: a recorded property sheet could not be read; it is skipped");
                return true;
            }
            device.ApplyPropertySheet(sheet);
            services->Release(*sheet);
            return true;
        }
        case kGfxCmd_ApplySharedPropertySheet:
        {
            const ShaderPropertySheet* sheet = gfxstream::ReadPointer<const ShaderPropertySheet>(stream);
            device.ApplySharedPropertySheet(sheet);
            // The release follows the device call because that call still uses the sheet. A null
            // sheet is passed to the device but never released.
            if (PropertySheetServices* services = GetPropertySheetServices(); services != nullptr && sheet != nullptr)
                services->Release(*sheet);
            return true;
        }
        case kGfxCmd_WriteConstantBuffer:
        {
            const gfxpayload::ConstantBufferWrite header = gfxstream::Read<gfxpayload::ConstantBufferWrite>(stream, 8);
            // Payload is fetched only when the header says there is some, and the release below
            // tests the same flag so that the two stay paired. Without data the device receives
            // null along with the recorded size.
            const void* data = header.hasData != 0 ? FetchPayloadData(stream, header.size, false) : nullptr;
            device.WriteConstantBuffer(static_cast<int>(header.constantBuffer), data, static_cast<int>(header.size), header.flags);
            if (header.hasData != 0)
                ReleasePayloadData(stream);
            return true;
        }
        case kGfxCmd_CommitConstantUploads:
        {
            const gfxpayload::ConstantUploads header = gfxstream::Read<gfxpayload::ConstantUploads>(stream, 8);
            JobGroupHandle fence;
            // The header carries the fence as raw bytes, which are copied into a real handle
            // object whose address the device can take.
            std::memcpy(&fence, header.fence, sizeof(fence));
            const size_t n = static_cast<size_t>(header.count);
            std::vector<void*> blocks(n);
            std::vector<int> constantBuffers(n);
            std::vector<int> sizes(n);
            // Three columns follow one another, each with n 64-bit values: block addresses,
            // constant buffer ids, then sizes. For n = 2 that is 16 bytes per column and 48 in
            // all. The ids and sizes are narrowed to int.
            for (const int pass : {0, 1, 2})
            {
                const uint64_t* values = static_cast<const uint64_t*>(gfxstream::Take(stream, static_cast<uint32_t>(n * 8), 8));
                for (size_t i = 0; values != nullptr && i < n; ++i)
                {
                    if (pass == 0)
                        blocks[i] = reinterpret_cast<void*>(static_cast<uintptr_t>(values[i]));
                    else
                        (pass == 1 ? constantBuffers : sizes)[i] = static_cast<int>(values[i]);
                }
            }
            device.CommitConstantUploads(&fence, blocks.data(), constantBuffers.data(), sizes.data(), static_cast<int>(n));
            return true;
        }
        // Making and disposing share one layout, a count followed by cell addresses, and differ
        // only in what happens to each batch.
        case kGfxCmd_MakeComputeConstantBuffers:
        case kGfxCmd_DisposeComputeConstantBuffers:
        {
            const uint32_t n = gfxstream::Read<uint32_t>(stream);
            std::vector<ClientConstantBufferCell*> cells(n);
            // All addresses are read before any device call, so the batches below work from the
            // vector alone.
            for (ClientConstantBufferCell*& cell : cells)
                cell = gfxstream::ReadPointer<ClientConstantBufferCell>(stream);
            // The device takes at most a batch of buffers per call.
            for (uint32_t first = 0; first < n; first += kConstantBufferCellBatch)
            {
                // The last batch takes what is left: for n = 2 * kConstantBufferCellBatch + 1, k
                // is two full batches and then 1. With n = 0 the loop doesn't run.
                const uint32_t k = std::min<uint32_t>(kConstantBufferCellBatch, n - first);
                uint32_t sizes[kConstantBufferCellBatch] = {};
                ComputeBufferID handles[kConstantBufferCellBatch] = {};
                if (id == kGfxCmd_MakeComputeConstantBuffers)
                {
                    for (uint32_t j = 0; j < k; ++j)
                        sizes[j] = cells[first + j]->size;
                    device.MakeComputeConstantBuffers(static_cast<int>(k), sizes, handles);
                    // Storing the new handles in the cells is what lets later commands that name a
                    // cell reach its real buffer.
                    for (uint32_t j = 0; j < k; ++j)
                        cells[first + j]->real = handles[j];
                }
                else
                {
                    for (uint32_t j = 0; j < k; ++j)
                    {
                        // The handle is saved before its cell is deleted, as the device call after
                        // this loop needs the handles but not the cells.
                        handles[j] = cells[first + j]->real;
                        ORVAN_DELETE(cells[first + j], kMemGfxThread);
                    }
                    device.DisposeComputeConstantBuffers(static_cast<int>(k), handles);
                }
            }
            return true;
        }
        case kGfxCmd_WriteComputeConstantBuffers:
        {
            const uint32_t n = gfxstream::Read<uint32_t>(stream);
            const uint32_t dirtyMask = gfxstream::Read<uint32_t>(stream);
            std::vector<ComputeBufferID> handles(n);
            std::vector<uint32_t> sizes(n);
            std::vector<uint32_t> offsets(n);
            std::vector<int32_t> bindPoints(n);
            for (uint32_t i = 0; i < n; ++i)
            {
                const ClientConstantBufferCell* cell = gfxstream::ReadPointer<ClientConstantBufferCell>(stream);
                // A null cell becomes handle 0 and keeps its row, so the four arrays stay aligned
                // by index and the row's other fields are still read.
                handles[i] = cell != nullptr ? cell->real : 0;
                sizes[i] = gfxstream::Read<uint32_t>(stream);
                offsets[i] = gfxstream::Read<uint32_t>(stream);
                bindPoints[i] = gfxstream::Read<int32_t>(stream);
            }
            const uint64_t dataSize = gfxstream::ReadU64(stream);
            // Fetch and release run even for an empty payload, and the device then gets null
            // instead of the fetched pointer. The release waits until the device has used the
            // data.
            const void* data = FetchPayloadData(stream, dataSize, false);
            device.WriteComputeConstantBuffers(static_cast<int>(n), handles.data(), dirtyMask, dataSize != 0 ? data : nullptr, sizes.data(),
                offsets.data(), bindPoints.data());
            ReleasePayloadData(stream);
            return true;
        }
        case kGfxCmd_BindComputeResources:
        {
            const uint32_t textures = gfxstream::Read<uint32_t>(stream);
            // Each group is a count followed by its columns. Separate statements fix the order in
            // which the columns are read, so moving one changes what the others decode.
            const auto textureIds = ReadColumn<TextureID>(stream, textures);
            const auto textureDimensions = ReadColumn<int32_t>(stream, textures);
            const auto textureBindPoints = ReadColumn<int32_t>(stream, textures);
            const auto textureSamplerBindPoints = ReadColumn<int32_t>(stream, textures);
            const uint32_t samplers = gfxstream::Read<uint32_t>(stream);
            const auto samplerStates = ReadColumn<uint32_t>(stream, samplers);
            const auto samplerBindPoints = ReadColumn<int32_t>(stream, samplers);
            const uint32_t inputs = gfxstream::Read<uint32_t>(stream);
            const auto inputBuffers = ReadColumn<ComputeBufferID>(stream, inputs);
            const auto inputBindPoints = ReadColumn<int32_t>(stream, inputs);
            const auto inputResolved = ReadColumn<int64_t>(stream, inputs);
            const uint32_t outputs = gfxstream::Read<uint32_t>(stream);
            const auto outputBuffers = ReadColumn<ComputeBufferID>(stream, outputs);
            const auto outputTextures = ReadColumn<TextureID>(stream, outputs);
            const auto outputTextureDimensions = ReadColumn<int32_t>(stream, outputs);
            // The one column of single bytes: 3 outputs take 3 bytes here, and the next column is
            // again asked for at 4-byte alignment.
            const auto outputTextureMips = ReadColumn<uint8_t>(stream, outputs);
            const auto outputBindPoints = ReadColumn<int32_t>(stream, outputs);
            const auto outputResolved = ReadColumn<int64_t>(stream, outputs);
            // The bindings only borrow the vectors' storage, so the vectors must outlive the
            // device call and the pointers are good only until this case returns.
            ComputeResourceBindings bindings;
            bindings.textureCount = static_cast<int>(textures);
            bindings.textures = textureIds.data();
            bindings.textureDimensions = textureDimensions.data();
            bindings.textureBindPoints = textureBindPoints.data();
            bindings.textureSamplerBindPoints = textureSamplerBindPoints.data();
            bindings.samplerCount = static_cast<int>(samplers);
            bindings.samplerStates = samplerStates.data();
            bindings.samplerBindPoints = samplerBindPoints.data();
            bindings.inputCount = static_cast<int>(inputs);
            bindings.inputBuffers = inputBuffers.data();
            bindings.inputBindPoints = inputBindPoints.data();
            bindings.inputResolved = inputResolved.data();
            bindings.outputCount = static_cast<int>(outputs);
            bindings.outputBuffers = outputBuffers.data();
            bindings.outputTextures = outputTextures.data();
            bindings.outputTextureDimensions = outputTextureDimensions.data();
            bindings.outputTextureMips = outputTextureMips.data();
            bindings.outputBindPoints = outputBindPoints.data();
            bindings.outputResolved = outputResolved.data();
            device.BindComputeResources(bindings);
            return true;
        }
        case kGfxCmd_SendPluginBlit:
        {
            PluginEventWithDataFunc callback = reinterpret_cast<PluginEventWithDataFunc>(gfxstream::ReadPointer(stream));
            PluginBlitParams params = gfxstream::Read<PluginBlitParams>(stream, 8);
            // The recorded surface is the client's; it has to be replaced by the real one before
            // the callback's parameters reach the device.
            params.surface = RealSurfaceOf(params.surface);
            // The device gets the address of a local copy, which ends with this case.
            device.SendPluginBlit(callback, &params);
            return true;
        }
        case kGfxCmd_DrawInstancedWithConstantData:
            device.DrawInstancedWithConstantData(gfxstream::Read<DrawInstancedRecord>(stream, 8));
            return true;
        case kGfxCmd_PassToXRDevice:
        {
            const uint64_t value = gfxstream::ReadU64(stream);
            const int32_t flag = gfxstream::Read<int32_t>(stream);
            // Read and dropped: these 4 bytes belong to the command, and leaving them would shift
            // the next one.
            gfxstream::Read<int32_t>(stream);
            device.PassToXRDevice(static_cast<intptr_t>(value), flag);
            return true;
        }
        case kGfxCmd_PumpAsyncUploads: device.PumpAsyncUploads(gfxstream::Read<int32_t>(stream)); return true;
        case kGfxCmd_WaitAsyncUpload:
        {
            const gfxpayload::AsyncUploadWait wait = gfxstream::Read<gfxpayload::AsyncUploadWait>(stream, 8);
            // Another value that is consumed only to keep the stream in step; the wait needs just
            // the request.
            gfxstream::Read<uint64_t>(stream, 4);
            device.WaitAsyncUpload(wait.request);
            return true;
        }
        case kGfxCmd_BeginRenderPass:
            // The setup is decoded first, then its surfaces are mapped to real ones, and only the
            // mapped setup goes to the device.
            device.ValidateAndBeginRenderPass(RealRenderPass(ReadRenderPass(stream)));
            gfxstream::ReleaseRead(stream);
            return true;
        case kGfxCmd_NextSubPass:
            // This command has no operands; the device itself keeps track of which sub-pass is
            // current.
            device.ValidateAndNextSubPass();
            gfxstream::ReleaseRead(stream);
            return true;
        case kGfxCmd_EndRenderPass:
            device.ValidateAndEndRenderPass();
            gfxstream::ReleaseRead(stream);
            return true;
        default:
            return false;
    }
}
