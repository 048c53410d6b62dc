/*
 * Implements the device interface with bookkeeping alone: setters store values that the queries
 * return, and drawing, texture and surface calls do nothing. Buffers are the exception, as their
 * bytes are kept in CPU memory and can be filled or mapped. State objects are shared per distinct
 * description through Intern. Since SetRenderTargets is empty, the surface queries keep answering
 * from the back buffer pair the constructor hands to the base class. CreateNullGfxDevice builds
 * the device and then fills the global capabilities.
 */
#include "Runtime/GfxDevice/NullGfxDevice.h"

#include <cstring>
#include <new>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// A buffer whose contents live in CPU memory.
class NullGfxBuffer : public GfxBuffer
{
public:
    // The vector is sized once from the description and zero-filled, and its size serves as the
    // capacity in later fills and range checks.
    explicit NullGfxBuffer(const GfxBufferDesc& desc) : GfxBuffer(desc), m_Data(static_cast<size_t>(desc.size)) {}
    std::vector<uint8_t> m_Data;
};
}

NullGfxDevice::NullGfxDevice()
    : GfxThreadableDevice(kMemGfxDevice)
{
    m_Renderer = ApiKindNone;
    // Both records are cleared first, so every field not set below is zero.
    std::memset(static_cast<void*>(&m_OwnBackBufferColor), 0, sizeof(m_OwnBackBufferColor));
    std::memset(static_cast<void*>(&m_OwnBackBufferDepth), 0, sizeof(m_OwnBackBufferDepth));
    m_OwnBackBufferColor.width = m_OwnBackBufferColor.scaledWidth = 1;
    m_OwnBackBufferColor.height = m_OwnBackBufferColor.scaledHeight = 1;
    m_OwnBackBufferColor.samples = 1;
    m_OwnBackBufferColor.colorSurface = 1;
    m_OwnBackBufferColor.backBuffer = 1;
    // Depth copies the finished colour record, so the shared fields must be set before this line;
    // only the colour flag differs afterwards.
    m_OwnBackBufferDepth = m_OwnBackBufferColor;
    m_OwnBackBufferDepth.colorSurface = 0;
    // The base class receives the addresses of members, so the surfaces live exactly as long as
    // the device and need no separate release.
    AdoptBackBufferSurfaces(&m_OwnBackBufferColor, &m_OwnBackBufferDepth);
}

NullGfxDevice::~NullGfxDevice() = default;

// Searches linearly for a record with an equal description and adds one if there is none, so equal
// states yield the same pointer. The records are held through unique_ptr, which keeps handed-out
// pointers valid when the vector grows. Nothing here removes a record before the device is
// destroyed.
template<typename Object, typename Description>
Object* NullGfxDevice::Intern(std::vector<std::unique_ptr<Object>>& objects, const Description& description)
{
    for (const std::unique_ptr<Object>& object : objects)
    {
        if (GfxStateEqual(object->sourceState, description))
            return object.get();
    }
    objects.push_back(std::make_unique<Object>());
    // The description has to be stored, because later searches compare against it.
    objects.back()->sourceState = description;
    return objects.back().get();
}

void NullGfxDevice::ClearTargets(uint32_t, const ColorRGBAf&, float, uint32_t) {}
DeviceBlendState* NullGfxDevice::MakeBlendStateObject(const GfxBlendState& state) { return Intern(m_BlendStates, state); }
DeviceDepthState* NullGfxDevice::MakeDepthStateObject(const GfxDepthState& state) { return Intern(m_DepthStates, state); }
DeviceStencilState* NullGfxDevice::MakeStencilStateObject(const GfxStencilState& state) { return Intern(m_StencilStates, state); }
DeviceRasterState* NullGfxDevice::MakeRasterStateObject(const GfxRasterState& state) { return Intern(m_RasterStates, state); }
void NullGfxDevice::ApplyBlendState(const DeviceBlendState*) {}
void NullGfxDevice::ApplyRasterState(const DeviceRasterState*) {}
void NullGfxDevice::ApplyDepthState(const DeviceDepthState*) {}
void NullGfxDevice::ApplyStencilState(const DeviceStencilState*, int) {}
void NullGfxDevice::EnableSRGBOutput(bool enable) { m_SRGBOutput = enable; }
bool NullGfxDevice::IsSRGBOutputEnabled() { return m_SRGBOutput; }

void NullGfxDevice::SetInvertCulling(bool invert)
{
    // Setting the same value again returns early and leaves m_StateChanged as it was;
    // OverrideCullMode follows the same rule.
    if (m_InvertCulling == invert)
        return;
    m_InvertCulling = invert;
    m_StateChanged = true;
}

void NullGfxDevice::OverrideCullMode(int cullMode)
{
    if (m_ForcedCullMode == cullMode)
        return;
    m_ForcedCullMode = cullMode;
    m_StateChanged = true;
}

void NullGfxDevice::EnableWireframe(bool enable) { m_Wireframe = enable; }
bool NullGfxDevice::IsWireframeEnabled() { return m_Wireframe; }
void NullGfxDevice::SetMirroredTransform(bool) {}
void NullGfxDevice::SetViewportRect(const RectInt& rect) { m_Viewport = rect; }
RectInt NullGfxDevice::QueryViewportRect() { return m_Viewport; }

void NullGfxDevice::EnableScissorRect(const RectInt& rect)
{
    // The rectangle outlives DisableScissorTest, which clears just the flag, so QueryScissorRect
    // still returns the last one set.
    m_Scissor = rect;
    m_ScissorOn = true;
}

void NullGfxDevice::DisableScissorTest() { m_ScissorOn = false; }
bool NullGfxDevice::IsScissorTestOn() { return m_ScissorOn; }
RectInt NullGfxDevice::QueryScissorRect() { return m_Scissor; }
void NullGfxDevice::BindStageTextures(int, int, const GfxTextureBinding*) {}
void NullGfxDevice::ApplySamplerSettings(TextureID, const GfxSamplerDesc&) {}
void NullGfxDevice::ApplyPropertySheet(const ShaderPropertySheet*) {}
bool NullGfxDevice::IsProgramStageBound(int) { return false; }
// The null device makes no programs or parameter sets, so none come back to it.
void NullGfxDevice::DisposeProgramParameters(ProgramParameterSet*) {}
void NullGfxDevice::DisposeGpuProgram(GpuProgram*) {}

GfxBuffer* NullGfxDevice::AllocateGpuBuffer(const GfxBufferDesc& desc)
{
    // The object is placed in memory from the device's label, so it must be released through
    // ReleaseGpuBuffer and not with delete.
    void* memory = ORVAN_MALLOC(GetMemoryLabel(), sizeof(NullGfxBuffer));
    NullGfxBuffer* buffer = new (memory) NullGfxBuffer(desc);
    AddBufferToDeviceList(buffer);
    return buffer;
}

void NullGfxDevice::FillNewGpuBuffer(GfxBuffer* buffer, const void* data, uint32_t)
{
    if (buffer == nullptr || data == nullptr)
        return;
    NullGfxBuffer* own = static_cast<NullGfxBuffer*>(buffer);
    // Copies as many bytes as the buffer holds, not a size given by the caller, so `data` must be
    // at least that long. ReplaceGpuBufferData comes through here too and therefore replaces the
    // whole contents.
    std::memcpy(own->m_Data.data(), data, own->m_Data.size());
}

void NullGfxDevice::ReplaceGpuBufferData(GfxBuffer* buffer, const void* data, uint32_t flags)
{
    FillNewGpuBuffer(buffer, data, flags);
}

void* NullGfxDevice::BeginBufferWrite(GfxBuffer* buffer, uint64_t offset, uint64_t size)
{
    if (buffer == nullptr)
        return nullptr;
    NullGfxBuffer* own = static_cast<NullGfxBuffer*>(buffer);
    const uint64_t capacity = own->m_Data.size();
    // Size 0 maps the rest of the buffer; a range outside the buffer maps nothing.
    if (offset > capacity || (size != 0 && size > capacity - offset))
        return nullptr;
    // The pointer goes straight into the buffer's storage, so writes take effect at once and
    // FinishBufferWrite has nothing to do. With a capacity of 256 and offset 192, size 64 is
    // accepted and 65 is refused. An offset equal to the capacity with size 0 gives an end pointer
    // that must not be written through.
    return own->m_Data.data() + offset;
}

void NullGfxDevice::FinishBufferWrite(GfxBuffer*, uint64_t) {}

void NullGfxDevice::ReleaseGpuBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // The buffer leaves the device's list while it is still alive. The destructor is then called
    // through GfxBuffer, which has to be virtual for m_Data to be freed, and the memory goes back
    // under the label it was allocated with.
    RemoveBufferFromDeviceList(buffer);
    buffer->~GfxBuffer();
    ORVAN_FREE(GetMemoryLabel(), buffer);
}

void NullGfxDevice::ResolveColorTarget(RenderSurfaceBase*, RenderSurfaceBase*) {}
void NullGfxDevice::DiscardSurfaceContents(RenderSurfaceBase**) {}
// Only index 0 can have a surface, in step with QueryActiveColorCount, which answers 0 or 1.
RenderSurfaceBase* NullGfxDevice::QueryActiveColorSurface(int index) { return index == 0 ? m_BackBufferColor : nullptr; }
RenderSurfaceBase* NullGfxDevice::QueryActiveDepthSurface() { return m_BackBufferDepth; }
int NullGfxDevice::QueryActiveColorCount() { return m_BackBufferColor != nullptr ? 1 : 0; }
size_t NullGfxDevice::QuerySurfaceRecordSize(bool) { return sizeof(RenderSurfaceBase); }
// Reports success without allocating, so callers go on as if the surface had storage;
// DestroySurfaceStorage has nothing to undo.
bool NullGfxDevice::CreateColorSurfaceStorage(RenderSurfaceBase*, GraphicsFormat) { return true; }
bool NullGfxDevice::CreateDepthSurfaceStorage(RenderSurfaceBase*, GraphicsFormat) { return true; }
void NullGfxDevice::DestroySurfaceStorage(RenderSurfaceBase*) {}
void NullGfxDevice::LoadTexture2D(TextureID, const TextureUploadDesc&) {}
void NullGfxDevice::LoadTexture2DRegion(TextureID, const TextureRegionUploadDesc&) {}
void NullGfxDevice::LoadTextureCube(TextureID, const TextureUploadDesc&) {}
void NullGfxDevice::LoadTexture3D(TextureID, const TextureUploadDesc&) {}
void NullGfxDevice::ReleaseTexture(TextureID) {}
bool NullGfxDevice::IsReadyToBeginFrame() { return true; }

void NullGfxDevice::StartFrame()
{
    // Both ends of a frame raise m_StateChanged, whatever was set in between.
    m_InsideFrame = true;
    m_StateChanged = true;
}

void NullGfxDevice::FinishFrame()
{
    m_InsideFrame = false;
    m_StateChanged = true;
}

void NullGfxDevice::PresentBackBuffer() {}
void NullGfxDevice::DrainGpuWork() {}
// False tells the caller that no pixels were read; the destination is left untouched, as it is in
// ReadPixelsIntoImage.
bool NullGfxDevice::CaptureRectToRGBA(int, int, int, int, uint32_t*) { return false; }
bool NullGfxDevice::ReadPixelsIntoImage(ImageReference&, int, int, int, int, int, int) { return false; }
void NullGfxDevice::CopyFramebufferToSurface(RenderSurfaceBase*, RenderSurfaceBase*, int, int, int, int) {}
void NullGfxDevice::PrepareDraw() {}
void NullGfxDevice::SetRenderTargets(const RenderTargetSetup&) {}

void NullGfxDevice::FillCaps(GraphicsCaps& caps)
{
    // Assigns only the fields listed here; whatever else the structure holds keeps its earlier
    // value.
    caps.deviceName = "Null Device";
    caps.deviceVendor = "Orvan";
    caps.apiVersionString = "NULL 1.0";
    caps.fullVersionString = "NULL 1.0";
    caps.driverString = "NULL 1.0";
    caps.glConventions = true;
    caps.maxTextureSize = 2048;
    caps.maxCubemapSize = 2048;
    caps.maxRenderTextureSize = 2048;
    caps.maxTextureArraySlices = 256;
    caps.maxTextureUnits = 16;
    caps.renderTargetCount = 4;
    caps.maxConstantBufferSize = 16384;
    caps.has32BitIndexBuffer = true;
    caps.has3DTextures = true;
    caps.npotSupport = 2;
    caps.npotRenderTextureSupport = 2;
    caps.supportsLinearRendering = true;
    caps.hasMultisample = true;
    caps.maxMSAASamples = 4;
    caps.hasInstancing = true;
    caps.maxInstancingArraySize = 2;
}

GfxDevice* CreateNullGfxDevice()
{
    void* memory = ORVAN_MALLOC_ALIGNED(kMemGfxDevice, sizeof(NullGfxDevice), alignof(NullGfxDevice));
    NullGfxDevice* device = new (memory) NullGfxDevice();
    // Overwrites the process-wide capabilities, so creating this device changes what every reader
    // of GetGraphicsCaps sees.
    NullGfxDevice::FillCaps(GetGraphicsCaps());
    return device;
}
