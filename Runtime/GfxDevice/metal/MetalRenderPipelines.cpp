/*
 * Creates Metal render pipeline states and caches them per vertex program. GetRenderPipeline looks
 * a PipeKey up; on a miss, CreateRenderPipelineState turns the key, the two programs and the
 * interned format set into a descriptor and hands it to the device. The functions are fetched
 * before the vertex layout, because the tessellated and stream-less layouts are derived from the
 * vertex function's stage inputs. Format set indices mean something only to the
 * MetalRenderPassFormatSets that gave them out, so the key and the table passed along with it must
 * belong together.
 */
#include "Runtime/GfxDevice/metal/MetalRenderPipelines.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <cstring>

#include "Host/Metal/Device.h"
#include "Runtime/GfxDevice/metal/DelayedDeletor.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/GfxDevice/metal/VertexDeclarationMetal.h"
#include "Runtime/Logging/ConsolePrint.h"

namespace metal
{
PipeKey MakePipeKey()
{
    PipeKey key;
    // Padding bytes take part in hashing and comparison; left unset, they could make two equal
    // keys differ and build the same pipeline twice.
    std::memset(static_cast<void*>(&key), 0, sizeof(key));
    key.fragmentRemap = kMetalIdentityRemapKey;
    // A byte fill works only because a stride entry is one byte wide.
    std::memset(key.strides, kUnusedStreamStride, sizeof(key.strides));
    return key;
}
}

// The struct is 22 bytes without padding, so it copies exactly into eleven words: 0-7 are the
// colour formats, 8 depth, 9 stencil, and 10 the sample and colour counts, which therefore decide
// first. Colour slots beyond colorCount are compared as well, so they must be filled the same way
// each time or equal passes get separate indices.
bool MetalRenderPassFormatSets::Less::operator()(const RenderPassFormatSet& a, const RenderPassFormatSet& b) const
{
    uint16_t wordsA[11];
    uint16_t wordsB[11];
    std::memcpy(wordsA, &a, sizeof(wordsA));
    std::memcpy(wordsB, &b, sizeof(wordsB));
    for (int i = 10; i >= 0; --i)
        if (wordsA[i] != wordsB[i])
            return wordsA[i] < wordsB[i];
    // Equal sets must give false in both directions, or the map could not recognise a set it
    // already holds.
    return false;
}

uint16_t MetalRenderPassFormatSets::Intern(const RenderPassFormatSet& set)
{
    auto found = m_Indices.find(set);
    if (found != m_Indices.end())
        return found->second;
    // Taken before the push, so the index is the position the set is about to get: 0 for the first
    // set, 1 for the next distinct one. Map and vector have to grow together.
    const uint16_t index = static_cast<uint16_t>(m_Sets.size());
    m_Indices.emplace(set, index);
    m_Sets.push_back(set);
    return index;
}

// The pointer leads into the vector, and interning a new set may move its storage; keep the index
// rather than the pointer.
const RenderPassFormatSet* MetalRenderPassFormatSets::Get(uint16_t index) const
{
    return index < m_Sets.size() ? &m_Sets[index] : nullptr;
}

host::metal::VertexFormat VertexChannelToMTLVertexFormat(const ChannelInfo& channel)
{
    using namespace host::metal;
    static constexpr VertexComponent kComponents[kVertexFormatCount] = {
        kVertexComponentFloat,           kVertexComponentHalf,           kVertexComponentUCharNormalized,
        kVertexComponentUCharNormalized, kVertexComponentCharNormalized, kVertexComponentUShortNormalized,
        kVertexComponentShortNormalized, kVertexComponentUChar,          kVertexComponentChar,
        kVertexComponentUShort,          kVertexComponentShort,          kVertexComponentUInt,
        kVertexComponentInt,
    };
    // Tested before the table is indexed, since the format number comes straight from the channel.
    if (channel.format >= kVertexFormatCount)
        return kVertexFormatInvalid;
    return MakeVertexFormat(kComponents[channel.format], channel.GetDimension());
}

host::metal::VertexFormat MTLDataTypeToVertexFormat(host::metal::DataType type)
{
    host::metal::VertexFormat format = host::metal::kVertexFormatInvalid;
    MTLDataTypeToVertexFormatAndSize(type, &format);
    return format;
}

// The size returned is the room the attribute takes in a packed layout, which can exceed what the
// format reads. Three floats are 12 bytes of data but return 16; three halves are 6 and return 8.
uint32_t MTLDataTypeToVertexFormatAndSize(host::metal::DataType type, host::metal::VertexFormat* format)
{
    using namespace host::metal;
    struct Row
    {
        DataType first;
        VertexComponent component;
    };
    static constexpr Row kRows[] = {
        {kDataTypeFloat, kVertexComponentFloat},
        {kDataTypeHalf, kVertexComponentHalf},
        {kDataTypeInt, kVertexComponentInt},
        {kDataTypeUInt, kVertexComponentUInt},
    };
    *format = kVertexFormatInvalid;
    for (const Row& row : kRows)
    {
        // Relies on the one- to four-component types of a kind being numbered in sequence from the
        // scalar. The float type two past the scalar gives 2 + 1 = 3 components.
        if (type < row.first || type > row.first + 3)
            continue;
        *format = MakeVertexFormat(row.component, type - row.first + 1);
        return std::bit_ceil(VertexFormatSize(*format));
    }
    // Types outside the four rows end here, with the format left invalid; the layout code takes 0
    // as a sign to skip the attribute.
    return 0;
}

host::metal::BlendFactor MetalBlendFactor(uint8_t factor)
{
    using namespace host::metal;
    // Indexed by the engine's factor number, so the order of the entries is the mapping. A number
    // past the end becomes Zero.
    static constexpr BlendFactor kFactors[] = {
        kBlendFactorZero,        kBlendFactorOne,
        kBlendFactorDestinationColor, kBlendFactorSourceColor,
        kBlendFactorOneMinusDestinationColor, kBlendFactorSourceAlpha,
        kBlendFactorOneMinusSourceColor, kBlendFactorDestinationAlpha,
        kBlendFactorOneMinusDestinationAlpha, kBlendFactorSourceAlphaSaturated,
        kBlendFactorOneMinusSourceAlpha,
    };
    return factor < std::size(kFactors) ? kFactors[factor] : kBlendFactorZero;
}

host::metal::BlendOperation MetalBlendOperation(uint8_t operation)
{
    // The cast depends on the engine and the layer numbering their first operations alike.
    return operation <= host::metal::kBlendOperationMax ? static_cast<host::metal::BlendOperation>(operation)
                                                        : host::metal::kBlendOperationAdd;
}

namespace
{
// True for a target that simply overwrites all channels, which needs no blending set up. A reduced
// write mask alone makes it false, because the mask is copied in the same branch as the blend
// factors.
bool IsDefaultTargetBlend(const GfxRenderTargetBlend& blend)
{
    return blend.writeMask == kColorWriteAll && blend.srcBlend == kBlendOne && blend.dstBlend == kBlendZero &&
           blend.srcBlendAlpha == kBlendOne && blend.dstBlendAlpha == kBlendZero && blend.blendOp == kBlendOpAdd &&
           blend.blendOpAlpha == kBlendOpAdd;
}

void SetColorAttachments(host::metal::RenderPipelineDescriptor& descriptor, const RenderPassFormatSet& formats,
                         const GfxBlendState* blend)
{
    for (int i = 0; i < formats.colorCount && i < host::metal::RenderPipelineDescriptor::kColorAttachmentCount; ++i)
    {
        host::metal::RenderPipelineColorAttachmentDescriptor attachment;
        attachment.pixelFormat = static_cast<host::metal::PixelFormat>(formats.colorFormats[i]);
        if (attachment.pixelFormat != host::metal::kPixelFormatInvalid && blend != nullptr)
        {
            // Without separate blending, entry 0 serves all attachments: attachment 2 reads
            // renderTarget[2] only when separateMRTBlend is set.
            const GfxRenderTargetBlend& entry = blend->renderTarget[blend->separateMRTBlend != 0 ? i : 0];
            // Testing this before the format keeps an integer target with plain overwrite from
            // printing the message below.
            if (!IsDefaultTargetBlend(entry))
            {
                if (IsMetalBlendableFormat(attachment.pixelFormat))
                {
                    attachment.blendingEnabled = true;
                    attachment.rgbBlendOperation = MetalBlendOperation(entry.blendOp);
                    attachment.alphaBlendOperation = MetalBlendOperation(entry.blendOpAlpha);
                    attachment.sourceRGBBlendFactor = MetalBlendFactor(entry.srcBlend);
                    attachment.destinationRGBBlendFactor = MetalBlendFactor(entry.dstBlend);
                    attachment.sourceAlphaBlendFactor = MetalBlendFactor(entry.srcBlendAlpha);
                    attachment.destinationAlphaBlendFactor = MetalBlendFactor(entry.dstBlendAlpha);
                    attachment.writeMask = entry.writeMask;
                }
                else
                    printf_console("Metal: Blending not supported for format %d\n", static_cast<int>(attachment.pixelFormat));
            }
        }
        // Stored even for an invalid format, so the attachment numbers stay in line with the
        // pass's colour slots.
        descriptor.colorAttachments[i] = attachment;
    }
}

// Lays the attributes of one kind out in `buffer` one after the other, each at a multiple of its
// size; returns the stride (the end rounded up to the largest size).
uint32_t LayOutStageInputs(host::metal::VertexDescriptor& vertex, const std::vector<host::metal::FunctionAttribute>& inputs,
                           bool controlPoints, uint32_t buffer)
{
    uint32_t offset = 0;
    uint32_t largest = 0;
    for (const host::metal::FunctionAttribute& input : inputs)
    {
        // Inputs of the other kind are passed over without using space; the caller lays them out
        // in a buffer of their own.
        if ((controlPoints ? input.isPatchControlPointData : input.isPatchData) == false || input.attributeIndex >= vertex.attributes.size())
            continue;
        host::metal::VertexFormat format = host::metal::kVertexFormatInvalid;
        const uint32_t size = MTLDataTypeToVertexFormatAndSize(input.attributeType, &format);
        if (size == 0)
            continue;
        // Inputs of 4, 16 and 4 bytes land at offsets 0, 16 and 32. The end is then 36, and with
        // 16 as the largest size the stride becomes 48.
        offset = (offset + size - 1) / size * size;
        vertex.attributes[input.attributeIndex] = {format, offset, buffer};
        offset += size;
        largest = std::max(largest, size);
    }
    // No matching input gives 0, which also avoids dividing by zero and tells the caller to set no
    // layout.
    return largest == 0 ? 0 : (offset + largest - 1) / largest * largest;
}

// Control-point data is read from buffer `first` and per-patch data from the one after it, so
// whoever binds the buffers must keep that order.
void SetTessellationLayout(host::metal::VertexDescriptor& vertex, const host::metal::Function& function, uint32_t first,
                           GpuProgramMetal& program)
{
    const uint32_t controlPointStride = LayOutStageInputs(vertex, function.StageInputAttributes(), true, first);
    if (controlPointStride != 0 && first < vertex.layouts.size())
        vertex.layouts[first] = {controlPointStride, host::metal::kVertexStepFunctionPerPatchControlPoint, 1};
    const uint32_t patchStride = LayOutStageInputs(vertex, function.StageInputAttributes(), false, first + 1);
    if (patchStride != 0 && first + 1 < vertex.layouts.size())
        vertex.layouts[first + 1] = {patchStride, host::metal::kVertexStepFunctionPerPatch, 1};
    // Passed on even when zero, so the program also learns that a kind of input is absent.
    program.SetTessellationStrides(controlPointStride, patchStride);
}

void SetDeclarationLayout(host::metal::VertexDescriptor& vertex, const metal::PipeKey& key, const VertexChannelsInfo& channels,
                          const GpuProgramMetal& program)
{
    const GpuProgramInputBindings& bindings = program.GetInputBindings();
    bool streamUsed[metal::kMaxVertexStreams] = {};
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        // A negative index marks a channel the program has no attribute for.
        const int32_t attribute = bindings.channels[channel];
        if (attribute < 0 || static_cast<size_t>(attribute) >= vertex.attributes.size())
            continue;
        const ChannelInfo& entry = channels.channels[channel];
        // Streams are shifted past the program's own buffers: with firstVertexBuffer 3, stream 1
        // is read from buffer 4. The layout loop below must use the same shift.
        vertex.attributes[attribute] = {VertexChannelToMTLVertexFormat(entry), entry.offset,
                                        static_cast<uint32_t>(key.firstVertexBuffer + entry.stream)};
        if (entry.stream < metal::kMaxVertexStreams)
            streamUsed[entry.stream] = true;
    }
    for (int stream = 0; stream < metal::kMaxVertexStreams; ++stream)
    {
        const uint32_t index = key.firstVertexBuffer + stream;
        // A layout is written only for a stream that has a stride in the key and that at least one
        // attribute reads.
        if (key.strides[stream] == metal::kUnusedStreamStride || !streamUsed[stream] || index >= vertex.layouts.size())
            continue;
        // Stride 0 means the same data for all vertices. It is expressed as a constant step with
        // rate 0 over 16 bytes, enough for four 32-bit components.
        if (key.strides[stream] == 0)
            vertex.layouts[index] = {16, host::metal::kVertexStepFunctionConstant, 0};
        else
            vertex.layouts[index] = {key.strides[stream], host::metal::kVertexStepFunctionPerVertex, 1};
    }
}

// A draw without streams: every attribute reads the same 16 bytes.
void SetConstantLayout(host::metal::VertexDescriptor& vertex, const host::metal::Function& function)
{
    bool any = false;
    for (const host::metal::FunctionAttribute& input : function.StageInputAttributes())
    {
        if (input.attributeIndex >= vertex.attributes.size())
            continue;
        // Offset 0 in buffer 0 for all of them, so a draw without streams needs a buffer of 16
        // bytes bound there.
        vertex.attributes[input.attributeIndex] = {MTLDataTypeToVertexFormat(input.attributeType), 0, 0};
        any = true;
    }
    // A function without stage inputs leaves the layout untouched.
    if (any)
        vertex.layouts[0] = {16, host::metal::kVertexStepFunctionConstant, 0};
}
}

std::shared_ptr<host::metal::RenderPipelineState> CreateRenderPipelineState(host::metal::Device& device, const metal::PipeKey& key,
                                                                            GpuProgramMetal* vertex, GpuProgramMetal* fragment,
                                                                            const RenderPassFormatSet* formats)
{
    if (vertex == nullptr || fragment == nullptr || formats == nullptr)
        return nullptr;
    host::metal::RenderPipelineDescriptor descriptor;
    descriptor.depthAttachmentPixelFormat = static_cast<host::metal::PixelFormat>(formats->depthFormat);
    descriptor.stencilAttachmentPixelFormat = static_cast<host::metal::PixelFormat>(formats->stencilFormat);
    descriptor.sampleCount = formats->sampleCount;
    // A key without a blend state leaves the colour attachments at their default blending.
    const GfxBlendState* blend = key.blendState != nullptr ? &key.blendState->sourceState : nullptr;
    // Coverage from alpha needs several samples to spread over, so a single-sampled pass ignores
    // alphaToMask.
    descriptor.alphaToCoverageEnabled = formats->sampleCount >= 2 && blend != nullptr && blend->alphaToMask != 0;
    SetColorAttachments(descriptor, *formats, blend);

    // The remap key in PipeKey concerns the fragment program alone; the vertex function uses the
    // identity remap, as IsTessellated does.
    descriptor.vertexFunction = vertex->GetFunction(kMetalIdentityRemapKey);
    descriptor.fragmentFunction = fragment->GetFunction(key.fragmentRemap);
    if (!fragment->GetName().empty())
        descriptor.label = fragment->GetName();

    // The layout helpers dereference the function, so they run only when there is one. A missing
    // declaration is tested first and takes the constant layout even if tessellation is set.
    if (descriptor.vertexFunction != nullptr)
    {
        if (key.vertexDeclaration == nullptr)
            SetConstantLayout(descriptor.vertexDescriptor, *descriptor.vertexFunction);
        else if (key.tessellation != 0)
            SetTessellationLayout(descriptor.vertexDescriptor, *descriptor.vertexFunction, key.firstVertexBuffer, *vertex);
        else
            SetDeclarationLayout(descriptor.vertexDescriptor, key, key.vertexDeclaration->Channels(), *vertex);
    }
    if (key.tessellation != 0)
    {
        const MetalProgramBlobHeader& header = vertex->GetHeader();
        descriptor.tessellationPartitionMode = header.partitionMode;
        // Held to 0-16 before the conversion to unsigned: 64 becomes 16, and -1 becomes 0 instead
        // of a huge value.
        descriptor.maxTessellationFactor = static_cast<uint32_t>(std::clamp(header.maxTessellationFactor, 0, 16));
        descriptor.tessellationFactorScaleEnabled = false;
        descriptor.tessellationFactorFormat = 0;
        descriptor.tessellationControlPointIndexType = 0;
        descriptor.tessellationFactorStepFunction = vertex->GetTessellationFactorStepFunction();
        descriptor.tessellationOutputWindingOrder = header.outputWinding;
    }

    host::metal::CompileError error;
    std::shared_ptr<host::metal::RenderPipelineState> state = device.NewRenderPipelineState(descriptor, &error);
    // A reported error is only printed; whether creation succeeded is judged by the returned state
    // being null or not.
    if (error.reported)
    {
        // Formatted first, then printed as one text.
        std::string text = "Metal: Error creating pipeline state (" + vertex->GetName() + "): " + error.localizedDescription + "\n" +
                           error.localizedFailureReason + "\n";
        printf_console("%s", text.c_str());
    }
    return state;
}

MetalPipelineCache::MetalPipelineCache() : cache(RetireTableAfterNextFrame) {}

// `fragment` and `formatSets` are not compared with the key. They must be the ones the key was
// made from, because the result is cached under the key and returned for later requests with it.
host::metal::RenderPipelineState* GpuProgramMetal::GetRenderPipeline(const metal::PipeKey& key, GpuProgramMetal* fragment,
                                                                     const MetalRenderPassFormatSets& formatSets)
{
    return m_Pipelines->cache.Get(key, [&](const metal::PipeKey& k) -> host::metal::RenderPipelineState* {
        if (m_Context.device == nullptr)
            return nullptr;
        std::shared_ptr<host::metal::RenderPipelineState> state =
            CreateRenderPipelineState(*m_Context.device, k, this, fragment, formatSets.Get(k.formatSet));
        if (state == nullptr)
            return nullptr;
        // The cache holds only the raw pointer, so this list is what keeps the state alive.
        // Growing the vector moves the shared pointers, not the states they point to.
        m_Pipelines->states.push_back(state);
        return state.get();
    });
}

size_t GpuProgramMetal::CachedPipelineCount() const
{
    return m_Pipelines->cache.GetEntryCount();
}

// The cheap tests come first, so a function is fetched only for stage kind 1 on a device with
// tessellation. A function that cannot be had counts as not tessellated.
bool GpuProgramMetal::IsTessellated()
{
    if (!m_Context.hasTessellation || m_StageKind != 1)
        return false;
    std::shared_ptr<host::metal::Function> function = GetFunction(kMetalIdentityRemapKey);
    return function != nullptr && function->GetPatchType() != host::metal::kPatchTypeNone;
}
