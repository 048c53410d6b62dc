#pragma once
// The device the engine talks to when the graphics threading mode is 1 to 4. It records each
// operation as a command for the graphics worker, calls the real device directly for operations
// that are safe on the calling thread, and answers getters from its own mirrors so that no getter
// needs a round trip to the worker. In mode 1 there is no worker thread: operations go straight
// to the real device on the calling thread.
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Threaded/ClientStreamRecord.h"

class GfxDeviceWorker;
class GfxDisplayList;
struct ClientConstantBufferCell;
struct ClientStateRecords;
class ThreadedStreamBuffer;

// Ticks the client spent blocked on a full command ring (process-wide); reset by frame timing.
uint64_t GetGfxClientStallTicks();
void ResetGfxClientStallTicks();

class GfxDeviceClient : public GfxDevice
{
public:
    static constexpr int32_t kDefaultCommandStreamSize = 0x800000;
    static constexpr size_t kSurfaceRecordSize = 56;

    // threaded: a worker thread reads the live queue (modes 2 to 4). workerShared: the worker is
    // someone else's; the client neither waits for it, deletes it nor times it.
    GfxDeviceClient(MemLabelId label, bool threaded, bool workerShared, int32_t commandStreamSize, GfxDeviceWorker* worker = nullptr);
    ~GfxDeviceClient() override;

    // Hands the real device over; the worker interprets onto it.
    void AdoptRealDevice(GfxDevice* realDevice);
    void AdoptRealDeviceFinish();
    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    bool IsThreaded() const { return m_Threaded; }
    bool IsSerializing() const { return m_Serializing; }
    int GetPresentCount() const { return m_PresentCount; }
    bool IsPresentPending() const { return m_PresentPending; }
    // Publications of the live queue and wake-ups the client asked for (for counting tests).
    uint64_t GetPublishCount() const { return m_PublishCount; }

    // --- Display lists (GfxDeviceClientDisplayLists.cpp) -------------------------------------
    // Between these two calls the recorded operations go into the recording buffer instead of
    // the live queue, in every client mode. Finishing plays the recording once with the patch
    // source and hands it out, unless it changed resources (then out is null and the answer false).
    // Recordings do not nest.
    virtual bool StartDisplayListRecording();
    virtual bool FinishDisplayListRecording(GfxDisplayList*& outList, const ShaderPropertySheet* patchSource);
    bool IsRecordingDisplayList() const { return m_RecordingDepth > 0; }
    // A played list's stage flags replace those of the current stream record.
    void ApplyListShaderStages(const bool (&stageActive)[kGfxProgramStageCount]);
    ThreadedStreamBuffer& GetCurrentStream() { return *m_CurrentStream; }
    // Publishes the current stream; wakes the worker if it sleeps.
    void SubmitCurrentStream() { Submit(); }
    const ClientStreamRecord& GetCurrentStreamRecord() const { return *m_CurrentRecord; }
    void HoldListInRecording(GfxDisplayList* list) { m_StreamRecords[1].heldLists.push_back(list); }

    // --- Recorded state -----------------------------------------------------------------------
    void ForgetCachedState() override;
    void PrepareForNativePlugin() override {}
    void RecoverFromNativePlugin() override {}
    bool GetBackendFlagA() override;
    void SetFrameSlotCount(int count) override;
    void ClearTargets(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    void SetFlipProjectionY(bool flip) override;
    void InvokeBackendHook() override;
    int GetJobSplitCount() override;
    int GetJobBatchMinimum() override;
    DeviceBlendState* MakeBlendStateObject(const GfxBlendState& state) override;
    DeviceDepthState* MakeDepthStateObject(const GfxDepthState& state) override;
    DeviceStencilState* MakeStencilStateObject(const GfxStencilState& state) override;
    DeviceRasterState* MakeRasterStateObject(const GfxRasterState& state) override;
    void ApplyBlendState(const DeviceBlendState* state) override;
    void ApplyRasterState(const DeviceRasterState* state) override;
    void ApplyDepthState(const DeviceDepthState* state) override;
    void ApplyStencilState(const DeviceStencilState* state, int stencilRef) override;
    void StoreStencilRefBits(int value) override;
    void EnableSRGBOutput(bool enable) override;
    bool IsSRGBOutputEnabled() override { return m_SRGBWrite; }
    void SetInvertCulling(bool invert) override;
    void OverrideCullMode(int cullMode) override;
    void EnableWireframe(bool enable) override;
    bool IsWireframeEnabled() override { return m_Wireframe; }
    void LoadWorldMatrix(const Matrix4x4f& matrix) override;
    void LoadViewMatrix(const Matrix4x4f& matrix) override;
    void LoadProjectionMatrix(const Matrix4x4f& matrix) override;
    void RefreshViewProjection() override;
    void RefreshStereoViewProjection(int eye) override;
    void SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix) override;
    void SetStereoEyeRect(int eye, const RectInt& rect) override;
    void SetStereoEyeRects(const RectInt& left, const RectInt& right) override;
    void SelectStereoEye(int eye) override;
    void SaveStereoMatrices() override;
    void RestoreStereoMatrices() override;
    void SetMirroredTransform(bool mirrored) override;
    void SetViewportRect(const RectInt& rect) override;
    RectInt QueryViewportRect() override { return m_Viewport; }
    void EnableScissorRect(const RectInt& rect) override;
    void DisableScissorTest() override;
    bool IsScissorTestOn() override { return m_ScissorState == 1; }
    RectInt QueryScissorRect() override { return m_ScissorRect; }
    void BindStageTextures(int stage, int count, const GfxTextureBinding* bindings) override;
    void BindStageBuffers(int stage, int count, void* const* buffers) override;
    void ApplySamplerSettings(TextureID texture, const GfxSamplerDesc& sampler) override;
    void ApplyPropertySheet(const ShaderPropertySheet* sheet) override;
    void ApplySharedPropertySheet(const ShaderPropertySheet* sheet) override;
    GpuProgram* BuildGpuProgram(int programType, const dynamic_array<uint8_t>& source, ProgramParameterSet** outParams) override;
    void SetShadersMainThread(const ShaderSet& shaders, const PropertySheetSet& sheets) override;
    bool IsProgramStageBound(int stage) override;
    void DisposeProgramParameters(ProgramParameterSet* params) override;
    void DisposeGpuProgram(GpuProgram* program) override;
    void SetDepthBiasOffset(float bias, float slopeBias) override;
    void SetStereoTarget(int eye) override;
    void BindDefaultFramebuffer() override;
    void SwitchStereoMode(int mode) override;
    void SetComputeDispatchFlag(int flag) override;
    void BindWritableTexture(int index, TextureID texture) override;
    void BindWritableBuffer(int index, ComputeBufferID buffer) override;
    void UnbindWritableResources() override;
    bool HasWritableResources() override;
    void TakeStateFrom(GfxDevice& other) override;

    // --- Buffers, textures, labels ------------------------------------------------------------
    GfxBuffer* AllocateGpuBuffer(const GfxBufferDesc& desc) override;
    void FillNewGpuBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    GfxBuffer* CreateDynamicBuffer(DynamicBufferScratch** outScratch, uint64_t size, uint32_t usage, int mode) override;
    void AllocateDynamicBufferMemory(DynamicBufferScratch* scratch, GfxBuffer* buffer, uint64_t size) override;
    void* GetDynamicBufferPointer(GfxBuffer* buffer) override;
    void ReplaceGpuBufferData(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, uint64_t offset, uint64_t size) override;
    void FinishBufferWrite(GfxBuffer* buffer, uint64_t bytesWritten) override;
    void ReleaseGpuBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* LookupVertexLayout(const VertexChannelsInfo& channels) override;
    void AttachNativeTexture(TextureID texture, void* nativeTexture, uint32_t value) override;
    void DetachNativeTexture(TextureID texture) override;
    void LoadTexture2D(TextureID texture, const TextureUploadDesc& desc) override;
    void LoadTexture2DRegion(TextureID texture, const TextureRegionUploadDesc& desc) override;
    void LoadTextureCube(TextureID texture, const TextureUploadDesc& desc) override;
    void LoadTexture3D(TextureID texture, const TextureUploadDesc& desc) override;
    void LoadTexture2DArray(TextureID texture, const TextureUploadDesc& desc) override;
    void LoadTextureCubeArray(TextureID texture, const TextureUploadDesc& desc) override;
    void ReleaseTexture(TextureID texture) override;
    void CopyWholeTexture(TextureID source, TextureID destination) override;
    void CopyTextureSlice(const TextureSliceCopyDesc& desc) override;
    void CopyTextureRect(const TextureRectCopyDesc& desc) override;
    void LabelTexture(TextureID texture, const char* name) override;
    void LabelBuffer(GfxBuffer* buffer, const char* name) override;
    void LabelGpuProgram(GpuProgram* program, const char* name) override;
    void SendPluginEvent(int eventID) override;
    void RunPluginCallback(PluginCallbackFunc callback, void* data) override;

    // --- Surfaces and targets -----------------------------------------------------------------
    void ResolveColorTarget(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void DiscardSurfaceContents(RenderSurfaceBase** surface) override;
    RenderSurfaceBase* QueryActiveColorSurface(int index) override;
    RenderSurfaceBase* QueryActiveDepthSurface() override;
    int QueryActiveColorCount() override;
    int QueryTargetWidth() override;
    int QueryTargetHeight() override;
    bool IsActiveTargetBackBuffer() override;
    size_t QuerySurfaceRecordSize(bool) override { return kSurfaceRecordSize; }
    RenderSurfaceBase* AllocateSurfaceRecord(bool color) override;
    // The back buffers are records of the client's too, standing for the real device's.
    void AdoptBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void SwitchApiContext(void* context) override;
    void FreeSurfaceRecord(RenderSurfaceBase* surface) override;
    bool CreateColorSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format) override;
    bool CreateDepthSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format) override;
    void DestroySurfaceStorage(RenderSurfaceBase* surface) override;
    bool FitsMaxTargetSize(int width, int height) override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    GraphicsFormat QueryDefaultTargetFormat() override;
    GraphicsFormat QueryDefaultHDRTargetFormat() override;
    bool GetBackendFlagB() override;
    intptr_t GetBackendValueB() override;
    intptr_t GetBackendCounter() override { return static_cast<intptr_t>(m_CachedFrameValue); }

    // --- Drawing ------------------------------------------------------------------------------
    void DrawGeometry(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
        const DrawRangeRecord* ranges, int rangeCount, VertexDeclaration* declaration) override;
    void DrawWithoutVertices(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawIndexedWithoutVertices(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int firstIndex) override;
    void ImmVertex(float x, float y, float z) override;
    void ImmNormal(float x, float y, float z) override;
    void ImmColor(float r, float g, float b, float a) override;
    void ImmTexCoordAllUnits(float x, float y, float z) override;
    void ImmTexCoordUnit(int unit, float x, float y, float z) override;
    void ImmBegin(GfxPrimitiveType kind, uint32_t channelMask) override;
    void ImmEnd() override;
    void PrepareDraw() override;
    void CopyFramebufferToSurface(RenderSurfaceBase* destination, RenderSurfaceBase* destinationDepth, int x, int y, int width, int height) override;
    void TallyPassSetup() override;
    void ReleaseSharedMeshData(SharedMeshData* data) override;
    void ReleaseSharedTextureData(SharedTextureData* data) override;
    void CompleteJobFences(int count) override;
    void WaitGeometryJob(int* fenceSlot) override;
    void LabelSurface(RenderSurfaceBase* surface, const char* name) override;
    std::pair<int, int> MakeSparseTexture(TextureID texture, const SparseTextureDesc& desc) override;
    void DropAsyncCommandArg(GfxDeviceAsyncCommandArg* arg) override;

    // --- Surface settings, constant buffers, skinning, ranges, plug-ins, compute
    //     (GfxDeviceClientSurfacesAndCompute.cpp) -----------------------------------------------
    void RebindConstantBuffers(const uint64_t* oldKeys, const uint64_t* newKeys, int count, uint32_t flags) override;
    void LinkConstantBuffers(int nameA, int nameB, int nameLinked, int size) override;
    void PrepareSkinPoseBuffer(GPUSkinPoseBuffer* buffer) override;
    void DisposeSkinPoseBuffer(GPUSkinPoseBuffer* buffer) override;
    void UploadSkinPoses(GPUSkinPoseBuffer* buffer, BoneMatrixRecord* bones) override;
    void UploadBonesToComputeBuffer(GfxBuffer* computeBuffer, BoneMatrixRecord* bones) override;
    void SetColorSurfacePoolState(RenderSurfaceBase* surface, int state) override;
    void SetDepthSurfacePoolState(RenderSurfaceBase* surface, int state) override;
    void SetColorSurfaceSampling(RenderSurfaceBase* surface, int filter, int wrap, bool mips, float bias) override;
    void SetDepthSurfaceSampling(RenderSurfaceBase* surface, bool stencilView, int filter, int wrap, int compare, float bias) override;
    void SetSurfaceResolutionScale(RenderSurfaceBase* surface, float widthScale, float heightScale) override;
    void AliasSurfaceStorage(RenderSurfaceBase* surface, TextureID source) override;
    void ResolveDepthToTexture(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void SetResolveFlags(RenderSurfaceBase* surface, uint32_t flags) override;
    void BuildMipChain(RenderSurfaceBase* surface) override;
    void WriteGpuBufferRanges(GfxBuffer* buffer, const GfxBufferRange* ranges, int count, uint32_t firstByte, uint32_t endByte, uint32_t flags) override;
    void DrawGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* const* vertexStreams, const int* strides, int streamCount, VertexDeclaration* declaration,
        ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    void IssuePluginCustomTextureUpdate(PluginEventWithDataFunc callback, PluginTextureUpdateParams* params) override;
    void SendPluginEventWithData(PluginEventWithDataFunc callback, int eventID, void* data, int dataSize) override;
    void WriteComputeBuffer(ComputeBufferID buffer, const void* data, int size, int offset) override;
    void ReadComputeBuffer(ComputeBufferID buffer, void* destination, int size, int offset) override;
    void SetComputeBufferCounter(ComputeBufferID buffer, uint32_t value) override;
    void CopyComputeBufferCounter(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) override;
    void CopyBuffer(GfxBuffer* source, GfxBuffer* destination) override;
    void DrawWithoutVerticesIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    void DrawIndexedWithoutVerticesIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, uint32_t argsOffset) override;

    // --- Constant buffers, plug-in events, render passes (GfxDeviceClientConstantsAndPasses.cpp)
    void WriteConstantBuffer(int constantBuffer, const void* data, int size, uint32_t flags) override;
    void CommitConstantUploads(const JobGroupHandle* fence, void** blocks, const int* constantBuffers, const int* sizes, int count) override;
    void SendPluginBlit(PluginEventWithDataFunc callback, PluginBlitParams* params) override;
    void DrawInstancedWithConstantData(const DrawInstancedRecord& record) override;
    void DrawGeometryAfterJob(const GeometryBufferRef& vertices, int vertexStride, const GeometryBufferRef& indices, int indexStride, int fence, const DrawRangeRecord* ranges, int rangeCount, VertexDeclaration* declaration) override;
    void PassToXRDevice(intptr_t value, int flag) override;
    void PumpAsyncUploads(int timeSliceMs) override;
    void BeginRenderPass(const RenderPassSetup& setup) override;
    void NextSubPass() override;
    void EndRenderPass() override;

    // --- Compute constant buffers and resource bindings (GfxDeviceClientConstantBufferCells.cpp) -
    void MakeComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* outIds) override;
    void DisposeComputeConstantBuffers(int count, const ComputeBufferID* ids) override;
    void BindComputeResources(const ComputeResourceBindings& bindings) override;
    void WriteComputeConstantBuffers(int count, const ComputeBufferID* ids, uint32_t dirtyMask, const void* data, const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindPoints) override;

    // --- Frames, synchronisation, ownership (GfxDeviceClientFrames.cpp) ------------------------
    bool IsReadyToBeginFrame() override;
    void StartFrame() override;
    void FinishFrame() override;
    void InvokeWithDevice(GfxDeviceFunction function) override;
    void PresentBackBuffer() override;
    void PresentBackBufferWithId(int frameId) override;
    bool IsDeviceUsable() override;
    bool RecoverDevice() override;
    void SubmitPendingWork() override;
    void DrainGpuWork() override;
    uint32_t PlaceCpuFence() override;
    bool HasCpuFencePassed(uint32_t fence) override;
    void WaitForCpuFence(uint32_t fence) override;
    void TakeDeviceOwnership() override;
    void HandBackDeviceOwnership() override;
    void* QueryNativeDevice() override;
    void* QueryNativeTexture(TextureID texture) override;
    void* QueryNativeBuffer(GfxBuffer* buffer) override;
    void* QueryNativeSurface(RenderSurfaceBase* surface) override;
    bool CaptureRectToRGBA(int left, int top, int right, int bottom, uint32_t* destination) override;
    bool ReadPixelsIntoImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY) override;
    void ClearFrameCounters() override;
    void StartFrameTiming() override;
    void StopFrameTiming() override;
    void StashFrameCounters() override;
    void UnstashFrameCounters() override;
    void SyncFrameCounters() override;
    void RecordFrameTimingValue(const void* value) override;
    void RegisterFrameEndCallback(FrameEndCallback callback) override;
    // --- Not recorded yet: run with the real device in hand (GfxDeviceClientWithDevice.cpp) ---
    GeometryReservation* ReserveGeometryBufferSpace(int target, int count, int stride) override;
    void RunBufferWriteJobs(const BufferWriteJob* jobs, int count) override;
    int ScheduleGeometryJob(int fence, JobForEachFunction itemJob, JobFunction combine, void (*scheduleHook)(JobGroupHandle&), void* jobData, GeometryJobItem* items, int count, const GeometryBufferRef& vertices, const GeometryBufferRef& indices) override;
    void OpenDynamicBatch(uint32_t valueA, uint32_t valueB, int vertexStride, VertexDeclaration* declaration, int maxVertices, int maxIndices, int topology) override;
    void AppendBatchMesh(const DynamicBatchMesh& mesh) override;
    void CloseDynamicBatch(int transformType) override;
    GPUSkinPoseBuffer* MakeSkinPoseBuffer() override;
    void RunGpuSkinning(const GpuSkinningDesc& desc) override;
    void ClearPendingResolveOnActiveTargets() override;
    void ClearPendingResolve(RenderSurfaceBase* surface) override;
    void CopySurfaceRecord(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    void LoadSparseTile(TextureID texture, const SparseTileDesc& desc) override;
    GfxAsyncReadbackData* MakeReadbackRecord() override;
    void DisposeReadbackRecord(GfxAsyncReadbackData* record) override;
    void StartReadback(GfxAsyncReadbackData* record, const ReadbackDesc& request) override;
    void PollReadbackRecord(GfxAsyncReadbackData* record, bool wait) override;
    ComputeProgram* BuildComputeProgram(const uint8_t* data, size_t size, const char* name) override;
    void DisposeComputeProgram(ComputeProgram** program) override;
    void BindComputeKernelResources(ComputeProgram* program, ComputeKernelDesc& kernel, std::vector<ComputeConstantBufferDesc>& constantBuffers, std::vector<ComputeParameterDesc>& parameters, bool keepBindings) override;
    void PrepareComputeProgram(ComputeProgram* program) override;
    void RunComputeKernel(ComputeProgram** program, int groupsX, int groupsY, int groupsZ) override;
    void RunComputeKernelIndirect(ComputeProgram** program, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    bool SetActiveDisplay(int displayIndex) override;
    void WaitAsyncUpload(AsyncUploadRequest* request) override;
    RenderSurfaceBase* AllocRenderSurfaceProxy() override;
    void InitRenderSurfaceProxy(RenderSurfaceBase** outRecord, RenderSurfaceBase* target, int index) override;
    void FreeRenderSurfaceProxy(RenderSurfaceBase** record) override;
    void SetRenderSurfaceProxyStateA(RenderSurfaceBase* record, int state) override;
    void SetRenderSurfaceProxyStateB(RenderSurfaceBase* record, int state) override;

    // Runs fn on the real device and gives its answer: directly when the client is not
    // serialising, else with the device borrowed from the worker for the call.
    template<typename Function>
    auto WithRealDevice(Function fn) -> decltype(fn(*static_cast<GfxDevice*>(nullptr)));

    // The client's side of a mapped buffer write: the block the caller fills, and where it goes.
    struct BufferStaging
    {
        void* block = nullptr;
        uint64_t offset = 0;
        uint64_t size = 0;
    };
    // Packed range blocks up to this size are built on the stack.
    static constexpr size_t kMaxStackRangeBytes = 1999;
    static constexpr size_t kStagingAlignment = 32;

private:
    friend class ThreadedDynamicVBO;
    friend class LiveStreamScope;
    // A recorded resource change: the list being recorded may be played only once.
    void MarkOneShot() { m_CurrentRecord->oneShot = true; }
    bool CreateSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format, bool color);
    // Points the back-buffer records at the real device's back buffers and takes their descriptions.
    void SyncBackBufferRecords();
    ThreadedStreamBuffer& Stream() { return *m_CurrentStream; }
    void FreeBufferStaging(const GfxBuffer* buffer);
    template<typename Record, typename Map, typename Key, typename Description, typename Make>
    Record* FindOrMakeStateRecord(Map& map, const Key& key, const Description& description, uint32_t command, Make make);
    // Command endings.
    void Submit();
    void Wake() { Submit(); }
    void WaitForWorker();
    void WaitForPreviousPresent();
    void ResetTransformState();

    GfxDeviceWorker* m_Worker = nullptr;
    GfxDevice* m_RealDevice = nullptr;
    bool m_Threaded = false;
    bool m_Serializing = false;
    bool m_WorkerShared = false;
    bool m_OwnsWorker = false;
    int32_t m_RecordingDepth = 0;
    ThreadedStreamBuffer* m_CurrentStream = nullptr;
    ThreadedStreamBuffer* m_LiveQueue = nullptr;
    ThreadedStreamBuffer* m_RecordingBuffer = nullptr;
    // Record 0: the live queue; record 1: the recording buffer.
    ClientStreamRecord m_StreamRecords[2];
    ClientStreamRecord* m_CurrentRecord = &m_StreamRecords[0];
    RectInt m_Viewport{};
    RectInt m_ScissorRect{};
    int32_t m_ScissorState = -1;
    RenderSurfaceBase* m_ColorTargets[8] = {};
    RenderSurfaceBase* m_DepthTarget = nullptr;
    int32_t m_TargetCount = 1;
    bool m_WritableTargetsSet = false;
    int32_t m_OwnershipDepth = 0;
    uint32_t m_LastCpuFence = 0;
    uint32_t m_CachedFrameValue = 0;
    int32_t m_PresentCount = 0;
    bool m_PresentPending = false;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
    bool m_TargetSizeMismatchLogged = false;
    dynamic_array<FrameEndCallback> m_FrameEndCallbacks;
    uint64_t m_PublishCount = 0;
    ThreadID m_ClientThread{};
    // Set while a base-class operation runs on the client's own state: the virtual calls it makes
    // are not commands of their own.
    bool m_InBaseEffect = false;
    // One record per buffer with a write in progress; writes may begin on job threads.
    std::mutex m_StagingLock;
    std::unordered_map<const GfxBuffer*, BufferStaging> m_BufferStaging;
    std::unique_ptr<ClientStateRecords> m_StateRecords;
    // The cell behind each compute constant-buffer handle given out (client thread only).
    std::unordered_map<ComputeBufferID, ClientConstantBufferCell*> m_ConstantBufferCells;
};

// A call that waits for the worker's answer cannot be recorded into a display list: nothing reads
// the recording before it ends. While a list is recorded such a call goes to the live queue, or
// in inline mode (and while the client holds the device) straight to the real device.
class LiveStreamScope
{
public:
    explicit LiveStreamScope(GfxDeviceClient& client)
        : m_Client(client)
        , m_Active(client.m_RecordingDepth > 0)
    {
        if (!m_Active)
            return;
        m_Stream = client.m_CurrentStream;
        m_Serializing = client.m_Serializing;
        if (client.m_LiveQueue != nullptr)
            client.m_CurrentStream = client.m_LiveQueue;
        client.m_Serializing = client.m_Threaded && client.m_OwnershipDepth == 0;
    }
    ~LiveStreamScope()
    {
        if (!m_Active)
            return;
        m_Client.m_CurrentStream = m_Stream;
        m_Client.m_Serializing = m_Serializing;
    }
    LiveStreamScope(const LiveStreamScope&) = delete;
    LiveStreamScope& operator=(const LiveStreamScope&) = delete;

private:
    GfxDeviceClient& m_Client;
    bool m_Active;
    ThreadedStreamBuffer* m_Stream = nullptr;
    bool m_Serializing = false;
};

template<typename Function>
auto GfxDeviceClient::WithRealDevice(Function fn) -> decltype(fn(*static_cast<GfxDevice*>(nullptr)))
{
    // Inline mode, also while recording, and a client that holds the device call it directly.
    if (!m_Serializing || !m_Threaded)
        return fn(*m_RealDevice);
    TakeDeviceOwnership();
    struct HandBack
    {
        GfxDeviceClient* client;
        ~HandBack() { client->HandBackDeviceOwnership(); }
    } handBack{this};
    return fn(*m_RealDevice);
}

// Device creation's client factory: the client over the real device in the given threading mode
// (1 inline, 2 to 4 with a worker thread), its worker started.
GfxDevice* CreateGfxDeviceClient(GfxDevice* realDevice, bool clientFlag, DeviceThreadingMode mode);
// Makes device creation use CreateGfxDeviceClient for the client threading modes.
void InstallGfxDeviceClientFactory();
