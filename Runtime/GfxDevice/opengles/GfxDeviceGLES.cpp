/*
 * Creates, runs and tears down the OpenGL ES device. Init adopts the platform's context, fills
 * m_Api and the registry, and selects the master context; SetActiveContext then keeps one record
 * per context with its own framebuffer manager. m_State is the CPU shadow of GL state shared by
 * them all, so whatever may change GL behind it, such as a context switch, a plug-in or a lost
 * context, ends in a reset of that shadow. Frame calls go to the current context's framebuffer
 * manager, which therefore has to exist first.
 */
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBarriers.h"

#include <atomic>
#include <new>

#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/GfxDevice/GfxDeviceEvents.h"
#include "Runtime/GfxDevice/GfxPluginEvents.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesBufferPool.h"
#include "Runtime/GfxDevice/opengles/GlesDeviceLevel.h"
#include "Runtime/GfxDevice/opengles/GlesPlatform.h"
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinning.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Holds the level last asked for, not the one granted. Init stores it before adopting a context,
// so it keeps its value even when Init fails.
std::atomic<GlesContextLevel> s_RequestedLevel{0};
constexpr size_t kDeviceAlignment = 64;
}

GlesContextLevel GetRequestedGlesContextLevel()
{
    return s_RequestedLevel.load(std::memory_order_acquire);
}

GfxDeviceGLES* CreateGfxDeviceGLES(int rendererType)
{
    const GlesContextLevel level = GlesLevelForRendererType(rendererType, GlesGetSelectedRenderingAPI());
    void* memory = ORVAN_MALLOC_ALIGNED(kMemGfxDevice, sizeof(GfxDeviceGLES), kDeviceAlignment);
    if (memory == nullptr)
        return nullptr;
    // The object sits in aligned raw memory, so a failed Init is undone by calling the destructor
    // and freeing the block, in that order. The destructor must therefore cope with a device that
    // stopped anywhere in Init.
    GfxDeviceGLES* device = new (memory) GfxDeviceGLES();
    if (!device->Init(level))
    {
        device->~GfxDeviceGLES();
        ORVAN_FREE(kMemGfxDevice, memory);
        return nullptr;
    }
    return device;
}

void InstallGfxDeviceGLESFactory()
{
    GetGfxDeviceCreationHooks().createGfxDeviceGLES = [](GraphicsApiKind renderer) -> GfxDevice* {
        return CreateGfxDeviceGLES(renderer);
    };
}

GfxDeviceGLES::GfxDeviceGLES()
    : GfxThreadableDevice(kMemGfxDevice)
{
    // Made here rather than in Init, so the destructor finds it even after a failed Init. It is
    // raw memory too and needs the same two-step release.
    void* timing = ORVAN_MALLOC_ALIGNED(kMemGfxDevice, sizeof(FrameTimingManager), alignof(FrameTimingManager));
    m_FrameTimingManager = new (timing) FrameTimingManager();
}

GfxDeviceGLES::~GfxDeviceGLES()
{
    // The GL deletions below need a current context. The shutdown event goes out before anything
    // is torn down, and only if the initialize event was sent.
    GlesMakeMasterContextCurrent();
    if (m_Announced)
        SendGfxDeviceEvent(nullptr, m_Renderer, kGfxDeviceEventShutdown);

    DestroyVertexDeclarationCache();
    m_State.constantBuffers.Clear();
    // The registry is made only after a context was adopted; when it is null, the GL cleanup is
    // skipped.
    if (m_Registry != nullptr)
    {
        // Programs are shared between the contexts, so the master context can delete them all.
        m_Registry->ForEach([&](uintptr_t, GlesContextRecord& record) {
            if (record.framebuffers != nullptr && record.framebuffers->GetCopyProgram().program != 0)
                record.framebuffers->GetCopyProgram().Destroy(*this);
        });
        ReleaseSkinningPrograms(m_Api);
        ReleaseSharedGeometry();
        ReleaseComputeObjects();
        GlesBufferPool::Destroy();
    }

    if (m_FrameTimingManager != nullptr)
    {
        m_FrameTimingManager->~FrameTimingManager();
        ORVAN_FREE(kMemGfxDevice, m_FrameTimingManager);
        m_FrameTimingManager = nullptr;
    }

    if (m_Registry != nullptr && m_Api.Caps().gles.hasSamplerObjects && m_Api.glDeleteSamplers != nullptr)
    {
        for (uint32_t& sampler : m_State.samplerObjects)
        {
            if (sampler != 0 && sampler != ~0u)
                m_Api.glDeleteSamplers(1, &sampler);
            sampler = 0;
        }
    }

    // The records go only now, because the loop over copy programs above still needed them.
    m_Registry.reset();
    GlesForgetGLContextHelpers();

    // The globals are cleared only while they point at this device, so those of another device
    // stay in place.
    if (g_DeviceStateGLES == &m_State)
        g_DeviceStateGLES = nullptr;
    if (GetCurrentGlesApi() == &m_Api)
        SetCurrentGlesApi(nullptr);
}

bool GfxDeviceGLES::Init(GlesContextLevel level)
{
    s_RequestedLevel.store(level, std::memory_order_release);
    // Without a context every GL call is a no-op and the driver strings are null: no device.
    if (!GlesAdoptMasterGLContext(level == kGlesLevelES2 ? 2 : 3))
    {
        ErrorString("OpenGL ES: the platform has no GL context to adopt; no OpenGL ES device was created");
        return false;
    }

    g_DeviceStateGLES = &m_State;
    m_Renderer = static_cast<GraphicsApiKind>(RendererTypeForGlesLevel(level, m_Renderer));
    m_Registry = std::make_unique<GlesContextRegistry>();

    const GlesPlatformContext context = GlesGetCurrentGLContext();
    if (!m_Api.Init(GetGraphicsCaps(), level, context))
        return false;
    m_State.api = &m_Api;
    SetCurrentGlesApi(&m_Api);
    CreateVertexDeclarationCache();

    // Needs the registry and a working m_Api. The registry is still empty, so this creates the
    // master record, which the later steps reach as the current one.
    SetActiveContext(kGlesMasterContextKey);

    m_Api.InsertDebugMarker("OPENGL LOG: GfxDeviceGLES::Init - CreateMasterGraphicsContext\n");
    const GraphicsCaps& caps = m_Api.Caps();
    const GlesContextLevel granted = caps.gles.level;
    printf_console("OPENGL LOG: Creating OpenGL%s%d.%d graphics device ; Context level %s ; Context handle %d\n",
        IsGlesESLevel(granted) ? " ES " : " ", caps.gles.glMajorVersion, caps.gles.glMinorVersion,
        GetGlesContextLevelName(granted), static_cast<int>(reinterpret_cast<intptr_t>(context)));

    // SetActiveContext has already reset the state once, but before noDepthState existed;
    // InitDeviceState makes that object and resets again.
    InitDeviceState();
    ForgetCachedState();
    m_GlobalDepthBias = 0.0f;
    m_GlobalSlopeDepthBias = 0.0f;
    m_InvertCulling = false;
    m_StateChanged = true;
    m_AtomicCounterBuffer = nullptr;
    for (BufferGLES*& slot : m_AtomicCounterSlots)
        slot = nullptr;
    m_Stereo.InitSinglePassStereo(this, this);
    MakeFallbackVertexStreams();

    // Sent last, when listeners can find a complete device; m_Announced makes the destructor send
    // the matching shutdown.
    SendGfxDeviceEvent(nullptr, m_Renderer, kGfxDeviceEventInitialize);
    m_Announced = true;
    return true;
}

// The level actually granted, which can differ from GetRequestedGlesContextLevel.
GlesContextLevel GfxDeviceGLES::GetContextLevel() const
{
    return m_Api.Caps().gles.level;
}

void GfxDeviceGLES::InitDeviceState()
{
    GfxDepthState noDepth;
    noDepth.depthWrite = 0;
    noDepth.depthFunc = kFuncDisabled;
    m_State.noDepthState = MakeDepthStateObject(noDepth);
    GfxBlendState noColorWrite;
    for (GfxRenderTargetBlend& target : noColorWrite.renderTarget)
        target.writeMask = 0;
    m_State.noColorWriteBlendState = MakeBlendStateObject(noColorWrite);

    // Must follow the creation of noDepthState, which the reset copies into depthState.
    ResetDeviceState();
    for (uint32_t& sampler : m_State.samplerObjects)
        sampler = 0;
    m_State.highestRandomWriteIndex = -1;
    for (int i = 0; i < GlesDeviceState::kRandomWriteSlotCount; ++i)
    {
        m_State.randomWriteTextures[i] = 0;
        m_State.randomWriteBuffers[i] = 0;
    }
    for (uint64_t& stamp : m_State.barrierStamps)
        stamp = 0;
    // Starting at 1 keeps stamp 0 free to mean that no shader has written the resource.
    m_State.barrierCounter = 1;
    m_State.pendingBarriers = 0;
    // Draws need their barriers from the start, even before any dispatch has run.
    m_State.relevantBarriers = kGlesBarriersForDraw;
}

// Puts the shadow state back to defaults. Texture units, the active unit and the stencil reference
// get values that no real binding has, so the next use is seen as a change and is sent to GL. With
// a current context, InitDefaultState then brings GL itself to its defaults; without one, only the
// shadow changes.
void GfxDeviceGLES::ResetDeviceState()
{
    for (GlesTextureUnitRecord& unit : m_State.textureUnits)
        unit.texture = kGlesUnknownTexture;
    m_State.unitsInUse = 0;
    m_State.activeUnit = ~0u;
    m_State.currentProgram = nullptr;
    m_State.currentProgramParameters = nullptr;
    for (const BuiltinMatrixSlot*& builtin : m_State.builtins)
        builtin = nullptr;
    m_State.stencilReference = -1;
    m_State.mirrored = false;

    m_State.depthState = m_State.noDepthState;
    m_State.blendState = MakeBlendStateObject(GfxBlendState());
    m_State.stencilState = MakeStencilStateObject(GfxStencilState());
    m_State.rasterState = MakeRasterStateObject(GfxRasterState());
    m_State.requestedRasterState = m_State.rasterState;
    m_State.scissorEnabled = false;

    if (GlesContextRecord* record = m_Registry != nullptr ? m_Registry->GetCurrent() : nullptr)
        m_Api.InitDefaultState(record->framebuffers->GetBackBufferFramebuffer(), record->defaultVertexArray);
}

void GfxDeviceGLES::SetActiveContext(uintptr_t handle)
{
    if (m_Registry == nullptr)
        return;
    uintptr_t key = handle;
    bool selected = false;
    // The master key stands for whichever context is current now. On the first call the registry
    // is empty, so the code below inserts a record under that key; later calls find the registry
    // filled and reselect the stored master.
    if (handle == kGlesMasterContextKey)
    {
        m_Api.SetCurrentContext(GlesGetCurrentGLContext());
        if (!m_Registry->IsEmpty())
        {
            m_Registry->MakeCurrent(m_Registry->GetMasterHandle(), m_Registry->GetMaster());
            selected = true;
        }
    }
    else
    {
        m_Api.SetCurrentContext(reinterpret_cast<GlesPlatformContext>(handle));
        // Selecting the current context again skips the lookup but still runs the full reset
        // below.
        selected = handle == m_Registry->GetCurrentHandle();
    }

    if (!selected)
    {
        GlesContextRecord* record = m_Registry->Find(key);
        if (record == nullptr)
        {
            auto created = std::make_unique<GlesContextRecord>();
            created->context = m_Api.GetCurrentContext();
            created->api = &m_Api;
            created->framebuffers = std::make_unique<GlesFramebufferManager>(m_Api, m_State, m_Stats);
            // Vertex arrays and framebuffers are not shared between GL contexts, so each record
            // owns its own.
            if (m_Api.Caps().gles.hasVertexArrayObject)
                created->defaultVertexArray = m_Api.GenVertexArray();
            record = m_Registry->Insert(key, std::move(created));
        }
        m_Registry->MakeCurrent(key, record);
    }

    GlesContextRecord& current = *m_Registry->GetCurrent();
    GlesFramebufferManager& framebuffers = *current.framebuffers;
    // All GL state is issued again on first use in this context.
    m_Api.InitDefaultState(framebuffers.GetBackBufferFramebuffer(), current.defaultVertexArray);
    ResetDeviceState();
    // Rendering in the previous context has ended: the mipmaps it left pending are made now.
    framebuffers.GeneratePendingMips();

    // The display surfaces follow the device into this context's manager.
    framebuffers.AdoptBackBufferCopies(m_BackBufferColor, m_BackBufferDepth);
    framebuffers.ResetBackBuffer(framebuffers.GetBackBufferFramebuffer(), m_BackBufferColor, m_BackBufferDepth);
    framebuffers.ForgetState();
    framebuffers.RestoreBinding();
    framebuffers.FlushDeferred();
}

// Needs a current record. ForgetCachedState and PrepareForNativePlugin test for one first; the
// frame calls rely on Init having selected one.
GlesFramebufferManager& GfxDeviceGLES::GetFramebufferManager()
{
    return *m_Registry->GetCurrent()->framebuffers;
}

void GfxDeviceGLES::ForgetCachedState()
{
    GfxThreadableDevice::ForgetCachedState();
    // Set before the early return, so the built-in values count as dirty even when no context is
    // current.
    m_State.builtinsDirty = true;
    if (m_Registry == nullptr || m_Registry->GetCurrent() == nullptr)
        return;
    ResetDeviceState();
    // The reset has just cleared mirrored, so m_InvertCulling decides: false equals false and
    // gives GL_CW, true differs and gives GL_CCW.
    if (m_Api.glFrontFace != nullptr)
        m_Api.glFrontFace(m_State.mirrored == m_InvertCulling ? GL_CW : GL_CCW);
    GetFramebufferManager().ForgetState();
}

void GfxDeviceGLES::PrepareForNativePlugin()
{
    // Framebuffer changes still held back must reach GL before the plug-in issues its own calls.
    if (m_Registry != nullptr && m_Registry->GetCurrent() != nullptr)
        GetFramebufferManager().ApplyPending(false);
    m_Api.CheckErrors("OPENGL NATIVE PLUG-IN ERROR", __FILE__, __LINE__);
}

void GfxDeviceGLES::RecoverFromNativePlugin()
{
    m_Api.CheckErrors("OPENGL NATIVE PLUG-IN ERROR", __FILE__, __LINE__);
    // The plug-in may have changed any GL state, so nothing cached can be relied on.
    ForgetCachedState();
}

bool GfxDeviceGLES::GetBackendFlagA()
{
    return GetContextLevel() != kGlesLevelNone;
}

void GfxDeviceGLES::InvokeBackendHook()
{
    const GraphicsCaps& caps = m_Api.Caps();
    // Without coherent advanced blending, overlapping draws need a barrier between them to read
    // each other's results; coherent hardware orders them itself.
    if (caps.hasBlendAdvanced && !caps.hasBlendAdvancedCoherent && m_Api.glBlendBarrier != nullptr)
        m_Api.glBlendBarrier();
}

bool GfxDeviceGLES::IsReadyToBeginFrame()
{
    return true;
}

void GfxDeviceGLES::StartFrame()
{
    // Raising m_StateChanged at both ends of the frame keeps state from being taken as unchanged
    // across the boundary.
    m_InsideFrame = true;
    m_StateChanged = true;
    GetFramebufferManager().BeginFrame();
}

void GfxDeviceGLES::FinishFrame()
{
    GetFramebufferManager().EndFrame();
    GlesBufferPool::Get().EndFrame();
    m_InsideFrame = false;
    m_StateChanged = true;
}

void GfxDeviceGLES::PresentBackBuffer()
{
    GlesPresentMainDisplay(m_Stats);
}

bool GfxDeviceGLES::IsDeviceUsable()
{
    return GlesIsGLContextValid();
}

bool GfxDeviceGLES::RecoverDevice()
{
    return HandleInvalidState();
}

// Returns false only when the loss query itself fails. A context that is still alive also gives
// true, after nothing more than forgetting the cached state, so true does not mean that a loss was
// repaired.
bool GfxDeviceGLES::HandleInvalidState()
{
    bool lost = false;
    if (!GlesQueryGLContextLost(lost))
        return false;
    if (lost)
    {
        // The objects died with the context: forget them, never delete them from a dead context.
        GlesBufferPool::Get().ReleaseAll();
        ReleaseSkinningPrograms(m_Api);
        RestoreDeviceResources(7);
        if (m_Registry != nullptr)
        {
            m_Registry->ForEach([](uintptr_t, GlesContextRecord& record) {
                // False keeps the manager from deleting GL objects. The vertex array record is
                // emptied for the same reason: its name belonged to the lost context.
                record.framebuffers->DeleteAllFramebuffers(false);
                if (record.defaultVertexArray.context != kGlesNoContext)
                    record.defaultVertexArray = {0, kGlesNoContext};
            });
        }
        ForgetCachedState();
    }
    ForgetCachedState();
    return true;
}

void GfxDeviceGLES::SubmitPendingWork()
{
    m_Api.Submit(0);
}

void GfxDeviceGLES::DrainGpuWork()
{
    m_Api.Submit(1);
}

// A GL context can be current on only one thread at a time, so the previous thread must have
// called HandBackDeviceOwnership first.
void GfxDeviceGLES::TakeDeviceOwnership()
{
    GlesMakeMasterContextCurrent();
}

void GfxDeviceGLES::HandBackDeviceOwnership()
{
    // Commands still queued in this thread's context must reach the GPU before another thread takes it.
    if (IsDeviceUsable())
        m_Api.Submit(0);
    // Unbinding comes after the submit, which still needs the context, and frees it for the next
    // thread.
    GlesClearCurrentGLContext();
}

void GfxDeviceGLES::SwitchApiContext(void* context)
{
    // The pointer value itself is the registry key, so one equal to kGlesMasterContextKey selects
    // the master context.
    SetActiveContext(reinterpret_cast<uintptr_t>(context));
}
