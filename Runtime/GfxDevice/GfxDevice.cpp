#include "Runtime/GfxDevice/GfxDevice.h"

#include <atomic>
#include <cstring>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/GfxDevice/GfxPluginEvents.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImmediateModeRecorder.h"
#include "Runtime/GfxDevice/MipChain.h"
#include "Runtime/GfxDevice/ScalableSurfaceRegistry.h"
#include "Runtime/GfxDevice/TextureIDPool.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

const char* const kFramebufferFetchInputNames[8] = {"_OrvanFBInput0", "_OrvanFBInput1", "_OrvanFBInput2",
    "_OrvanFBInput3", "_OrvanFBInput4", "_OrvanFBInput5", "_OrvanFBInput6", "_OrvanFBInput7"};

namespace
{
std::atomic<uint32_t> s_ComputeBufferIDCounter{0};

// Unsupported-operation reports carry no file name.
void ReportDeviceError(const char* message)
{
    DebugStringToFile(message, "", 0, kError);
}

}

BuiltinShaderParams::BuiltinShaderParams()
{
    for (Vector4f& vector : vectors)
        vector = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 8; i <= 15; ++i)
        vectors[i].x = 1.0f;
    for (Matrix4x4f& matrix : matrices)
        matrix.SetZero();
    for (uint32_t (&entry)[6] : texEnvs)
    {
        entry[0] = 0;
        entry[1] = 0;
        entry[2] = 1;
        entry[3] = 0;
        entry[4] = 0;
        entry[5] = 0xFFFFFFFFu;
    }
}

namespace
{
std::atomic<uint64_t> s_NextDeviceSerial{1};
}

GfxDevice::GfxDevice(MemLabelId label)
    : m_MemoryLabel(label)
    , m_InstanceSerial(s_NextDeviceSerial.fetch_add(1, std::memory_order_relaxed))
    , m_DeviceTextureIDs(kMemDynamicArray)
{
    m_WorldMatrix.SetIdentity();
    m_ProjectionAsSet.SetIdentity();
    m_WorldViewMatrix.SetIdentity();
    for (int32_t& name : m_FramebufferFetchNames)
        name = -1;

    // Without the shader property-name service the ids stay -1 (no framebuffer-fetch inputs).
    if (int32_t (*lookup)(const char*) = GetGfxDeviceServices().lookupPropertyName)
    {
        for (int i = 0; i < 8; ++i)
            m_FramebufferFetchNames[i] = lookup(kFramebufferFetchInputNames[i]);
    }

    m_Stats.Reset();
    m_SavedStats.Reset();
    m_StencilRefBits = 0;
    m_BuiltinMatrixChangeMask = 0;
    m_SinglePassStereoMode = 0;
    m_StereoActiveEye = 3;
    m_InsideFrame = false;
    m_FlipProjection = false;
    m_InvertCulling = false;
    m_ForcedCullMode = kCullUnknown;
    m_StateChanged = true;
    m_CurrentSubpass = -1;
    m_Stereo.InitSinglePassStereo(nullptr, this);
}

GfxDevice::~GfxDevice()
{
    RecycleFrameGeometryBuffers(*this);
    AbandonJobFences(GraphicsJobCounter().exchange(0, std::memory_order_acq_rel));
    if (DynamicVBO* vbo = m_DynamicVBO.exchange(nullptr))
        ORVAN_DELETE(vbo, m_MemoryLabel);
    ORVAN_DELETE(m_ImmediateMode, kMemGfxDevice);
    m_ImmediateMode = nullptr;
    for (TextureID id : m_DeviceTextureIDs)
        ReleaseTextureID(id);
    m_DeviceTextureIDs.clear();
    m_BufferListHead = nullptr;
    if (m_FrameTimingManager != nullptr)
    {
        m_FrameTimingManager->~FrameTimingManager();
        ORVAN_FREE(kMemGfxDevice, m_FrameTimingManager);
        m_FrameTimingManager = nullptr;
    }
}

void GfxDevice::ForgetCachedState()
{
    m_InvertCulling = false;
    m_ForcedCullMode = kCullUnknown;
    m_StateChanged = true;
    if (m_ImmediateMode != nullptr)
        m_ImmediateMode->ResetCurrentVertex();
}

void GfxDevice::PrepareForNativePlugin() { ForgetCachedState(); }
void GfxDevice::RecoverFromNativePlugin() { ForgetCachedState(); }
bool GfxDevice::GetBackendFlagA() { return false; }
void GfxDevice::SetGraphicsCapsValue(int value) { GetGraphicsCaps().deviceValue = value; }
void GfxDevice::SetFrameSlotCount(int count) { m_MaxBufferedFrames = count; }

void GfxDevice::SetFlipProjectionY(bool flip)
{
    if (m_FlipProjection == flip)
        return;
    m_FlipProjection = flip;
    m_StateChanged = true;
    m_BuiltinParams.vectors[BuiltinShaderParams::kVectorProjectionSign].x = flip ? -1.0f : 1.0f;
    // Only row 1 of columns 1 and 3 changes sign; the other two row-1 elements stay.
    Matrix4x4f& deviceProjection = m_BuiltinParams.matrices[BuiltinShaderParams::kMatrixDeviceProjection];
    deviceProjection[5] = -deviceProjection[5];
    deviceProjection[13] = -deviceProjection[13];
    m_BuiltinMatrixChangeMask |= 2u;
    RefreshViewProjection();
}

void GfxDevice::InvokeBackendHook() {}
int GfxDevice::GetJobSplitCount() { return 1; }
int GfxDevice::GetJobBatchMinimum() { return 128; }
void GfxDevice::StoreStencilRefBits(int value) { m_StencilRefBits = static_cast<uint32_t>(value); }

void GfxDevice::LoadObjectTransform(const Matrix4x4f& matrix, int transformType)
{
    LoadWorldMatrix(matrix);
    SetMirroredTransform((transformType & 4) != 0);
}

void GfxDevice::LoadWorldMatrix(const Matrix4x4f& matrix)
{
    m_WorldMatrix = matrix;
    m_WorldViewStale = true;
}

void GfxDevice::LoadViewMatrix(const Matrix4x4f& matrix)
{
    m_WorldViewStale = true;
    m_BuiltinParams.changed = 1;
    m_BuiltinParams.matrices[BuiltinShaderParams::kMatrixView] = matrix;
    Matrix4x4f& inverse = m_BuiltinParams.matrices[BuiltinShaderParams::kMatrixInverseView];
    if (!matrix.InvertAffine(inverse))
        inverse.SetZero();
    m_WorldMatrix.SetIdentity();
    Matrix4x4f viewProjection = m_BuiltinParams.matrices[BuiltinShaderParams::kMatrixDeviceProjection];
    viewProjection.MultiplyInPlace(matrix);
    m_BuiltinParams.matrices[BuiltinShaderParams::kMatrixViewProjection] = viewProjection;
    m_BuiltinMatrixChangeMask |= 1u;
    m_Stereo.UploadMonoView();
    if (m_Stereo.GetMirrorMonoMatrices())
    {
        SetStereoMatrix(0, kStereoMatrixView, matrix);
        SetStereoMatrix(1, kStereoMatrixView, matrix);
    }
}

void GfxDevice::LoadProjectionMatrix(const Matrix4x4f& matrix)
{
    m_BuiltinParams.changed = 1;
    Matrix4x4f& deviceProjection = m_BuiltinParams.matrices[BuiltinShaderParams::kMatrixDeviceProjection];
    deviceProjection = matrix;
    GfxDevice* real = GetBackendDevicePointer();
    (real != nullptr ? real : this)->ConvertProjectionForApi(deviceProjection, GetGraphicsCaps().glConventions, m_FlipProjection);
    m_ProjectionAsSet = matrix;
    m_BuiltinMatrixChangeMask |= 2u;
    m_Stereo.UploadMonoProjection();
    if (m_Stereo.GetMirrorMonoMatrices())
    {
        SetStereoMatrix(0, kStereoMatrixProjection, matrix);
        SetStereoMatrix(1, kStereoMatrixProjection, matrix);
    }
}

void GfxDevice::RefreshViewProjection()
{
    m_BuiltinParams.changed = 1;
    Matrix4x4f viewProjection = m_BuiltinParams.matrices[BuiltinShaderParams::kMatrixDeviceProjection];
    viewProjection.MultiplyInPlace(m_BuiltinParams.matrices[BuiltinShaderParams::kMatrixView]);
    m_BuiltinParams.matrices[BuiltinShaderParams::kMatrixViewProjection] = viewProjection;
    m_Stereo.UploadMonoViewProjection();
}

void GfxDevice::RefreshStereoViewProjection(int eye) { m_Stereo.UpdateViewProjection(eye, false); }

// The device-side matrices first, then the constant-buffer copy.
void GfxDevice::SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix)
{
    m_Stereo.SetEyeMatrix(eye, kind, matrix);
    m_Stereo.SetStereoMatrix(eye, kind, matrix);
}

void GfxDevice::FetchStereoMatrix(int eye, int kind, Matrix4x4f& out) { m_Stereo.GetEyeMatrix(eye, kind, out); }
void GfxDevice::SetStereoEyeRect(int eye, const RectInt& rect) { m_Stereo.SetEyeViewport(eye, rect, false); }

void GfxDevice::SetStereoEyeRects(const RectInt& left, const RectInt& right)
{
    const RectInt rects[SinglePassStereoState::kEyeCount] = {left, right};
    m_Stereo.SetEyeScissorRects(rects);
}

void GfxDevice::LinkConstantBuffers(int, int, int, int) {}

void GfxDevice::SelectStereoEye(int eye)
{
    m_StereoActiveEye = eye;
    m_StateChanged = true;
}

void GfxDevice::SaveStereoMatrices() { m_Stereo.PushEyeBuffer(); }
void GfxDevice::RestoreStereoMatrices() { m_Stereo.PopEyeBuffer(); }

const Matrix4x4f& GfxDevice::QueryWorldViewMatrix()
{
    if (m_WorldViewStale)
    {
        m_WorldViewMatrix = m_BuiltinParams.matrices[BuiltinShaderParams::kMatrixView];
        m_WorldViewMatrix.MultiplyInPlace(m_WorldMatrix);
        m_WorldViewStale = false;
    }
    return m_WorldViewMatrix;
}

const Matrix4x4f& GfxDevice::QueryWorldMatrix() { return m_WorldMatrix; }
const Matrix4x4f& GfxDevice::QueryViewMatrix() { return m_BuiltinParams.matrices[BuiltinShaderParams::kMatrixView]; }
const Matrix4x4f& GfxDevice::QueryProjectionMatrix() { return m_ProjectionAsSet; }
const Matrix4x4f& GfxDevice::QueryDeviceProjectionMatrix() { return m_BuiltinParams.matrices[BuiltinShaderParams::kMatrixDeviceProjection]; }

void GfxDevice::ConvertProjectionForApi(Matrix4x4f& m, bool clipDepthMinusOneToOne, bool invertY)
{
    const bool reversedZ = GetGraphicsCaps().usesReversedZ;
    if (clipDepthMinusOneToOne)
    {
        if (reversedZ)
        {
            for (int c = 0; c < 4; ++c)
                m[4 * c + 2] = -m[4 * c + 2];
        }
        return;
    }
    if (invertY)
    {
        for (int c = 0; c < 4; ++c)
            m[4 * c + 1] = -m[4 * c + 1];
    }
    const float s = reversedZ ? -0.5f : 0.5f;
    for (int c = 0; c < 4; ++c)
        m[4 * c + 2] = s * m[4 * c + 2] + 0.5f * m[4 * c + 3];
}

RectInt GfxDevice::QueryRestoreViewportRect() { return QueryViewportRect(); }
void GfxDevice::BindStageBuffers(int, int, void* const*) {}
void GfxDevice::ApplySharedPropertySheet(const ShaderPropertySheet* sheet) { ApplyPropertySheet(sheet); }

GpuProgram* GfxDevice::BuildGpuProgram(int programType, const dynamic_array<uint8_t>& source, ProgramParameterSet** outParams)
{
    if (auto factory = GetGfxDeviceServices().createGpuProgram)
        return factory(*this, programType, source, outParams);
    return nullptr;
}

void GfxDevice::WriteConstantBuffer(int, const void*, int, uint32_t) {}
void GfxDevice::RebindConstantBuffers(const uint64_t*, const uint64_t*, int, uint32_t) {}

void GfxDevice::ReserveConstantUploads(void** outPointers, const int* sizes, int count)
{
    for (int i = 0; i < count; ++i)
        outPointers[i] = ORVAN_MALLOC_ALIGNED(kMemTempJobAlloc, static_cast<size_t>(sizes[i] > 0 ? sizes[i] : 1), 16);
}

void GfxDevice::CommitConstantUploads(const JobGroupHandle* fence, void** blocks, const int* constantBuffers, const int* sizes, int count)
{
    if (fence != nullptr && !fence->IsNull())
    {
        JobGroupHandle handle = *fence;
        SyncJobGroup(handle);
    }
    for (int i = 0; i < count; ++i)
    {
        WriteConstantBuffer(constantBuffers[i], blocks[i], sizes[i], 0);
        ORVAN_FREE(kMemTempJobAlloc, blocks[i]);
    }
}

GfxBuffer* GfxDevice::CreateDynamicBuffer(DynamicBufferScratch** outScratch, uint64_t size, uint32_t usage, int mode)
{
    if (outScratch != nullptr)
        *outScratch = nullptr;
    GfxBufferDesc desc;
    desc.size = size;
    desc.target = usage;
    desc.usage = mode;
    return AllocateGpuBuffer(desc);
}

// Devices without scratch memory never hand one out (CreateDynamicBuffer gives null).
void GfxDevice::AllocateDynamicBufferMemory(DynamicBufferScratch*, GfxBuffer*, uint64_t) {}

void* GfxDevice::GetDynamicBufferPointer(GfxBuffer* buffer) { return BeginBufferWrite(buffer, 0, 0); }

void GfxDevice::WriteGpuBufferRanges(GfxBuffer* buffer, const GfxBufferRange* ranges, int count, uint32_t firstByte, uint32_t endByte, uint32_t)
{
    if (endByte < firstByte)
        return;
    uint8_t* mapped = static_cast<uint8_t*>(BeginBufferWrite(buffer, firstByte, endByte - firstByte));
    if (mapped == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        std::memcpy(mapped + ranges[i].offset, ranges[i].data, ranges[i].size);
    FinishBufferWrite(buffer, endByte - firstByte);
}

void GfxDevice::DrawInstancedWithConstantData(const DrawInstancedRecord&) {}
VertexDeclaration* GfxDevice::LookupVertexLayout(const VertexChannelsInfo& channels)
{
    return m_VertexDeclarationCache != nullptr ? m_VertexDeclarationCache->GetVertexDeclaration(channels) : nullptr;
}
void GfxDevice::DrawGeometry(GfxBuffer*, int, GfxBuffer* const*, const int*, int, const DrawRangeRecord*, int, VertexDeclaration*) {}
void GfxDevice::DrawGeometryIndirect(GfxPrimitiveType, GfxBuffer* const*, const int*, int, VertexDeclaration*, ComputeBufferID, uint32_t) {}
GeometryReservation* GfxDevice::ReserveGeometryBufferSpace(int target, int count, int stride)
{
    return ReserveThreadGeometrySpace(*this, uint32_t(target), count, stride);
}
void GfxDevice::WaitAllJobFences() {}
void GfxDevice::TallyPassSetup()
{
    ++m_Stats.setPassCalls;
    ++m_Stats.passSetups;
}
GPUSkinPoseBuffer* GfxDevice::MakeSkinPoseBuffer() { return nullptr; }
void GfxDevice::PrepareSkinPoseBuffer(GPUSkinPoseBuffer*) {}

GPUSkinPoseBuffer* GfxDevice::MakeAndPrepareSkinPoseBuffer()
{
    GPUSkinPoseBuffer* buffer = MakeSkinPoseBuffer();
    PrepareSkinPoseBuffer(buffer);
    return buffer;
}

void GfxDevice::DisposeSkinPoseBuffer(GPUSkinPoseBuffer*) {}
void GfxDevice::UploadSkinPoses(GPUSkinPoseBuffer*, BoneMatrixRecord*) {}
void GfxDevice::RunGpuSkinning(const GpuSkinningDesc&) {}
// The compute skinning shaders are built-in resources; without them nothing is dispatched.

namespace
{
void FillSurfaceHeader(RenderSurfaceBase& surface, TextureID texture, int width, int height, int samples, int depth,
    TextureDimension dim, uint32_t flags)
{
    surface.textureID = texture;
    surface.width = surface.scaledWidth = static_cast<uint16_t>(width);
    surface.height = surface.scaledHeight = static_cast<uint16_t>(height);
    surface.depth = static_cast<uint16_t>(depth);
    surface.samples = static_cast<uint8_t>(samples < 1 ? 1 : samples);
    surface.dim = dim;
    surface.flags = flags;
    // Memoryless contents are never loaded or stored.
    surface.loadAction = kLoadActionDontCare;
    surface.storeAction = (flags & kSurfaceCreateMemoryless) ? kStoreActionDontCare : kStoreActionStore;
}
}

RenderSurfaceBase* GfxDevice::MakeColorSurface(TextureID texture, int width, int height, int samples, int depth, TextureDimension dim, GraphicsFormat format, uint32_t flags)
{
    RenderSurfaceBase* surface = AllocateSurfaceRecord(true);
    if (surface == nullptr)
        return nullptr;
    FillSurfaceHeader(*surface, texture, width, height, samples, depth, dim, flags);
    if (flags & kSurfaceCreateMipmap)
        surface->mipCount = static_cast<uint8_t>(CalculateMipMapCount(width, height, dim == kTexDim3D ? depth : 1));
    if (!CreateColorSurfaceStorage(surface, format))
        surface->flags |= kSurfaceCreateFailed;
    if (IsScalableSurface(*surface))
        RegisterScalableSurface(surface);
    return surface;
}

RenderSurfaceBase* GfxDevice::MakeDepthSurface(TextureID texture, int width, int height, int samples, int depth, TextureDimension dim, GraphicsFormat depthFormat, uint32_t flags)
{
    RenderSurfaceBase* surface = AllocateSurfaceRecord(false);
    if (surface == nullptr)
        return nullptr;
    FillSurfaceHeader(*surface, texture, width, height, samples, depth, dim, flags);
    if (flags & kSurfaceCreateMipmap)
        surface->mipCount = static_cast<uint8_t>(CalculateMipMapCount(width, height, dim == kTexDim3D ? depth : 1));
    if (!CreateDepthSurfaceStorage(surface, depthFormat))
        surface->flags |= kSurfaceCreateFailed;
    if (IsScalableSurface(*surface))
        RegisterScalableSurface(surface);
    return surface;
}

void GfxDevice::DisposeSurface(RenderSurfaceBase** surface)
{
    if (surface == nullptr || *surface == nullptr)
        return;
    RenderSurfaceBase* record = *surface;
    // The device's own back-buffer surfaces are never disposed through here.
    if (record->backBuffer || record == m_BackBufferColor || record == m_BackBufferDepth)
        return;
    // A graphics job may still read the surface.
    WaitOnAllDeviceGraphicsJobs();
    if (IsScalableSurface(*record))
        UnregisterScalableSurface(record, false);
    DestroySurfaceStorage(record);
    FreeSurfaceRecord(record);
    *surface = nullptr;
}

void GfxDevice::ResolveDepthToTexture(RenderSurfaceBase*, RenderSurfaceBase*) {}
void GfxDevice::ClearPendingResolveOnActiveTargets() {}
void GfxDevice::ClearPendingResolve(RenderSurfaceBase*) {}

int GfxDevice::QueryActiveTargets(RenderSurfaceBase** outColor, RenderSurfaceBase** outDepth)
{
    const int count = QueryActiveColorCount();
    for (int i = 0; i < count; ++i)
        outColor[i] = QueryActiveColorSurface(i);
    *outDepth = QueryActiveDepthSurface();
    return count;
}

int GfxDevice::QueryTargetWidth()
{
    RenderSurfaceBase* surface = QueryActiveColorSurface(0);
    return surface != nullptr ? surface->width : 0;
}

int GfxDevice::QueryTargetHeight()
{
    RenderSurfaceBase* surface = QueryActiveColorSurface(0);
    return surface != nullptr ? surface->height : 0;
}

bool GfxDevice::IsActiveTargetBackBuffer()
{
    RenderSurfaceBase* surface = QueryActiveColorSurface(0);
    return surface != nullptr && surface->backBuffer != 0;
}

RenderSurfaceBase* GfxDevice::QueryBackBufferColor() { return m_BackBufferColor; }
RenderSurfaceBase* GfxDevice::QueryBackBufferDepth() { return m_BackBufferDepth; }

void GfxDevice::AdoptBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    m_BackBufferColor = color;
    m_BackBufferDepth = depth;
}

void GfxDevice::RecordFrameTimingValue(const void*) {}

RenderSurfaceBase* GfxDevice::AllocateSurfaceRecord(bool color)
{
    const size_t size = QuerySurfaceRecordSize(color);
    if (size < sizeof(RenderSurfaceBase))
        return nullptr;
    void* memory = ORVAN_MALLOC(kMemGfxDevice, size);
    std::memset(memory, 0, size);
    RenderSurfaceBase* surface = static_cast<RenderSurfaceBase*>(memory);
    surface->colorSurface = color ? 1 : 0;
    return surface;
}

void GfxDevice::FreeSurfaceRecord(RenderSurfaceBase* surface)
{
    if (surface != nullptr)
        ORVAN_FREE(kMemGfxDevice, surface);
}

void GfxDevice::SetColorSurfacePoolState(RenderSurfaceBase*, int) {}
void GfxDevice::SetDepthSurfacePoolState(RenderSurfaceBase*, int) {}
void GfxDevice::SetColorSurfaceSampling(RenderSurfaceBase*, int, int, bool, float) {}
void GfxDevice::SetDepthSurfaceSampling(RenderSurfaceBase*, bool, int, int, int, float) {}
void GfxDevice::SetSurfaceResolutionScale(RenderSurfaceBase*, float, float) {}

void GfxDevice::CopySurfaceRecord(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    if (destination == nullptr || source == nullptr || destination == source)
        return;
    std::memcpy(static_cast<void*>(destination), source, QuerySurfaceRecordSize(source->colorSurface != 0));
}

void GfxDevice::AliasSurfaceStorage(RenderSurfaceBase*, TextureID) {}

bool GfxDevice::FitsMaxTargetSize(int width, int height)
{
    const int limit = GetGraphicsCaps().maxRenderTextureSize;
    return width <= limit && height <= limit;
}

void GfxDevice::SetResolveFlags(RenderSurfaceBase*, uint32_t) {}
TextureID GfxDevice::AllocateTextureID() { return GetTextureIDPool().Allocate(); }
void GfxDevice::EnsureSurfaceTextureID(RenderSurfaceBase*) {}
void GfxDevice::ReleaseTextureID(TextureID texture) { GetTextureIDPool().Release(texture); }
void GfxDevice::AttachNativeTexture(TextureID texture, void* nativeTexture, uint32_t) { TextureIdMap::Set(texture, nativeTexture); }
void GfxDevice::DetachNativeTexture(TextureID texture) { TextureIdMap::Set(texture, nullptr); }
void GfxDevice::LoadTexture2DArray(TextureID, const TextureUploadDesc&) {}
void GfxDevice::LoadTextureCubeArray(TextureID, const TextureUploadDesc&) {}
void GfxDevice::BuildMipChain(RenderSurfaceBase*) {}
void GfxDevice::CopyWholeTexture(TextureID, TextureID) {}
void GfxDevice::CopyTextureSlice(const TextureSliceCopyDesc&) {}
void GfxDevice::CopyTextureRect(const TextureRectCopyDesc&) {}
std::pair<int, int> GfxDevice::MakeSparseTexture(TextureID, const SparseTextureDesc&) { return {1, 1}; }
void GfxDevice::LoadSparseTile(TextureID, const SparseTileDesc&) {}
void GfxDevice::InvokeWithDevice(GfxDeviceFunction function) { function(this, 1); }
void GfxDevice::PresentBackBufferWithId(int) { PresentBackBuffer(); }
bool GfxDevice::IsDeviceUsable() { return true; }
bool GfxDevice::RecoverDevice() { return true; }
void GfxDevice::SubmitPendingWork() {}
uint32_t GfxDevice::PlaceCpuFence() { return 0; }
bool GfxDevice::HasCpuFencePassed(uint32_t) { return true; }
void GfxDevice::WaitForCpuFence(uint32_t) {}
void GfxDevice::TakeDeviceOwnership() {}
void GfxDevice::HandBackDeviceOwnership() {}
void GfxDevice::FinishDraw() {}
void GfxDevice::SwitchApiContext(void*) {}
void GfxDevice::ClearFrameCounters() { m_Stats.ClearCounters(); }
void GfxDevice::StashFrameCounters() { m_SavedStats.CopyCountersFrom(m_Stats); }
void GfxDevice::UnstashFrameCounters() { m_Stats.CopyCountersFrom(m_SavedStats); }
void GfxDevice::SyncFrameCounters() {}

void GfxDevice::SetDepthBiasOffset(float bias, float slopeBias)
{
    m_GlobalDepthBias = bias;
    m_GlobalSlopeDepthBias = slopeBias;
    m_StateChanged = true;
}

void GfxDevice::QueryDepthBiasOffset(float& bias, float& slopeBias)
{
    bias = m_GlobalDepthBias;
    slopeBias = m_GlobalSlopeDepthBias;
}

void GfxDevice::NoOpHook1() {}
void GfxDevice::NoOpHook2() {}
void GfxDevice::NoOpHook3() {}
void GfxDevice::NoOpHook4() {}
intptr_t GfxDevice::NoOpHook5() { return 0; }
void GfxDevice::NoOpHook6() {}
void GfxDevice::NoOpHook7() {}
void GfxDevice::NoOpHook8() {}
intptr_t GfxDevice::NoOpHook9() { return 0; }
void GfxDevice::LabelTexture(TextureID, const char*) {}
void GfxDevice::LabelSurface(RenderSurfaceBase*, const char*) {}
void GfxDevice::LabelBuffer(GfxBuffer*, const char*) {}
void GfxDevice::LabelGpuProgram(GpuProgram*, const char*) {}
GraphicsFormat GfxDevice::QueryDefaultTargetFormat() { return GetGraphicsCaps().defaultFormats[kDefaultFormatRenderTexture]; }
GraphicsFormat GfxDevice::QueryDefaultHDRTargetFormat() { return GetGraphicsCaps().defaultFormats[kDefaultFormatHDRRenderTexture]; }
void* GfxDevice::QueryNativeDevice() { return nullptr; }
void* GfxDevice::QueryNativeTexture(TextureID) { return nullptr; }
void* GfxDevice::QueryNativeBuffer(GfxBuffer*) { return nullptr; }
void* GfxDevice::QueryNativeSurface(RenderSurfaceBase*) { return nullptr; }

void GfxDevice::SendPluginEventWithData(PluginEventWithDataFunc callback, int eventID, void* data, int)
{
    if (callback != nullptr)
        callback(eventID, data);
}

void GfxDevice::SendPluginBlit(PluginEventWithDataFunc callback, PluginBlitParams* params)
{
    SendPluginEventWithData(callback, 6, params, 0);
}

void GfxDevice::IssuePluginCustomTextureUpdate(PluginEventWithDataFunc, PluginTextureUpdateParams*)
{
    ReportDeviceError("IssuePluginCustomTextureUpdate is not supported by this GfxDevice");
}

void GfxDevice::SendPluginEvent(int eventID) { DispatchPluginRenderEvent(eventID); }

void GfxDevice::RunPluginCallback(PluginCallbackFunc callback, void* data)
{
    PrepareForNativePlugin();
    if (callback != nullptr)
        callback(data);
    RecoverFromNativePlugin();
}

ComputeBufferID GfxDevice::AllocateComputeBufferID()
{
    return s_ComputeBufferIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

void GfxDevice::ReleaseComputeBufferID(ComputeBufferID) {}
void GfxDevice::WriteComputeBuffer(ComputeBufferID, const void*, int, int) {}
void GfxDevice::ReadComputeBuffer(ComputeBufferID, void*, int, int) {}
void GfxDevice::SetComputeBufferCounter(ComputeBufferID, uint32_t) {}
void GfxDevice::CopyComputeBufferCounter(ComputeBufferID, ComputeBufferID, uint32_t) {}
void GfxDevice::CopyBuffer(GfxBuffer*, GfxBuffer*) { ReportDeviceError("CopyBuffer is not supported by this GfxDevice"); }

GfxAsyncReadbackData* GfxDevice::MakeReadbackRecord()
{
    void* memory = ORVAN_MALLOC_ALIGNED(m_MemoryLabel, sizeof(GfxAsyncReadbackData), 8);
    GfxAsyncReadbackData* record = new (memory) GfxAsyncReadbackData();
    record->status = GfxAsyncReadbackData::kStatusFailed;
    return record;
}

void GfxDevice::DisposeReadbackRecord(GfxAsyncReadbackData* record)
{
    if (record == nullptr)
        return;
    record->~GfxAsyncReadbackData();
    ORVAN_FREE(m_MemoryLabel, record);
}

void GfxDevice::StartReadback(GfxAsyncReadbackData* record, const ReadbackDesc&)
{
    if (record == nullptr)
        return;
    ReportDeviceError("This GfxDevice does not support asynchronous readback");
    record->status = GfxAsyncReadbackData::kStatusFailed;
}

void GfxDevice::PollReadbackRecord(GfxAsyncReadbackData*, bool) {}
void GfxDevice::BindWritableTexture(int, TextureID) {}
void GfxDevice::BindWritableBuffer(int, ComputeBufferID) {}
void GfxDevice::UnbindWritableResources() {}
bool GfxDevice::HasWritableResources() { return false; }
ComputeProgram* GfxDevice::BuildComputeProgram(const uint8_t*, size_t, const char*) { return nullptr; }
void GfxDevice::DisposeComputeProgram(ComputeProgram**) {}
void GfxDevice::BindComputeKernelResources(ComputeProgram*, ComputeKernelDesc&, std::vector<ComputeConstantBufferDesc>&, std::vector<ComputeParameterDesc>&, bool) {}
void GfxDevice::MakeComputeConstantBuffers(int, const uint32_t*, ComputeBufferID*) {}
void GfxDevice::DisposeComputeConstantBuffers(int, const ComputeBufferID*) {}
void GfxDevice::SetComputeProgramUniform(ComputeProgram*, const ComputeParameterDesc&, const void*, size_t) {}
void GfxDevice::WriteComputeConstantBuffers(int, const ComputeBufferID*, uint32_t, const void*, const uint32_t*, const uint32_t*, const int32_t*) {}
void GfxDevice::BindComputeResources(const ComputeResourceBindings&) {}
void GfxDevice::PrepareComputeProgram(ComputeProgram*) {}
void GfxDevice::RunComputeKernel(ComputeProgram**, int, int, int) {}
void GfxDevice::RunComputeKernelIndirect(ComputeProgram**, ComputeBufferID, uint32_t) {}
void GfxDevice::SetComputeDispatchFlag(int) {}
void GfxDevice::DrawWithoutVertices(GfxPrimitiveType, int, int) {}
void GfxDevice::DrawWithoutVerticesIndirect(GfxPrimitiveType, ComputeBufferID, uint32_t) {}
void GfxDevice::DrawIndexedWithoutVertices(GfxPrimitiveType, GfxBuffer*, int, int, int) {}
void GfxDevice::DrawIndexedWithoutVerticesIndirect(GfxPrimitiveType, GfxBuffer*, ComputeBufferID, uint32_t) {}
void GfxDevice::SetStereoTarget(int) {}
void GfxDevice::BindDefaultFramebuffer() {}

void GfxDevice::SwitchStereoMode(int mode)
{
    if (mode == m_SinglePassStereoMode)
        return;
    m_Stereo.SetSinglePassStereoMode(mode);
    m_SinglePassStereoMode = mode;
    m_StateChanged = true;
}

// No XR device exists on this platform.
void GfxDevice::PassToXRDevice(intptr_t, int) {}
bool GfxDevice::GetBackendFlagB() { return true; }
intptr_t GfxDevice::GetBackendCounter() { return 0; }
intptr_t GfxDevice::GetBackendValueA() { return 0; }
bool GfxDevice::SetActiveDisplay(int) { return false; }
void GfxDevice::PumpAsyncUploads(int) {}
void GfxDevice::WaitAsyncUpload(AsyncUploadRequest*) {}
void GfxDevice::OnOwnerThreadChanged(ThreadID) {}
intptr_t GfxDevice::GetBackendValueB() { return 0; }
RenderSurfaceBase* GfxDevice::AllocRenderSurfaceProxy() { return nullptr; }

void GfxDevice::InitRenderSurfaceProxy(RenderSurfaceBase** outRecord, RenderSurfaceBase* target, int)
{
    if (outRecord != nullptr)
        *outRecord = target;
}

void GfxDevice::FreeRenderSurfaceProxy(RenderSurfaceBase** record)
{
    if (record != nullptr)
        *record = nullptr;
}

void GfxDevice::SetRenderSurfaceProxyStateA(RenderSurfaceBase*, int) {}
void GfxDevice::SetRenderSurfaceProxyStateB(RenderSurfaceBase*, int) {}
void GfxDevice::RegisterFrameEndCallback(FrameEndCallback) {}
bool GfxDevice::HasGpuFencePassed(uint64_t) { return true; }
void GfxDevice::BeginFencedWork(GfxFenceRecord*, int32_t) {}
void GfxDevice::SetFencedWorkQueue(int32_t) {}
void GfxDevice::EndFencedWork(GfxFenceRecord*, int32_t) {}
bool GfxDevice::HasFencePassed(void*) { return true; }
void GfxDevice::ReleaseFenceHandle(void*) {}
void GfxDevice::WaitForGpuFence(uint64_t) {}

TextureID GfxDevice::AllocateTextureIDForDevice()
{
    const TextureID id = AllocateTextureID();
    m_DeviceTextureIDs.push_back(id);
    return id;
}

void GfxDevice::AddBufferToDeviceList(GfxBuffer* buffer)
{
    std::lock_guard<std::recursive_mutex> lock(m_BufferListLock);
    if (buffer == nullptr)
        return;
    if (buffer->m_ListNext != nullptr)
        RemoveBufferFromDeviceList(buffer);
    // Circular list: a lone buffer points at itself, so "in a list" is m_ListNext != null.
    if (m_BufferListHead == nullptr)
    {
        buffer->m_ListPrev = buffer->m_ListNext = buffer;
        m_BufferListHead = buffer;
        return;
    }
    GfxBuffer* tail = m_BufferListHead->m_ListPrev;
    buffer->m_ListPrev = tail;
    buffer->m_ListNext = m_BufferListHead;
    tail->m_ListNext = buffer;
    m_BufferListHead->m_ListPrev = buffer;
}

void GfxDevice::RemoveBufferFromDeviceList(GfxBuffer* buffer)
{
    std::lock_guard<std::recursive_mutex> lock(m_BufferListLock);
    if (buffer == nullptr || buffer->m_ListNext == nullptr)
        return;
    if (buffer->m_ListNext == buffer)
    {
        if (m_BufferListHead == buffer)
            m_BufferListHead = nullptr;
    }
    else
    {
        buffer->m_ListPrev->m_ListNext = buffer->m_ListNext;
        buffer->m_ListNext->m_ListPrev = buffer->m_ListPrev;
        if (m_BufferListHead == buffer)
            m_BufferListHead = buffer->m_ListNext;
    }
    buffer->m_ListPrev = buffer->m_ListNext = nullptr;
}

void GfxThreadableDevice::SetShadersMainThread(const ShaderSet&, const PropertySheetSet&)
{
    ReportDeviceError("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

void GfxThreadableDevice::SetRunningOnWorkerThread(bool) {}
void GfxThreadableDevice::ApplyRecordedShaders(const ShaderSet&, const PropertySheetSet&, const void* const*) {}
void GfxThreadableDevice::SetStageShadersOnWorker(GpuProgram* const[kGfxProgramStageCount], const ProgramParameterSet* const[kGfxProgramStageCount],
    const uint8_t* const[kGfxProgramStageCount], const size_t[kGfxProgramStageCount])
{
}
