/*
 * Numbers vertex formats, checks a pipeline descriptor and renders it as a log line. The check
 * stops at the first problem and returns it as text; an empty string means accepted. The
 * description does no checking of its own, so it also copes with a descriptor the check would
 * refuse, such as one without functions. Nothing here keeps state between calls.
 */
#include "Host/Metal/RenderPipeline.h"

namespace host::metal
{
namespace
{
// Indexed by VertexComponent, so the order must follow that enum: 4 bytes for float, 2 for half, 1
// for each 8-bit kind and so on.
constexpr uint32_t kComponentBytes[kVertexComponentCount] = {4, 2, 1, 1, 2, 2, 1, 1, 2, 2, 4, 4};
constexpr uint32_t kMaxTessellationFactor = 64;
}

VertexFormat MakeVertexFormat(VertexComponent kind, uint32_t components)
{
    if (kind >= kVertexComponentCount || components < 1 || components > 4)
        return kVertexFormatInvalid;
    // Starting at 1 keeps 0 free for invalid. Half (kind 1) with 3 components gives 1 + 4 + 2 = 7.
    return 1 + 4 * static_cast<uint32_t>(kind) + (components - 1);
}

uint32_t VertexFormatSize(VertexFormat format)
{
    // The last valid number is 4 x 12 = 48, four Int components. 49 would read past the end of the
    // byte table.
    if (format == kVertexFormatInvalid || format > 4 * kVertexComponentCount)
        return 0;
    // Undoes the numbering: 7 gives 6 / 4 = 1 (half, 2 bytes) and 6 % 4 + 1 = 3 components, so 6
    // bytes.
    return kComponentBytes[(format - 1) / 4] * ((format - 1) % 4 + 1);
}

std::string CheckRenderPipelineDescriptor(const RenderPipelineDescriptor& d, bool sampleCountSupported)
{
    // Must come first, because the later checks dereference the vertex function.
    if (d.vertexFunction == nullptr)
        return "render pipeline without a vertex function";
    if (d.vertexFunction->Type() != kFunctionTypeVertex)
        return "function " + d.vertexFunction->Name() + " is not a vertex function";
    if (d.fragmentFunction != nullptr && d.fragmentFunction->Type() != kFunctionTypeFragment)
        return "function " + d.fragmentFunction->Name() + " is not a fragment function";
    if (!sampleCountSupported)
        return "sample count " + std::to_string(d.sampleCount) + " is not supported";
    // Walks what the function reads, not what the descriptor sets, so extra attributes in the
    // descriptor are not refused.
    for (const FunctionAttribute& input : d.vertexFunction->StageInputAttributes())
    {
        // Guards the array access that follows; valid indices are 0 to 30.
        if (input.attributeIndex >= kMaxVertexAttributes)
            return "vertex attribute " + std::to_string(input.attributeIndex) + " is out of range";
        const VertexAttributeDescriptor& attribute = d.vertexDescriptor.attributes[input.attributeIndex];
        if (attribute.format == kVertexFormatInvalid)
            return "vertex attribute " + std::to_string(input.attributeIndex) + " (" + input.name +
                   ") has no format in the vertex descriptor";
        // The index test must stay on the left: it keeps the layouts array from being read out of
        // bounds. A stride of 0 marks a layout nobody set.
        if (attribute.bufferIndex >= kMaxVertexBufferIndex || d.vertexDescriptor.layouts[attribute.bufferIndex].stride == 0)
            return "vertex attribute " + std::to_string(input.attributeIndex) + " reads buffer " +
                   std::to_string(attribute.bufferIndex) + ", which has no layout";
    }
    // The factor is ignored without a patch type; 64 itself passes.
    if (d.vertexFunction->GetPatchType() != kPatchTypeNone && d.maxTessellationFactor > kMaxTessellationFactor)
        return "maximum tessellation factor " + std::to_string(d.maxTessellationFactor) + " is above 64";
    return {};
}

std::string DescribeRenderPipeline(const RenderPipelineDescriptor& d)
{
    auto functionId = [](const std::shared_ptr<Function>& f) { return f != nullptr ? "F" + std::to_string(f->Id()) : std::string("nil"); };
    std::string line = "\"" + d.label + "\" vertex " + functionId(d.vertexFunction) + " fragment " + functionId(d.fragmentFunction) +
                       " samples " + std::to_string(d.sampleCount);
    if (d.alphaToCoverageEnabled)
        line += " alpha-to-coverage";
    for (size_t i = 0; i < d.colorAttachments.size(); ++i)
    {
        const RenderPipelineColorAttachmentDescriptor& c = d.colorAttachments[i];
        // Compares with a default attachment, so a slot with any changed field is logged, even if
        // its pixel format is still invalid.
        if (c == RenderPipelineColorAttachmentDescriptor{})
            continue;
        line += " colour" + std::to_string(i) + " " + std::to_string(c.pixelFormat);
        // Six numbers in a fixed order: source factor, destination factor and operation for RGB,
        // then the same three for alpha.
        if (c.blendingEnabled)
            line += " blend " + std::to_string(c.sourceRGBBlendFactor) + " " + std::to_string(c.destinationRGBBlendFactor) + " " +
                    std::to_string(c.rgbBlendOperation) + " " + std::to_string(c.sourceAlphaBlendFactor) + " " +
                    std::to_string(c.destinationAlphaBlendFactor) + " " + std::to_string(c.alphaBlendOperation);
        if (c.writeMask != kColorWriteMaskAll)
            line += " mask " + std::to_string(c.writeMask);
    }
    if (d.depthAttachmentPixelFormat != kPixelFormatInvalid)
        line += " depth " + std::to_string(d.depthAttachmentPixelFormat);
    if (d.stencilAttachmentPixelFormat != kPixelFormatInvalid)
        line += " stencil " + std::to_string(d.stencilAttachmentPixelFormat);
    for (size_t i = 0; i < d.vertexDescriptor.attributes.size(); ++i)
    {
        const VertexAttributeDescriptor& a = d.vertexDescriptor.attributes[i];
        // Three floats (format 3) at offset 12 of buffer 1, as attribute 0, read " a0 3@12 b1".
        if (a.format != kVertexFormatInvalid)
            line += " a" + std::to_string(i) + " " + std::to_string(a.format) + "@" + std::to_string(a.offset) + " b" +
                    std::to_string(a.bufferIndex);
    }
    for (size_t i = 0; i < d.vertexDescriptor.layouts.size(); ++i)
    {
        const VertexBufferLayoutDescriptor& l = d.vertexDescriptor.layouts[i];
        if (l.stride != 0)
            line += " l" + std::to_string(i) + " stride " + std::to_string(l.stride) + " step " + std::to_string(l.stepFunction) +
                    " rate " + std::to_string(l.stepRate);
    }
    // The null test comes before GetPatchType because a missing vertex function is logged as "nil"
    // above, not rejected.
    if (d.vertexFunction != nullptr && d.vertexFunction->GetPatchType() != kPatchTypeNone)
        line += " tessellation partition " + std::to_string(d.tessellationPartitionMode) + " factor " +
                std::to_string(d.maxTessellationFactor) + " scale " + std::to_string(d.tessellationFactorScaleEnabled ? 1 : 0) +
                " format " + std::to_string(d.tessellationFactorFormat) + " index " +
                std::to_string(d.tessellationControlPointIndexType) + " step " + std::to_string(d.tessellationFactorStepFunction) +
                " winding " + std::to_string(d.tessellationOutputWindingOrder);
    return line;
}
}
