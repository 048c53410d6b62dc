/*
 * Creates the Metal device, builds the helper objects it draws with and takes them down again in a
 * fixed order. CreateMetalDevice runs the platform hooks and fills in the graphics caps before it
 * constructs the device, because the constructor reads those caps. The render-state setters send
 * nothing to an encoder: they store the wanted state, and those for raster, depth and stencil
 * raise m_RasterDirty or m_DepthStencilDirty when a value changes. Surface storage calls go on to
 * m_Surfaces once their pointers have been checked.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include <atomic>
#include <new>

#include "Host/Darwin/Frameworks.h"
#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/Encoders.h"
#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/GfxDevice/GfxDeviceEvents.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/DelayedDeletor.h"
#include "Runtime/GfxDevice/metal/FrameTimingManagerMetal.h"
#include "Runtime/GfxDevice/metal/MetalClearPrograms.h"
#include "Runtime/GfxDevice/metal/MetalFinalBlit.h"
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"
#include "Runtime/GfxDevice/metal/MetalDescriptorClasses.h"
#include "Runtime/GfxDevice/metal/MetalDisplaySurface.h"
#include "Runtime/GfxDevice/metal/MetalPlatform.h"
#include "Runtime/GfxDevice/metal/VertexDeclarationMetal.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Memory/PhysicalMemory.h"
#include "Runtime/Core/TimeSinceStartup.h"

namespace
{
constexpr size_t kDeviceAlignment = 64;
// 64 * 1024 * 1024.
constexpr uint32_t kTessellationHeapSize = 67108864;
constexpr uint32_t kClearColor = 1;

// Set by the constructor and cleared by the destructor. The release stores pair with the acquire
// load in GetGfxDeviceMetal, so a thread that sees the pointer also sees what was written before
// it was stored.
std::atomic<GfxDeviceMetal*> gDevice{nullptr};

void InitBackBufferRecord(RenderSurfaceBase& surface, bool color)
{
    // Resets the whole record first, so no field keeps a value from earlier use.
    surface = RenderSurfaceBase{};
    surface.samples = 1;
    surface.dim = 2;
    surface.backBuffer = 1;
    surface.colorSurface = color ? 1 : 0;
}
}

GfxDeviceMetal* GetGfxDeviceMetal()
{
    return gDevice.load(std::memory_order_acquire);
}

GfxDeviceMetal::GfxDeviceMetal(std::shared_ptr<host::metal::Device> device)
    : GfxThreadableDevice(kMemGfxDevice), m_Device(std::move(device)), m_Clock(GetMetalFrameClock()),
      m_FrameSemaphore(0, kMaxBufferedFrames), m_DepthStencilCache(RetireTableAfterNextFrame)
{
    m_Renderer = ApiKindMetal;
    m_MaxBufferedFrames = kMaxBufferedFrames;
    // Runs before the constant-buffer states exist, which is why InvalidateState tests them for
    // null.
    InvalidateState();
    gDevice.store(this, std::memory_order_release);
    // The semaphore is built with no permits and a maximum of four; this hands out all four, one
    // for each frame that may be in flight.
    m_FrameSemaphore.Signal(kMaxBufferedFrames);

    InitBackBufferRecord(m_OwnBackBufferColor, true);
    InitBackBufferRecord(m_OwnBackBufferDepth, false);
    // Both records are members, so the pointers passed here stay valid for as long as the device
    // lives.
    AdoptBackBufferSurfaces(&m_OwnBackBufferColor, &m_OwnBackBufferDepth);

    // Must be made before the two constant-buffer states below, which are given a reference to it.
    m_Scratch = std::make_unique<MetalScratchBuffer>(0, MetalScratchBuffer::kDefaultChunkSize, 16, 4,
                                                     MakeScratchEnvironment());
    m_TessellationScratch = std::make_unique<MetalScratchBuffer>(
        MetalScratchBuffer::kHeapKind, MetalScratchBuffer::kDefaultChunkSize, 1, 4, MakeScratchEnvironment());
    m_TessellationScratch->SetHeapSize(kTessellationHeapSize);
    MetalConstantBufferState::SpecialNames names;
    // Without this service the names keep their default values.
    if (int32_t (*lookup)(const char*) = GetGfxDeviceServices().lookupPropertyName)
    {
        names.drawCallInfo = lookup("OrvanDrawCallInfo");
        names.stereoGlobals = lookup("OrvanStereoGlobals");
        names.stereoEyeIndex = lookup("OrvanStereoEyeIndex");
    }
    // The callback captures nothing and gets the device back through its self argument. It passes
    // false for applyNow, leaving the sending to a later flush.
    m_ConstantBuffers = std::make_unique<MetalConstantBufferState>(
        *m_Scratch, names,
        [](void* self, int stage, int index, const std::shared_ptr<host::metal::Buffer>& buffer, uint64_t offset) {
            static_cast<GfxDeviceMetal*>(self)->SetBuffer(stage, index, buffer, offset, false);
        },
        this);
    m_ConstantBuffers->ResetForFrame();
    // Kernels have a single stage, so this callback ignores the stage it is given and binds to
    // stage 0, the compute entry of m_Buffers. No special names are passed.
    m_ComputeConstantBuffers = std::make_unique<MetalConstantBufferState>(
        *m_Scratch, MetalConstantBufferState::SpecialNames{},
        [](void* self, int, int index, const std::shared_ptr<host::metal::Buffer>& buffer, uint64_t offset) {
            static_cast<GfxDeviceMetal*>(self)->SetBuffer(0, index, buffer, offset, false);
        },
        this);
    m_ComputeConstantBuffers->ResetForFrame();
    // Held by raw pointer, so the destructor has to delete it with the same memory label.
    m_VertexDeclarationCache = ORVAN_NEW(VertexDeclarationCacheMetal, kMemGfxDevice, GetGfxThreadingMode());
    // Comes before m_Surfaces, which is given a reference to it; the destructor resets the two in
    // the opposite order.
    m_Textures = std::make_unique<TexturesMetal>(m_Device);
    m_Textures->SetSamplersOneByOne(GetGraphicsCaps().metal.isNVIDIA);
    m_Surfaces = std::make_unique<MetalRenderSurfaces>(m_Device, *m_Textures, GetGraphicsCaps().metal.hasMemorylessTextures,
                                                       GetGraphicsCaps().metal.hasDepthResolve);
    InstallMetalProgramFactory();

    const MetalPlatformHooks& platform = GetMetalPlatformHooks();
    // Built by placement new in labelled memory, so it cannot be released with a plain delete: the
    // destructor calls ~FrameTimingManagerMetal itself and then frees the block.
    void* timing = ORVAN_MALLOC_ALIGNED(kMemGfxDevice, sizeof(FrameTimingManagerMetal), alignof(FrameTimingManagerMetal));
    // If the platform has no frameTimingStatsEnabled hook, the manager is created inactive and its
    // recording hooks do nothing.
    m_FrameTiming = new (timing) FrameTimingManagerMetal(platform.frameTimingStatsEnabled != nullptr && platform.frameTimingStatsEnabled(),
                                                         platform.mainDisplayRefreshRate);
    // Both pointers name the same object: one is typed for the engine's interface, the other for
    // Metal's own calls.
    m_FrameTimingManager = m_FrameTiming;
    RegisterMetalPluginInterface();
    // Sent last, so listeners hear of the device only after the members above have been set up.
    SendGfxDeviceEvent(nullptr, ApiKindMetal, kGfxDeviceEventInitialize);
}

const host::metal::RenderPassDescriptor* GfxDeviceMetal::CopyCurrentRenderPass()
{
    if (!m_State.renderEncoder)
        return nullptr;
    // Replacing the copy frees the previous one, so a pointer from an earlier call must not be
    // used any more.
    m_PluginPassCopy = std::make_unique<host::metal::RenderPassDescriptor>(m_State.renderEncoder->Pass());
    return m_PluginPassCopy.get();
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    // Goes out before anything is torn down, so listeners still find a complete device.
    SendGfxDeviceEvent(nullptr, ApiKindMetal, kGfxDeviceEventShutdown);
    // Work still recorded goes to the GPU, and the device waits for it: the scratch memory and
    // everything it names must outlive it.
    if (m_State.renderEncoder)
        EndRenderEncoder();
    CommitCommandBuffer(kCommitWaitCompleted);
    // Completion handlers (frame timing among them) have run too.
    m_Device->WaitUntilIdle();
    // Geometry buffers the threads keep (immediate mode's among them) live in this device's
    // scratch memory: they go with it, so a later device never writes through them.
    ReleaseAllGeometryBuffersOf(*this);
    m_ClearPrograms.reset();
    m_StateObjects.blend.Clear();
    m_StateObjects.depth.Clear();
    m_StateObjects.stencil.Clear();
    m_StateObjects.raster.Clear();
    // m_Surfaces holds a reference to the textures object and therefore goes first.
    m_Surfaces.reset();
    m_Textures.reset();
    ORVAN_DELETE(m_VertexDeclarationCache, kMemGfxDevice);
    m_VertexDeclarationCache = nullptr;
    m_Scratch.reset();
    m_TessellationScratch.reset();
    // Both scratch buffers were given this list through their environment, so it is swept only
    // after they are gone.
    SweepRetiredScratchChunks(m_RetiredChunks, true, m_Clock);
    // From here on GetGfxDeviceMetal returns null.
    gDevice.store(nullptr, std::memory_order_release);
    if (m_FrameTimingManager != nullptr)
    {
        m_FrameTiming->~FrameTimingManagerMetal();
        ORVAN_FREE(kMemGfxDevice, m_FrameTiming);
        m_FrameTimingManager = nullptr;
        m_FrameTiming = nullptr;
    }
}

// The environment points at m_RetiredChunks, a member of the device, so whatever is built with it
// must not outlive the device. Both scratch buffers share this list and the same clock.
MetalScratchEnvironment GfxDeviceMetal::MakeScratchEnvironment()
{
    MetalScratchEnvironment environment;
    environment.device = m_Device;
    environment.heapsAvailable = GetGraphicsCaps().metal.hasHeaps;
    environment.clock = &m_Clock;
    environment.timeSinceStartup = GetTimeSinceStartup;
    environment.retired = &m_RetiredChunks;
    return environment;
}

void GfxDeviceMetal::InvalidateState()
{
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
    // With no pipeline remembered, a later comparison against the current one cannot match by
    // accident.
    m_State.pipeline = nullptr;
    if (m_ConstantBuffers)
        m_ConstantBuffers->MarkNeedsRebind();
    if (m_ComputeConstantBuffers)
        m_ComputeConstantBuffers->MarkNeedsRebind();
}

void GfxDeviceMetal::ForgetCachedState()
{
    GfxThreadableDevice::ForgetCachedState();
    InvalidateState();
}

// --- Render states: interned descriptions; the encoder gets them at the next draw ---

DeviceBlendState* GfxDeviceMetal::MakeBlendStateObject(const GfxBlendState& state)
{
    // The cast only satisfies the interface's return type; the cached object is shared by all
    // users of an equal description and must not be changed through it. Interning is also what
    // lets the Apply functions below compare pointers instead of contents.
    return const_cast<DeviceBlendState*>(m_StateObjects.blend.Get(state));
}

DeviceDepthState* GfxDeviceMetal::MakeDepthStateObject(const GfxDepthState& state)
{
    return const_cast<DeviceDepthState*>(m_StateObjects.depth.Get(state));
}

DeviceStencilState* GfxDeviceMetal::MakeStencilStateObject(const GfxStencilState& state)
{
    return const_cast<DeviceStencilState*>(m_StateObjects.stencil.Get(state));
}

DeviceRasterState* GfxDeviceMetal::MakeRasterStateObject(const GfxRasterState& state)
{
    return const_cast<DeviceRasterState*>(m_StateObjects.raster.Get(state));
}

void GfxDeviceMetal::ApplyBlendState(const DeviceBlendState* state)
{
    // No dirty flag is raised here: in Metal, blending belongs to the render pipeline state and is
    // not set on the encoder separately.
    m_State.blendState = state;
}

void GfxDeviceMetal::ApplyRasterState(const DeviceRasterState* state)
{
    // Setting the same state again leaves the flag as it is, so a change still waiting to be sent
    // is not lost.
    if (state != m_State.rasterState)
        m_RasterDirty = true;
    m_State.rasterState = state;
}

void GfxDeviceMetal::ApplyDepthState(const DeviceDepthState* state)
{
    if (state != m_State.depthState)
        m_DepthStencilDirty = true;
    m_State.depthState = state;
}

void GfxDeviceMetal::ApplyStencilState(const DeviceStencilState* state, int stencilRef)
{
    // The reference value counts as well: keeping the state object but going from reference 1 to 2
    // still raises the flag.
    if (state != m_State.stencilState || stencilRef != m_State.stencilRef)
        m_DepthStencilDirty = true;
    m_State.stencilState = state;
    m_State.stencilRef = stencilRef;
}

void GfxDeviceMetal::EnableSRGBOutput(bool enable) { m_SRGBWrite = enable; }
bool GfxDeviceMetal::IsSRGBOutputEnabled() { return m_SRGBWrite; }

void GfxDeviceMetal::SetInvertCulling(bool invert)
{
    // A repeated value returns early, so neither flag is raised without need.
    if (m_InvertCulling == invert)
        return;
    m_InvertCulling = invert;
    m_RasterDirty = true;
    m_StateChanged = true;
}

void GfxDeviceMetal::OverrideCullMode(int cullMode)
{
    if (m_ForcedCullMode == cullMode)
        return;
    m_ForcedCullMode = cullMode;
    m_RasterDirty = true;
    m_StateChanged = true;
}

void GfxDeviceMetal::EnableWireframe(bool enable)
{
    if (m_Wireframe != enable)
        m_RasterDirty = true;
    m_Wireframe = enable;
}
bool GfxDeviceMetal::IsWireframeEnabled() { return m_Wireframe; }

void GfxDeviceMetal::SetMirroredTransform(bool mirrored)
{
    if (m_Mirrored != mirrored)
        m_RasterDirty = m_DepthStencilDirty = true;
    m_Mirrored = mirrored;
}

RenderSurfaceBase* GfxDeviceMetal::QueryActiveColorSurface(int index)
{
    // The index is checked against the bound count and against the array size. With two colour
    // targets, indices 0 and 1 are answered and index 2 gives null.
    if (index < 0 || index >= m_State.targets.colorCount || index >= kMaxSupportedRenderTargets)
        return nullptr;
    return m_State.targets.color[index];
}

RenderSurfaceBase* GfxDeviceMetal::QueryActiveDepthSurface() { return m_State.targets.depth; }
int GfxDeviceMetal::QueryActiveColorCount() { return m_State.targets.colorCount; }
// Colour and depth surfaces use the same record type, so the argument makes no difference.
size_t GfxDeviceMetal::QuerySurfaceRecordSize(bool) { return sizeof(RenderSurfaceBase); }

// --- Slots Metal cannot serve yet ---



namespace
{
// Passes the result of a creation through and marks the surface when it failed, so the failure
// stays visible on the record after the call returns.
bool MarkedUnlessMade(RenderSurfaceBase& surface, bool made)
{
    if (!made)
        MarkSurfaceStorageFailed(surface);
    return made;
}
}

bool GfxDeviceMetal::CreateColorSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format)
{
    // The null test has to come first, because the right-hand side dereferences the surface.
    return surface != nullptr && MarkedUnlessMade(*surface, m_Surfaces->CreateColorTextures(*surface, format));
}

bool GfxDeviceMetal::CreateDepthSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format)
{
    return surface != nullptr && MarkedUnlessMade(*surface, m_Surfaces->CreateDepthTextures(*surface, format));
}

void GfxDeviceMetal::CopySurfaceRecord(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    // Copying a record onto itself is a no-op, as is a null on either side.
    if (destination == nullptr || source == nullptr || destination == source)
        return;
    // Compared before the description is copied over.
    m_Surfaces->CopyTextures(*destination, *source);
    GfxThreadableDevice::CopySurfaceRecord(destination, source);
}

void GfxDeviceMetal::DestroySurfaceStorage(RenderSurfaceBase* surface)
{
    if (surface != nullptr)
        m_Surfaces->DestroyTextures(*surface);
}

void GfxDeviceMetal::SetSurfaceResolutionScale(RenderSurfaceBase* surface, float widthScale, float heightScale)
{
    if (surface != nullptr)
        m_Surfaces->Rescale(*surface, widthScale, heightScale);
}

// --- Creation ---

GfxDevice* CreateMetalDevice()
{
    MetalPlatformHooks& hooks = GetMetalPlatformHooks();
    const std::shared_ptr<host::darwin::Framework> bundle = hooks.metalBundle != nullptr ? hooks.metalBundle() : nullptr;
    // Checked before display rendering is initialised or shims are installed, so a framework
    // lacking a class ends creation without either hook having run.
    if (!ResolveMetalDescriptorClasses(bundle.get()))
        return nullptr;
    if (hooks.initMainDisplayRendering != nullptr)
        hooks.initMainDisplayRendering();
    // No hook and a hook that returns nothing are treated alike: there is no Metal device, and the
    // caller gets null.
    std::shared_ptr<host::metal::Device> device = hooks.platformDevice != nullptr ? hooks.platformDevice() : nullptr;
    if (!device)
        return nullptr;
    if (hooks.installShims != nullptr)
        hooks.installShims();

    MetalCapsInputs inputs;
    // Inputs whose platform hook is absent fall back to a default value, here and for the colour
    // gamut.
    inputs.osVersion = hooks.osVersion != nullptr ? hooks.osVersion() : MetalOSVersion{};
    inputs.physicalMemoryMB = GetPhysicalMemoryMB();
    inputs.firstSupportedColorGamut = hooks.firstSupportedColorGamut != nullptr ? hooks.firstSupportedColorGamut() : 0;
    inputs.splittingValue = ReadCommandBufferSplittingVariable();
    // Has to precede the constructor, which reads hasHeaps, isNVIDIA, hasMemorylessTextures and
    // hasDepthResolve from these caps.
    InitMetalGraphicsCaps(GetGraphicsCaps(), *device, inputs);

    // The memory comes from the labelled allocator and the object is placed into it, so it must be
    // released through the same label and not by a plain delete.
    void* memory = ORVAN_MALLOC_ALIGNED(kMemGfxDevice, sizeof(GfxDeviceMetal), kDeviceAlignment);
    if (memory == nullptr)
        return nullptr;
    return new (memory) GfxDeviceMetal(std::move(device));
}

void InstallGfxDeviceMetalFactory()
{
    // Stores only the function pointer; no device is made until device creation calls it.
    GetGfxDeviceCreationHooks().createGfxDeviceMetal = &CreateMetalDevice;
}
