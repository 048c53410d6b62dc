#pragma once
// The graphics device on Metal: capabilities, the command buffers and encoders of each frame with
// at most four frames in flight, per-frame scratch memory and the interned render states.
// GPU buffers, vertex declarations, GPU programs, texture uploads, sampler states, texture
// bindings, the textures of render surfaces, render passes (opened lazily at the first draw or
// clear), pipeline and depth-stencil states and draws are Metal's own. Slots not done on Metal yet
// log once that Metal cannot do them and leave the device as it was.
#include <memory>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/ComputeProgramMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalConstantBuffers.h"
#include "Runtime/GfxDevice/metal/MetalFrameClock.h"
#include "Runtime/GfxDevice/metal/MetalRenderPipelines.h"
#include "Runtime/GfxDevice/metal/MetalRenderSurfaces.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"
#include "Runtime/GfxDevice/metal/MetalStateObjectCaches.h"
#include "Host/Metal/DepthStencilState.h"
#include "Host/Metal/Encoders.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/Threads/LightweightSemaphore.h"

namespace host::metal
{
class CommandBuffer;
class CommandEncoder;
class CommandQueue;
class Device;
class DepthStencilState;
struct RenderPassDescriptor;
}
class VertexDeclarationMetal;
class FrameTimingManagerMetal;
struct MetalClearPrograms;
struct FinalBlitState;
struct MetalDrawBatchList;

// How a commit waits for the GPU.
enum CommitWait
{
    kCommitNoWait = 0,
    kCommitWaitScheduled = 1,
    kCommitWaitCompleted = 2,
};

// The command buffers and encoders the device has open.
struct MetalCommandState
{
    std::shared_ptr<host::metal::CommandQueue> queue;
    std::shared_ptr<host::metal::CommandBuffer> renderCommandBuffer;
    std::shared_ptr<host::metal::CommandBuffer> computeCommandBuffer;
    std::shared_ptr<host::metal::CommandEncoder> renderEncoder;
    std::shared_ptr<host::metal::CommandEncoder> computeEncoder;
    bool commitPendingAtPassEnd = false;
    bool encoderOpen = false;
    RenderTargetSetup targets;
    const DeviceBlendState* blendState = nullptr;
    const DeviceRasterState* rasterState = nullptr;
    const DeviceDepthState* depthState = nullptr;
    const DeviceStencilState* stencilState = nullptr;
    int32_t stencilRef = -1;
    RectInt viewport{};
    RectInt scissor{};
    // The two above converted for colour surface 0 (flipped for back buffers), as the encoder gets them.
    RectInt encoderViewport{};
    RectInt encoderScissor{};
    bool scissorEnabled = false;
    bool hasResolve[kMaxSupportedRenderTargets] = {};
    bool passHasDepth = false;
    bool passHasStencil = false;
    uint16_t formatSetIndex = 0;
    MetalRemapKey remap = kMetalIdentityRemapKey;
    host::metal::RenderPipelineState* pipeline = nullptr;
};

// Buffer slots of one stage (compute, vertex, fragment), sent to the encoder in changed ranges.
struct MetalBufferBindings
{
    static constexpr int kSlots = 31;
    std::shared_ptr<host::metal::Buffer> buffers[kSlots];
    uint64_t offsets[kSlots] = {};
    BindingRange bufferRange;
    BindingRange offsetRange;
};

// Key of the depth-stencil states: zero-filled, compared as bytes.
struct MetalDepthStencilKey
{
    const DeviceDepthState* depth;
    const DeviceStencilState* stencil;
    uint8_t swapStencilFaces;
    uint8_t hasDepth;
    uint8_t hasStencil;
};

// Engine store action (0 store, 1 resolve, 2 store and resolve, 3 don't care) to the layer's, for
// a surface with these resolve requests and whether the attachment has a resolve texture.
host::metal::StoreAction MetalStoreActionFor(uint8_t storeAction, uint32_t resolveRequests, bool hasResolve, bool advancedTargets);
// The textures of an engine surface: a display's own, or those the device made for a render surface.
struct MetalSurfaceTextureRefs
{
    std::shared_ptr<host::metal::Texture> main;
    std::shared_ptr<host::metal::Texture> second;
    uint32_t resolveRequests = 0;
};
MetalSurfaceTextureRefs MetalTexturesOfSurface(const MetalRenderSurfaces& surfaces, RenderSurfaceBase* surface);

// Engine compare function to the layer's; `reversed` mirrors it for the reversed depth range.
host::metal::CompareFunction MetalCompareFunction(uint8_t function, bool reversed);
// Frame statistics' primitives of `count` indices or vertices of the topology.
uint32_t MetalPrimitiveCount(int32_t topology, uint32_t count);

class GfxDeviceMetal final : public GfxThreadableDevice
{
public:
    static constexpr int kMaxBufferedFrames = 4;

    explicit GfxDeviceMetal(std::shared_ptr<host::metal::Device> device);
    ~GfxDeviceMetal() override;

    void ClearTargets(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    DeviceBlendState* MakeBlendStateObject(const GfxBlendState& state) override;
    DeviceDepthState* MakeDepthStateObject(const GfxDepthState& state) override;
    DeviceStencilState* MakeStencilStateObject(const GfxStencilState& state) override;
    DeviceRasterState* MakeRasterStateObject(const GfxRasterState& state) override;
    void ApplyBlendState(const DeviceBlendState* state) override;
    void ApplyRasterState(const DeviceRasterState* state) override;
    void ApplyDepthState(const DeviceDepthState* state) override;
    void ApplyStencilState(const DeviceStencilState* state, int stencilRef) override;
    void EnableSRGBOutput(bool enable) override;
    bool IsSRGBOutputEnabled() override;
    void SetInvertCulling(bool invert) override;
    void OverrideCullMode(int cullMode) override;
    void EnableWireframe(bool enable) override;
    bool IsWireframeEnabled() override;
    void SetMirroredTransform(bool mirrored) override;
    void SetDepthBiasOffset(float bias, float slopeBias) override;
    void SetViewportRect(const RectInt& rect) override;
    RectInt QueryViewportRect() override;
    void EnableScissorRect(const RectInt& rect) override;
    void DisableScissorTest() override;
    bool IsScissorTestOn() override;
    RectInt QueryScissorRect() override;
    void BindStageTextures(int stage, int count, const GfxTextureBinding* bindings) override;
    void ApplySamplerSettings(TextureID texture, const GfxSamplerDesc& sampler) override;
    void ApplyPropertySheet(const ShaderPropertySheet* sheet) override;
    bool IsProgramStageBound(int stage) override;
    void DisposeProgramParameters(ProgramParameterSet* params) override;
    GpuProgram* BuildGpuProgram(int programType, const dynamic_array<uint8_t>& source, ProgramParameterSet** outParams) override;
    void LabelGpuProgram(GpuProgram* program, const char* name) override;
    void DisposeGpuProgram(GpuProgram* program) override;
    GfxBuffer* AllocateGpuBuffer(const GfxBufferDesc& desc) override;
    // With `outScratch`: a buffer over dynamic memory, and the scratch object that gives it each
    // chunk of the general scratch memory.
    GfxBuffer* CreateDynamicBuffer(DynamicBufferScratch** outScratch, uint64_t size, uint32_t usage, int mode) override;
    void AllocateDynamicBufferMemory(DynamicBufferScratch* scratch, GfxBuffer* buffer, uint64_t size) override;
    void FillNewGpuBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    void ReplaceGpuBufferData(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, uint64_t offset, uint64_t size) override;
    void FinishBufferWrite(GfxBuffer* buffer, uint64_t bytesWritten) override;
    void ReleaseGpuBuffer(GfxBuffer* buffer) override;
    void LabelBuffer(GfxBuffer* buffer, const char* name) override;
    void* QueryNativeBuffer(GfxBuffer* buffer) override;
    void WriteComputeBuffer(ComputeBufferID buffer, const void* data, int size, int offset) override;
    void ReadComputeBuffer(ComputeBufferID buffer, void* destination, int size, int offset) override;
    void SetComputeBufferCounter(ComputeBufferID buffer, uint32_t value) override;
    void CopyComputeBufferCounter(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) override;
    // Asynchronous read-back: the copy is committed at once and delivered on completion.
    GfxAsyncReadbackData* MakeReadbackRecord() override;
    void DisposeReadbackRecord(GfxAsyncReadbackData* record) override;
    void StartReadback(GfxAsyncReadbackData* record, const ReadbackDesc& request) override;
    void PollReadbackRecord(GfxAsyncReadbackData* record, bool wait) override;
    ComputeProgram* BuildComputeProgram(const uint8_t* data, size_t size, const char* name) override;
    void DisposeComputeProgram(ComputeProgram** program) override;
    // Compute programs are bound first (PrepareComputeProgram opens their encoder), then their
    // constant buffers and resources, then they are dispatched.
    void PrepareComputeProgram(ComputeProgram* program) override;
    void WriteComputeConstantBuffers(int count, const ComputeBufferID* ids, uint32_t dirtyMask, const void* data, const uint32_t* sizes,
        const uint32_t* offsets, const int32_t* bindPoints) override;
    void BindComputeResources(const ComputeResourceBindings& bindings) override;
    void RunComputeKernel(ComputeProgram** program, int groupsX, int groupsY, int groupsZ) override;
    void RunComputeKernelIndirect(ComputeProgram** program, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    // Random-write targets of pixel shaders: 8 slots, each a texture or a buffer.
    void BindWritableTexture(int index, TextureID texture) override;
    void BindWritableBuffer(int index, ComputeBufferID buffer) override;
    void UnbindWritableResources() override;
    bool HasWritableResources() override;
    void ResolveColorTarget(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void DiscardSurfaceContents(RenderSurfaceBase** surface) override;
    RenderSurfaceBase* QueryActiveColorSurface(int index) override;
    RenderSurfaceBase* QueryActiveDepthSurface() override;
    int QueryActiveColorCount() override;
    size_t QuerySurfaceRecordSize(bool color) override;
    bool CreateColorSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format) override;
    bool CreateDepthSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format) override;
    void DestroySurfaceStorage(RenderSurfaceBase* surface) override;
    void SetSurfaceResolutionScale(RenderSurfaceBase* surface, float widthScale, float heightScale) override;
    // The destination record shows the source's textures.
    void CopySurfaceRecord(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    // Bit 4 asks a multisampled surface to be drawn single-sampled; dropped for a surface bound now.
    void SetResolveFlags(RenderSurfaceBase* surface, uint32_t flags) override;
    void LoadTexture2D(TextureID texture, const TextureUploadDesc& desc) override;
    void LoadTexture2DRegion(TextureID texture, const TextureRegionUploadDesc& desc) override;
    void LoadTextureCube(TextureID texture, const TextureUploadDesc& desc) override;
    void LoadTexture3D(TextureID texture, const TextureUploadDesc& desc) override;
    void LoadTexture2DArray(TextureID texture, const TextureUploadDesc& desc) override;
    void ReleaseTexture(TextureID texture) override;
    void* QueryNativeTexture(TextureID texture) override;
    // `nativeTexture` is a texture of the Metal layer.
    void AttachNativeTexture(TextureID texture, void* nativeTexture, uint32_t value) override;
    void DetachNativeTexture(TextureID texture) override;
    void LoadTextureCubeArray(TextureID texture, const TextureUploadDesc& desc) override;
    // Copies: blits where the texel layouts allow, else the source drawn into the destination.
    void CopyWholeTexture(TextureID source, TextureID destination) override;
    void CopyTextureSlice(const TextureSliceCopyDesc& desc) override;
    void CopyTextureRect(const TextureRectCopyDesc& desc) override;
    void BuildMipChain(RenderSurfaceBase* surface) override;
    void CopyBuffer(GfxBuffer* source, GfxBuffer* destination) override;
    void IssuePluginCustomTextureUpdate(PluginEventWithDataFunc callback, PluginTextureUpdateParams* params) override;
    void CopyTextureCore(const std::shared_ptr<host::metal::Texture>& source, uint32_t sourceSlice, uint32_t sourceMip, uint32_t sourceX,
        uint32_t sourceY, uint32_t sourceZ, const std::shared_ptr<host::metal::Texture>& destination, uint32_t destinationSlice,
        uint32_t destinationMip, uint32_t destinationX, uint32_t destinationY, uint32_t destinationZ, uint32_t slices, uint32_t mips,
        uint32_t width, uint32_t height, uint32_t depth, uint32_t minimumExtent, bool blit);
    bool IsReadyToBeginFrame() override { return true; }
    void StartFrame() override;
    void FinishFrame() override;
    void PresentBackBuffer() override;
    void SubmitPendingWork() override;
    void DrainGpuWork() override;
    bool CaptureRectToRGBA(int left, int top, int right, int bottom, uint32_t* destination) override;
    bool ReadPixelsIntoImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY) override;
    void CopyFramebufferToSurface(RenderSurfaceBase* destination, RenderSurfaceBase* destinationDepth, int x, int y, int width, int height) override;
    void PrepareDraw() override;
    // The record is a MetalDrawBatchList.
    void DrawInstancedWithConstantData(const DrawInstancedRecord& record) override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    void SetStageShadersOnWorker(GpuProgram* const programs[kGfxProgramStageCount], const ProgramParameterSet* const parameters[kGfxProgramStageCount],
        const uint8_t* const values[kGfxProgramStageCount], const size_t valueSizes[kGfxProgramStageCount]) override;
    void DrawGeometry(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
        const DrawRangeRecord* ranges, int rangeCount, VertexDeclaration* declaration) override;
    void DrawWithoutVertices(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
        VertexDeclaration* declaration, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    void DrawWithoutVerticesIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    void DrawIndexedWithoutVerticesIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    void DrawIndexedWithoutVertices(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int firstIndex) override;

    // Render passes: opened at the first draw or clear on the current targets.
    void StartRenderPass(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil);
    // A clear inside the open pass: colour (bit 0), depth (bit 1, to the far value) and stencil
    // (bit 2, to 0) drawn as a quad; every state it changes is restored.
    void ClearWithQuad(uint32_t clearFlags, const ColorRGBAf& color);
    void EnsureRenderEncoder();
    // Ends the open pass; without `keep` the back buffer becomes the target again.
    void EndRenderPassAndRestore(bool keep);
    // The format set of the current targets, interned.
    uint16_t GetRenderPassFormatSetIndex();
    const MetalRenderPassFormatSets& GetFormatSets() const { return m_FormatSets; }
    // Draw path steps.
    bool PrepareDrawState(const VertexDeclarationMetal* declaration, const int* strides, int streamCount, bool beforeDraw);
    // The built-in matrices, constant buffers, random-write targets and buffer bindings a draw needs.
    void RunBeforeDraw();
    // Draws every batch of the list in order and frees its header array.
    void ExecuteDrawBatches(const MetalDrawBatchList& list);
    void SetBuffer(int stage, int index, const std::shared_ptr<host::metal::Buffer>& buffer, uint64_t offset, bool applyNow);
    void FlushBufferBindings(int firstStage, int lastStage);
    void ApplyRasterAndDepthStencil();
    // Draws through the vertex program's patch kernel: a compute pre-pass per draw record, then its patches.
    void DrawTessellated(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
        const DrawRangeRecord* ranges, int rangeCount, const VertexDeclarationMetal* declaration);
    bool DrawsTessellated() const;
    size_t DepthStencilStateCount() const { return m_DepthStencilStates.size(); }
    // Pixels of a surface as a new CPU image (rows bottom-up unless the projection is flipped);
    // the GPU work so far is finished first. False, with `bytes` zero-filled, when nothing was read.
    bool ReadSurfacePixels(RenderSurfaceBase* surface, int x, int y, int width, int height, std::vector<uint8_t>& bytes, ImageReference& image);
    bool ReadSurfaceIntoImage(const ImageReference& destination, RenderSurfaceBase* surface, int x, int y, int width, int height);
    MetalConstantBufferState& GetConstantBuffers() { return *m_ConstantBuffers; }
    MetalConstantBufferState& GetComputeConstantBuffers() { return *m_ComputeConstantBuffers; }
    // Sets the active compute program's pipeline on the compute encoder; false without a program.
    bool EnsureComputePipeline();
    MetalComputePipelines& GetComputePipelines() { return m_ComputePipelines; }
    void ForgetCachedState() override;
    void RecordFrameTimingValue(const void* value) override;
    FrameTimingManagerMetal& GetFrameTiming() { return *m_FrameTiming; }

    // Command buffers and encoders (every Metal area uses them).
    void EnsureCommandBuffer();
    void CommitCommandBuffer(CommitWait wait);
    host::metal::CommandEncoder* GetComputeEncoder();
    void EndComputeEncoder();
    host::metal::CommandEncoder* BeginRenderEncoder(const host::metal::RenderPassDescriptor& pass);
    void EndRenderEncoder();
    // A new blit encoder on the render command buffer; the caller ends it.
    std::shared_ptr<host::metal::CommandEncoder> GetBlitEncoder();
    // With splitting on: commits now outside a pass, or when the open pass ends.
    void SplitCommandBuffer();

    const std::shared_ptr<host::metal::Device>& GetNativeDevice() const { return m_Device; }
    const MetalCommandState& GetCommandState() const { return m_State; }
    // A copy of the open render pass's descriptor, kept until the next call; null without a pass.
    const host::metal::RenderPassDescriptor* CopyCurrentRenderPass();
    MetalScratchBuffer& GetScratchBuffer() { return *m_Scratch; }
    MetalScratchBuffer& GetTessellationScratchBuffer() { return *m_TessellationScratch; }
    RetiredScratchChunks& GetRetiredScratchChunks() { return m_RetiredChunks; }
    MetalStateObjectCaches& GetStateObjectCaches() { return m_StateObjects; }
    const ComputeBufferRegistry& GetComputeBuffers() const { return m_ComputeBuffers; }
    TexturesMetal& GetTextures() { return *m_Textures; }
    const MetalRenderSurfaces& GetSurfaces() const { return *m_Surfaces; }
    MetalRenderSurfaces& GetSurfaces() { return *m_Surfaces; }
    GpuProgramMetalContext MakeProgramContext() const;
    // Blocks until `commandBuffer` (then released) has completed, committing the open command
    // buffer first when it is the one, and again when the buffer was used after it.
    void WaitForBufferCommandBuffer(BufferMetal& buffer, std::shared_ptr<host::metal::CommandBuffer>& commandBuffer);
    // Permits free for new frames in flight.
    int32_t FreeFramePermits() const { return m_FrameSemaphore.GetCount(); }

    // A new encoder starts without state: everything is sent again before the next draw.
    void InvalidateState();

private:
    void CommitFrame();
    void BeginNextFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    void ResetFrameScratch();
    void EndPass();
    void SwitchTargets(const RenderTargetSetup& setup);
    void StartDepthAttachments(host::metal::RenderPassDescriptor& pass, uint32_t clearFlags, float depth, uint32_t stencil);
    void ApplyStageParameters(int stage, const uint8_t* values, size_t size);
    void UploadBuiltinMatrices();
    void UploadBuiltinMatrix(int slot, const Matrix4x4f& matrix);
    MetalParameterBinder MakeParameterBinder();
    void PreserveTargetContents();
    void ResolveDeferredStoreActions();
    void ApplyViewport();
    void ApplyScissor();
    RectInt ConvertForTarget(const RectInt& rect) const;
    void DrawSubMeshes(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
        const DrawRangeRecord* ranges, int rangeCount);
    void IssueIndirectDraw(int32_t topology, BufferMetal* indexBuffer, BufferMetal& arguments, uint32_t offset);
    void CountDraw(int32_t topology, uint32_t count, uint32_t vertices, uint32_t instances, bool firstOfCall);
    host::metal::DepthStencilState* CreateDepthStencilState(const MetalDepthStencilKey& key);
    void CountUpload(const GfxBuffer& buffer, uint64_t bytes);
    void BindRandomWriteTargetsForDraw();
    bool RandomWriteIndexValid(int index) const;
    MetalScratchEnvironment MakeScratchEnvironment();
    BufferMetalContext MakeBufferContext();
    void UploadTexture(TextureID texture, const TextureUploadDesc& desc, int32_t dimension);

    std::shared_ptr<host::metal::Device> m_Device;
    MetalFrameClock& m_Clock;
    MetalCommandState m_State;
    MetalStateObjectCaches m_StateObjects;
    ComputeBufferRegistry m_ComputeBuffers;
    std::unique_ptr<TexturesMetal> m_Textures;
    std::unique_ptr<MetalRenderSurfaces> m_Surfaces;
    RetiredScratchChunks m_RetiredChunks;
    std::unique_ptr<MetalScratchBuffer> m_Scratch;
    std::unique_ptr<MetalScratchBuffer> m_TessellationScratch;
    LightweightSemaphore m_FrameSemaphore;
    RenderSurfaceBase m_OwnBackBufferColor{};
    RenderSurfaceBase m_OwnBackBufferDepth{};
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_Mirrored = false;
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;
    MetalRenderPassFormatSets m_FormatSets;
    ColorRGBAf m_ClearColors[kMaxSupportedRenderTargets] = {};
    float m_ClearDepth = 1.0f;
    uint32_t m_ClearStencil = 0;
    GpuProgramMetal* m_VertexProgram = nullptr;
    GpuProgramMetal* m_FragmentProgram = nullptr;
    // Vertex streams are bound after the vertex program's buffers and constant buffers.
    uint16_t m_FirstVertexBuffer = 0;
    GpuProgramMetal* m_StagePrograms[kGfxProgramStageCount] = {};
    const ProgramParameterSet* m_StageParameters[kGfxProgramStageCount] = {};
    dynamic_array<uint8_t> m_PropertyValues;
    // Where each stage's program reads each built-in matrix: {constant-buffer entry, byte offset}, entry -1 unused.
    struct MatrixBinding
    {
        int32_t entry = -1;
        uint32_t offset = 0;
    };
    MatrixBinding m_MatrixBindings[kGfxProgramStageCount][kBuiltinMatrixSlotCount];
    bool m_AllMatricesDirty = true;
    // Draw refusals said once per device.
    bool m_ReportedIndirectOutside = false;
    bool m_ReportedWideStride = false;
    std::unique_ptr<MetalConstantBufferState> m_ConstantBuffers;
    // Kernels' constant buffers keep a layout of their own, so a dispatch between two draws leaves
    // the draw programs' buffers where their values were written.
    std::unique_ptr<MetalConstantBufferState> m_ComputeConstantBuffers;
    MetalComputePipelines m_ComputePipelines;
    ComputeProgramMetal* m_ComputeProgram = nullptr;
    host::metal::ComputePipelineState* m_CurrentComputePipeline = nullptr;
    static constexpr int kRandomWriteSlots = 8;
    int32_t m_HighestRandomWrite = -1;
    TextureID m_RandomWriteTextures[kRandomWriteSlots] = {};
    ComputeBufferID m_RandomWriteBuffers[kRandomWriteSlots] = {};
    bool m_ReportedIndirectDispatchOutside = false;
    FrameTimingManagerMetal* m_FrameTiming = nullptr;
    std::unique_ptr<MetalClearPrograms> m_ClearPrograms;
    std::unique_ptr<FinalBlitState> m_CopyBlit;
    std::unique_ptr<host::metal::RenderPassDescriptor> m_PluginPassCopy;
    bool m_ReportedClearPrograms = false;
    MetalBufferBindings m_Buffers[3];
    GfxDoubleCache<MetalDepthStencilKey, host::metal::DepthStencilState, GfxBytesHash<MetalDepthStencilKey>> m_DepthStencilCache;
    std::vector<std::shared_ptr<host::metal::DepthStencilState>> m_DepthStencilStates;
};

// The Metal device, or null when the platform offers no Metal device or the framework lacks a
// descriptor class. Installs nothing; see InstallGfxDeviceMetalFactory.
GfxDevice* CreateMetalDevice();
// Makes the program factory build Metal programs on the Metal device.
void InstallMetalProgramFactory();
// Makes device creation use CreateMetalDevice for renderer type 16.
void InstallGfxDeviceMetalFactory();
// The one Metal device, null while none exists.
GfxDeviceMetal* GetGfxDeviceMetal();
