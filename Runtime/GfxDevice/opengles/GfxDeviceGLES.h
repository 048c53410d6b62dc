#pragma once
// The graphics device on OpenGL ES (and desktop GL core profiles by the same code). It runs every
// device operation on the thread that owns the GL context and reaches GL only through its GlesApi.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/GfxDevice/opengles/GlesContextRegistry.h"
#include "Runtime/GfxDevice/opengles/GlesDeviceState.h"

class BufferGLES;
class DataBufferGLES;
class GlslGpuProgramGLES;
struct GlesTextureRecord;

class GfxDeviceGLES : public GfxThreadableDevice, public ISinglePassStereoImpl
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    // Adopts the platform's master context and starts the GL layer at `level` (which the driver
    // may lower). False, with an error, when there is no context or it answers no GL version.
    bool Init(GlesContextLevel level);
    GlesContextLevel GetContextLevel() const;

    // Selects the GL context subsequent work runs on; 1 stands for the master context.
    void SetActiveContext(uintptr_t handle);
    bool HandleInvalidState();

    // The platform hands over its display: the surfaces are copied into the current context's
    // manager, entered under the platform's framebuffer and become the device's back buffer.
    void SetBackBufferFramebuffer(const RenderSurfaceBase* color, const RenderSurfaceBase* depth, GlesContextObject framebuffer);
    GlesFramebufferManager& GetFramebufferManager();
    GlesApi& GetApi() { return m_Api; }
    GlesDeviceState& GetDeviceState() { return m_State; }
    const GlesContextRegistry* GetContextRegistry() const { return m_Registry.get(); }

    // --- Lifecycle and frame ---
    void ForgetCachedState() override;
    void PrepareForNativePlugin() override;
    void RecoverFromNativePlugin() override;
    // The context level kept in the capabilities: true once a level was granted.
    bool GetBackendFlagA() override;
    // The blend barrier: only when advanced blending is there without coherent blending.
    void InvokeBackendHook() override;
    bool IsReadyToBeginFrame() override;
    void StartFrame() override;
    void FinishFrame() override;
    void PresentBackBuffer() override;
    bool IsDeviceUsable() override;
    bool RecoverDevice() override;
    void SubmitPendingWork() override;
    void DrainGpuWork() override;
    void TakeDeviceOwnership() override;
    void HandBackDeviceOwnership() override;
    void SwitchApiContext(void* context) override;

    // --- Render targets and the back buffer ---
    void ClearTargets(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    RenderSurfaceBase* QueryActiveColorSurface(int index) override;
    RenderSurfaceBase* QueryActiveDepthSurface() override;
    int QueryActiveColorCount() override;
    void AdoptBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    size_t QuerySurfaceRecordSize(bool color) override;
    void DiscardSurfaceContents(RenderSurfaceBase** surface) override;
    void PrepareDraw() override;

    // --- Buffers ---
    GfxBuffer* AllocateGpuBuffer(const GfxBufferDesc& desc) override;
    void FillNewGpuBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    void ReplaceGpuBufferData(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, uint64_t offset, uint64_t size) override;
    void FinishBufferWrite(GfxBuffer* buffer, uint64_t bytesWritten) override;
    void ReleaseGpuBuffer(GfxBuffer* buffer) override;

    // --- State objects, viewport and scissor ---
    DeviceBlendState* MakeBlendStateObject(const GfxBlendState& state) override;
    DeviceDepthState* MakeDepthStateObject(const GfxDepthState& state) override;
    DeviceStencilState* MakeStencilStateObject(const GfxStencilState& state) override;
    DeviceRasterState* MakeRasterStateObject(const GfxRasterState& state) override;
    void ApplyBlendState(const DeviceBlendState* state) override;
    void ApplyRasterState(const DeviceRasterState* state) override;
    void ApplyDepthState(const DeviceDepthState* state) override;
    void ApplyStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetFlipProjectionY(bool flip) override;
    void EnableSRGBOutput(bool enable) override;
    bool IsSRGBOutputEnabled() override;
    void SetInvertCulling(bool invert) override;
    void OverrideCullMode(int cullMode) override;
    void EnableWireframe(bool enable) override;
    bool IsWireframeEnabled() override;
    void SetMirroredTransform(bool mirrored) override;
    void SetViewportRect(const RectInt& rect) override;
    RectInt QueryViewportRect() override;
    void EnableScissorRect(const RectInt& rect) override;
    void DisableScissorTest() override;
    bool IsScissorTestOn() override;
    RectInt QueryScissorRect() override;

    // --- Programs, matrices and drawing ---
    // Makes the shader set's GLSL program (it sits in the fragment slot) current with its
    // parameters and writes its packed values; without one no program is current.
    void SetShadersOnWorker(GpuProgram* const programs[kShaderSetSlotCount], const ProgramParameterSet* const parameters[kShaderSetSlotCount],
        const uint8_t* values, size_t valuesSize);
    // The set's GLSL program holds every stage, so the fragment stage's program and values decide.
    void SetStageShadersOnWorker(GpuProgram* const programs[kGfxProgramStageCount], const ProgramParameterSet* const parameters[kGfxProgramStageCount],
        const uint8_t* const values[kGfxProgramStageCount], const size_t valueSizes[kGfxProgramStageCount]) override;
    GlslGpuProgramGLES* GetCurrentProgram() const { return m_State.currentProgram; }
    void LoadWorldMatrix(const Matrix4x4f& matrix) override;
    void WriteConstantBuffer(int constantBuffer, const void* data, int size, uint32_t flags) override;
    // The buffers (size, left) and (size, right) become the per-eye copies of (size, linked).
    void LinkConstantBuffers(int nameA, int nameB, int nameLinked, int size) override;
    void RebindConstantBuffers(const uint64_t* oldKeys, const uint64_t* newKeys, int count, uint32_t flags) override;
    void DrawGeometry(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
        const DrawRangeRecord* ranges, int rangeCount, VertexDeclaration* declaration) override;
    // Issues the ranges of one draw; stereo instancing doubles every instance count.
    void DrawBuffersImpl(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
        const DrawRangeRecord* ranges, int rangeCount, VertexDeclaration* declaration, bool stereoInstancing);
    void DrawWithoutVertices(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawIndexedWithoutVertices(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int firstIndex) override;
    // Indirect draws take their counts from a compute buffer; an unknown buffer draws nothing.
    void DrawGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
        VertexDeclaration* declaration, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    void DrawWithoutVerticesIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    void DrawIndexedWithoutVerticesIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    // Sparse textures: the tile size of a new one (1 x 1 when it cannot be made), and tiles committed and filled.
    std::pair<int, int> MakeSparseTexture(TextureID texture, const SparseTextureDesc& desc) override;
    void LoadSparseTile(TextureID texture, const SparseTileDesc& desc) override;
    // Debug labels of the GL objects behind engine resources.
    void LabelTexture(TextureID texture, const char* name) override;
    void LabelSurface(RenderSurfaceBase* surface, const char* name) override;
    void LabelBuffer(GfxBuffer* buffer, const char* name) override;
    void LabelGpuProgram(GpuProgram* program, const char* name) override;
    void FinishDraw() override;

    // --- Single-pass stereo: what the device's stereo state asks of the GL side ---
    void SetViewport(const RectInt& rect) override;
    void EnableScissor() override;
    void SetScissorRect(const RectInt& rect) override;
    void BindEyeConstantBuffers(int eye, bool skipIfIdentical) override;
    void CreateStereoConstantBuffer(int copy, int32_t name, int size, const void* data) override;
    void UploadStereoConstantBuffer(int copy, const void* data) override;
    void UploadStereoMatrix(int copy, int offset, const Matrix4x4f& matrix) override;
    void UploadStereoVector(int copy, int offset, const Vector4f& vector) override;
    void DrawBuffersStereo(const StereoDrawArgs& args, bool bothEyes) override;

    // --- Textures; surface storage and read-back are not offered by this device yet ---
    void BindStageTextures(int stage, int count, const GfxTextureBinding* bindings) override;
    void ApplySamplerSettings(TextureID texture, const GfxSamplerDesc& sampler) override;
    void ApplyPropertySheet(const ShaderPropertySheet* sheet) override;
    bool IsProgramStageBound(int stage) override;
    // GLSL program types this context runs become GLSL programs reflected into a new parameter set.
    GpuProgram* BuildGpuProgram(int programType, const dynamic_array<uint8_t>& source, ProgramParameterSet** outParams) override;
    void DisposeProgramParameters(ProgramParameterSet* params) override;
    void DisposeGpuProgram(GpuProgram* program) override;
    void ResolveColorTarget(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    bool CreateColorSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format) override;
    bool CreateDepthSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format) override;
    void DestroySurfaceStorage(RenderSurfaceBase* surface) override;
    void EnsureSurfaceTextureID(RenderSurfaceBase* surface) override;
    void AliasSurfaceStorage(RenderSurfaceBase* surface, TextureID source) override;
    void LoadTexture2D(TextureID texture, const TextureUploadDesc& desc) override;
    void LoadTexture2DRegion(TextureID texture, const TextureRegionUploadDesc& desc) override;
    void LoadTextureCube(TextureID texture, const TextureUploadDesc& desc) override;
    void LoadTexture3D(TextureID texture, const TextureUploadDesc& desc) override;
    void ReleaseTexture(TextureID texture) override;
    void LoadTexture2DArray(TextureID texture, const TextureUploadDesc& desc) override;
    void LoadTextureCubeArray(TextureID texture, const TextureUploadDesc& desc) override;
    void BuildMipChain(RenderSurfaceBase* surface) override;
    void CopyWholeTexture(TextureID source, TextureID destination) override;
    void CopyTextureSlice(const TextureSliceCopyDesc& desc) override;
    void CopyTextureRect(const TextureRectCopyDesc& desc) override;
    void IssuePluginCustomTextureUpdate(PluginEventWithDataFunc callback, PluginTextureUpdateParams* params) override;
    void ResolveDepthToTexture(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    // Draws the back buffer's right (eye 1) or left buffer from now on.
    void SetStereoTarget(int eye) override;
    void* QueryNativeTexture(TextureID texture) override;
    void* QueryNativeBuffer(GfxBuffer* buffer) override;
    void AttachNativeTexture(TextureID texture, void* nativeTexture, uint32_t dimension) override;
    void DetachNativeTexture(TextureID texture) override;
    bool CaptureRectToRGBA(int left, int top, int right, int bottom, uint32_t* destination) override;
    bool ReadPixelsIntoImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY) override;
    void CopyFramebufferToSurface(RenderSurfaceBase* destination, RenderSurfaceBase* destinationDepth, int x, int y, int width, int height) override;

    // --- Compute and random-write targets ---
    void BindWritableTexture(int index, TextureID texture) override;
    void BindWritableBuffer(int index, ComputeBufferID buffer) override;
    void UnbindWritableResources() override;
    bool HasWritableResources() override;
    ComputeProgram* BuildComputeProgram(const uint8_t* data, size_t size, const char* name) override;
    void DisposeComputeProgram(ComputeProgram** program) override;
    void RunComputeKernel(ComputeProgram** program, int groupsX, int groupsY, int groupsZ) override;
    // Binds a texture as a read-write image on `unit`; the texture counts as written from then on.
    void BindImageTexture(int unit, TextureID texture, int mip);

    // --- Resolves for read-back and copies ---
    // The format a surface holds; the back buffer's comes from the default formats.
    uint32_t SurfaceFormat(const RenderSurfaceBase* surface) const;
    // Whether `source` must be resolved before it is read or copied into `destination`.
    bool NeedsResolve(const RenderSurfaceBase* source, const RenderSurfaceBase* destination);
    // A single-sample copy of `source`, bound as the read framebuffer, or null when none is needed.
    RenderSurfaceBase* ResolveIntoTemporary(RenderSurfaceBase* source, RenderSurfaceBase* destination);
    void DestroyTemporarySurface(RenderSurfaceBase* temporary);
    // The surface's texture record with the target of its dimension, a GL name and its format;
    // without `create` only an existing record is used. Null without a texture ID or record.
    GlesTextureRecord* PrepareSurfaceTextureRecord(RenderSurfaceBase* surface, bool create);

    // --- Skinning through transform feedback (only with the capability bit) ---
    GPUSkinPoseBuffer* MakeSkinPoseBuffer() override;
    void DisposeSkinPoseBuffer(GPUSkinPoseBuffer* buffer) override;
    void UploadSkinPoses(GPUSkinPoseBuffer* buffer, BoneMatrixRecord* bones) override;
    void RunGpuSkinning(const GpuSkinningDesc& desc) override;

    // --- Compute buffers, constant buffers and per-dispatch resources ---
    static constexpr uint32_t kAtomicCounterSlotCount = 256;
    void WriteComputeBuffer(ComputeBufferID buffer, const void* data, int size, int offset) override;
    void ReadComputeBuffer(ComputeBufferID buffer, void* destination, int size, int offset) override;
    void SetComputeBufferCounter(ComputeBufferID buffer, uint32_t value) override;
    void CopyComputeBufferCounter(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) override;
    void CopyBuffer(GfxBuffer* source, GfxBuffer* destination) override;
    void BindComputeKernelResources(ComputeProgram* program, ComputeKernelDesc& kernel, std::vector<ComputeConstantBufferDesc>& constantBuffers,
        std::vector<ComputeParameterDesc>& parameters, bool keepBindings) override;
    void MakeComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* outIds) override;
    void DisposeComputeConstantBuffers(int count, const ComputeBufferID* ids) override;
    void SetComputeProgramUniform(ComputeProgram* program, const ComputeParameterDesc& parameter, const void* data, size_t size) override;
    void WriteComputeConstantBuffers(int count, const ComputeBufferID* ids, uint32_t dirtyMask, const void* data, const uint32_t* sizes,
        const uint32_t* offsets, const int32_t* bindPoints) override;
    void BindComputeResources(const ComputeResourceBindings& bindings) override;
    void RunComputeKernelIndirect(ComputeProgram** program, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    // Binds a compute buffer for a dispatch: `binding` INT_MAX binds no storage, bit 31 samples its
    // texture-buffer view on unit (binding & 0xFFFF), bit 30 binds the view as an image; a
    // non-negative counterBinding (GL binding | byte offset << 16) moves its counter into that slot.
    void BindComputeBuffer(ComputeBufferID id, int32_t binding, int32_t counterBinding, bool read, bool write);
    BufferGLES* FindComputeBuffer(ComputeBufferID id) const;
    // The compute buffer whose counter occupies a slot of the shared counter buffer (null when free).
    const BufferGLES* CounterSlotOccupant(uint32_t slot) const { return slot < kAtomicCounterSlotCount ? m_AtomicCounterSlots[slot] : nullptr; }

private:
    void InitDeviceState();
    void CreateVertexDeclarationCache();
    void DestroyVertexDeclarationCache();
    static const VertexChannelsInfo* GetDeclarationLayout(const VertexDeclaration* declaration);
    void ApplyBlendEquation(int target, bool indexed, const GlesTranslatedBlendState::Target& blend);
    void ApplyFrontFace();
    void UploadBuiltinMatrix(int slot, const Matrix4x4f& matrix);
    void BindVertexStreams(VertexDeclaration* declaration, GfxBuffer* const* vertexStreams, const int* strides, int streamCount, uint32_t firstVertex);
    // Counts one drawn range in the frame statistics.
    void CountDraw(const DrawRangeRecord& range, bool indexed, bool firstOfCall);
    // The arguments of an indirect draw with their command barrier noted, then the draw preparation;
    // null (nothing prepared) for an unknown buffer.
    BufferGLES* PrepareIndirectDraw(ComputeBufferID argsBuffer);
    void ResetDeviceState();
    void CountUpload(const GfxBuffer& buffer, uint64_t bytes);
    // False, with the copy error, unless both textures have GL objects of the same block size.
    bool CheckTextureCopy(const GlesTextureRecord* source, const GlesTextureRecord* destination) const;
    // GL storage of a colour or depth surface in `format`.
    bool CreateSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format);
    // Uploads every face or layer of a texture with its mips to `target`.
    void LoadTexture(TextureID texture, GLenum target, const TextureUploadDesc& desc);
    void RegisterComputeBuffer(BufferGLES* buffer);
    // Drops a buffer that is going away from the map, the random-write slots and the counter slots,
    // and deletes its texture-buffer view.
    void ForgetComputeBuffer(BufferGLES* buffer);
    // Returns the shared counter buffer and the compute constant buffers to the pool.
    void ReleaseComputeObjects();
    TextureID EnsureTextureBufferView(BufferGLES& buffer);
    void BindCounterSlot(BufferGLES& buffer, int32_t counterBinding);
    // Draws bind the random-write slots: textures as images at mip 0, buffers for writing.
    void BindRandomWriteTargetsForDraw();

    std::unique_ptr<GlesContextRegistry> m_Registry;
    GlesApi m_Api;
    GlesDeviceState m_State;
    // The shared counter buffer and the compute buffer in each of its 4-byte slots.
    DataBufferGLES* m_AtomicCounterBuffer = nullptr;
    BufferGLES* m_AtomicCounterSlots[kAtomicCounterSlotCount] = {};
    std::map<uint32_t, BufferGLES*> m_ComputeBuffers;
    std::map<uint32_t, DataBufferGLES*> m_ComputeConstantBuffers;
    uint32_t m_ProgramApplyCount = 0;
    // Packed values of the last applied property sheet, kept so that steady draws allocate nothing.
    dynamic_array<uint8_t> m_PropertyValues;
    uint32_t m_ConstantBufferBindingValue = 0;
    // The base vertex the attributes were last bound with, when draws cannot offset it.
    int64_t m_BoundBaseVertex = -1;
    // The constant-buffer list entries of the two stereo buffer copies; -1 until made.
    int32_t m_StereoConstantBuffers[2] = {-1, -1};
    uint32_t m_ComputeConstantBufferBinding = 0;
    // What a sparse texture was made with, by texture ID.
    struct SparseTextureInfo
    {
        int width;
        int height;
        int tileWidth;
        int tileHeight;
        int sparseLevels;
        GraphicsFormat format;
    };
    std::map<TextureID, SparseTextureInfo> m_SparseTextures;
    // The plug-in initialise event went out, so shutdown is announced too.
    bool m_Announced = false;
};

// The factory device creation calls for renderer types 8, 11 and 17; null when the device
// cannot start.
GfxDeviceGLES* CreateGfxDeviceGLES(int rendererType);
// Makes device creation use CreateGfxDeviceGLES for the OpenGL renderer types.
void InstallGfxDeviceGLESFactory();
// The level the last Init asked for (before the driver lowered it).
GlesContextLevel GetRequestedGlesContextLevel();
