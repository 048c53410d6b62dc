/*
 * Turns a compute shader blob into a program and caches the pipeline states built on the way. The
 * blob is Metal source text followed by three 32-bit threadgroup sizes; the text is compiled to a
 * library, its computeMain function is looked up, and MetalComputePipelines supplies the state for
 * that function's key. Keys that also name a vertex program and a declaration describe a
 * tessellation pre-pass and get a stage input layout. Keys are ordered by their raw bytes, so they
 * have to start out from MakeComputePipelineKey or be zeroed in the same way.
 */
#include "Runtime/GfxDevice/metal/ComputeProgramMetal.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "Host/Metal/Device.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalRenderPipelines.h"
#include "Runtime/GfxDevice/metal/VertexDeclarationMetal.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr size_t kThreadgroupBytes = 12;

uint32_t ReadLittleEndian32(const uint8_t* bytes)
{
    // Assembling the value from single bytes works at any alignment, which matters because the
    // sizes follow source text of arbitrary length. Bytes 8, 1, 0, 0 give 8 + 256 = 264.
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

// The stage input of a tessellation pre-pass: the vertex program's channels as the declaration
// lays them out, each stream at the first stage-input buffer plus its number.
void SetStageInput(host::metal::StageInputOutputDescriptor& input, const ComputePipelineKey& key)
{
    const GpuProgramInputBindings& bindings = key.vertexProgram->GetInputBindings();
    const VertexChannelsInfo& channels = key.vertexDeclaration->Channels();
    bool streamUsed[metal::kMaxVertexStreams] = {};
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const int32_t attribute = bindings.channels[channel];
        // A negative attribute or one beyond the descriptor's table is skipped, and its stream is
        // not marked as used by this channel.
        if (attribute < 0 || static_cast<size_t>(attribute) >= input.attributes.size())
            continue;
        const ChannelInfo& entry = channels.channels[channel];
        // With firstStageInputBuffer 5, a channel in stream 2 reads from buffer 7; the layouts
        // below use the same numbering.
        input.attributes[attribute] = {VertexChannelToMTLVertexFormat(entry), entry.offset,
                                       static_cast<uint32_t>(key.firstStageInputBuffer + entry.stream)};
        if (entry.stream < metal::kMaxVertexStreams)
            streamUsed[entry.stream] = true;
    }
    const bool indexed = key.indexType != 0;
    for (int stream = 0; stream < metal::kMaxVertexStreams; ++stream)
    {
        const uint32_t index = key.firstStageInputBuffer + stream;
        // A layout is written when some bound channel reads the stream, the key gives it a stride
        // and the slot exists.
        if (!streamUsed[stream] || key.strides[stream] == metal::kUnusedStreamStride || index >= input.layouts.size())
            continue;
        // Stride 0 means the same data for each vertex, expressed as a constant step with rate 0
        // and a nonzero layout stride.
        if (key.strides[stream] == 0)
            input.layouts[index] = {16, host::metal::kStageInputStepConstant, 0};
        else
            input.layouts[index] = {key.strides[stream],
                                    indexed ? host::metal::kStageInputStepThreadPositionInGridXIndexed
                                            : host::metal::kStageInputStepThreadPositionInGridX,
                                    1};
    }
    if (indexed)
    {
        input.indexType = key.indexType == 4 ? 1u : 0u;
        // The index buffer takes the slot just before the first stream, so 5 gives 4; a first slot
        // of 0 stays at 0 instead of wrapping.
        input.indexBufferIndex = key.firstStageInputBuffer > 0 ? key.firstStageInputBuffer - 1u : 0u;
    }
}
}

ComputePipelineKey MakeComputePipelineKey(const host::metal::Function* function)
{
    ComputePipelineKey key;
    // Clears padding bytes as well as fields. Less compares whole keys with memcmp, and leftover
    // padding would make equal keys look different.
    std::memset(&key, 0, sizeof(key));
    key.function = function;
    // Streams start as unused rather than 0, because a zero stride would make SetStageInput treat
    // them as constant data.
    std::memset(key.strides, metal::kUnusedStreamStride, sizeof(key.strides));
    return key;
}

bool MetalComputePipelines::Less::operator()(const ComputePipelineKey& a, const ComputePipelineKey& b) const
{
    // The order has no meaning beyond telling keys apart. Pointers inside the key compare by
    // address, so two functions with the same source still have separate entries.
    return std::memcmp(&a, &b, sizeof(ComputePipelineKey)) < 0;
}

std::shared_ptr<host::metal::ComputePipelineState> MetalComputePipelines::Get(host::metal::Device& device, const ComputePipelineKey& key,
                                                                              const std::shared_ptr<host::metal::Function>& function, bool labels)
{
    // A failed creation is stored too, as a null state, so asking again with the same key returns
    // null without another attempt or message.
    if (const auto found = m_Entries.find(key); found != m_Entries.end())
        return found->second.state;
    host::metal::ComputePipelineDescriptor descriptor;
    descriptor.computeFunction = function;
    if (labels && function != nullptr)
        descriptor.label = function->Label();
    // MakeComputePipelineKey leaves both pointers null, so an ordinary compute program gets no
    // stage input.
    if (key.vertexProgram != nullptr && key.vertexDeclaration != nullptr)
    {
        descriptor.hasStageInput = true;
        SetStageInput(descriptor.stageInput, key);
    }
    host::metal::CompileError error;
    std::shared_ptr<host::metal::ComputePipelineState> state = device.NewComputePipelineState(descriptor, &error);
    if (state == nullptr)
        printf_console("Metal: Error creating compute pipeline state: %s\n%s\n", error.localizedDescription.c_str(),
                       error.localizedFailureReason.c_str());
    // The key holds just the function's raw address and stays meaningful while that function
    // lives; the function is therefore handed to the entry along with the state.
    m_Entries.emplace(key, Entry{state, function});
    return state;
}

void MetalComputePipelines::Forget(const host::metal::ComputePipelineState* state)
{
    // Without this test a null argument would match the entries of failed creations and erase
    // them.
    if (state == nullptr)
        return;
    for (auto it = m_Entries.begin(); it != m_Entries.end();)
        it = it->second.state.get() == state ? m_Entries.erase(it) : std::next(it);
}

ComputeProgramMetal* CreateComputeProgramMetal(host::metal::Device& device, MetalComputePipelines& pipelines, const uint8_t* blob,
                                               size_t length, const char* name, bool labels)
{
    // Shorter than its threadgroup size: there is no source to compile.
    if (blob == nullptr || length < kThreadgroupBytes)
    {
        printf_console("Metal: Failed to create compute library\n");
        return nullptr;
    }
    // The length test above keeps this subtraction from wrapping. A blob of 1000 bytes has 988
    // bytes of source, and one of exactly 12 gives an empty string.
    const std::string source(reinterpret_cast<const char*>(blob), length - kThreadgroupBytes);
    std::shared_ptr<host::metal::Library> library = CompileMetalLibrary(device, source, kMetalIdentityRemapKey);
    if (library == nullptr)
    {
        printf_console("Metal: Failed to create compute library\n");
        return nullptr;
    }
    std::shared_ptr<host::metal::Function> function = device.NewFunctionWithName(*library, "computeMain");
    if (function == nullptr)
    {
        printf_console("Metal: Failed to get shader entry point\n");
        return nullptr;
    }
    // The label must be set before the pipeline is requested, because Get copies it into the
    // descriptor.
    if (name != nullptr && labels)
        function->SetLabel(name);
    std::shared_ptr<host::metal::ComputePipelineState> pipeline = pipelines.Get(device, MakeComputePipelineKey(function.get()), function, labels);
    if (pipeline == nullptr)
        return nullptr;
    ComputeProgramMetal* program = ORVAN_NEW(ComputeProgramMetal, kMemGfxDevice);
    program->pipeline = std::move(pipeline);
    const uint8_t* sizes = blob + length - kThreadgroupBytes;
    for (int axis = 0; axis < 3; ++axis)
        program->threadsPerGroup[axis] = ReadLittleEndian32(sizes + 4 * axis);
    // The first factor is widened so that the product is formed in 64 bits: 2048 x 2048 x 1024 is
    // 2^32, which would be 0 in 32 bits and pass the test below.
    const uint64_t threads = uint64_t{program->threadsPerGroup[0]} * program->threadsPerGroup[1] * program->threadsPerGroup[2];
    const uint32_t maximum = program->pipeline->MaxTotalThreadsPerThreadgroup();
    // Too many threads leads to a message, not a failure, and the program is still returned. The
    // count is capped at INT32_MAX to fit the %d in the text.
    if (threads > maximum)
        printf_console("Metal: Compute shader (%s) has %d threads in a threadgroup which is more than the supported max of %d in this device\n",
                       name != nullptr ? name : "", static_cast<int>(std::min<uint64_t>(threads, INT32_MAX)), static_cast<int>(maximum));
    return program;
}
