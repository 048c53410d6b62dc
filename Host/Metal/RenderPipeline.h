#pragma once
// Render pipeline states of the Metal layer: the descriptor they were made from, kept whole, so the
// log and the draw checks can see the vertex layout, attachment formats and blending a pipeline fixed.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Host/Metal/Library.h"
#include "Host/Metal/MetalTypes.h"

namespace host::metal
{
// Component kinds of vertex attributes. Formats are numbered by this layer: 1 + 4 x kind +
// (components - 1), 0 invalid.
enum VertexComponent : uint32_t
{
    kVertexComponentFloat = 0,
    kVertexComponentHalf,
    kVertexComponentUCharNormalized,
    kVertexComponentCharNormalized,
    kVertexComponentUShortNormalized,
    kVertexComponentShortNormalized,
    kVertexComponentUChar,
    kVertexComponentChar,
    kVertexComponentUShort,
    kVertexComponentShort,
    kVertexComponentUInt,
    kVertexComponentInt,
    kVertexComponentCount,
};

using VertexFormat = uint32_t;
inline constexpr VertexFormat kVertexFormatInvalid = 0;
// Invalid for a kind or a component count (1 to 4) out of range.
VertexFormat MakeVertexFormat(VertexComponent kind, uint32_t components);
// Bytes one attribute of the format takes (0 for invalid).
uint32_t VertexFormatSize(VertexFormat format);

enum VertexStepFunction : uint32_t
{
    kVertexStepFunctionConstant = 0,
    kVertexStepFunctionPerVertex = 1,
    kVertexStepFunctionPerInstance = 2,
    kVertexStepFunctionPerPatch = 3,
    kVertexStepFunctionPerPatchControlPoint = 4,
};

enum BlendFactor : uint32_t
{
    kBlendFactorZero = 0,
    kBlendFactorOne,
    kBlendFactorSourceColor,
    kBlendFactorOneMinusSourceColor,
    kBlendFactorSourceAlpha,
    kBlendFactorOneMinusSourceAlpha,
    kBlendFactorDestinationColor,
    kBlendFactorOneMinusDestinationColor,
    kBlendFactorDestinationAlpha,
    kBlendFactorOneMinusDestinationAlpha,
    kBlendFactorSourceAlphaSaturated,
};

enum BlendOperation : uint32_t
{
    kBlendOperationAdd = 0,
    kBlendOperationSubtract,
    kBlendOperationReverseSubtract,
    kBlendOperationMin,
    kBlendOperationMax,
};

// Red 8, green 4, blue 2, alpha 1.
inline constexpr uint32_t kColorWriteMaskAll = 15;

// Buffer indices a vertex descriptor can name.
inline constexpr uint32_t kMaxVertexBufferIndex = 31;
inline constexpr uint32_t kMaxVertexAttributes = 31;

struct VertexAttributeDescriptor
{
    VertexFormat format = kVertexFormatInvalid;
    uint32_t offset = 0;
    uint32_t bufferIndex = 0;
    bool operator==(const VertexAttributeDescriptor&) const = default;
};

struct VertexBufferLayoutDescriptor
{
    // 0: the layout is not set.
    uint32_t stride = 0;
    VertexStepFunction stepFunction = kVertexStepFunctionPerVertex;
    uint32_t stepRate = 1;
    bool operator==(const VertexBufferLayoutDescriptor&) const = default;
};

struct VertexDescriptor
{
    std::array<VertexAttributeDescriptor, kMaxVertexAttributes> attributes{};
    std::array<VertexBufferLayoutDescriptor, kMaxVertexBufferIndex> layouts{};
    bool operator==(const VertexDescriptor&) const = default;
};

struct RenderPipelineColorAttachmentDescriptor
{
    PixelFormat pixelFormat = kPixelFormatInvalid;
    bool blendingEnabled = false;
    BlendFactor sourceRGBBlendFactor = kBlendFactorOne;
    BlendFactor destinationRGBBlendFactor = kBlendFactorZero;
    BlendFactor sourceAlphaBlendFactor = kBlendFactorOne;
    BlendFactor destinationAlphaBlendFactor = kBlendFactorZero;
    BlendOperation rgbBlendOperation = kBlendOperationAdd;
    BlendOperation alphaBlendOperation = kBlendOperationAdd;
    uint32_t writeMask = kColorWriteMaskAll;
    bool operator==(const RenderPipelineColorAttachmentDescriptor&) const = default;
};

struct RenderPipelineDescriptor
{
    static constexpr int kColorAttachmentCount = 8;
    std::string label;
    std::shared_ptr<Function> vertexFunction;
    std::shared_ptr<Function> fragmentFunction;
    VertexDescriptor vertexDescriptor;
    std::array<RenderPipelineColorAttachmentDescriptor, kColorAttachmentCount> colorAttachments{};
    PixelFormat depthAttachmentPixelFormat = kPixelFormatInvalid;
    PixelFormat stencilAttachmentPixelFormat = kPixelFormatInvalid;
    uint32_t sampleCount = 1;
    bool alphaToCoverageEnabled = false;
    // Tessellation settings; read only for a vertex function with a patch type.
    uint32_t tessellationPartitionMode = 0;
    uint32_t maxTessellationFactor = 16;
    bool tessellationFactorScaleEnabled = false;
    uint32_t tessellationFactorFormat = 0;
    uint32_t tessellationControlPointIndexType = 0;
    uint32_t tessellationFactorStepFunction = 0;
    uint32_t tessellationOutputWindingOrder = 0;
};

class RenderPipelineState : public std::enable_shared_from_this<RenderPipelineState>
{
public:
    RenderPipelineState(uint32_t id, RenderPipelineDescriptor descriptor) : m_Id(id), m_Descriptor(std::move(descriptor)) {}
    uint32_t Id() const { return m_Id; }
    const RenderPipelineDescriptor& Descriptor() const { return m_Descriptor; }

private:
    uint32_t m_Id;
    RenderPipelineDescriptor m_Descriptor;
};

// Why the layer refuses the descriptor, or empty: a vertex function of vertex type, a fragment
// function (when given) of fragment type, a supported sample count, every stage input of the
// vertex function described (a valid format, a buffer index below 31 whose layout is set) and the
// tessellation factor at most 64.
std::string CheckRenderPipelineDescriptor(const RenderPipelineDescriptor& descriptor, bool sampleCountSupported);
// One log line's worth: "\"label\" vertex F1 fragment F2 samples 1 ..." (set fields only).
std::string DescribeRenderPipeline(const RenderPipelineDescriptor& descriptor);
}
