#pragma once
// Compute pipeline states of the Metal layer. Kernels are not run: dispatches are recorded and
// checked against the bound state, like draws. A pipeline keeps the descriptor it was made from,
// including the stage-input layout a tessellation pre-pass reads its vertices through.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Host/Metal/Library.h"
#include "Host/Metal/RenderPipeline.h"

namespace host::metal
{
// How a stage-input layout steps through its buffer for a compute grid.
enum StageInputStepFunction : uint32_t
{
    kStageInputStepConstant = 0,
    kStageInputStepThreadPositionInGridX = 1,
    kStageInputStepThreadPositionInGridXIndexed = 2,
};

struct StageInputLayoutDescriptor
{
    // 0: the layout is not set.
    uint32_t stride = 0;
    StageInputStepFunction stepFunction = kStageInputStepThreadPositionInGridX;
    uint32_t stepRate = 1;
};

struct StageInputOutputDescriptor
{
    std::array<VertexAttributeDescriptor, kMaxVertexAttributes> attributes{};
    std::array<StageInputLayoutDescriptor, kMaxVertexBufferIndex> layouts{};
    // 0 16-bit, 1 32-bit (IndexType); read only by indexed step functions.
    uint32_t indexType = 0;
    uint32_t indexBufferIndex = 0;
};

struct ComputePipelineDescriptor
{
    std::string label;
    std::shared_ptr<Function> computeFunction;
    bool hasStageInput = false;
    StageInputOutputDescriptor stageInput;
};

class ComputePipelineState
{
public:
    ComputePipelineState(uint32_t id, ComputePipelineDescriptor descriptor, uint32_t maxThreads)
        : m_Id(id), m_Descriptor(std::move(descriptor)), m_MaxThreads(maxThreads)
    {
    }
    uint32_t Id() const { return m_Id; }
    const ComputePipelineDescriptor& Descriptor() const { return m_Descriptor; }
    uint32_t MaxTotalThreadsPerThreadgroup() const { return m_MaxThreads; }

private:
    uint32_t m_Id;
    ComputePipelineDescriptor m_Descriptor;
    uint32_t m_MaxThreads;
};

// Why the layer refuses the descriptor, or empty: a function of kernel type, and every stage-input
// attribute with a valid format reading a buffer below 31 whose layout is set.
std::string CheckComputePipelineDescriptor(const ComputePipelineDescriptor& descriptor);
// One log line's worth: "\"label\" function F1 stage-in a0 35@0 b4 l4 stride 16 step 1 rate 1 index 16 at 3".
std::string DescribeComputePipeline(const ComputePipelineDescriptor& descriptor);
}
