/*
 * Gives the engine one abstract class to draw through and keeps, in its protected members, the
 * state that back ends share: matrices, built-in shader parameters, frame counters, back-buffer
 * surfaces and the current render pass. Callers reach the GPU through the virtual slots, while the
 * inline getters hand out the shared state without a virtual call. Render targets and render
 * passes have validating entries in front of their slots. Several operations form ordered sets,
 * such as reserve, schedule and draw for geometry jobs, or begin, next and end for sub-passes.
 * GfxThreadableDevice adds the steps that divide setting shaders between the calling thread and
 * the graphics worker.
 */
#pragma once
// GfxDevice: the one interface through which the engine talks to the GPU. The virtual operations
// keep a fixed order (back ends, the threaded client and the worker agree on one table); pure ones
// must be supplied by every device class, the others have the shared bodies in GfxDevice.cpp.
// A device is used by one thread at a time: its owner thread (GfxDeviceGlobals.h).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/FrameTimingManager.h"
#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/RenderSurfaceBase.h"
#include "Runtime/GfxDevice/SinglePassStereoState.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Threads/CurrentThread.h"

// Built-in shader parameter block every device carries.
struct BuiltinShaderParams
{
    // These three counts size the arrays below, so valid indices are 0 to 120 for vectors, 0 to 20
    // for matrices and 0 to 24 for texEnvs. Each texEnvs entry holds six 32-bit values, 150 in
    // all.
    static constexpr int kVectorCount = 121;
    static constexpr int kMatrixCount = 21;
    static constexpr int kTexEnvCount = 25;

    // Indices into `matrices`. Four of the 21 slots have names here; the values are explicit
    // because they are positions in the array, so renumbering one changes which matrix its users
    // read.
    enum MatrixIndex
    {
        kMatrixDeviceProjection = 0,
        kMatrixView = 1,
        kMatrixInverseView = 2,
        kMatrixViewProjection = 3,
    };
    // An index into `vectors`, not `matrices`: 38 is inside the 121 vectors but past the end of
    // the 21 matrices.
    static constexpr int kVectorProjectionSign = 38;

    // One byte for the whole block, too small to single out which of its vectors or matrices was
    // written.
    uint8_t changed = 0;
    Vector4f vectors[kVectorCount];
    Matrix4x4f matrices[kMatrixCount];
    uint32_t texEnvs[kTexEnvCount][6];

    // `texEnvs` is a plain integer array with no initialiser of its own, so its starting values
    // depend on this constructor. Setting `changed` to 0 is already done by the member
    // initialiser.
    BuiltinShaderParams();
};

// Plug-in callbacks: render events take the event id; event callbacks also get a data pointer.
using PluginRenderEventFunc = void (*)(int eventID);
using PluginEventWithDataFunc = void (*)(int eventID, void* data);
using PluginCallbackFunc = void (*)(void* data);
// Forward declarations are enough for these types because the header uses them through pointers
// and references. A source file that looks inside one, or deletes one, has to include its full
// definition.
class GfxDevice;
class VertexDeclarationCache;
struct GfxFenceRecord;
// Program stages of a pass: 0 unused, 1 vertex, 2 fragment, 3 geometry, 4 hull, 5 domain.
constexpr int kGfxProgramStageCount = 6;
class DynamicVBO;
class ImmediateModeRecorder;
using GfxDeviceFunction = void (*)(GfxDevice* device, int value);
// One job of an asynchronous command: its own argument (whose device is set) and the argument all jobs share.
using GfxAsyncCommandFunc = void (*)(GfxDeviceAsyncCommandArgScratch* scratch, GfxDeviceAsyncCommandArg* shared);
using FrameEndCallback = void (*)();

// Abstract: a back end can be instantiated once it overrides each pure slot. A virtual inserted,
// removed or moved in the middle shifts the slots after it, so code built against the old order
// would call the wrong operation; everything that uses the table has to be rebuilt together.
class GfxDevice
{
public:
    // m_InstanceSerial and m_FramebufferFetchNames have no default initialiser below, so the
    // constructor is the place where they must get their values. `explicit` keeps a memory label
    // from turning silently into a device.
    explicit GfxDevice(MemLabelId label);
    // Virtual, so deleting through a GfxDevice pointer also destroys the back end's part. That
    // part is already gone when this body runs: virtual calls made here reach the base versions,
    // and a pure operation such as ReleaseGpuBuffer cannot be called. Whatever needs the back end
    // has to be released before then, from the derived class or by the code that deletes the
    // device.
    virtual ~GfxDevice();
    // A copy would hold the same raw buffer, surface and recorder pointers as the original,
    // leaving two devices with a claim on each. The mutex and the atomic pointer cannot be copied
    // either.
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // --- Virtual operations, in table order ---
    virtual void ForgetCachedState();
    virtual void PrepareForNativePlugin();
    virtual void RecoverFromNativePlugin();
    virtual bool GetBackendFlagA();
    virtual void SetGraphicsCapsValue(int value);
    virtual void SetFrameSlotCount(int count);
    virtual void ClearTargets(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) = 0;
    virtual void SetFlipProjectionY(bool flip);
    virtual void InvokeBackendHook();
    virtual int GetJobSplitCount();
    virtual int GetJobBatchMinimum();
    // State objects take two steps: a Make call turns a description into a back-end object, and
    // the matching Apply call takes that object by const pointer. The description is not needed
    // again at draw time.
    virtual DeviceBlendState* MakeBlendStateObject(const GfxBlendState& state) = 0;
    virtual DeviceDepthState* MakeDepthStateObject(const GfxDepthState& state) = 0;
    virtual DeviceStencilState* MakeStencilStateObject(const GfxStencilState& state) = 0;
    virtual DeviceRasterState* MakeRasterStateObject(const GfxRasterState& state) = 0;
    virtual void ApplyBlendState(const DeviceBlendState* state) = 0;
    virtual void ApplyRasterState(const DeviceRasterState* state) = 0;
    virtual void ApplyDepthState(const DeviceDepthState* state) = 0;
    // The reference value is an argument here, beside the state object, so the same object can be
    // applied with reference 1 and then with reference 2 without making another.
    virtual void ApplyStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void StoreStencilRefBits(int value);
    virtual void EnableSRGBOutput(bool enable) = 0;
    virtual bool IsSRGBOutputEnabled() = 0;
    virtual void SetInvertCulling(bool invert) = 0;
    virtual void OverrideCullMode(int cullMode) = 0;
    virtual void EnableWireframe(bool enable) = 0;
    virtual bool IsWireframeEnabled() = 0;
    virtual void LoadObjectTransform(const Matrix4x4f& matrix, int transformType);
    virtual void LoadWorldMatrix(const Matrix4x4f& matrix);
    virtual void LoadViewMatrix(const Matrix4x4f& matrix);
    virtual void LoadProjectionMatrix(const Matrix4x4f& matrix);
    virtual void RefreshViewProjection();
    virtual void RefreshStereoViewProjection(int eye);
    virtual void SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix);
    virtual void FetchStereoMatrix(int eye, int kind, Matrix4x4f& out);
    virtual void SetStereoEyeRect(int eye, const RectInt& rect);
    virtual void SetStereoEyeRects(const RectInt& left, const RectInt& right);
    virtual void LinkConstantBuffers(int nameA, int nameB, int nameLinked, int size);
    virtual void SelectStereoEye(int eye);
    virtual void SaveStereoMatrices();
    virtual void RestoreStereoMatrices();
    // The matrix queries return references, not copies. A caller that needs the old value after
    // loading another matrix should copy it first. They are not const, which leaves an
    // implementation free to bring a stale product up to date inside the query.
    virtual const Matrix4x4f& QueryWorldViewMatrix();
    virtual const Matrix4x4f& QueryWorldMatrix();
    virtual const Matrix4x4f& QueryViewMatrix();
    virtual const Matrix4x4f& QueryProjectionMatrix();
    virtual const Matrix4x4f& QueryDeviceProjectionMatrix();
    // Works in place: the matrix passed in is overwritten with the converted one, so a caller that
    // still needs the original must keep its own copy. Converting a matrix that has been converted
    // already would apply the changes a second time; two vertical inversions, for example, cancel
    // each other.
    virtual void ConvertProjectionForApi(Matrix4x4f& matrix, bool clipDepthMinusOneToOne, bool invertY);
    virtual void SetMirroredTransform(bool mirrored) = 0;
    virtual void SetViewportRect(const RectInt& rect) = 0;
    virtual RectInt QueryViewportRect() = 0;
    virtual RectInt QueryRestoreViewportRect();
    virtual void EnableScissorRect(const RectInt& rect) = 0;
    virtual void DisableScissorTest() = 0;
    virtual bool IsScissorTestOn() = 0;
    virtual RectInt QueryScissorRect() = 0;
    virtual void BindStageTextures(int stage, int count, const GfxTextureBinding* bindings) = 0;
    virtual void BindStageBuffers(int stage, int count, void* const* buffers);
    virtual void ApplySamplerSettings(TextureID texture, const GfxSamplerDesc& sampler) = 0;
    virtual void ApplyPropertySheet(const ShaderPropertySheet* sheet) = 0;
    virtual void ApplySharedPropertySheet(const ShaderPropertySheet* sheet);
    // Yields two objects, the program as the result and its parameter set through outParams. They
    // are disposed of separately, with DisposeGpuProgram and DisposeProgramParameters.
    virtual GpuProgram* BuildGpuProgram(int programType, const dynamic_array<uint8_t>& source, ProgramParameterSet** outParams);
    virtual void SetShadersMainThread(const ShaderSet& shaders, const PropertySheetSet& sheets) = 0;
    virtual bool IsProgramStageBound(int stage) = 0;
    virtual void DisposeProgramParameters(ProgramParameterSet* params) = 0;
    virtual void DisposeGpuProgram(GpuProgram* program) = 0;
    virtual void WriteConstantBuffer(int constantBuffer, const void* data, int size, uint32_t flags);
    // Keys: low half the buffer name, high half its size in bytes.
    virtual void RebindConstantBuffers(const uint64_t* oldKeys, const uint64_t* newKeys, int count, uint32_t flags);
    // First half of a pair. `sizes` and `outPointers` run in parallel, one entry per block. After
    // the blocks are filled, CommitConstantUploads takes them with their target constant buffers;
    // it also accepts a job fence, because jobs may still be writing the blocks when it is called.
    virtual void ReserveConstantUploads(void** outPointers, const int* sizes, int count);
    virtual void CommitConstantUploads(const JobGroupHandle* fence, void** blocks, const int* constantBuffers, const int* sizes, int count);
    virtual GfxBuffer* AllocateGpuBuffer(const GfxBufferDesc& desc) = 0;
    virtual void FillNewGpuBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) = 0;
    virtual GfxBuffer* CreateDynamicBuffer(DynamicBufferScratch** outScratch, uint64_t size, uint32_t usage, int mode);
    virtual void AllocateDynamicBufferMemory(DynamicBufferScratch* scratch, GfxBuffer* buffer, uint64_t size);
    virtual void* GetDynamicBufferPointer(GfxBuffer* buffer);
    virtual void ReplaceGpuBufferData(GfxBuffer* buffer, const void* data, uint32_t flags) = 0;
    virtual void WriteGpuBufferRanges(GfxBuffer* buffer, const GfxBufferRange* ranges, int count, uint32_t firstByte, uint32_t endByte, uint32_t flags);
    // Write through the returned pointer, then call FinishBufferWrite on the same buffer. The
    // finishing call takes its own byte count, so the size asked for here can be an upper bound:
    // ask for 4096 bytes, fill 1024 and report 1024.
    virtual void* BeginBufferWrite(GfxBuffer* buffer, uint64_t offset, uint64_t size) = 0;
    virtual void FinishBufferWrite(GfxBuffer* buffer, uint64_t bytesWritten) = 0;
    virtual void ReleaseGpuBuffer(GfxBuffer* buffer) = 0;
    virtual void DrawInstancedWithConstantData(const DrawInstancedRecord& record);
    virtual VertexDeclaration* LookupVertexLayout(const VertexChannelsInfo& channels);
    virtual std::pair<GfxBuffer*, int> GetFallbackVertexStream(int kind, int vertexCount);
    // vertexStreams and strides are parallel arrays of streamCount entries: stream i advances by
    // strides[i] bytes per vertex. The index stride is passed separately from the index buffer;
    // DrawGeometryWithBufferStride fills it in for callers that have just the buffer.
    virtual void DrawGeometry(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexStreams, const int* strides, int streamCount, const DrawRangeRecord* ranges, int rangeCount, VertexDeclaration* declaration);
    virtual void DrawGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* const* vertexStreams, const int* strides, int streamCount, VertexDeclaration* declaration, ComputeBufferID argsBuffer, uint32_t argsOffset);
    // Start of the geometry-job path. Space is reserved as count elements of stride bytes (1000
    // vertices of 32 bytes come to 32000), ScheduleGeometryJob fills it from jobs under a fence
    // number, and DrawGeometryAfterJob draws from it with that same number.
    virtual GeometryReservation* ReserveGeometryBufferSpace(int target, int count, int stride);
    // The fence number ties the draw to the job that writes its vertices and indices. Drawing
    // under another number would lose that order, and the GPU could be given data that is not
    // written yet.
    virtual void DrawGeometryAfterJob(const GeometryBufferRef& vertices, int vertexStride, const GeometryBufferRef& indices, int indexStride, int fence, const DrawRangeRecord* ranges, int rangeCount, VertexDeclaration* declaration);
    virtual void RunBufferWriteJobs(const BufferWriteJob* jobs, int count);
    // Maps the reserved space, gives each item its output pointers, and runs itemJob(jobData, i) for
    // every item, then combine(jobData), as fence f's job.
    virtual int ScheduleGeometryJob(int fence, JobForEachFunction itemJob, JobFunction combine, void (*scheduleHook)(JobGroupHandle&), void* jobData,
        GeometryJobItem* items, int count, const GeometryBufferRef& vertices, const GeometryBufferRef& indices);
    // Takes the address of the fence slot rather than its value, so the call can update the
    // caller's slot as well as read it.
    virtual void WaitGeometryJob(int* fenceSlot);
    virtual void WaitAllJobFences();
    virtual void CompleteJobFences(int count);
    // Opens the batch that AppendBatchMesh adds to and CloseDynamicBatch ends. The append call
    // names no batch, and the device has a single m_DynamicBatch, so batches cannot be nested or
    // interleaved. Layout, topology and the vertex and index limits are fixed here for the whole
    // batch.
    virtual void OpenDynamicBatch(uint32_t valueA, uint32_t valueB, int vertexStride, VertexDeclaration* declaration, int maxVertices, int maxIndices, int topology);
    virtual void AppendBatchMesh(const DynamicBatchMesh& mesh);
    virtual void CloseDynamicBatch(int transformType);
    virtual void TallyPassSetup();
    virtual void ReleaseSharedMeshData(SharedMeshData* data);
    virtual void ReleaseSharedTextureData(SharedTextureData* data);
    virtual void DropAsyncCommandArg(GfxDeviceAsyncCommandArg* arg);
    virtual GPUSkinPoseBuffer* MakeSkinPoseBuffer();
    virtual void PrepareSkinPoseBuffer(GPUSkinPoseBuffer* buffer);
    virtual GPUSkinPoseBuffer* MakeAndPrepareSkinPoseBuffer();
    virtual void DisposeSkinPoseBuffer(GPUSkinPoseBuffer* buffer);
    virtual void UploadSkinPoses(GPUSkinPoseBuffer* buffer, BoneMatrixRecord* bones);
    virtual void RunGpuSkinning(const GpuSkinningDesc& desc);
    virtual void RunComputeSkinning(GfxBuffer* const* sourceStreams, GfxBuffer* boneBuffer, GfxBuffer* outputBuffer, int vertexCount, int bonesPerVertex, uint32_t channelMask);
    virtual void RunComputeBlendShapes(GfxBuffer* vertexBuffer, GfxBuffer* blendShapeBuffer, int firstVertex, int vertexCount, uint32_t channelMask, float weight);
    virtual void UploadBonesToComputeBuffer(GfxBuffer* computeBuffer, BoneMatrixRecord* bones);
    virtual RenderSurfaceBase* MakeColorSurface(TextureID texture, int width, int height, int samples, int depth, TextureDimension dim, GraphicsFormat format, uint32_t flags);
    virtual RenderSurfaceBase* MakeDepthSurface(TextureID texture, int width, int height, int samples, int depth, TextureDimension dim, GraphicsFormat depthFormat, uint32_t flags);
    // Takes the address of the caller's pointer, so the implementation can clear it along with the
    // surface. Other copies of that pointer are out of its reach and must not be used afterwards.
    virtual void DisposeSurface(RenderSurfaceBase** surface);
    virtual void ResolveColorTarget(RenderSurfaceBase* source, RenderSurfaceBase* destination) = 0;
    virtual void ResolveDepthToTexture(RenderSurfaceBase* source, RenderSurfaceBase* destination);
    virtual void DiscardSurfaceContents(RenderSurfaceBase** surface) = 0;
    virtual void ClearPendingResolveOnActiveTargets();
    virtual void ClearPendingResolve(RenderSurfaceBase* surface);
    virtual RenderSurfaceBase* QueryActiveColorSurface(int index) = 0;
    virtual RenderSurfaceBase* QueryActiveDepthSurface() = 0;
    virtual int QueryActiveColorCount() = 0;
    virtual int QueryActiveTargets(RenderSurfaceBase** outColor, RenderSurfaceBase** outDepth);
    virtual int QueryTargetWidth();
    virtual int QueryTargetHeight();
    virtual bool IsActiveTargetBackBuffer();
    virtual RenderSurfaceBase* QueryBackBufferColor();
    virtual RenderSurfaceBase* QueryBackBufferDepth();
    virtual void AdoptBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    virtual void RecordFrameTimingValue(const void* value);
    // Pure because the size of a surface record depends on the back end's own type derived from
    // RenderSurfaceBase. Code that sees just the base type needs this number to allocate or copy a
    // whole record; sizeof(RenderSurfaceBase) would cut off the derived part.
    virtual size_t QuerySurfaceRecordSize(bool color) = 0;
    virtual RenderSurfaceBase* AllocateSurfaceRecord(bool color);
    virtual void FreeSurfaceRecord(RenderSurfaceBase* surface);
    // The record and its GPU storage are separate things: a record can exist without storage, and
    // creating the storage can fail. Check the result before using the surface as a target.
    virtual bool CreateColorSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format) = 0;
    virtual bool CreateDepthSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format) = 0;
    virtual void SetColorSurfacePoolState(RenderSurfaceBase* surface, int state);
    virtual void SetDepthSurfacePoolState(RenderSurfaceBase* surface, int state);
    virtual void SetColorSurfaceSampling(RenderSurfaceBase* surface, int filter, int wrap, bool mips, float bias);
    virtual void SetDepthSurfaceSampling(RenderSurfaceBase* surface, bool stencilView, int filter, int wrap, int compare, float bias);
    virtual void SetSurfaceResolutionScale(RenderSurfaceBase* surface, float widthScale, float heightScale);
    virtual void DestroySurfaceStorage(RenderSurfaceBase* surface) = 0;
    virtual void CopySurfaceRecord(RenderSurfaceBase* destination, const RenderSurfaceBase* source);
    virtual void AliasSurfaceStorage(RenderSurfaceBase* surface, TextureID source);
    virtual bool FitsMaxTargetSize(int width, int height);
    virtual void SetResolveFlags(RenderSurfaceBase* surface, uint32_t flags);
    virtual TextureID AllocateTextureID();
    virtual void EnsureSurfaceTextureID(RenderSurfaceBase* surface);
    virtual void ReleaseTextureID(TextureID texture);
    virtual void AttachNativeTexture(TextureID texture, void* nativeTexture, uint32_t value);
    virtual void DetachNativeTexture(TextureID texture);
    virtual void LoadTexture2D(TextureID texture, const TextureUploadDesc& desc) = 0;
    virtual void LoadTexture2DRegion(TextureID texture, const TextureRegionUploadDesc& desc) = 0;
    virtual void LoadTextureCube(TextureID texture, const TextureUploadDesc& desc) = 0;
    virtual void LoadTexture3D(TextureID texture, const TextureUploadDesc& desc) = 0;
    virtual void ReleaseTexture(TextureID texture) = 0;
    virtual void LoadTexture2DArray(TextureID texture, const TextureUploadDesc& desc);
    virtual void LoadTextureCubeArray(TextureID texture, const TextureUploadDesc& desc);
    virtual void BuildMipChain(RenderSurfaceBase* surface);
    virtual void CopyWholeTexture(TextureID source, TextureID destination);
    virtual void CopyTextureSlice(const TextureSliceCopyDesc& desc);
    virtual void CopyTextureRect(const TextureRectCopyDesc& desc);
    virtual std::pair<int, int> MakeSparseTexture(TextureID texture, const SparseTextureDesc& desc);
    virtual void LoadSparseTile(TextureID texture, const SparseTileDesc& desc);
    virtual bool IsReadyToBeginFrame() = 0;
    virtual void StartFrame() = 0;
    virtual void FinishFrame() = 0;
    // GfxDeviceFunction also expects an int, which the caller has no way to pass here; the
    // implementation chooses it. A function that needs more context has to get it elsewhere.
    virtual void InvokeWithDevice(GfxDeviceFunction function);
    virtual void PresentBackBuffer() = 0;
    virtual void PresentBackBufferWithId(int frameId);
    virtual bool IsDeviceUsable();
    virtual bool RecoverDevice();
    virtual void SubmitPendingWork();
    virtual void DrainGpuWork() = 0;
    // The returned number is the token for the two calls below: HasCpuFencePassed asks about it,
    // WaitForCpuFence blocks on it. It is a 32-bit value, apart from the 64-bit numbers used by
    // HasGpuFencePassed and WaitForGpuFence, so the two kinds must not be mixed.
    virtual uint32_t PlaceCpuFence();
    virtual bool HasCpuFencePassed(uint32_t fence);
    virtual void WaitForCpuFence(uint32_t fence);
    virtual void TakeDeviceOwnership();
    virtual void HandBackDeviceOwnership();
    virtual void ImmVertex(float x, float y, float z);
    virtual void ImmNormal(float x, float y, float z);
    virtual void ImmColor(float r, float g, float b, float a);
    virtual void ImmTexCoordAllUnits(float x, float y, float z);
    virtual void ImmTexCoordUnit(int unit, float x, float y, float z);
    // Starts a primitive with its topology and channels; ImmVertex and the attribute calls then
    // add to it until ImmEnd. None of those calls names a target, so the device itself has to hold
    // the primitive in progress.
    virtual void ImmBegin(GfxPrimitiveType kind, uint32_t channelMask);
    virtual void ImmEnd();
    // Describes the area by its four edges, while ReadPixelsIntoImage below takes a corner with a
    // width and height. Arguments cannot be carried over from one to the other unchanged. Each
    // pixel takes one 32-bit element of the destination.
    virtual bool CaptureRectToRGBA(int left, int top, int right, int bottom, uint32_t* destination) = 0;
    virtual bool ReadPixelsIntoImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY) = 0;
    virtual void CopyFramebufferToSurface(RenderSurfaceBase* destination, RenderSurfaceBase* destinationDepth, int x, int y, int width, int height) = 0;
    virtual void PrepareDraw() = 0;
    virtual void FinishDraw();
    virtual void SwitchApiContext(void* context);
    virtual void ClearFrameCounters();
    virtual void StartFrameTiming();
    virtual void StopFrameTiming();
    virtual void StashFrameCounters();
    virtual void UnstashFrameCounters();
    virtual void SyncFrameCounters();
    virtual void SetDepthBiasOffset(float bias, float slopeBias);
    virtual void QueryDepthBiasOffset(float& bias, float& slopeBias);
    // The NoOpHook entries hold their places in the table. Dropping one would move the operations
    // after it, from here down to EndRenderPass, by one slot. They are still virtual, so a caller
    // cannot assume that a given device leaves them empty.
    virtual void NoOpHook1();
    virtual void NoOpHook2();
    virtual void NoOpHook3();
    virtual void NoOpHook4();
    virtual intptr_t NoOpHook5();
    virtual void NoOpHook6();
    virtual void NoOpHook7();
    virtual void NoOpHook8();
    virtual intptr_t NoOpHook9();
    virtual void LabelTexture(TextureID texture, const char* name);
    virtual void LabelSurface(RenderSurfaceBase* surface, const char* name);
    virtual void LabelBuffer(GfxBuffer* buffer, const char* name);
    virtual void LabelGpuProgram(GpuProgram* program, const char* name);
    virtual GraphicsFormat QueryDefaultTargetFormat();
    virtual GraphicsFormat QueryDefaultHDRTargetFormat();
    virtual void* QueryNativeDevice();
    virtual void* QueryNativeTexture(TextureID texture);
    // The back end's own name for the buffer (a GL buffer name); null for no buffer or before it has storage.
    virtual void* QueryNativeBuffer(GfxBuffer* buffer);
    virtual void* QueryNativeSurface(RenderSurfaceBase* surface);
    // With the size known, an implementation can copy the data and run the callback later on
    // another thread. RunPluginCallback gets a bare pointer without a size, so there the caller
    // has to keep the data alive until the callback has run.
    virtual void SendPluginEventWithData(PluginEventWithDataFunc callback, int eventID, void* data, int dataSize);
    virtual void SendPluginBlit(PluginEventWithDataFunc callback, PluginBlitParams* params);
    virtual void IssuePluginCustomTextureUpdate(PluginEventWithDataFunc callback, PluginTextureUpdateParams* params);
    // Carries just the event id and no function, so the receiver has to be known to the
    // implementation already, unlike in the calls above that bring their callback along.
    virtual void SendPluginEvent(int eventID);
    virtual void RunPluginCallback(PluginCallbackFunc callback, void* data);
    virtual ComputeBufferID AllocateComputeBufferID();
    virtual void ReleaseComputeBufferID(ComputeBufferID id);
    virtual void WriteComputeBuffer(ComputeBufferID buffer, const void* data, int size, int offset);
    virtual void ReadComputeBuffer(ComputeBufferID buffer, void* destination, int size, int offset);
    virtual void SetComputeBufferCounter(ComputeBufferID buffer, uint32_t value);
    virtual void CopyComputeBufferCounter(ComputeBufferID source, ComputeBufferID destination, uint32_t offset);
    virtual void CopyBuffer(GfxBuffer* source, GfxBuffer* destination);
    // A readback goes through four calls: make a record, start it with a request, poll it until it
    // is done, dispose of it. Polling with `wait` set is for callers that cannot go on without the
    // data; without it, a caller can look again in a later frame and avoid stalling.
    virtual GfxAsyncReadbackData* MakeReadbackRecord();
    virtual void DisposeReadbackRecord(GfxAsyncReadbackData* record);
    virtual void StartReadback(GfxAsyncReadbackData* record, const ReadbackDesc& request);
    virtual void PollReadbackRecord(GfxAsyncReadbackData* record, bool wait);
    virtual void BindWritableTexture(int index, TextureID texture);
    virtual void BindWritableBuffer(int index, ComputeBufferID buffer);
    virtual void UnbindWritableResources();
    virtual bool HasWritableResources();
    virtual ComputeProgram* BuildComputeProgram(const uint8_t* data, size_t size, const char* name);
    virtual void DisposeComputeProgram(ComputeProgram** program);
    // Reads the program's resources into the kernel; constant buffers are found or added by name and
    // loose values go to `parameters`. With keepBindings the kernel's lists keep their entries and
    // only take the new bind points.
    virtual void BindComputeKernelResources(ComputeProgram* program, ComputeKernelDesc& kernel, std::vector<ComputeConstantBufferDesc>& constantBuffers,
        std::vector<ComputeParameterDesc>& parameters, bool keepBindings);
    // sizes[i] gives the size of the buffer whose id lands in outIds[i]; the same ids go back to
    // DisposeComputeConstantBuffers. WriteComputeConstantBuffers marks changed buffers in a 32-bit
    // mask, so it can tell at most 32 apart: a mask of 5 has bits 0 and 2 set and uploads buffers
    // 0 and 2.
    virtual void MakeComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* outIds);
    virtual void DisposeComputeConstantBuffers(int count, const ComputeBufferID* ids);
    virtual void SetComputeProgramUniform(ComputeProgram* program, const ComputeParameterDesc& parameter, const void* data, size_t size);
    // Buffer i takes sizes[i] bytes from data + offsets[i] when bit i of dirtyMask is set, and is bound
    // at bindPoints[i]; a negative bind point skips it.
    virtual void WriteComputeConstantBuffers(int count, const ComputeBufferID* ids, uint32_t dirtyMask, const void* data, const uint32_t* sizes,
        const uint32_t* offsets, const int32_t* bindPoints);
    virtual void BindComputeResources(const ComputeResourceBindings& bindings);
    virtual void PrepareComputeProgram(ComputeProgram* program);
    // The three numbers count thread groups, not threads, and are multiplied: 8, 8 and 1 start 64
    // groups, each running as many threads as the kernel declares. The indirect form below reads
    // the counts from a buffer, so the GPU can produce them.
    virtual void RunComputeKernel(ComputeProgram** program, int groupsX, int groupsY, int groupsZ);
    virtual void RunComputeKernelIndirect(ComputeProgram** program, ComputeBufferID argsBuffer, uint32_t argsOffset);
    virtual void SetComputeDispatchFlag(int flag);
    // No vertex streams are bound, so the vertex shader has to build each vertex from its index,
    // or fetch it from a buffer or texture bound some other way.
    virtual void DrawWithoutVertices(GfxPrimitiveType topology, int vertexCount, int instanceCount);
    virtual void DrawWithoutVerticesIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset);
    virtual void DrawIndexedWithoutVertices(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int firstIndex);
    virtual void DrawIndexedWithoutVerticesIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, uint32_t argsOffset);
    virtual void SetStereoTarget(int eye);
    virtual void BindDefaultFramebuffer();
    virtual void SwitchStereoMode(int mode);
    virtual void PassToXRDevice(intptr_t value, int flag);
    virtual bool GetBackendFlagB();
    virtual intptr_t GetBackendCounter();
    virtual intptr_t GetBackendValueA();
    virtual bool SetActiveDisplay(int displayIndex);
    virtual void PumpAsyncUploads(int timeSliceMs);
    virtual void WaitAsyncUpload(AsyncUploadRequest* request);
    // Moves shared state between devices by way of a record: this call fills one, ApplySharedState
    // puts it into a device. TakeStateFrom works on the other device directly and takes it by
    // non-const reference, so the source may be changed too.
    virtual void CaptureSharedState(GfxDeviceStateRecord& out);
    virtual void ApplySharedState(const GfxDeviceStateRecord& state);
    virtual void TakeStateFrom(GfxDevice& other);
    virtual void OnOwnerThreadChanged(ThreadID thread);
    // After the fence, each scratch runs with this device and is then released from its job.
    virtual void RunAsyncCommands(
        int count, GfxAsyncCommandFunc function, GfxDeviceAsyncCommandArgScratch** scratches, GfxDeviceAsyncCommandArg* shared, const JobGroupHandle* fence);
    // Runs the jobs after the dependency, holding a reference on every argument until they are done.
    void ExecuteAsync(
        int count, GfxAsyncCommandFunc function, GfxDeviceAsyncCommandArgScratch** scratches, GfxDeviceAsyncCommandArg* shared, JobGroupHandle dependency);
    virtual intptr_t GetBackendValueB();
    virtual RenderSurfaceBase* AllocRenderSurfaceProxy();
    virtual void InitRenderSurfaceProxy(RenderSurfaceBase** outRecord, RenderSurfaceBase* target, int index);
    virtual void FreeRenderSurfaceProxy(RenderSurfaceBase** record);
    virtual void SetRenderSurfaceProxyStateA(RenderSurfaceBase* record, int state);
    virtual void SetRenderSurfaceProxyStateB(RenderSurfaceBase* record, int state);
    // The callback has no arguments, so whatever it needs must be reachable from global state.
    // This class has no call to take one back, so the function must stay loaded for as long as the
    // device may run it.
    virtual void RegisterFrameEndCallback(FrameEndCallback callback);
    // The bare slot, which each back end fills in. Engine code goes through
    // ValidateAndSetRenderTargets, so a setup that fails the checks is logged and does not get
    // this far.
    virtual void SetRenderTargets(const RenderTargetSetup& setup) = 0;
    virtual bool HasGpuFencePassed(uint64_t fence);
    virtual void WaitForGpuFence(uint64_t fence);
    // Work on another queue bracketed with a record of the fence pool; the device may fill the record's handle.
    // The base device does nothing for the brackets, reports every handle passed and has nothing to release.
    virtual void BeginFencedWork(GfxFenceRecord* fence, int32_t value);
    virtual void SetFencedWorkQueue(int32_t queue);
    virtual void EndFencedWork(GfxFenceRecord* fence, int32_t value);
    // The base answer of "passed" matters on a device without real fences: a loop that polls until
    // the work is done ends at once instead of spinning forever.
    virtual bool HasFencePassed(void* handle);
    virtual void ReleaseFenceHandle(void* handle);
    // A pass with three sub-passes takes one BeginRenderPass, two NextSubPass calls and one
    // EndRenderPass, because beginning the pass also enters its first sub-pass. Callers use the
    // ValidateAnd versions, which check a step before the device takes it.
    virtual void BeginRenderPass(const RenderPassSetup& setup);
    virtual void NextSubPass();
    virtual void EndRenderPass();

    // --- Non-virtual members every device has ---
    TextureID AllocateTextureIDForDevice();
    // Null until a back end sets the pointer, so callers have to allow for a device without a
    // frame timing manager.
    FrameTimingManager* QueryFrameTimingManager() const { return m_FrameTimingManager; }
    // 0x60000 is 393216 indices, or 131072 triangles at three indices each. Static, so batching
    // code can ask for it without a device.
    static int StaticBatchIndexLimit() { return 0x60000; }
    // The device stores just the head of the list, so the links live in the buffers themselves. A
    // buffer must be taken off with RemoveBufferFromDeviceList before its memory is freed;
    // otherwise its neighbours, or the head, would still point at it.
    void AddBufferToDeviceList(GfxBuffer* buffer);
    void RemoveBufferFromDeviceList(GfxBuffer* buffer);
    GfxBuffer* GetDeviceBufferListHead() const { return m_BufferListHead; }

    RectInt QueryStereoEyeRect(int eye) const { return m_Stereo.GetEyeViewport(eye); }
    int QuerySelectedStereoEye() const { return m_StereoActiveEye; }
    bool IsStereoEyeSelected(int eye, uint32_t eyeMask, bool swap) const;
    // Converts a rectangle between bottom-up and top-down rows of a back-buffer or top-down surface.
    void FlipRectForSurface(const RenderSurfaceBase* surface, RectInt& rect) const;

    // Validating entries in front of the render-target and render-pass slots: on a failed check
    // they log and leave the device unchanged.
    void ValidateAndSetRenderTargets(const RenderTargetSetup& setup);
    void ValidateAndBeginRenderPass(const RenderPassSetup& setup);
    void ValidateAndNextSubPass();
    void ValidateAndEndRenderPass();
    // A reference to the device's own setup, which a later pass replaces. Copy it to keep it
    // beyond the current pass.
    const RenderPassSetup& GetCurrentRenderPass() const { return m_RenderPass; }

    // Drawing aids shared by the back ends. The DynamicVBO is made on first use from any thread.
    DynamicVBO& EnsureDynamicVBO();
    // Six indices per quad (4q, 4q+1, 4q+2, 4q, 4q+2, 4q+3); null past 16384 quads without 32-bit indices.
    GfxBuffer* AcquireQuadIndexBuffer(int quadCount);
    void MakeFallbackVertexStreams();
    void ReleaseSharedGeometry();
    // The declaration for a layout through MRU cache 0 to 3, asking LookupVertexLayout on a miss.
    VertexDeclaration* LookupCachedVertexLayout(const VertexChannelsInfo& channels, int cacheIndex);
    // DrawGeometry with the index stride of the index buffer (2 without one).
    void DrawGeometryWithBufferStride(GfxBuffer* indexBuffer, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
        const DrawRangeRecord* ranges, int rangeCount, VertexDeclaration* declaration);
    const DynamicBatchState& GetDynamicBatchState() const { return m_DynamicBatch; }
    // The device's immediate-mode recorder, made on first use.
    ImmediateModeRecorder& GetImmediateModeRecorder();
    const std::vector<SubPassActions>& GetSubPassActions() const { return m_SubPassActions; }

    // A new surface record sharing the source's storage under another texture id.
    RenderSurfaceBase* CloneRenderSurface(TextureID texture, const RenderSurfaceBase* source);
    // The first depth format of a depth class the capabilities can render to.
    static GraphicsFormat ChooseDepthFormat(int depthClass);

    // When the frame loop presents what this device drew: kPresentBeforeUpdate (at the start of the
    // next frame), kPresentAfterDraw (right after drawing); any other value, never.
    static constexpr int kPresentBeforeUpdate = 0;
    static constexpr int kPresentAfterDraw = 1;
    int GetPresentMode() const { return m_PresentMode; }

    // Shared state the back ends read and write.
    MemLabelId GetMemoryLabel() const { return m_MemoryLabel; }
    // Different for every device made in the process: caches keyed by device tell a new device
    // made at a freed one's address from the old one.
    uint64_t GetInstanceSerial() const { return m_InstanceSerial; }
    GraphicsApiKind GetRenderer() const { return m_Renderer; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    // Whether pixels read back from a target come out with the top row first.
    bool AreReadbacksUpsideDown() const { return m_ReadbacksUpsideDown; }
    // A latch: reading it leaves it set. The code that reacts to the change calls
    // ClearStateChanged when it is done, or it will see the same change again.
    bool IsStateChanged() const { return m_StateChanged; }
    void ClearStateChanged() { m_StateChanged = false; }
    bool IsInvertCulling() const { return m_InvertCulling; }
    int GetForcedCullMode() const { return m_ForcedCullMode; }
    bool IsProjectionFlipped() const { return m_FlipProjection; }
    int GetStereoActiveEye() const { return m_StereoActiveEye; }
    int GetSinglePassStereoMode() const { return m_SinglePassStereoMode; }
    int GetCurrentSubpass() const { return m_CurrentSubpass; }
    uint32_t GetStencilRefBits() const { return m_StencilRefBits; }
    uint32_t GetBuiltinMatrixChangeMask() const { return m_BuiltinMatrixChangeMask; }
    // Clears the whole mask at once, so deal with each bit that is set before calling it; a bit
    // not handled by then is lost.
    void ClearBuiltinMatrixChangeMask() { m_BuiltinMatrixChangeMask = 0; }
    int GetMaxBufferedFrames() const { return m_MaxBufferedFrames; }
    // Points at four values. The length is not part of the return type, so the caller must stay
    // within indices 0 to 3; GetFramebufferFetchNames below returns eight in the same way.
    const int32_t* GetRenderTargetValues() const { return m_RenderTargetValues; }
    const int32_t* GetFramebufferFetchNames() const { return m_FramebufferFetchNames; }
    // The non-const version allows direct writes into the block. Such a write sets no flag by
    // itself: `changed` and m_BuiltinMatrixChangeMask have to be updated by the code that writes.
    BuiltinShaderParams& GetBuiltinParams() { return m_BuiltinParams; }
    const BuiltinShaderParams& GetBuiltinParams() const { return m_BuiltinParams; }
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetSavedFrameStats() const { return m_SavedStats; }
    const dynamic_array<TextureID>& GetDeviceTextureIDs() const { return m_DeviceTextureIDs; }
    SinglePassStereoState& GetSinglePassStereoState() { return m_Stereo; }
    const SinglePassStereoState& GetSinglePassStereoState() const { return m_Stereo; }

protected:
    SinglePassStereoState m_Stereo;
    // Members are initialised in the order they are declared. Those below, such as
    // m_DeviceTextureIDs, can therefore be built with this label, while m_Stereo above cannot;
    // moving this line down would change that.
    MemLabelId m_MemoryLabel;
    uint64_t m_InstanceSerial;
    BuiltinShaderParams m_BuiltinParams;
    Matrix4x4f m_WorldMatrix;
    // The projection as the caller gave it, held apart from the device projection in the built-in
    // matrices. When the flip or the target changes, the device form can be worked out again from
    // this one; starting from the converted matrix would apply the conversion twice.
    Matrix4x4f m_ProjectionAsSet;
    Matrix4x4f m_WorldViewMatrix;
    // Starts true because no product has been computed yet, so m_WorldViewMatrix must not be
    // trusted before the first refresh. Code that changes the world or view matrix has to set it
    // again, or the old product stays in use.
    bool m_WorldViewStale = true;
    bool m_InsideFrame = false;
    bool m_ReadbacksUpsideDown = false;
    int32_t m_RenderTargetValues[4] = {-1, 0, 0, 0};
    int32_t m_SinglePassStereoMode = 0;
    int32_t m_StereoActiveEye = 3;
    bool m_FlipProjection = false;
    bool m_InvertCulling = false;
    // Starts as kCullUnknown, meaning that no cull mode is forced.
    int32_t m_ForcedCullMode = kCullUnknown;
    float m_GlobalDepthBias = 0.0f;
    float m_GlobalSlopeDepthBias = 0.0f;
    uint8_t m_BackendBytes[16] = {};
    bool m_StateChanged = false;
    GfxDeviceStats m_Stats;
    // One slot, not a stack: a second save before the first is restored replaces the earlier
    // counters.
    GfxDeviceStats m_SavedStats;
    uint8_t m_RecordingFlags[2] = {0, 0};
    GfxBuffer* m_DefaultVertexBuffers[2] = {nullptr, nullptr};
    // A 16-bit index reaches 65535 and a quad uses four vertices, so this buffer can serve 65536 /
    // 4 = 16384 quads. The last of them, q = 16383, ends at index 4 * 16383 + 3 = 65535. One more
    // quad would need index 65536, which wraps to 0 in 16 bits.
    GfxBuffer* m_QuadIndexBuffer16 = nullptr;
    GfxBuffer* m_QuadIndexBuffer32 = nullptr;
    // The 32-bit buffer has no such natural limit, so how much it holds is recorded here and
    // compared with each request. Zero goes with the null pointer above: nothing has been made
    // yet.
    int32_t m_QuadIndexBuffer32Capacity = 0;
    uint32_t m_StencilRefBits = 0;
    uint32_t m_BuiltinMatrixChangeMask = 0;
    GraphicsApiKind m_Renderer = ApiKindNone;
    uint8_t m_BackendByte = 0;
    int32_t m_MaxBufferedFrames = 1;
    int32_t m_BufferedFramesExtra = 0;
    RenderSurfaceBase* m_BackBufferColor = nullptr;
    RenderSurfaceBase* m_BackBufferDepth = nullptr;
    FrameTimingManager* m_FrameTimingManager = nullptr;
    // Both indices start at -1 because 0 is a real value: the first sub-pass, or the first
    // attachment. Compare with -1, not with 0, to find out whether one is set.
    int32_t m_CurrentSubpass = -1;
    int32_t m_DepthAttachmentIndex = -1;
    GfxBuffer* m_BufferListHead = nullptr;
    // Buffers are made on the client's thread while a graphics worker releases others.
    std::recursive_mutex m_BufferListLock;
    dynamic_array<TextureID> m_DeviceTextureIDs;
    std::map<intptr_t, intptr_t> m_BackendMap;
    int32_t m_FramebufferFetchNames[8];
    RenderPassSetup m_RenderPass;
    // Set by back ends that make vertex declarations; LookupVertexLayout answers null without one.
    VertexDeclarationCache* m_VertexDeclarationCache = nullptr;
    std::vector<SubPassActions> m_SubPassActions;
    uint64_t m_ReservedValue = 0;
    // Atomic because EnsureDynamicVBO may be called first by two threads at once. One object has
    // to win, and a thread that reads a non-null pointer must also see the object behind it fully
    // built.
    std::atomic<DynamicVBO*> m_DynamicVBO{nullptr};
    DynamicBatchState m_DynamicBatch;
    // Four separate caches, matching cacheIndex 0 to 3 in LookupCachedVertexLayout, so layouts
    // looked up through one do not push out those of another. An index outside that range would
    // read past the array.
    VertexDeclarationMRUCache m_DeclarationMRU[4];
    // A plain pointer, unlike m_DynamicVBO: creating it on first use relies on the rule that one
    // thread at a time uses the device.
    ImmediateModeRecorder* m_ImmediateMode = nullptr;
    // Protected and without a public setter, so a device that wants to be presented at another
    // moment, or not at all, sets it from its own class.
    int32_t m_PresentMode = kPresentAfterDraw;
};

// A device that can run on the graphics worker thread.
class GfxThreadableDevice : public GfxDevice
{
public:
    explicit GfxThreadableDevice(MemLabelId label) : GfxDevice(label) {}

    // Fills the base class's pure slot for all threadable devices, so their back ends need not
    // write it themselves. ApplyRecordedShaders takes the same shader and sheet sets plus data
    // prepared earlier, which lets that preparation and the device calls happen on different
    // threads.
    void SetShadersMainThread(const ShaderSet& shaders, const PropertySheetSet& sheets) override;
    // New virtuals of this class come after those inherited from GfxDevice, so adding one here
    // leaves the base table as it is. They can be reached through a GfxThreadableDevice pointer,
    // not through a plain GfxDevice one.
    virtual void SetRunningOnWorkerThread(bool onWorker);
    virtual void ApplyRecordedShaders(const ShaderSet& shaders, const PropertySheetSet& sheets, const void* const* prepared);
    // The programs of a pass's six stages, their parameter sets and each stage's packed values
    // (null and 0 for empty stages), as pass application hands them over. A device without GPU
    // programs ignores them.
    virtual void SetStageShadersOnWorker(GpuProgram* const programs[kGfxProgramStageCount], const ProgramParameterSet* const parameters[kGfxProgramStageCount],
        const uint8_t* const values[kGfxProgramStageCount], const size_t valueSizes[kGfxProgramStageCount]);
};

// The eight framebuffer-fetch input names a device looks up at construction.
extern const char* const kFramebufferFetchInputNames[8];
