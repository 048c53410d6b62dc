/*
 * Turns calls made on the device into lines of text, so that a test can check which calls arrived,
 * in what order and with what arguments. Small helpers format numbers, rectangles and names, and
 * data blocks become a size and a hash; an override joins these parts and hands the line to
 * Record. Some overrides then forward to a base class, while others only record. Beside the text,
 * the device keeps mutex-guarded sets of the states, programs and surfaces it handed out, and a
 * pointer missing from its set is reported as "foreign" or counted. Presents can be held: after
 * HoldPresents, a presenting thread blocks until ReleasePresents is called from another thread.
 */
#include "Tests/Support/GfxDevice/ThreadedRecordingDevice.h"

#include "Runtime/GfxDevice/GfxComputeDescs.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "Runtime/GfxDevice/DrawInstancedRecord.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GfxPluginTextureUpdate.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/GpuSkinning.h"
#include "Runtime/GfxDevice/PropertySheetServices.h"
#include "Runtime/GfxDevice/SparseTextureDescs.h"

namespace orvan::test
{
namespace
{
// The 64-bit parameter takes ints, bools and unsigned 32-bit values without changing them:
// 0xFFFFFFFFu prints as 4294967295, -1 as -1 and true as 1.
std::string N(int64_t value) { return std::to_string(value); }
std::string F(float value)
{
    // "%g" keeps six significant digits and drops trailing zeros, so 0.5f prints as "0.5" and 1.0f
    // as "1". Two floats that differ only beyond the sixth digit give the same text. The longest
    // float in this form is far shorter than the buffer.
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}
std::string R(const RectInt& r) { return N(r.x) + "," + N(r.y) + "," + N(r.width) + "," + N(r.height); }
// Size and FNV-1a hash of a data block; "null" without data.
std::string Bytes(const void* data, uint64_t size)
{
    // Null is tested before the size is used, so a caller may pass null together with a nonzero
    // size. A non-null pointer with size 0 is a different case: it reads nothing and yields "0#"
    // followed by the starting hash value.
    if (data == nullptr)
        return "null";
    uint64_t hash = 1469598103934665603ull;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // The multiplication after each xor makes the hash depend on byte order, so the bytes 1,2 and
    // 2,1 give different results. Unsigned overflow wraps around by definition, which the hash
    // relies on.
    for (uint64_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    // The longest text is 20 digits, the "#", 16 hex digits and the terminator, 38 bytes in total.
    char text[48];
    std::snprintf(text, sizeof(text), "%llu#%016llx", static_cast<unsigned long long>(size), static_cast<unsigned long long>(hash));
    return text;
}
// The raw bytes are hashed, so there is no rounding as in F: the smallest change in one element
// shows, and 0.0 and -0.0 count as different.
std::string M(const Matrix4x4f& matrix) { return Bytes(&matrix, sizeof(matrix)); }
// The quotes keep a missing name apart from a label that spells the same word: a null pointer
// gives null, the label null gives "null" in quotes.
std::string Name(const char* name) { return name != nullptr ? std::string("\"") + name + "\"" : "null"; }
std::string Upload(const TextureUploadDesc& d)
{
    // A 64 by 32 upload of depth 1 with format 4, 7 mips, flags 0 and no data becomes
    // "64x32x1,f4,m7,fl0,null". The data must be readable for dataSize bytes unless it is null.
    return N(d.width) + "x" + N(d.height) + "x" + N(d.depth) + ",f" + N(d.format) + ",m" + N(d.mipCount) + ",fl" + N(d.flags) + "," + Bytes(d.data, d.dataSize);
}
}

// Affects presents that reach the wait after the flag is set; one that has already passed
// WaitAtPresent carries on. Nobody needs waking here, because waiters only wait for the flag to
// become false.
void ThreadedRecordingDevice::HoldPresents()
{
    std::lock_guard<std::mutex> lock(m_PresentMutex);
    m_HoldPresents = true;
}

void ThreadedRecordingDevice::ReleasePresents()
{
    {
        // The flag changes under the mutex so that a presenting thread cannot test it, miss the
        // notification and then sleep for good. The inner scope ends before the notification, so a
        // woken thread does not run straight into a lock that is still held.
        std::lock_guard<std::mutex> lock(m_PresentMutex);
        m_HoldPresents = false;
    }
    m_PresentChanged.notify_all();
}

void ThreadedRecordingDevice::WaitAtPresent()
{
    // Counted before the wait, so the number includes a present that is still being held. A test
    // can use it to see that the other thread has arrived.
    ++m_EnteredPresents;
    std::unique_lock<std::mutex> lock(m_PresentMutex);
    // With no hold in force the condition is already true and the call returns at once. Otherwise
    // the wait gives up the mutex while it sleeps, which lets ReleasePresents take it, and a
    // spurious wakeup just tests the flag again.
    m_PresentChanged.wait(lock, [this] { return !m_HoldPresents; });
}

// The line is recorded before the base call, so anything recorded during that call comes after it.
// The qualified name picks the NullGfxDevice version directly; without it the call would come back
// to this override and recurse without end. The other overrides that forward follow the same
// pattern.
void ThreadedRecordingDevice::SetFrameSlotCount(int count) { Record("SetFrameSlotCount(" + N(count) + ")"); NullGfxDevice::SetFrameSlotCount(count); }
void ThreadedRecordingDevice::InvokeBackendHook() { Record("InvokeBackendHook()"); }
void ThreadedRecordingDevice::RefreshViewProjection() { Record("RefreshViewProjection()"); NullGfxDevice::RefreshViewProjection(); }
void ThreadedRecordingDevice::RefreshStereoViewProjection(int eye) { Record("RefreshStereoViewProjection(" + N(eye) + ")"); NullGfxDevice::RefreshStereoViewProjection(eye); }
void ThreadedRecordingDevice::SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix)
{
    Record("SetStereoMatrix(" + N(eye) + "," + N(kind) + "," + M(matrix) + ")");
    NullGfxDevice::SetStereoMatrix(eye, kind, matrix);
}
void ThreadedRecordingDevice::SetStereoEyeRect(int eye, const RectInt& rect) { Record("SetStereoEyeRect(" + N(eye) + "," + R(rect) + ")"); NullGfxDevice::SetStereoEyeRect(eye, rect); }
void ThreadedRecordingDevice::SetStereoEyeRects(const RectInt& left, const RectInt& right)
{
    Record("SetStereoEyeRects(" + R(left) + "," + R(right) + ")");
    NullGfxDevice::SetStereoEyeRects(left, right);
}
void ThreadedRecordingDevice::SelectStereoEye(int eye) { Record("SelectStereoEye(" + N(eye) + ")"); NullGfxDevice::SelectStereoEye(eye); }
void ThreadedRecordingDevice::SaveStereoMatrices() { Record("SaveStereoMatrices()"); NullGfxDevice::SaveStereoMatrices(); }
void ThreadedRecordingDevice::RestoreStereoMatrices() { Record("RestoreStereoMatrices()"); NullGfxDevice::RestoreStereoMatrices(); }
void ThreadedRecordingDevice::LoadWorldMatrix(const Matrix4x4f& matrix) { Record("LoadWorldMatrix(" + M(matrix) + ")"); NullGfxDevice::LoadWorldMatrix(matrix); }
void ThreadedRecordingDevice::BindStageTextures(int stage, int count, const GfxTextureBinding* bindings)
{
    // The count is widened to 64 bits before the multiplication, so a large list cannot overflow
    // an int. It must not be negative when a list is given, since it would turn into a huge size.
    Record("BindStageTextures(" + N(stage) + "," + N(count) + "," + Bytes(bindings, uint64_t(count) * sizeof(GfxTextureBinding)) + ")");
}
void ThreadedRecordingDevice::BindStageBuffers(int stage, int count, void* const* buffers)
{
    // The pointer values themselves are hashed, not the buffers behind them. Equal text therefore
    // means the same buffers in the same slots, and the hash can be compared only within one run
    // of the process.
    Record("BindStageBuffers(" + N(stage) + "," + N(count) + "," + Bytes(buffers, uint64_t(count) * sizeof(void*)) + ")");
}
void ThreadedRecordingDevice::ApplySamplerSettings(TextureID texture, const GfxSamplerDesc& sampler)
{
    // Field by field: the bytes after `hasMips` are padding.
    Record("ApplySamplerSettings(" + N(texture) + "," + N(sampler.dimension) + "," + N(sampler.filter) + "," + N(sampler.wrapU) + "," + N(sampler.wrapV) + ","
        + N(sampler.wrapW) + "," + N(sampler.anisoLevel) + "," + F(sampler.mipBias) + "," + N(sampler.hasMips) + "," + N(sampler.colorSpace) + ","
        + N(sampler.textureKind) + ")");
}
void ThreadedRecordingDevice::SetDepthBiasOffset(float bias, float slopeBias) { Record("SetDepthBiasOffset(" + F(bias) + "," + F(slopeBias) + ")"); NullGfxDevice::SetDepthBiasOffset(bias, slopeBias); }
void ThreadedRecordingDevice::SetStereoTarget(int eye) { Record("SetStereoTarget(" + N(eye) + ")"); }
void ThreadedRecordingDevice::BindDefaultFramebuffer() { Record("BindDefaultFramebuffer()"); }
void ThreadedRecordingDevice::SwitchStereoMode(int mode) { Record("SwitchStereoMode(" + N(mode) + ")"); NullGfxDevice::SwitchStereoMode(mode); }
void ThreadedRecordingDevice::SetComputeDispatchFlag(int flag) { Record("SetComputeDispatchFlag(" + N(flag) + ")"); }
void ThreadedRecordingDevice::BindWritableTexture(int index, TextureID texture) { Record("BindWritableTexture(" + N(index) + "," + N(texture) + ")"); }
void ThreadedRecordingDevice::BindWritableBuffer(int index, ComputeBufferID buffer) { Record("BindWritableBuffer(" + N(index) + "," + N(buffer) + ")"); }
void ThreadedRecordingDevice::UnbindWritableResources() { Record("UnbindWritableResources()"); }
void ThreadedRecordingDevice::FillNewGpuBuffer(GfxBuffer* buffer, const void* data, uint32_t flags)
{
    // The number of bytes to hash comes from the buffer's own descriptor, so the buffer must not
    // be null, and the data must cover the whole buffer unless it is null. The buffer itself does
    // not appear in the line.
    Record("FillNewGpuBuffer(" + N(flags) + "," + Bytes(data, buffer->GetDesc().size) + ")");
    NullGfxDevice::FillNewGpuBuffer(buffer, data, flags);
}
void ThreadedRecordingDevice::ReplaceGpuBufferData(GfxBuffer* buffer, const void* data, uint32_t flags)
{
    Record("ReplaceGpuBufferData(" + N(flags) + "," + Bytes(data, buffer->GetDesc().size) + ")");
    NullGfxDevice::ReplaceGpuBufferData(buffer, data, flags);
}
void ThreadedRecordingDevice::AttachNativeTexture(TextureID texture, void* nativeTexture, uint32_t value)
{
    // The native pointer is printed as a decimal number and never followed, so a test can pass a
    // made-up handle: 0x1000 appears as 4096 and null as 0.
    Record("AttachNativeTexture(" + N(texture) + "," + N(int64_t(reinterpret_cast<uintptr_t>(nativeTexture))) + "," + N(value) + ")");
}
void ThreadedRecordingDevice::DetachNativeTexture(TextureID texture) { Record("DetachNativeTexture(" + N(texture) + ")"); }
void ThreadedRecordingDevice::LoadTexture2D(TextureID texture, const TextureUploadDesc& desc) { Record("LoadTexture2D(" + N(texture) + "," + Upload(desc) + ")"); }
void ThreadedRecordingDevice::LoadTexture2DRegion(TextureID texture, const TextureRegionUploadDesc& d)
{
    Record("LoadTexture2DRegion(" + N(texture) + "," + N(d.mipLevel) + "," + N(d.x) + "," + N(d.y) + "," + N(d.width) + "x" + N(d.height) + ",f" + N(d.format)
        + "," + Bytes(d.data, d.dataSize) + ")");
}
void ThreadedRecordingDevice::LoadTextureCube(TextureID texture, const TextureUploadDesc& desc) { Record("LoadTextureCube(" + N(texture) + "," + Upload(desc) + ")"); }
void ThreadedRecordingDevice::LoadTexture3D(TextureID texture, const TextureUploadDesc& desc) { Record("LoadTexture3D(" + N(texture) + "," + Upload(desc) + ")"); }
void ThreadedRecordingDevice::LoadTexture2DArray(TextureID texture, const TextureUploadDesc& desc) { Record("LoadTexture2DArray(" + N(texture) + "," + Upload(desc) + ")"); }
void ThreadedRecordingDevice::LoadTextureCubeArray(TextureID texture, const TextureUploadDesc& desc) { Record("LoadTextureCubeArray(" + N(texture) + "," + Upload(desc) + ")"); }
void ThreadedRecordingDevice::CopyWholeTexture(TextureID source, TextureID destination) { Record("CopyWholeTexture(" + N(source) + "," + N(destination) + ")"); }
// The descriptor goes in as a hash of its raw bytes. A change in any field changes the line, but
// the line does not say which field it was, and padding, if there is any, counts as well.
void ThreadedRecordingDevice::CopyTextureSlice(const TextureSliceCopyDesc& desc) { Record("CopyTextureSlice(" + Bytes(&desc, sizeof(desc)) + ")"); }
void ThreadedRecordingDevice::CopyTextureRect(const TextureRectCopyDesc& desc) { Record("CopyTextureRect(" + Bytes(&desc, sizeof(desc)) + ")"); }
void ThreadedRecordingDevice::LabelTexture(TextureID texture, const char* name) { Record("LabelTexture(" + N(texture) + "," + Name(name) + ")"); }
void ThreadedRecordingDevice::LabelBuffer(GfxBuffer*, const char* name) { Record("LabelBuffer(" + Name(name) + ")"); }
void ThreadedRecordingDevice::LabelGpuProgram(GpuProgram*, const char* name) { Record("LabelGpuProgram(" + Name(name) + ")"); }
void ThreadedRecordingDevice::SendPluginEvent(int eventID) { Record("SendPluginEvent(" + N(eventID) + ")"); }
void ThreadedRecordingDevice::RunPluginCallback(PluginCallbackFunc callback, void* data)
{
    // Recorded before the callback runs, so calls the callback makes on this device are listed
    // after this line. The callback runs synchronously on the calling thread, and a null one is
    // still recorded.
    Record("RunPluginCallback()");
    if (callback != nullptr)
        callback(data);
}
void ThreadedRecordingDevice::DrawIndexedWithoutVertices(GfxPrimitiveType topology, GfxBuffer*, int indexCount, int instanceCount, int firstIndex)
{
    // The index buffer is left out, so draws that differ only in that buffer give the same line.
    Record("DrawIndexedWithoutVertices(" + N(topology) + "," + N(indexCount) + "," + N(instanceCount) + "," + N(firstIndex) + ")");
}
void ThreadedRecordingDevice::DrawGeometry(GfxBuffer*, int indexStride, GfxBuffer* const*, const int* strides, int streamCount, const DrawRangeRecord* ranges,
    int rangeCount, VertexDeclaration*)
{
    // Strides and ranges are hashed separately, each with its count in front, so a mismatch shows
    // which of the two lists differs. Strides must hold streamCount ints and ranges rangeCount
    // records, unless they are null.
    Record("DrawGeometry(" + N(indexStride) + "," + N(streamCount) + "," + Bytes(strides, uint64_t(streamCount) * sizeof(int)) + "," + N(rangeCount) + ","
        + Bytes(ranges, uint64_t(rangeCount) * sizeof(DrawRangeRecord)) + ")");
}
void ThreadedRecordingDevice::ImmVertex(float x, float y, float z) { Record("ImmVertex(" + F(x) + "," + F(y) + "," + F(z) + ")"); }
void ThreadedRecordingDevice::ImmNormal(float x, float y, float z) { Record("ImmNormal(" + F(x) + "," + F(y) + "," + F(z) + ")"); }
void ThreadedRecordingDevice::ImmColor(float r, float g, float b, float a) { Record("ImmColor(" + F(r) + "," + F(g) + "," + F(b) + "," + F(a) + ")"); }
void ThreadedRecordingDevice::ImmTexCoordAllUnits(float x, float y, float z) { Record("ImmTexCoordAllUnits(" + F(x) + "," + F(y) + "," + F(z) + ")"); }
void ThreadedRecordingDevice::ImmTexCoordUnit(int unit, float x, float y, float z) { Record("ImmTexCoordUnit(" + N(unit) + "," + F(x) + "," + F(y) + "," + F(z) + ")"); }
void ThreadedRecordingDevice::ImmBegin(GfxPrimitiveType kind, uint32_t channelMask) { Record("ImmBegin(" + N(kind) + "," + N(channelMask) + ")"); }
void ThreadedRecordingDevice::ImmEnd() { Record("ImmEnd()"); }
void ThreadedRecordingDevice::CopyFramebufferToSurface(RenderSurfaceBase*, RenderSurfaceBase*, int x, int y, int width, int height)
{
    Record("CopyFramebufferToSurface(" + N(x) + "," + N(y) + "," + N(width) + "," + N(height) + ")");
}
void ThreadedRecordingDevice::ReleaseSharedMeshData(SharedMeshData*) { Record("ReleaseSharedMeshData()"); }
void ThreadedRecordingDevice::ReleaseSharedTextureData(SharedTextureData*) { Record("ReleaseSharedTextureData()"); }
void ThreadedRecordingDevice::CompleteJobFences(int count) { Record("CompleteJobFences(" + N(count) + ")"); }
// The line is written before the wait, so a held present is already in the record while its thread
// is blocked.
void ThreadedRecordingDevice::PresentBackBuffer() { Record("PresentBackBuffer()"); WaitAtPresent(); }
void ThreadedRecordingDevice::PresentBackBufferWithId(int frameId) { Record("PresentBackBufferWithId(" + N(frameId) + ")"); WaitAtPresent(); }
void ThreadedRecordingDevice::SubmitPendingWork() { Record("SubmitPendingWork()"); }
bool ThreadedRecordingDevice::CaptureRectToRGBA(int left, int top, int right, int bottom, uint32_t* destination)
{
    Record("CaptureRectToRGBA(" + N(left) + "," + N(top) + "," + N(right) + "," + N(bottom) + ")");
    // Failure can be provoked by passing no destination; the call has been recorded by then.
    if (destination == nullptr)
        return false;
    // Each pixel gets full alpha plus its own index, so a test can check both order and extent.
    // The rectangle 2,1 to 5,3 has 3 * 2 = 6 pixels, filled from 0xFF000000 to 0xFF000005. The
    // destination needs room for all of them; an empty rectangle writes nothing and still
    // succeeds.
    for (int i = 0; i < (right - left) * (bottom - top); ++i)
        destination[i] = 0xFF000000u | static_cast<uint32_t>(i);
    return true;
}
bool ThreadedRecordingDevice::ReadPixelsIntoImage(ImageReference&, int x, int y, int width, int height, int destX, int destY)
{
    Record("ReadPixelsIntoImage(" + N(x) + "," + N(y) + "," + N(width) + "," + N(height) + "," + N(destX) + "," + N(destY) + ")");
    // The image is not touched. The result depends on the width alone, so a caller can get a
    // failure by asking for width 0.
    return width > 0;
}
void ThreadedRecordingDevice::ClearFrameCounters() { Record("ClearFrameCounters()"); NullGfxDevice::ClearFrameCounters(); }
void ThreadedRecordingDevice::StartFrameTiming() { Record("StartFrameTiming()"); NullGfxDevice::StartFrameTiming(); }
void ThreadedRecordingDevice::StopFrameTiming() { Record("StopFrameTiming()"); NullGfxDevice::StopFrameTiming(); }
void ThreadedRecordingDevice::StashFrameCounters() { Record("StashFrameCounters()"); NullGfxDevice::StashFrameCounters(); }
void ThreadedRecordingDevice::UnstashFrameCounters() { Record("UnstashFrameCounters()"); NullGfxDevice::UnstashFrameCounters(); }
// Exactly eight bytes are read through the pointer, so the value behind it must be at least that
// large; null is recorded as "null".
void ThreadedRecordingDevice::RecordFrameTimingValue(const void* value) { Record("RecordFrameTimingValue(" + Bytes(value, 8) + ")"); }
// Taking and handing back ownership is counted here and not recorded, so these calls leave no line
// among the others. A test compares the two counters instead.
void ThreadedRecordingDevice::TakeDeviceOwnership() { ++m_Takes; }
void ThreadedRecordingDevice::HandBackDeviceOwnership() { ++m_HandBacks; }
void ThreadedRecordingDevice::SetRenderTargets(const RenderTargetSetup& setup)
{
    // At most eight colour surfaces are checked, even if the count claims more, which keeps the
    // index bounded.
    for (int i = 0; i < setup.colorCount && i < 8; ++i)
        CheckSurface(setup.color[i]);
    CheckSurface(setup.depth);
    // Counts a setup only if it has exactly one colour target and both surfaces are the current
    // back buffer pair. The last test matters when there is no back buffer depth: null would equal
    // null, and the setup would be counted without a depth surface.
    if (setup.colorCount == 1 && setup.color[0] == QueryBackBufferColor() && setup.depth == QueryBackBufferDepth() && setup.depth != nullptr)
        ++m_BackBufferSetups;
    // The first colour surface is reduced to 1 for present or 0 for null, because its address
    // would differ from run to run.
    Record("SetRenderTargets(" + N(setup.colorCount) + "," + N(setup.mipLevel) + "," + N(setup.cubeFace) + "," + N(int64_t(reinterpret_cast<uintptr_t>(setup.color[0]) != 0)) + ")");
}

void ThreadedRecordingDevice::RebindConstantBuffers(const uint64_t* oldKeys, const uint64_t* newKeys, int count, uint32_t flags)
{
    Record("RebindConstantBuffers(" + N(count) + "," + Bytes(oldKeys, uint64_t(count) * 8) + "," + Bytes(newKeys, uint64_t(count) * 8) + "," + N(flags) + ")");
}
void ThreadedRecordingDevice::LinkConstantBuffers(int nameA, int nameB, int nameLinked, int size)
{
    Record("LinkConstantBuffers(" + N(nameA) + "," + N(nameB) + "," + N(nameLinked) + "," + N(size) + ")");
}
void ThreadedRecordingDevice::PrepareSkinPoseBuffer(GPUSkinPoseBuffer*) { Record("PrepareSkinPoseBuffer()"); }
void ThreadedRecordingDevice::DisposeSkinPoseBuffer(GPUSkinPoseBuffer*) { Record("DisposeSkinPoseBuffer()"); }
void ThreadedRecordingDevice::UploadSkinPoses(GPUSkinPoseBuffer*, BoneMatrixRecord*) { Record("UploadSkinPoses()"); }
void ThreadedRecordingDevice::UploadBonesToComputeBuffer(GfxBuffer*, BoneMatrixRecord*) { Record("UploadBonesToComputeBuffer()"); }
void ThreadedRecordingDevice::SetColorSurfacePoolState(RenderSurfaceBase* surface, int state) { CheckSurface(surface); Record("SetColorSurfacePoolState(" + N(state) + ")"); }
void ThreadedRecordingDevice::SetDepthSurfacePoolState(RenderSurfaceBase*, int state) { Record("SetDepthSurfacePoolState(" + N(state) + ")"); }
void ThreadedRecordingDevice::SetColorSurfaceSampling(RenderSurfaceBase*, int filter, int wrap, bool mips, float bias)
{
    Record("SetColorSurfaceSampling(" + N(filter) + "," + N(wrap) + "," + N(mips) + "," + F(bias) + ")");
}
void ThreadedRecordingDevice::SetDepthSurfaceSampling(RenderSurfaceBase*, bool stencilView, int filter, int wrap, int compare, float bias)
{
    Record("SetDepthSurfaceSampling(" + N(stencilView) + "," + N(filter) + "," + N(wrap) + "," + N(compare) + "," + F(bias) + ")");
}
void ThreadedRecordingDevice::AliasSurfaceStorage(RenderSurfaceBase*, TextureID source) { Record("AliasSurfaceStorage(" + N(source) + ")"); }
void ThreadedRecordingDevice::ResolveDepthToTexture(RenderSurfaceBase*, RenderSurfaceBase*) { Record("ResolveDepthToTexture()"); }
void ThreadedRecordingDevice::SetResolveFlags(RenderSurfaceBase*, uint32_t flags) { Record("SetResolveFlags(" + N(flags) + ")"); }
void ThreadedRecordingDevice::BuildMipChain(RenderSurfaceBase*) { Record("BuildMipChain()"); }
void ThreadedRecordingDevice::WriteGpuBufferRanges(GfxBuffer*, const GfxBufferRange* ranges, int count, uint32_t firstByte, uint32_t endByte, uint32_t flags)
{
    std::string text = "WriteGpuBufferRanges(" + N(count) + "," + N(firstByte) + "," + N(endByte) + "," + N(flags);
    // Each range adds its offset and a hash of its own data: four bytes at offset 16 add ",16:4#"
    // and the hash. Ranges are listed in the order given, so the same ranges in another order give
    // a different line.
    for (int i = 0; i < count; ++i)
        text += "," + N(ranges[i].offset) + ":" + Bytes(ranges[i].data, ranges[i].size);
    Record(text + ")");
}
void ThreadedRecordingDevice::DrawGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* const*, const int* strides, int streamCount, VertexDeclaration*,
    ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    Record("DrawGeometryIndirect(" + N(topology) + "," + N(streamCount) + "," + Bytes(strides, uint64_t(streamCount) * sizeof(int)) + "," + N(argsBuffer) + ","
        + N(argsOffset) + ")");
}
void ThreadedRecordingDevice::IssuePluginCustomTextureUpdate(PluginEventWithDataFunc, PluginTextureUpdateParams* params)
{
    // Fields only: the bytes between `version` and the block, and after the block's last field, are
    // padding the caller never wrote, so they differ from one call to the next.
    constexpr size_t kBlockFieldBytes = offsetof(PluginTextureUpdateV2, bytesPerPixel) + sizeof(uint32_t);
    // The byte count ends with bytesPerPixel. A field added behind it would not show in the record
    // until the constant is moved to that field.
    Record("IssuePluginCustomTextureUpdate(" + N(params->version) + "," + Bytes(&params->block, kBlockFieldBytes) + ")");
}
void ThreadedRecordingDevice::SendPluginEventWithData(PluginEventWithDataFunc, int eventID, void* data, int dataSize)
{
    // With a positive size the data is hashed. With size 0 the length behind the pointer is
    // unknown, so it must not be read, and only its presence is noted: event 7 with a pointer and
    // size 0 gives "SendPluginEventWithData(7,pointer)".
    Record("SendPluginEventWithData(" + N(eventID) + "," + (dataSize > 0 ? Bytes(data, uint64_t(dataSize)) : std::string(data != nullptr ? "pointer" : "null")) + ")");
}
void ThreadedRecordingDevice::WriteComputeBuffer(ComputeBufferID buffer, const void* data, int size, int offset)
{
    // A negative size is treated as 0, because the conversion to an unsigned 64-bit number would
    // make it enormous. Sizes -1 and 0 therefore give the same line.
    Record("WriteComputeBuffer(" + N(buffer) + "," + Bytes(data, uint64_t(size > 0 ? size : 0)) + "," + N(offset) + ")");
}
void ThreadedRecordingDevice::ReadComputeBuffer(ComputeBufferID buffer, void* destination, int size, int offset)
{
    Record("ReadComputeBuffer(" + N(buffer) + "," + N(size) + "," + N(offset) + ")");
    // The destination is filled with a fixed pattern, so a caller can tell that the read took
    // place and how far it reached. The size test also keeps a negative value from becoming a huge
    // size_t.
    if (destination != nullptr && size > 0)
        std::memset(destination, 0x5A, static_cast<size_t>(size));
}
void ThreadedRecordingDevice::SetComputeBufferCounter(ComputeBufferID buffer, uint32_t value) { Record("SetComputeBufferCounter(" + N(buffer) + "," + N(value) + ")"); }
void ThreadedRecordingDevice::CopyComputeBufferCounter(ComputeBufferID source, ComputeBufferID destination, uint32_t offset)
{
    Record("CopyComputeBufferCounter(" + N(source) + "," + N(destination) + "," + N(offset) + ")");
}
void ThreadedRecordingDevice::CopyBuffer(GfxBuffer*, GfxBuffer*) { Record("CopyBuffer()"); }
void ThreadedRecordingDevice::DrawWithoutVerticesIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    Record("DrawWithoutVerticesIndirect(" + N(topology) + "," + N(argsBuffer) + "," + N(argsOffset) + ")");
}
void ThreadedRecordingDevice::DrawIndexedWithoutVerticesIndirect(GfxPrimitiveType topology, GfxBuffer*, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    Record("DrawIndexedWithoutVerticesIndirect(" + N(topology) + "," + N(argsBuffer) + "," + N(argsOffset) + ")");
}
void ThreadedRecordingDevice::WriteConstantBuffer(int constantBuffer, const void* data, int size, uint32_t flags)
{
    Record("WriteConstantBuffer(" + N(constantBuffer) + "," + Bytes(data, uint64_t(size > 0 ? size : 0)) + "," + N(flags) + ")");
}
void ThreadedRecordingDevice::LabelSurface(RenderSurfaceBase*, const char* name) { Record("LabelSurface(" + Name(name) + ")"); }
void ThreadedRecordingDevice::WaitGeometryJob(int* fenceSlot)
{
    // The slot's value is read before the base call receives the pointer, so the line shows what
    // the caller passed in. A null slot is recorded as -2.
    Record("WaitGeometryJob(" + N(fenceSlot != nullptr ? *fenceSlot : -2) + ")");
    GfxDevice::WaitGeometryJob(fenceSlot);
}
void ThreadedRecordingDevice::DropAsyncCommandArg(GfxDeviceAsyncCommandArg*) { Record("DropAsyncCommandArg()"); }
std::pair<int, int> ThreadedRecordingDevice::MakeSparseTexture(TextureID texture, const SparseTextureDesc& desc)
{
    Record("MakeSparseTexture(" + N(texture) + "," + N(desc.width) + "x" + N(desc.height) + ",f" + N(desc.format) + ",m" + N(desc.mipCount) + ")");
    // The returned pair is derived from the texture size by integer division, so a test can
    // predict it: 256 by 128 gives 64 and 32. A side shorter than 4 gives 0.
    return {desc.width / 4, desc.height / 4};
}
void* ThreadedRecordingDevice::BeginBufferWrite(GfxBuffer* buffer, uint64_t offset, uint64_t size)
{
    void* mapped = RecordingGfxDevice::BeginBufferWrite(buffer, offset, size);
    // The pointer is kept so that FinishBufferWrite can hash what the caller wrote in between. A
    // second begin on the same buffer replaces the first entry. The map has no lock of its own, so
    // begin and finish must not run at the same time on different threads.
    m_Mapped[buffer] = mapped;
    return mapped;
}
void ThreadedRecordingDevice::FinishBufferWrite(GfxBuffer* buffer, uint64_t bytesWritten)
{
    auto found = m_Mapped.find(buffer);
    // Without a matching begin, or if the mapping was null, there is nothing to read and the line
    // says "unmapped". Otherwise bytesWritten bytes are read from the start of the mapping, so the
    // count must not exceed the mapped size.
    const void* mapped = found != m_Mapped.end() ? found->second : nullptr;
    Record("FinishBufferWrite(" + N(int64_t(bytesWritten)) + "," + (mapped != nullptr ? Bytes(mapped, bytesWritten) : std::string("unmapped")) + ")");
    // The entry is dropped so that the old pointer is not read again; a second finish without a
    // new begin is recorded as "unmapped".
    if (found != m_Mapped.end())
        m_Mapped.erase(found);
}
GfxAsyncReadbackData* ThreadedRecordingDevice::MakeReadbackRecord()
{
    Record("MakeReadbackRecord()");
    // The request is recorded even if readback is switched off. The caller then gets null and has
    // to cope with having no record.
    return m_ReadbackSupported ? RecordingGfxDevice::MakeReadbackRecord() : nullptr;
}
void ThreadedRecordingDevice::DisposeReadbackRecord(GfxAsyncReadbackData* record)
{
    Record("DisposeReadbackRecord()");
    RecordingGfxDevice::DisposeReadbackRecord(record);
}
void ThreadedRecordingDevice::StartReadback(GfxAsyncReadbackData* record, const ReadbackDesc& request)
{
    // The request is opaque here: its 56 bytes as the client copied them.
    Record("StartReadback(" + Bytes(&request, 56) + ")");
    // The record stays in flight until PollReadbackRecord sets its status to 0; no data is copied
    // here.
    record->status = GfxAsyncReadbackData::kStatusInFlight;
}
void ThreadedRecordingDevice::PollReadbackRecord(GfxAsyncReadbackData* record, bool wait)
{
    Record("PollReadbackRecord(" + N(wait ? 1 : 0) + ")");
    // A waiting poll finishes the record at once and does not block. A poll without waiting
    // finishes it only after the test has set m_ReadbacksComplete. A record that is not in flight
    // keeps its status, so polling it again changes nothing.
    if (record->status == GfxAsyncReadbackData::kStatusInFlight && (wait || m_ReadbacksComplete.load()))
        record->status = 0;
}
// Keeps the address for StateKind to look up later. Addresses are stored as plain pointers, so one
// set serves blend, depth, stencil and raster states alike.
const void* ThreadedRecordingDevice::Remember(const void* state)
{
    std::lock_guard<std::mutex> lock(m_StateMutex);
    m_MadeStates.insert(state);
    return state;
}
// A word stands in for the address, which keeps lines comparable between runs. "real" means the
// pointer came from one of the Make...StateObject methods here, "foreign" that it did not. The
// pointer is only compared, never followed, so even a bad one can be reported.
std::string ThreadedRecordingDevice::StateKind(const void* state)
{
    if (state == nullptr)
        return "null";
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_MadeStates.count(state) != 0 ? "real" : "foreign";
}
DeviceBlendState* ThreadedRecordingDevice::MakeBlendStateObject(const GfxBlendState& state)
{
    // The base object is created first and Remember takes the lock afterwards, so the base call
    // does not run under m_StateMutex. The depth, stencil and raster versions work the same way.
    DeviceBlendState* made = RecordingGfxDevice::MakeBlendStateObject(state);
    Remember(made);
    return made;
}
DeviceDepthState* ThreadedRecordingDevice::MakeDepthStateObject(const GfxDepthState& state)
{
    DeviceDepthState* made = RecordingGfxDevice::MakeDepthStateObject(state);
    Remember(made);
    return made;
}
DeviceStencilState* ThreadedRecordingDevice::MakeStencilStateObject(const GfxStencilState& state)
{
    DeviceStencilState* made = RecordingGfxDevice::MakeStencilStateObject(state);
    Remember(made);
    return made;
}
DeviceRasterState* ThreadedRecordingDevice::MakeRasterStateObject(const GfxRasterState& state)
{
    DeviceRasterState* made = RecordingGfxDevice::MakeRasterStateObject(state);
    Remember(made);
    return made;
}
// StateKind has released m_StateMutex by the time Record is called, so the two never nest.
void ThreadedRecordingDevice::ApplyBlendState(const DeviceBlendState* state) { Record("ApplyBlendState(" + StateKind(state) + ")"); }
void ThreadedRecordingDevice::ApplyDepthState(const DeviceDepthState* state) { Record("ApplyDepthState(" + StateKind(state) + ")"); }
void ThreadedRecordingDevice::ApplyStencilState(const DeviceStencilState* state, int stencilRef)
{
    Record("ApplyStencilState(" + StateKind(state) + "," + N(stencilRef) + ")");
}
void ThreadedRecordingDevice::ApplyRasterState(const DeviceRasterState* state) { Record("ApplyRasterState(" + StateKind(state) + ")"); }
// Works like StateKind, but on a set that shrinks: a program that has been disposed of is
// "foreign" from then on.
std::string ThreadedRecordingDevice::ProgramKind(const ComputeProgram* program)
{
    if (program == nullptr)
        return "null";
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_MadePrograms.count(program) != 0 ? "real" : "foreign";
}
ComputeProgram* ThreadedRecordingDevice::BuildComputeProgram(const uint8_t* data, size_t size, const char* name)
{
    Record("BuildComputeProgram(" + Bytes(data, size) + "," + (name != nullptr ? std::string(name) : std::string("null")) + ")");
    std::lock_guard<std::mutex> lock(m_StateMutex);
    // The program is just a number dressed as a pointer and must never be dereferenced. The
    // counter moves on by 16 under the lock, so each program gets its own value and one that was
    // disposed of is not handed out again.
    ComputeProgram* program = reinterpret_cast<ComputeProgram*>(m_NextProgramToken);
    m_NextProgramToken += 16;
    m_MadePrograms.insert(program);
    return program;
}
void ThreadedRecordingDevice::DisposeComputeProgram(ComputeProgram** program)
{
    // The kind has to be found before the erase, or a valid program would be recorded as
    // "foreign". It also has to come before the lock below, because ProgramKind takes the same
    // non-recursive mutex and would deadlock.
    Record("DisposeComputeProgram(" + ProgramKind(program != nullptr ? *program : nullptr) + ")");
    if (program != nullptr)
    {
        std::lock_guard<std::mutex> lock(m_StateMutex);
        // Erasing a null or unknown program does nothing. The caller's pointer is then cleared, so
        // a second dispose through it is recorded as "null".
        m_MadePrograms.erase(*program);
        *program = nullptr;
    }
}
void ThreadedRecordingDevice::BindComputeKernelResources(ComputeProgram* program, ComputeKernelDesc&, std::vector<ComputeConstantBufferDesc>& constantBuffers,
    std::vector<ComputeParameterDesc>& parameters, bool keepBindings)
{
    Record("BindComputeKernelResources(" + ProgramKind(program) + "," + N(int64_t(constantBuffers.size())) + "," + N(int64_t(parameters.size())) + "," +
        N(keepBindings ? 1 : 0) + ")");
}
void ThreadedRecordingDevice::PrepareComputeProgram(ComputeProgram* program) { Record("PrepareComputeProgram(" + ProgramKind(program) + ")"); }
void ThreadedRecordingDevice::RunComputeKernel(ComputeProgram** program, int groupsX, int groupsY, int groupsZ)
{
    Record("RunComputeKernel(" + ProgramKind(program != nullptr ? *program : nullptr) + "," + N(groupsX) + "," + N(groupsY) + "," + N(groupsZ) + ")");
}
void ThreadedRecordingDevice::RunComputeKernelIndirect(ComputeProgram** program, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    Record("RunComputeKernelIndirect(" + ProgramKind(program != nullptr ? *program : nullptr) + "," + N(argsBuffer) + "," + N(argsOffset) + ")");
}

void ThreadedRecordingDevice::MakeComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* outIds)
{
    std::string sizeList;
    for (int i = 0; i < count; ++i)
    {
        // Ids are handed out in sequence in the order of the sizes. If the next id is 100, sizes
        // 16 and 64 get ids 100 and 101 and the line reads "MakeComputeConstantBuffers(16,64)".
        // The ids are not recorded here, but they show up when the buffers are written or disposed
        // of.
        outIds[i] = m_NextConstantBuffer++;
        sizeList += (i > 0 ? "," : "") + N(sizes[i]);
    }
    Record("MakeComputeConstantBuffers(" + sizeList + ")");
}
void ThreadedRecordingDevice::DisposeComputeConstantBuffers(int count, const ComputeBufferID* ids)
{
    std::string idList;
    for (int i = 0; i < count; ++i)
        idList += (i > 0 ? "," : "") + N(ids[i]);
    Record("DisposeComputeConstantBuffers(" + idList + ")");
}
void ThreadedRecordingDevice::WriteComputeConstantBuffers(int count, const ComputeBufferID* ids, uint32_t dirtyMask, const void* data, const uint32_t* sizes,
    const uint32_t* offsets, const int32_t* bindPoints)
{
    std::string buffers;
    for (int i = 0; i < count; ++i)
    {
        // Bit i of the mask belongs to buffer i. With three buffers and mask 5, buffers 0 and 2
        // are hashed and buffer 1 is "kept"; with null data all of them are kept. The mask has 32
        // bits, so the count must not exceed 32.
        const bool dirty = ((dirtyMask >> i) & 1u) != 0 && data != nullptr;
        // All buffers share one data block, and offsets[i] says where the bytes of buffer i begin.
        // An unchanged buffer 7 at bind point 2 appears as "7@2=kept", and entries are separated
        // by semicolons.
        buffers += (i > 0 ? ";" : "") + N(ids[i]) + "@" + N(bindPoints[i]) + "=" +
            (dirty ? Bytes(static_cast<const uint8_t*>(data) + offsets[i], sizes[i]) : std::string("kept"));
    }
    Record("WriteComputeConstantBuffers(" + N(dirtyMask) + "," + buffers + ")");
}
void ThreadedRecordingDevice::SetStageShadersOnWorker(GpuProgram* const programs[kGfxProgramStageCount],
    const ProgramParameterSet* const parameters[kGfxProgramStageCount], const uint8_t* const values[kGfxProgramStageCount],
    const size_t valueSizes[kGfxProgramStageCount])
{
    RecordingGfxDevice::SetStageShadersOnWorker(programs, parameters, values, valueSizes);
    std::vector<std::vector<uint8_t>> stages(kGfxProgramStageCount);
    for (int stage = 0; stage < kGfxProgramStageCount; ++stage)
    {
        // The bytes are copied because the pointers belong to the caller and may not outlive the
        // call. A stage without values keeps an empty vector, so the index in the list is still
        // the stage number.
        if (values[stage] != nullptr)
            stages[stage].assign(values[stage], values[stage] + valueSizes[stage]);
    }
    // The copies are made before the lock is taken, so it is held only for the push.
    std::lock_guard<std::mutex> lock(m_StageValuesMutex);
    m_StageValues.push_back(std::move(stages));
}
std::vector<std::vector<std::vector<uint8_t>>> ThreadedRecordingDevice::StageValues() const
{
    // Returns a copy made under the lock, so a test can look through it while another thread adds
    // entries. The indices are call, stage and byte, in that order.
    std::lock_guard<std::mutex> lock(m_StageValuesMutex);
    return m_StageValues;
}
void ThreadedRecordingDevice::CheckSurface(const RenderSurfaceBase* surface)
{
    // Null and the current back buffer pair are accepted, since they do not come from
    // AllocateSurfaceRecord. Any other address that is not in the set raises m_ForeignSurfaces;
    // the surface itself is not read. The caller must not hold m_SurfaceMutex, which is taken
    // below.
    if (surface == nullptr || surface == QueryBackBufferColor() || surface == QueryBackBufferDepth())
        return;
    std::lock_guard<std::mutex> lock(m_SurfaceMutex);
    if (m_MadeSurfaces.count(surface) == 0)
        ++m_ForeignSurfaces;
}
RenderSurfaceBase* ThreadedRecordingDevice::AllocateSurfaceRecord(bool color)
{
    RenderSurfaceBase* surface = RecordingGfxDevice::AllocateSurfaceRecord(color);
    Record("AllocateSurfaceRecord(" + N(color ? 1 : 0) + ")");
    std::lock_guard<std::mutex> lock(m_SurfaceMutex);
    // The surface is registered before the caller sees it, so every later check of this pointer
    // succeeds until FreeSurfaceRecord removes it.
    m_MadeSurfaces.insert(surface);
    return surface;
}
void ThreadedRecordingDevice::FreeSurfaceRecord(RenderSurfaceBase* surface)
{
    // The check must come before the erase, or each properly made surface would be counted as
    // foreign when it is freed.
    CheckSurface(surface);
    Record("FreeSurfaceRecord()");
    {
        // The address leaves the set before the base class frees the record. The other way round,
        // a new surface on another thread could get the same address, and this erase would then
        // remove the new entry.
        std::lock_guard<std::mutex> lock(m_SurfaceMutex);
        m_MadeSurfaces.erase(surface);
    }
    RecordingGfxDevice::FreeSurfaceRecord(surface);
}
bool ThreadedRecordingDevice::CreateColorSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format)
{
    CheckSurface(surface);
    // The description the storage is made from.
    Record("SurfaceDescription(" + (surface != nullptr ? N(surface->width) + "x" + N(surface->height) + "," + N(surface->clientRecord) : std::string("null")) + ")");
    // The base call stands first in the condition, so it runs even if m_FailStorage is set. Only
    // the result is turned into a failure, and whatever the base call does or records still
    // happens. The depth version below does the same.
    return RecordingGfxDevice::CreateColorSurfaceStorage(surface, format) && !m_FailStorage.load();
}
bool ThreadedRecordingDevice::CreateDepthSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format)
{
    CheckSurface(surface);
    Record("SurfaceDescription(" + (surface != nullptr ? N(surface->width) + "x" + N(surface->height) + "," + N(surface->clientRecord) : std::string("null")) + ")");
    return RecordingGfxDevice::CreateDepthSurfaceStorage(surface, format) && !m_FailStorage.load();
}
void ThreadedRecordingDevice::DiscardSurfaceContents(RenderSurfaceBase** surface)
{
    // The surface is looked up before the base class gets the double pointer, through which it
    // could change the caller's pointer.
    CheckSurface(surface != nullptr ? *surface : nullptr);
    RecordingGfxDevice::DiscardSurfaceContents(surface);
}
void ThreadedRecordingDevice::DestroySurfaceStorage(RenderSurfaceBase* surface)
{
    // Only the storage goes away here. The record stays in m_MadeSurfaces until FreeSurfaceRecord,
    // so it can be given new storage without being counted as foreign.
    CheckSurface(surface);
    RecordingGfxDevice::DestroySurfaceStorage(surface);
}
void ThreadedRecordingDevice::ApplySharedPropertySheet(const ShaderPropertySheet* sheet)
{
    Record(std::string("ApplySharedPropertySheet(") + (sheet != nullptr ? "sheet" : "null") + ")");
}
void ThreadedRecordingDevice::ApplyPropertySheet(const ShaderPropertySheet* sheet)
{
    const PropertySheetServices* services = GetPropertySheetServices();
    // Without a sheet, or without the services needed to read one, the line has empty parentheses,
    // which sets it apart from a sheet whose counts are all zero.
    if (sheet == nullptr || services == nullptr)
    {
        Record("ApplyPropertySheet()");
        return;
    }
    std::string counts;
    for (int kind = 0; kind < kSheetKindCount; ++kind)
        counts += (kind > 0 ? "," : "") + N(services->PropertyCount(*sheet, kind));
    std::string vector;
    // The count is tested first because entry 0 exists only if there is at least one vector. Its
    // four floats are added as a sample of the content: 1, 0.5, 0, 1 ends the line with
    // ";1,0.5,0,1". Values of other properties do not show.
    if (services->PropertyCount(*sheet, kSheetKindVector) > 0)
    {
        const float* values = services->ValueFloats(*sheet, services->PropertyAt(*sheet, kSheetKindVector, 0).valueOffset);
        vector = ";" + F(values[0]) + "," + F(values[1]) + "," + F(values[2]) + "," + F(values[3]);
    }
    Record("ApplyPropertySheet(" + counts + vector + ")");
}
void ThreadedRecordingDevice::DrawInstancedWithConstantData(const DrawInstancedRecord& record)
{
    Record("DrawInstancedWithConstantData(" + Bytes(&record, sizeof(record)) + ")");
}
void ThreadedRecordingDevice::PassToXRDevice(intptr_t value, int flag) { Record("PassToXRDevice(" + N(int64_t(value)) + "," + N(flag) + ")"); }
void ThreadedRecordingDevice::PumpAsyncUploads(int timeSliceMs) { Record("PumpAsyncUploads(" + N(timeSliceMs) + ")"); }
void ThreadedRecordingDevice::RunAsyncCommands(
    int count, GfxAsyncCommandFunc function, GfxDeviceAsyncCommandArgScratch** scratches, GfxDeviceAsyncCommandArg* shared, const JobGroupHandle* fence)
{
    Record("RunAsyncCommands(" + N(count) + ")");
    // Only the count is recorded, since the other arguments are pointers. They all go on to the
    // GfxDevice version, which the qualified name selects whatever the nearer base classes define.
    GfxDevice::RunAsyncCommands(count, function, scratches, shared, fence);
}
void ThreadedRecordingDevice::BindComputeResources(const ComputeResourceBindings& b)
{
    // A missing list gives "none", while a list that is present but has no entries gives a hash of
    // size 0, so the two can be told apart. The last argument is the size of one entry in bytes
    // and must match the array's element type.
    auto column = [](const void* values, int count, size_t size) { return values != nullptr ? Bytes(values, uint64_t(count) * size) : std::string("none"); };
    // The four groups are textures, samplers, inputs and outputs, each with its count in front and
    // a semicolon between them. Columns follow one another without a separator: no textures and no
    // lists gives "0:nonenonenonenone".
    Record("BindComputeResources(" + N(b.textureCount) + ":" + column(b.textures, b.textureCount, 4) + column(b.textureDimensions, b.textureCount, 4) +
        column(b.textureBindPoints, b.textureCount, 4) + column(b.textureSamplerBindPoints, b.textureCount, 4) + ";" + N(b.samplerCount) + ":" +
        column(b.samplerStates, b.samplerCount, 4) + column(b.samplerBindPoints, b.samplerCount, 4) + ";" + N(b.inputCount) + ":" +
        column(b.inputBuffers, b.inputCount, 4) + column(b.inputBindPoints, b.inputCount, 4) + column(b.inputResolved, b.inputCount, 8) + ";" +
        N(b.outputCount) + ":" + column(b.outputBuffers, b.outputCount, 4) + column(b.outputTextures, b.outputCount, 4) +
        column(b.outputTextureDimensions, b.outputCount, 4) + column(b.outputTextureMips, b.outputCount, 1) + column(b.outputBindPoints, b.outputCount, 4) +
        column(b.outputResolved, b.outputCount, 8) + ")");
}

void ThreadedRecordingDevice::WaitAsyncUpload(AsyncUploadRequest* request)
{
    Record(std::string("WaitAsyncUpload(") + (request != nullptr ? "request" : "null") + ")");
}
void ThreadedRecordingDevice::LoadSparseTile(TextureID texture, const SparseTileDesc& desc)
{
    // With size 0 the pointer is replaced by null, so an empty tile is recorded as "null" whether
    // or not the caller passed a pointer.
    Record("LoadSparseTile(" + N(texture) + "," + N(desc.tileX) + "," + N(desc.tileY) + ",m" + N(desc.mip) + "," +
        Bytes(desc.dataSize != 0 ? desc.data : nullptr, desc.dataSize) + ")");
}
void ThreadedRecordingDevice::RunGpuSkinning(const GpuSkinningDesc& desc)
{
    std::string streams;
    // Each stream shows whether it has a buffer, and its stride: a stream with stride 24 followed
    // by an empty one gives "buffer/24;null/0;". The pose and destination buffers are likewise
    // noted only as present or null.
    for (int i = 0; i < desc.streamCount; ++i)
        streams += std::string(desc.streams[i].buffer != nullptr ? "buffer" : "null") + "/" + N(desc.streams[i].stride) + ";";
    Record("RunGpuSkinning(" + streams + (desc.poseBuffer != nullptr ? "pose" : "null") + "," + (desc.destination != nullptr ? "buffer" : "null") + "," + N(desc.vertexCount) + "," + N(desc.bonesPerVertex) + "," +
        (desc.layout != nullptr ? Bytes(desc.layout, sizeof(*desc.layout)) : std::string("null")) + "," + N(desc.channelFlags) + "," +
        N(desc.flush ? 1 : 0) + ")");
}
void ThreadedRecordingDevice::SetRenderSurfaceProxyStateA(RenderSurfaceBase* record, int state)
{
    // The width stands in for the surface's address, so a test can tell surfaces apart by giving
    // them different widths; one of width 64 appears as "w64".
    Record("SetRenderSurfaceProxyStateA(" + (record != nullptr ? "w" + N(record->width) : std::string("null")) + "," + N(state) + ")");
}
void ThreadedRecordingDevice::SetRenderSurfaceProxyStateB(RenderSurfaceBase* record, int state)
{
    Record("SetRenderSurfaceProxyStateB(" + (record != nullptr ? "w" + N(record->width) : std::string("null")) + "," + N(state) + ")");
}
bool ThreadedRecordingDevice::SetActiveDisplay(int displayIndex)
{
    Record("SetActiveDisplay(" + N(displayIndex) + ")");
    // Runs on the first call only and takes the back buffers of that moment as display 0. Later
    // the current pair may be the second display's, so it must not be captured again. Both
    // surfaces must exist by then, because they are copied below.
    if (m_FirstDisplay[0] == nullptr)
    {
        m_FirstDisplay[0] = QueryBackBufferColor();
        m_FirstDisplay[1] = QueryBackBufferDepth();
        m_SecondDisplay[0] = *m_FirstDisplay[0];
        m_SecondDisplay[1] = *m_FirstDisplay[1];
        // The second display's surfaces are copies with addresses of their own, and width 2 makes
        // them easy to recognise in a test.
        m_SecondDisplay[0].width = m_SecondDisplay[1].width = 2;
    }
    // Index 0 brings back the surfaces saved on the first call. Every other index selects the same
    // second pair, so displays 1 and 3 are not told apart except in the recorded line.
    if (displayIndex == 0)
        AdoptBackBufferSurfaces(m_FirstDisplay[0], m_FirstDisplay[1]);
    else
        AdoptBackBufferSurfaces(&m_SecondDisplay[0], &m_SecondDisplay[1]);
    return true;
}
}
