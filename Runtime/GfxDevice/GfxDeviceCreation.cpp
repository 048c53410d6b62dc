/*
 * StartGraphicsDevice drives everything here: it stores the threading mode the options ask for,
 * lowers it to what the selected API can run, builds the device for that mode, and then publishes
 * it before the set-up that depends on it. The functions pass the mode along through the
 * process-wide record, not as a return value, so it must be set before MakeDeviceForApi runs. The
 * hook table must be filled before start-up, since without a matching back-end factory the result
 * is null.
 */
#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/GfxDevice/GfxFenceManager.h"

#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxBootOptions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceLifecycle.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Jobs/ProcessorCount.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

GfxDeviceCreationHooks& GetGfxDeviceCreationHooks()
{
    // Built on first use, so code that installs hooks during static initialisation finds a
    // constructed table whatever the order of the source files.
    static GfxDeviceCreationHooks s_Hooks;
    return s_Hooks;
}

GraphicsApiKind RendererFromSelectedApi(int api)
{
    switch (api)
    {
        case 2: return ApiKindGLES2;
        case 3: return ApiKindGLES3;
        case 4: return ApiKindMetal;
        default: return ApiKindNone;
    }
}

DeviceThreadingMode PickThreadingModeFromOptions()
{
    // The force options win over everything below, and among themselves direct beats
    // single-threaded, which beats multi-threaded. With none set, an interactive session on 4
    // processors gets ThreadingClientWorker, on 1 processor ThreadingDirect, and a non-interactive
    // session ThreadingClientInline.
    if (kForceGfxDirect.Get())
        return ThreadingDirect;
    if (kForceGfxSt.Get())
        return ThreadingClientInline;
    if (kForceGfxMt.Get())
        return ThreadingClientWorker;
    if (IsInteractiveSession())
    {
        const GfxDeviceCreationHooks& hooks = GetGfxDeviceCreationHooks();
        const int32_t processors = hooks.processorCount != nullptr ? hooks.processorCount() : GetProcessorCount();
        if (kGfxDisableMtRendering.Get() || processors <= 1)
            return ThreadingDirect;
        return ThreadingClientWorker;
    }
    return ThreadingClientInline;
}

DeviceThreadingMode LimitThreadingModeForApi(DeviceThreadingMode mode, GraphicsApiKind renderer)
{
    const bool gles = renderer == ApiKindGLES2 || renderer == ApiKindGLES3;
    if (gles && (mode == ThreadingClientWorkerJobs || mode == ThreadingClientWorkerDeviceJobs || mode == ThreadingDirectJobs))
        mode = ThreadingClientWorker;
    // None of the renderers runs native graphics jobs.
    if (mode == ThreadingClientWorkerDeviceJobs)
        mode = ThreadingClientWorkerJobs;
    // Only ApiKindNone and Metal can keep a client mode; any other renderer ends as
    // ThreadingDirect, whatever came in. Metal with ThreadingClientWorkerDeviceJobs gives
    // ThreadingClientWorkerJobs, while GLES3 with ThreadingClientWorker gives ThreadingDirect.
    const bool threadable = renderer == ApiKindNone || renderer == ApiKindMetal;
    if (!threadable)
        mode = ThreadingDirect;
    return mode;
}

GfxDevice* MakeBackendDevice(GraphicsApiKind renderer)
{
    // Recorded before the factory runs, so back-end code that checks for the owner thread while it
    // initialises sees the creating thread as owner.
    SetBackendDeviceOwnerThread(GetCurrentThreadID());
    const GfxDeviceCreationHooks& hooks = GetGfxDeviceCreationHooks();
    switch (renderer)
    {
        case ApiKindGLES2:
        case ApiKindGLES3:
        case ApiKindDesktopGL:
            return hooks.createGfxDeviceGLES != nullptr ? hooks.createGfxDeviceGLES(renderer) : nullptr;
        case ApiKindMetal:
            return hooks.createGfxDeviceMetal != nullptr ? hooks.createGfxDeviceMetal() : nullptr;
        default:
            return nullptr;
    }
}

GfxDevice* CreateDeviceForThreadingMode(GraphicsApiKind renderer, bool clientFlag)
{
    const DeviceThreadingMode mode = GetGfxThreadingMode();
    if (mode == ThreadingDirect || mode == ThreadingDirectJobs)
    {
        GfxDevice* device = MakeBackendDevice(renderer);
        SetBackendDevice(device);
        // Repeated on purpose: the call inside MakeBackendDevice came before this device was
        // recorded, so only this one reaches its OnOwnerThreadChanged.
        SetBackendDeviceOwnerThread(GetCurrentThreadID());
        return device;
    }

    // The range test needs the worker modes to stay next to each other in the enum;
    // ThreadingClientInline uses a client too but does not count as threaded.
    const bool threaded = mode >= ThreadingClientWorker && mode <= ThreadingClientWorkerDeviceJobs;
    PrintConsole("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    const GfxDeviceCreationHooks& hooks = GetGfxDeviceCreationHooks();
    // Tested before the real device is built, so this failure leaves nothing to undo.
    if (hooks.createDeviceClient == nullptr)
    {
        ErrorString("GfxDevice: no device client is available for this threading mode");
        return nullptr;
    }
    GfxDevice* realDevice = MakeBackendDevice(renderer);
    if (realDevice == nullptr)
        return nullptr;
    GfxDevice* client = hooks.createDeviceClient(realDevice, clientFlag, mode);
    if (client == nullptr)
    {
        // The real device has no owner yet when the client fails. Destructor and free are separate
        // steps, so back-end factories must allocate from kMemGfxDevice.
        realDevice->~GfxDevice();
        ORVAN_FREE(kMemGfxDevice, realDevice);
        return nullptr;
    }
    // The back-end record gets the real device while the caller gets the client, so the two
    // records differ in client modes.
    SetBackendDevice(realDevice);
    return client;
}

GfxDevice* MakeDeviceForApi(GraphicsApiKind renderer, bool clientFlag)
{
    const DeviceThreadingMode previous = GetGfxThreadingMode();
    SetGfxThreadingMode(LimitThreadingModeForApi(previous, renderer));
    GfxDevice* device = CreateDeviceForThreadingMode(renderer, clientFlag);
    // A failed attempt puts the unlowered mode back, so a later attempt with another API does not
    // inherit this one's limit.
    if (device == nullptr)
        SetGfxThreadingMode(previous);
    return device;
}

void InitGraphicsCaps()
{
    FinishGraphicsCapsInit(GetGraphicsCaps());
}

GfxDevice* StartGraphicsDevice()
{
    SetGfxThreadingMode(PickThreadingModeFromOptions());
    GetGlobalCallbacks().graphicsDeviceCreating.Invoke();

    const GfxDeviceCreationHooks& hooks = GetGfxDeviceCreationHooks();
    // Without the hook, 0 maps to ApiKindNone, for which no back end exists, so start-up returns
    // null.
    const int api = hooks.selectedRenderingAPI != nullptr ? hooks.selectedRenderingAPI() : 0;
    GfxDevice* device = MakeDeviceForApi(RendererFromSelectedApi(api), false);
    if (device == nullptr)
        return nullptr;

    SetGfxDeviceInstance(device);
    if (GetGfxThreadingMode() == ThreadingDirect)
    {
        SetBackendDevice(device);
        SetBackendDeviceOwnerThread(GetCurrentThreadID());
    }

    // Must come before the hasDeferredGpuRelease test below, which reads the finished
    // capabilities.
    InitGraphicsCaps();
    if (hooks.createRenderObjectMap != nullptr)
        hooks.createRenderObjectMap();
    if (GetGraphicsCaps().hasDeferredGpuRelease && hooks.createDeferredGpuReleaseQueue != nullptr)
        hooks.createDeferredGpuReleaseQueue();
    if (hooks.setNoActiveRenderTexture != nullptr)
        hooks.setNoActiveRenderTexture();

    if (hooks.installSyncPointHook != nullptr)
    {
        hooks.installSyncPointHook(1);
        hooks.installSyncPointHook(2);
    }
    if (hooks.shellGfxDeviceReady != nullptr)
        hooks.shellGfxDeviceReady();
    CreateGfxFenceManager(GetCurrentDeviceFenceHooks());
    // Invoked last, so listeners find the device, its capabilities and the fence manager in place.
    GetGfxDeviceLifecycleCallbacks().afterInitialization.Invoke();
    return device;
}
