/*
 * Checks a compute pipeline descriptor and turns it into text for the command log.
 * Device::NewComputePipelineState calls the check first and describes only a descriptor that
 * passed. Both functions just read the descriptor, and both leave out the stage-input part unless
 * hasStageInput is set.
 */
#include "Host/Metal/ComputePipeline.h"

namespace host::metal
{
std::string CheckComputePipelineDescriptor(const ComputePipelineDescriptor& d)
{
    if (d.computeFunction == nullptr)
        return "compute pipeline without a function";
    if (d.computeFunction->Type() != kFunctionTypeKernel)
        return "function " + d.computeFunction->Name() + " is not a kernel function";
    if (!d.hasStageInput)
        return {};
    for (size_t i = 0; i < d.stageInput.attributes.size(); ++i)
    {
        const VertexAttributeDescriptor& a = d.stageInput.attributes[i];
        // Unset slots are skipped, so the number in a message is the attribute's slot, not its
        // place among those in use.
        if (a.format == kVertexFormatInvalid)
            continue;
        if (VertexFormatSize(a.format) == 0)
            return "stage-input attribute " + std::to_string(i) + " has an invalid format";
        // The index is tested first because `layouts` has just kMaxVertexBufferIndex entries; a
        // larger one would read past the array.
        if (a.bufferIndex >= kMaxVertexBufferIndex || d.stageInput.layouts[a.bufferIndex].stride == 0)
            return "stage-input attribute " + std::to_string(i) + " reads buffer " + std::to_string(a.bufferIndex) + ", which has no layout";
    }
    return {};
}

std::string DescribeComputePipeline(const ComputePipelineDescriptor& d)
{
    std::string line = "\"" + d.label + "\" function " +
                       (d.computeFunction != nullptr ? "F" + std::to_string(d.computeFunction->Id()) : std::string("nil"));
    if (!d.hasStageInput)
        return line;
    line += " stage-in";
    bool indexed = false;
    for (size_t i = 0; i < d.stageInput.attributes.size(); ++i)
    {
        const VertexAttributeDescriptor& a = d.stageInput.attributes[i];
        if (a.format != kVertexFormatInvalid)
            line += " a" + std::to_string(i) + " " + std::to_string(a.format) + "@" + std::to_string(a.offset) + " b" + std::to_string(a.bufferIndex);
    }
    for (size_t i = 0; i < d.stageInput.layouts.size(); ++i)
    {
        const StageInputLayoutDescriptor& l = d.stageInput.layouts[i];
        if (l.stride == 0)
            continue;
        // One indexed layout is enough to make the index buffer part of the line. Layouts with
        // stride 0 have been skipped and cannot set it.
        indexed |= l.stepFunction == kStageInputStepThreadPositionInGridXIndexed;
        line += " l" + std::to_string(i) + " stride " + std::to_string(l.stride) + " step " + std::to_string(l.stepFunction) + " rate " +
                std::to_string(l.stepRate);
    }
    // Type 1 is written as 32, and any other value as 16.
    if (indexed)
        line += " index " + std::string(d.stageInput.indexType == 1 ? "32" : "16") + " at " + std::to_string(d.stageInput.indexBufferIndex);
    return line;
}
}
