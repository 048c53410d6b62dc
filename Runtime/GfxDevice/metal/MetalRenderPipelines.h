#pragma once
// Render pipeline states on Metal. A pipeline fixes the vertex layout, the attachment formats, the
// sample count and blending, so the device turns its draw state into a `metal::PipeKey` and asks
// the vertex program for the pipeline of that key; the first request for a key creates it, and a
// failed creation stays cached as none.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Host/Metal/RenderPipeline.h"
#include "Runtime/GfxDevice/GfxDoubleCache.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/metal/GfxBytesHash.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"

class VertexDeclarationMetal;

namespace metal
{
// Hashed and compared over all its bytes: build it with MakePipeKey, which zero-fills the padding.
struct PipeKey
{
    const GpuProgramMetal* vertexProgram;
    // The fragment program's serial, not its address: a program made later at a freed address
    // must not find pipelines built with the earlier one.
    uint64_t fragmentProgram;
    const VertexDeclarationMetal* vertexDeclaration;
    const DeviceBlendState* blendState;
    MetalRemapKey fragmentRemap;
    uint16_t formatSet;
    // Vertex streams are bound after the vertex program's buffer and constant-buffer parameters.
    uint16_t firstVertexBuffer;
    uint8_t tessellation;
    // Low 8 bits of streams 0-3's strides; 255 for a stream that is not used.
    uint8_t strides[4];
};

inline constexpr uint8_t kUnusedStreamStride = 255;
inline constexpr int kMaxVertexStreams = 4;

// All bytes zero, then the identity remap and every stream unused.
PipeKey MakePipeKey();
}

// The attachment formats of a render pass, compared byte by byte.
struct RenderPassFormatSet
{
    uint16_t colorFormats[8];
    uint16_t depthFormat;
    uint16_t stencilFormat;
    uint8_t sampleCount;
    uint8_t colorCount;
};
static_assert(sizeof(RenderPassFormatSet) == 22);

// The device's format sets: an index per distinct set, handed out in order of first use and valid
// for the device's lifetime. Used on the thread that owns the device.
class MetalRenderPassFormatSets
{
public:
    uint16_t Intern(const RenderPassFormatSet& set);
    // Null for an index never handed out.
    const RenderPassFormatSet* Get(uint16_t index) const;
    size_t Count() const { return m_Sets.size(); }

private:
    // Compares the eleven 16-bit words from the last to the first.
    struct Less
    {
        bool operator()(const RenderPassFormatSet& a, const RenderPassFormatSet& b) const;
    };
    std::map<RenderPassFormatSet, uint16_t, Less> m_Indices;
    std::vector<RenderPassFormatSet> m_Sets;
};

// The layer's vertex format of a declaration channel (engine format and dimension 1-4); invalid
// for anything else.
host::metal::VertexFormat VertexChannelToMTLVertexFormat(const ChannelInfo& channel);
// The vertex format of a stage-input data type (invalid for others), and the attribute's size in
// bytes: component bytes x components, rounded up to a power of two (0 for invalid).
host::metal::VertexFormat MTLDataTypeToVertexFormat(host::metal::DataType type);
uint32_t MTLDataTypeToVertexFormatAndSize(host::metal::DataType type, host::metal::VertexFormat* format);

// Engine blend factor (0-10) and operation (0-35) to the layer's; operations above 4 add.
host::metal::BlendFactor MetalBlendFactor(uint8_t factor);
host::metal::BlendOperation MetalBlendOperation(uint8_t operation);

// The pipeline of `key`, or null: no programs, no format set, or a descriptor the device refused
// (printed). `fragment` is the program whose serial the key holds. Records the tessellation
// strides into the vertex program.
std::shared_ptr<host::metal::RenderPipelineState> CreateRenderPipelineState(host::metal::Device& device, const metal::PipeKey& key,
                                                                            GpuProgramMetal* vertex, GpuProgramMetal* fragment,
                                                                            const RenderPassFormatSet* formats);

// A vertex program's pipelines: the lock-free cache, and the states it points at.
struct MetalPipelineCache
{
    MetalPipelineCache();
    GfxDoubleCache<metal::PipeKey, host::metal::RenderPipelineState, GfxBytesHash<metal::PipeKey>> cache;
    // Appended under the cache's mutex, while a creation runs.
    std::vector<std::shared_ptr<host::metal::RenderPipelineState>> states;
};
