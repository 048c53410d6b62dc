#pragma once
// Encoders of a command buffer. A render pass's load and store actions run for real when the
// buffer executes: a clear fills the attachment, "don't care" leaves a fixed pattern so nothing
// relies on lost contents. Blit copies between buffers run for real too, in encoding order.
#include <array>
#include <cstdint>
#include <memory>

namespace host::metal
{
class Buffer;
class CommandBuffer;
class ComputePipelineState;
class DepthStencilState;
class Device;
class RenderPipelineState;
class SamplerState;
class Texture;
struct Region;

// Which methods of an encoder bind textures and samplers: the compute encoder's, or a render
// encoder's vertex or fragment ones.
enum BindingStage : uint32_t
{
    kBindingStageCompute = 0,
    kBindingStageVertex = 1,
    kBindingStageFragment = 2,
};

enum LoadAction : uint32_t
{
    kLoadActionDontCare = 0,
    kLoadActionLoad = 1,
    kLoadActionClear = 2,
};

enum StoreAction : uint32_t
{
    kStoreActionDontCare = 0,
    kStoreActionStore = 1,
    kStoreActionMultisampleResolve = 2,
    kStoreActionStoreAndMultisampleResolve = 3,
    kStoreActionUnknown = 4,
};

struct ColorAttachment
{
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Texture> resolveTexture;
    LoadAction loadAction = kLoadActionDontCare;
    StoreAction storeAction = kStoreActionStore;
    std::array<double, 4> clearColor{0, 0, 0, 1};
};

struct DepthAttachment
{
    std::shared_ptr<Texture> texture;
    // The single-sample texture a multisampled depth resolves into.
    std::shared_ptr<Texture> resolveTexture;
    LoadAction loadAction = kLoadActionDontCare;
    StoreAction storeAction = kStoreActionDontCare;
    double clearDepth = 1.0;
};

struct StencilAttachment
{
    std::shared_ptr<Texture> texture;
    LoadAction loadAction = kLoadActionDontCare;
    StoreAction storeAction = kStoreActionDontCare;
    uint32_t clearStencil = 0;
};

struct RenderPassDescriptor
{
    static constexpr int kColorAttachmentCount = 8;
    std::array<ColorAttachment, kColorAttachmentCount> colorAttachments;
    DepthAttachment depthAttachment;
    StencilAttachment stencilAttachment;
};

enum PrimitiveType : uint32_t
{
    kPrimitiveTypePoint = 0,
    kPrimitiveTypeLine = 1,
    kPrimitiveTypeLineStrip = 2,
    kPrimitiveTypeTriangle = 3,
    kPrimitiveTypeTriangleStrip = 4,
};

enum IndexType : uint32_t
{
    kIndexTypeUInt16 = 0,
    kIndexTypeUInt32 = 1,
};

enum CullMode : uint32_t
{
    kCullModeNone = 0,
    kCullModeFront = 1,
    kCullModeBack = 2,
};

enum Winding : uint32_t
{
    kWindingClockwise = 0,
    kWindingCounterClockwise = 1,
};

enum DepthClipMode : uint32_t
{
    kDepthClipModeClip = 0,
    kDepthClipModeClamp = 1,
};

enum TriangleFillMode : uint32_t
{
    kTriangleFillModeFill = 0,
    kTriangleFillModeLines = 1,
};

struct Viewport
{
    double originX = 0, originY = 0, width = 0, height = 0, znear = 0, zfar = 1;
};

struct ScissorRect
{
    uint32_t x = 0, y = 0, width = 0, height = 0;
};

// A threadgroup count or size of a dispatch.
struct GridSize
{
    uint32_t x = 1, y = 1, z = 1;
};

// Buffer slots each stage of an encoder has.
inline constexpr uint32_t kBufferSlotCount = 31;

// One encoder kind for the three: what each records differs only in its log lines.
class CommandEncoder
{
public:
    enum class Kind
    {
        Render,
        Compute,
        Blit,
    };

    uint32_t Id() const { return m_Id; }
    Kind GetKind() const { return m_Kind; }
    bool IsEnded() const { return m_Ended; }
    // Render encoders only: resolve a store action left unknown at creation (every one must be
    // resolved before the encoder ends).
    void SetColorStoreAction(StoreAction action, int index);
    void SetDepthStoreAction(StoreAction action);
    void SetStencilStoreAction(StoreAction action);
    const RenderPassDescriptor& Pass() const { return m_Pass; }
    // Blit encoders only: copies `size` bytes when the command buffer executes. A range outside
    // either buffer is a validation error and copies nothing.
    void CopyFromBuffer(const std::shared_ptr<Buffer>& source, size_t sourceOffset,
                        const std::shared_ptr<Buffer>& destination, size_t destinationOffset, size_t size);
    // Blit encoders only: copies a box of one level and slice into another texture of the same
    // texel layout when the command buffer executes; a box outside either level is a validation
    // error and copies nothing.
    void CopyFromTexture(const std::shared_ptr<Texture>& source, uint32_t sourceSlice, uint32_t sourceLevel, uint32_t x, uint32_t y,
                         uint32_t z, uint32_t width, uint32_t height, uint32_t depth, const std::shared_ptr<Texture>& destination,
                         uint32_t destinationSlice, uint32_t destinationLevel, uint32_t destinationX, uint32_t destinationY,
                         uint32_t destinationZ);
    // Blit encoders only: copies a box of one level and slice into `destination` at
    // `destinationOffset`, rows `bytesPerRow` and images `bytesPerImage` apart, when the command
    // buffer executes; a box outside the level or bytes past the buffer's end are a validation error.
    void CopyFromTextureToBuffer(const std::shared_ptr<Texture>& source, uint32_t sourceSlice, uint32_t sourceLevel, const Region& region,
                                 const std::shared_ptr<Buffer>& destination, size_t destinationOffset, size_t bytesPerRow,
                                 size_t bytesPerImage);
    // Blit encoders only: fills every level after the first from the one before with a box filter
    // when the command buffer executes (8- and 16-bit normalised, half and float channels; other
    // colour formats keep their levels, said in the log). Block, depth and stencil formats and
    // textures of one level are a validation error.
    void GenerateMipmaps(const std::shared_ptr<Texture>& texture);
    // Binds `count` textures (samplers) to the slots from `first` on; both are kept until the
    // command buffer completes.
    void SetTextures(BindingStage stage, const std::shared_ptr<Texture>* textures, uint32_t first, uint32_t count);
    void SetSamplerStates(BindingStage stage, const std::shared_ptr<SamplerState>* samplers, uint32_t first, uint32_t count);
    // Binds `count` buffers with their offsets to the slots from `first` on (kept until completion).
    void SetBuffers(BindingStage stage, const std::shared_ptr<Buffer>* buffers, const uint64_t* offsets, uint32_t first, uint32_t count);
    // Moves the offset of the buffer already bound at `index`; a validation error when none is.
    void SetBufferOffset(BindingStage stage, uint64_t offset, uint32_t index);

    // Render encoders only: state for the draws that follow.
    void SetRenderPipelineState(const std::shared_ptr<RenderPipelineState>& pipeline);
    void SetCullMode(CullMode mode);
    void SetFrontFacingWinding(Winding winding);
    void SetDepthBias(float bias, float slopeScale, float clamp);
    void SetDepthClipMode(DepthClipMode mode);
    void SetTriangleFillMode(TriangleFillMode mode);
    void SetDepthStencilState(const std::shared_ptr<DepthStencilState>& state);
    void SetStencilReferenceValue(uint32_t value);
    void SetViewport(const Viewport& viewport);
    void SetScissorRect(const ScissorRect& rect);
    // Draws are recorded, not rasterised. Each is checked against the bound state: a pipeline is
    // set, its attachment formats and sample count are the pass's, every layout of its vertex
    // descriptor has a buffer, and an indexed draw's indices lie inside the index buffer.
    void DrawPrimitives(PrimitiveType type, uint32_t vertexStart, uint32_t vertexCount, uint32_t instanceCount);
    void DrawIndexedPrimitives(PrimitiveType type, uint32_t indexCount, IndexType indexType, const std::shared_ptr<Buffer>& indexBuffer,
                               uint64_t indexBufferOffset, uint32_t instanceCount);
    // Arguments read by the GPU from `indirect` at `offset`: {vertex count, instances, first vertex,
    // first instance} or {index count, instances, first index, base vertex, first instance}; the
    // arguments must lie inside the buffer.
    void DrawPrimitivesIndirect(PrimitiveType type, const std::shared_ptr<Buffer>& indirect, uint64_t offset);
    void DrawIndexedPrimitivesIndirect(PrimitiveType type, IndexType indexType, const std::shared_ptr<Buffer>& indexBuffer, uint64_t indexBufferOffset,
                                       const std::shared_ptr<Buffer>& indirect, uint64_t offset);
    uint32_t DrawCount() const { return m_DrawCount; }
    // Render encoders only: where patch draws read their factors (16-bit values), and their scale.
    void SetTessellationFactorBuffer(const std::shared_ptr<Buffer>& buffer, uint64_t offset, uint32_t instanceStride);
    void SetTessellationFactorScale(float scale);
    // Recorded like draws, and checked too: the pipeline's vertex function is a post-tessellation
    // one of `controlPoints` control points, and a factor buffer is set.
    void DrawPatches(uint32_t controlPoints, uint32_t patchStart, uint32_t patchCount, const std::shared_ptr<Buffer>& patchIndexBuffer,
                     uint64_t patchIndexOffset, uint32_t instanceCount, uint32_t baseInstance);
    // Compute encoders only: the stage-input region the dispatches that follow read.
    void SetStageInRegion(const GridSize& origin, const GridSize& size);

    // Compute encoders only: the kernel the dispatches that follow run.
    void SetComputePipelineState(const std::shared_ptr<ComputePipelineState>& pipeline);
    // Dispatches are recorded, not run. Each needs a pipeline and a threadgroup size of at least
    // one thread on every axis; zero threadgroups dispatch nothing but are recorded.
    void DispatchThreadgroups(const GridSize& groups, const GridSize& threadsPerGroup);
    // Threadgroup counts read by the GPU from `indirect` at `offset` (three 32-bit values inside
    // the buffer).
    void DispatchThreadgroupsIndirect(const std::shared_ptr<Buffer>& indirect, uint64_t offset, const GridSize& threadsPerGroup);
    uint32_t DispatchCount() const { return m_DispatchCount; }
    void EndEncoding();

private:
    // The command buffer and device the encoder records into; false once either is gone.
    bool Owners(std::shared_ptr<CommandBuffer>& buffer, std::shared_ptr<Device>& device) const;
    template <typename Object>
    void Bind(const char* what, BindingStage stage, const std::shared_ptr<Object>* objects, uint32_t first, uint32_t count,
              char prefix);
    friend class CommandBuffer;
    CommandEncoder(std::weak_ptr<CommandBuffer> buffer, uint32_t id, Kind kind, RenderPassDescriptor pass)
        : m_Buffer(std::move(buffer)), m_Id(id), m_Kind(kind), m_Pass(std::move(pass))
    {
    }

    // Records `line` on E<id>; false (with a validation error) unless this is an open render encoder.
    bool RecordRender(const std::string& line);
    // Why the draw cannot run with the bound state, or empty.
    std::string CheckDraw() const;
    void RecordIndirect(const std::string& line, const std::shared_ptr<Buffer>& indirect, uint64_t offset, uint64_t argumentBytes);
    // Strict mode: the bytes the command reads now, checked again when the buffer runs.
    // Vertex streams are checked only where a non-indexed draw reads them (`vertexCount` from `vertexStart`).
    void GuardEncodedBytes(const std::string& command, BindingStage firstStage, BindingStage lastStage,
                           const std::shared_ptr<Buffer>& extra, uint64_t extraOffset, uint64_t extraLength, uint32_t vertexStart = 0,
                           uint32_t vertexCount = 0);
    // Records a dispatch line, or reports why the bound state cannot run it.
    void RecordDispatch(const std::string& line, const GridSize& threadsPerGroup, const std::shared_ptr<Buffer>& indirect, uint64_t offset);

    std::weak_ptr<CommandBuffer> m_Buffer;
    uint32_t m_Id;
    Kind m_Kind;
    RenderPassDescriptor m_Pass;
    bool m_Ended = false;
    std::shared_ptr<RenderPipelineState> m_Pipeline;
    std::array<std::array<std::shared_ptr<Buffer>, kBufferSlotCount>, 3> m_Buffers{};
    std::array<std::array<uint64_t, kBufferSlotCount>, 3> m_Offsets{};
    uint32_t m_DrawCount = 0;
    std::shared_ptr<ComputePipelineState> m_ComputePipeline;
    std::shared_ptr<Buffer> m_FactorBuffer;
    uint32_t m_DispatchCount = 0;
};

// Runs a pass's load actions on its attachments (the pass draws nothing the layer can execute).
void ExecuteRenderPass(const RenderPassDescriptor& pass);
}
