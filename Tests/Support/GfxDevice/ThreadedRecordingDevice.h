/*
 * Stands at the receiving end of a command stream so that a test can drive the stream and then
 * check what arrived. The overrides take the device calls, while the small non-virtual methods are
 * the test's side: switches that change how later calls behave, and counters read back afterwards.
 * Objects the device makes, such as states, compute programs and surfaces, are noted by address,
 * and later calls that name one are checked against those notes. Because the test and the stream
 * may run on different threads, the shared state is mostly held in atomics or paired with a mutex.
 */
#pragma once
// A recording device for the threaded device's tests: besides RecordingGfxDevice's slots it logs
// the slots the command stream carries, with their arguments (data blocks as their size and a
// hash, so copies, streamed blocks and no-copy pointers compare equal when the bytes are equal).
// Its presents can be held on a latch, and it counts owner hand-overs.
#include <atomic>
#include <condition_variable>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <mutex>

#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace orvan::test
{
// The mutexes, the condition variable and the atomics make the class neither copyable nor movable,
// so one instance has to stay in place for the whole test. That also keeps the addresses of its
// by-value surfaces steady.
class ThreadedRecordingDevice : public RecordingGfxDevice
{
public:
    // Presents wait until ReleasePresents; EnteredPresents counts the presents that started.
    void HoldPresents();
    // A held present blocks the thread that runs it. After HoldPresents, this has to be called
    // before the test waits for that thread to finish or destroys the device, or the wait would
    // not end.
    void ReleasePresents();
    // Counts starts and not completions, so a present that is still held is already included: with
    // one present stuck on the latch this reads 1. A test can poll it to learn that the presenting
    // thread has reached the latch.
    int EnteredPresents() const { return m_EnteredPresents.load(); }
    // Takes and hand-backs are two separate atomics, so reading both does not give one consistent
    // snapshot while another thread is still moving ownership. Compare them once that thread is
    // idle.
    int TakeCount() const { return m_Takes.load(); }
    int HandBackCount() const { return m_HandBacks.load(); }

    void SetFrameSlotCount(int count) override;
    void InvokeBackendHook() override;
    void RefreshViewProjection() override;
    void RefreshStereoViewProjection(int eye) override;
    void SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix) override;
    void SetStereoEyeRect(int eye, const RectInt& rect) override;
    void SetStereoEyeRects(const RectInt& left, const RectInt& right) override;
    void SelectStereoEye(int eye) override;
    void SaveStereoMatrices() override;
    void RestoreStereoMatrices() override;
    void LoadWorldMatrix(const Matrix4x4f& matrix) override;
    void BindStageTextures(int stage, int count, const GfxTextureBinding* bindings) override;
    void BindStageBuffers(int stage, int count, void* const* buffers) override;
    void ApplySamplerSettings(TextureID texture, const GfxSamplerDesc& sampler) override;
    void SetDepthBiasOffset(float bias, float slopeBias) override;
    void SetStereoTarget(int eye) override;
    void BindDefaultFramebuffer() override;
    void SwitchStereoMode(int mode) override;
    void SetComputeDispatchFlag(int flag) override;
    void BindWritableTexture(int index, TextureID texture) override;
    void BindWritableBuffer(int index, ComputeBufferID buffer) override;
    void UnbindWritableResources() override;
    // No byte count comes with the data pointer, so the length has to be known from the buffer
    // itself. The same holds for ReplaceGpuBufferData, unlike WriteConstantBuffer and
    // WriteComputeBuffer, which are given a size.
    void FillNewGpuBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    void ReplaceGpuBufferData(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    void AttachNativeTexture(TextureID texture, void* nativeTexture, uint32_t value) override;
    void DetachNativeTexture(TextureID texture) override;
    void LoadTexture2D(TextureID texture, const TextureUploadDesc& desc) override;
    void LoadTexture2DRegion(TextureID texture, const TextureRegionUploadDesc& desc) override;
    void LoadTextureCube(TextureID texture, const TextureUploadDesc& desc) override;
    void LoadTexture3D(TextureID texture, const TextureUploadDesc& desc) override;
    void LoadTexture2DArray(TextureID texture, const TextureUploadDesc& desc) override;
    void LoadTextureCubeArray(TextureID texture, const TextureUploadDesc& desc) override;
    void CopyWholeTexture(TextureID source, TextureID destination) override;
    void CopyTextureSlice(const TextureSliceCopyDesc& desc) override;
    void CopyTextureRect(const TextureRectCopyDesc& desc) override;
    void LabelTexture(TextureID texture, const char* name) override;
    void LabelBuffer(GfxBuffer* buffer, const char* name) override;
    void LabelGpuProgram(GpuProgram* program, const char* name) override;
    void SendPluginEvent(int eventID) override;
    void RunPluginCallback(PluginCallbackFunc callback, void* data) override;
    void DrawIndexedWithoutVertices(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int firstIndex) override;
    // Two counts govern three arrays: streamCount covers both vertexStreams and strides, which are
    // read in step, and rangeCount covers ranges alone.
    void DrawGeometry(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
        const DrawRangeRecord* ranges, int rangeCount, VertexDeclaration* declaration) override;
    void ImmVertex(float x, float y, float z) override;
    void ImmNormal(float x, float y, float z) override;
    void ImmColor(float r, float g, float b, float a) override;
    void ImmTexCoordAllUnits(float x, float y, float z) override;
    void ImmTexCoordUnit(int unit, float x, float y, float z) override;
    void ImmBegin(GfxPrimitiveType kind, uint32_t channelMask) override;
    void ImmEnd() override;
    void CopyFramebufferToSurface(RenderSurfaceBase* destination, RenderSurfaceBase* destinationDepth, int x, int y, int width, int height) override;
    void ReleaseSharedMeshData(SharedMeshData* data) override;
    void ReleaseSharedTextureData(SharedTextureData* data) override;
    void CompleteJobFences(int count) override;
    void PresentBackBuffer() override;
    void PresentBackBufferWithId(int frameId) override;
    void SubmitPendingWork() override;
    // Takes the four edges of the rectangle, whereas ReadPixelsIntoImage takes an origin with a
    // width and height. Both lists are plain ints, so mixing the two conventions compiles without
    // a warning.
    bool CaptureRectToRGBA(int left, int top, int right, int bottom, uint32_t* destination) override;
    bool ReadPixelsIntoImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY) override;
    void ClearFrameCounters() override;
    void StartFrameTiming() override;
    void StopFrameTiming() override;
    void StashFrameCounters() override;
    void UnstashFrameCounters() override;
    void RecordFrameTimingValue(const void* value) override;
    void TakeDeviceOwnership() override;
    void HandBackDeviceOwnership() override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    // Logs the fence, then waits for its job and finishes its buffer writes.
    void WaitGeometryJob(int* fenceSlot) override;
    std::pair<int, int> MakeSparseTexture(TextureID texture, const SparseTextureDesc& desc) override;
    void DropAsyncCommandArg(GfxDeviceAsyncCommandArg* arg) override;
    void WriteConstantBuffer(int constantBuffer, const void* data, int size, uint32_t flags) override;
    void LabelSurface(RenderSurfaceBase* surface, const char* name) override;
    // The two key arrays run in step: for each index below count, the old key at that index is
    // paired with the new key at the same index.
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
    // A finished mapped write is logged with a hash of the bytes written into the mapping.
    void* BeginBufferWrite(GfxBuffer* buffer, uint64_t offset, uint64_t size) override;
    // Closes the mapping opened by BeginBufferWrite for the same buffer. The contents can be
    // hashed only here, since the caller fills the mapped memory after the begin has returned, and
    // bytesWritten may be less than the size first asked for.
    void FinishBufferWrite(GfxBuffer* buffer, uint64_t bytesWritten) override;
    // Readbacks: a start leaves the record pending (status 1); a waiting poll, or any poll after
    // CompleteReadbacks, finishes it with status 0. Without support no record is made.
    GfxAsyncReadbackData* MakeReadbackRecord() override;
    void DisposeReadbackRecord(GfxAsyncReadbackData* record) override;
    void StartReadback(GfxAsyncReadbackData* record, const ReadbackDesc& request) override;
    void PollReadbackRecord(GfxAsyncReadbackData* record, bool wait) override;
    // Raises a flag and touches no record. A pending record keeps status 1 until its next poll,
    // which then finishes it with status 0 even when that poll does not wait.
    void CompleteReadbacks() { m_ReadbacksComplete.store(true); }
    // A plain bool, unlike the switches around it, so set it before another thread starts to use
    // the device.
    void SetReadbackSupported(bool supported) { m_ReadbackSupported = supported; }
    bool IsDeviceUsable() override { return m_Usable.load(); }
    // State objects: applying one names whether it is one this device made ("real"), "null", or
    // anything else ("foreign").
    DeviceBlendState* MakeBlendStateObject(const GfxBlendState& state) override;
    DeviceDepthState* MakeDepthStateObject(const GfxDepthState& state) override;
    DeviceStencilState* MakeStencilStateObject(const GfxStencilState& state) override;
    DeviceRasterState* MakeRasterStateObject(const GfxRasterState& state) override;
    void ApplyBlendState(const DeviceBlendState* state) override;
    void ApplyDepthState(const DeviceDepthState* state) override;
    // The reference value travels beside the state object and is not part of it, so one stencil
    // state can be applied several times with different references.
    void ApplyStencilState(const DeviceStencilState* state, int stencilRef) override;
    void ApplyRasterState(const DeviceRasterState* state) override;
    // Compute programs are tokens; uses name whether the program is one this device made.
    ComputeProgram* BuildComputeProgram(const uint8_t* data, size_t size, const char* name) override;
    void DisposeComputeProgram(ComputeProgram** program) override;
    void BindComputeKernelResources(ComputeProgram* program, ComputeKernelDesc& kernel, std::vector<ComputeConstantBufferDesc>& constantBuffers,
        std::vector<ComputeParameterDesc>& parameters, bool keepBindings) override;
    void PrepareComputeProgram(ComputeProgram* program) override;
    // Takes the address of the program pointer, as DisposeComputeProgram and
    // RunComputeKernelIndirect do, while PrepareComputeProgram takes the pointer itself. The check
    // for an own program has to look at the pointer stored there, not at the address passed in.
    void RunComputeKernel(ComputeProgram** program, int groupsX, int groupsY, int groupsZ) override;
    void RunComputeKernelIndirect(ComputeProgram** program, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    // Besides the logged call, the value bytes of every stage (empty for a stage without values).
    void SetStageShadersOnWorker(GpuProgram* const programs[kGfxProgramStageCount], const ProgramParameterSet* const parameters[kGfxProgramStageCount],
        const uint8_t* const values[kGfxProgramStageCount], const size_t valueSizes[kGfxProgramStageCount]) override;
    // The nesting is call, then stage, then bytes, so StageValues()[1][0] holds the first stage's
    // bytes from the second call. The result is a copy, which stays valid and unchanged while the
    // stream goes on adding calls.
    std::vector<std::vector<std::vector<uint8_t>>> StageValues() const;
    // Surfaces: the device notes the ones it made and counts calls that hand it any other
    // (null and its own back buffers aside); storage creation fails while FailSurfaceStorage is set.
    RenderSurfaceBase* AllocateSurfaceRecord(bool color) override;
    void FreeSurfaceRecord(RenderSurfaceBase* surface) override;
    bool CreateColorSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format) override;
    bool CreateDepthSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format) override;
    void DiscardSurfaceContents(RenderSurfaceBase** surface) override;
    void DestroySurfaceStorage(RenderSurfaceBase* surface) override;
    void ApplySharedPropertySheet(const ShaderPropertySheet* sheet) override;
    void DrawInstancedWithConstantData(const DrawInstancedRecord& record) override;
    void PassToXRDevice(intptr_t value, int flag) override;
    void PumpAsyncUploads(int timeSliceMs) override;
    void WaitAsyncUpload(AsyncUploadRequest* request) override;
    void LoadSparseTile(TextureID texture, const SparseTileDesc& desc) override;
    void RunGpuSkinning(const GpuSkinningDesc& desc) override;
    void SetRenderSurfaceProxyStateA(RenderSurfaceBase* record, int state) override;
    void SetRenderSurfaceProxyStateB(RenderSurfaceBase* record, int state) override;
    // Display 0 shows the device's own back buffers, any other display a second pair.
    bool SetActiveDisplay(int displayIndex) override;
    void BindComputeResources(const ComputeResourceBindings& bindings) override;
    // Logs the count and runs the function over the records, as a device does.
    void RunAsyncCommands(int count, GfxAsyncCommandFunc function, GfxDeviceAsyncCommandArgScratch** scratches, GfxDeviceAsyncCommandArg* shared,
        const JobGroupHandle* fence) override;
    // Logs the sheet's property counts per kind and its first vector, read through the sheet services.
    void ApplyPropertySheet(const ShaderPropertySheet* sheet) override;
    // Stays in force until it is called again with false, so a test can let some surfaces succeed,
    // make the next ones fail and then recover on the same device.
    void FailSurfaceStorage(bool fail) { m_FailStorage.store(fail); }
    // Stays at zero as long as each surface handed in was made by this device, is null or is one
    // of its back buffers. A rise points to a surface pointer that was not translated on its way
    // through the stream.
    int ForeignSurfaceCalls() const { return m_ForeignSurfaces.load(); }
    // Target setups that bound exactly this device's back buffers.
    int BackBufferTargetSetups() const { return m_BackBufferSetups.load(); }
    // Constant buffers are numbered from 500 in the order they are made.
    void MakeComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* outIds) override;
    void DisposeComputeConstantBuffers(int count, const ComputeBufferID* ids) override;
    void WriteComputeConstantBuffers(int count, const ComputeBufferID* ids, uint32_t dirtyMask, const void* data, const uint32_t* sizes,
        const uint32_t* offsets, const int32_t* bindPoints) override;
    void SetUsable(bool usable) { m_Usable.store(usable); }

private:
    void WaitAtPresent();

    std::mutex m_PresentMutex;
    std::condition_variable m_PresentChanged;
    // Not atomic, so it has to be read and written under m_PresentMutex. A wait on
    // m_PresentChanged must test it again after each wake, because condition variables can wake
    // without a notification.
    bool m_HoldPresents = false;
    std::atomic<int> m_EnteredPresents{0};
    std::atomic<int> m_Takes{0};
    std::atomic<int> m_HandBacks{0};
    // Keyed by buffer with one pointer each, so a buffer can have a single open mapping at a time,
    // while different buffers may be mapped together.
    std::map<const GfxBuffer*, void*> m_Mapped;
    std::atomic<bool> m_ReadbacksComplete{false};
    bool m_ReadbackSupported = true;
    std::atomic<bool> m_Usable{true};
    // Sees an untyped address, so it can tell an own state from a foreign one but not a blend
    // state from a depth, stencil or raster state.
    std::string StateKind(const void* state);
    const void* Remember(const void* state);
    std::mutex m_StateMutex;
    // One set serves all four kinds of state object, which is why it holds untyped pointers.
    std::set<const void*> m_MadeStates;
    std::string ProgramKind(const ComputeProgram* program);
    std::set<const ComputeProgram*> m_MadePrograms;
    // Starts above zero so that the first token cannot be mistaken for a null program. Tokens are
    // numbers in pointer form with no object behind them: compare them, but never dereference
    // them.
    uintptr_t m_NextProgramToken = 0x1000;
    // With the start at 500, a first request for three buffers yields 500, 501 and 502, and the
    // next request begins at 503. Tests can therefore predict the IDs, provided the order of
    // creation is fixed.
    std::atomic<ComputeBufferID> m_NextConstantBuffer{500};
    void CheckSurface(const RenderSurfaceBase* surface);
    std::mutex m_SurfaceMutex;
    std::set<const RenderSurfaceBase*> m_MadeSurfaces;
    std::atomic<int> m_ForeignSurfaces{0};
    // What counts as a back buffer depends on the active display, since SetActiveDisplay switches
    // between two pairs of surfaces.
    std::atomic<int> m_BackBufferSetups{0};
    std::atomic<bool> m_FailStorage{false};
    // These surfaces live inside the device, so pointers to them end with it. The first display's
    // pair below is held as pointers instead, which are null until they are filled in.
    RenderSurfaceBase m_SecondDisplay[2] = {};
    RenderSurfaceBase* m_FirstDisplay[2] = {nullptr, nullptr};
    // Mutable so that the const getter StageValues can lock it.
    mutable std::mutex m_StageValuesMutex;
    std::vector<std::vector<std::vector<uint8_t>>> m_StageValues;
};
}
