#pragma once
// Compute programs on Metal: a compute pipeline made from the kernel "computeMain" of the program's
// source, and the threadgroup size the program was compiled for. Compute pipelines, also the ones
// a tessellation pre-pass reads its vertices through, are cached by key for the device's life; a
// failed creation stays cached as none.
#include <cstdint>
#include <map>
#include <memory>

#include "Host/Metal/ComputePipeline.h"

class GpuProgramMetal;
class VertexDeclarationMetal;
namespace host::metal
{
class Device;
}

struct ComputeProgramMetal
{
    std::shared_ptr<host::metal::ComputePipelineState> pipeline;
    uint32_t threadsPerGroup[3] = {1, 1, 1};
};

// Compared as bytes: build it with MakeComputePipelineKey, which zero-fills the padding.
struct ComputePipelineKey
{
    const host::metal::Function* function;
    // The vertex program whose stream layout the kernel reads as its stage input; null for plain compute.
    const GpuProgramMetal* vertexProgram;
    const VertexDeclarationMetal* vertexDeclaration;
    // 0 no index buffer, 2 16-bit, 4 32-bit indices.
    uint32_t indexType;
    uint16_t firstStageInputBuffer;
    // Streams 0-3; 255 for a stream that is not used.
    uint8_t strides[4];
};

ComputePipelineKey MakeComputePipelineKey(const host::metal::Function* function);

class MetalComputePipelines
{
public:
    // The cached state of the key, or a new one made from it (null, printed, when the device refuses
    // it). `function` is the key's function; the cache keeps it alive while the entry lives.
    std::shared_ptr<host::metal::ComputePipelineState> Get(host::metal::Device& device, const ComputePipelineKey& key,
                                                           const std::shared_ptr<host::metal::Function>& function, bool labels);
    // Drops every entry whose state is `state`.
    void Forget(const host::metal::ComputePipelineState* state);
    size_t Count() const { return m_Entries.size(); }

private:
    struct Less
    {
        bool operator()(const ComputePipelineKey& a, const ComputePipelineKey& b) const;
    };
    struct Entry
    {
        std::shared_ptr<host::metal::ComputePipelineState> state;
        std::shared_ptr<host::metal::Function> function;
    };
    std::map<ComputePipelineKey, Entry, Less> m_Entries;
};

// The program of a compiled blob: Metal source followed by the threadgroup size x, y, z (32-bit
// little-endian each). Null, printed, when it does not compile or has no "computeMain"; a
// threadgroup above the pipeline's maximum is printed but kept.
ComputeProgramMetal* CreateComputeProgramMetal(host::metal::Device& device, MetalComputePipelines& pipelines, const uint8_t* blob,
                                               size_t length, const char* name, bool labels);
