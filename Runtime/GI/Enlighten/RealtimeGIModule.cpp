/*
 * Brings the realtime GI module up and down and holds its global state: the manager, the kit's
 * allocator and the texture formats. Start-up installs the allocator and the services, builds and
 * publishes the manager, then hooks into the frame, the capabilities event and the engine's query
 * slots. From there the player loop reaches the manager through the frame hook. Clean-up takes the
 * queries out first, then deletes the manager, and only then removes the allocator.
 */
#include "Runtime/GI/Enlighten/RealtimeGIModule.h"

#include <new>

#include "Kits/GIKit/GeoMemory.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Cameras/LightFalloff.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/GI/Enlighten/GIChangeHashes.h"
#include "Runtime/GI/Enlighten/GIAlbedoUpdates.h"
#include "Runtime/GI/Enlighten/GIEnvironmentCube.h"
#include "Runtime/GI/Enlighten/GILightUpdates.h"
#include "Runtime/GI/Enlighten/SceneSystems.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Graphics/GlobalIlluminationQueries.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/ManagedInvokers.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"

namespace
{
EnlightenRuntimeManager* g_Manager = nullptr;
Geo::AnsiAllocator* g_KitAllocator = nullptr;
// Stands until the capabilities callback first runs, so earlier queries already report an HDR
// format.
int32_t g_IrradianceFormat = kIrradianceFormatRGB9e5;
int32_t g_OutputFormats[2] = {kTexFormatRGBA32, kTexFormatRGBA32};

// Realtime GI counts as supported when the managed rendering features support the realtime
// bake type (4).
bool RenderingFeaturesSupportRealtimeGI()
{
    // The managed side writes its answer through this address; starting from false, a call that
    // throws or writes nothing counts as unsupported.
    bool answer = false;
    ScriptingExceptionPtr exception = nullptr;
    Invoke_SupportedRenderingFeatures_IsLightmapBakeTypeSupportedByRef(4, reinterpret_cast<intptr_t>(&answer), &exception);
    return exception == nullptr && answer;
}

bool RenderingFeaturesSupportBakeType(int32_t bakeType)
{
    bool answer = false;
    ScriptingExceptionPtr exception = nullptr;
    Invoke_SupportedRenderingFeatures_IsLightmapBakeTypeSupportedByRef(bakeType, reinterpret_cast<intptr_t>(&answer), &exception);
    return exception == nullptr && answer;
}

// Lights sample the manager's default falloff table; each holds a reference of its own.
OrvanInputLightFalloffTable* AcquireDefaultFalloffTable()
{
    OrvanInputLightFalloffTable* table = g_Manager != nullptr ? g_Manager->GetDefaultFalloffTable() : nullptr;
    // The extra reference belongs to the caller, who has to release it; without a manager the
    // result is null and nothing is retained.
    if (table != nullptr)
        table->Retain();
    return table;
}

RuntimeInitRegistration s_ModuleRegistration(&InitializeRealtimeGIModule, nullptr, kRuntimeInitOrderDefault);
}

void InitializeRealtimeGIModule(void*)
{
    if (g_Manager != nullptr)
        return;
    void* allocator = ORVAN_MALLOC_ALIGNED(kMemGI, sizeof(Geo::AnsiAllocator), alignof(Geo::AnsiAllocator));
    g_KitAllocator = new (allocator) Geo::AnsiAllocator();
    // The hook has to be in place before the manager is built, so that any block the kit hands out
    // for it comes from this allocator.
    Geo::SetMemoryHook(g_KitAllocator);

    InstallSceneSystemServices();
    InstallLightServices();
    InstallEnvironmentServices();
    InstallAlbedoServices();
    GetRealtimeGIServices().hashEnvironment = &HashEnvironmentForGI;
    g_Manager = ORVAN_NEW(EnlightenRuntimeManager, kMemGI);
    SetIEnlighten(g_Manager);

    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    // Clean-up does not unregister itself, so a start after a clean-up can find it already here.
    if (!callbacks.engineCleanupBegin.Contains(&CleanupRealtimeGIModule))
        callbacks.engineCleanupBegin.Register(&CleanupRealtimeGIModule);
    // A single slot that clean-up leaves filled; RunRealtimeGIUpdate then finds no manager and
    // does nothing.
    GetPlayerLoopCallbacks().updates[kPlayerLoop_PostLateUpdate_EnlightenRuntimeUpdate] = &RunRealtimeGIUpdate;
    callbacks.graphicsCapabilitiesUpdated.Register(&SelectIrradianceTextureFormat);
    SetRealtimeGISupportQuery(&RenderingFeaturesSupportRealtimeGI);
    SetIrradianceFormatHDRQuery(&IsIrradianceFormatHDR);
    SetLightmapBakeTypeQuery(&RenderingFeaturesSupportBakeType);
    GetLightGIServices().acquireFalloffTable = &AcquireDefaultFalloffTable;
}

void CleanupRealtimeGIModule()
{
    // The slots are emptied before the manager is deleted, so nobody asks through them for one
    // that is going away.
    SetRealtimeGISupportQuery(nullptr);
    SetIrradianceFormatHDRQuery(nullptr);
    SetLightmapBakeTypeQuery(nullptr);
    GetLightGIServices().acquireFalloffTable = nullptr;
    SetIEnlighten(nullptr);
    ORVAN_DELETE(g_Manager, kMemGI);
    g_Manager = nullptr;
    // With the manager gone every block the kit handed out must be back.
    if (const int64_t live = Geo::GetLiveBlockCount(); live != 0)
        ErrorString(FormatString("GI kit: %lld blocks were not released at shutdown.", static_cast<long long>(live)).c_str());
    // The kit has to drop its pointer before the allocator is destroyed below.
    Geo::SetMemoryHook(nullptr);
    if (g_KitAllocator != nullptr)
    {
        g_KitAllocator->~AnsiAllocator();
        ORVAN_FREE(kMemGI, g_KitAllocator);
        g_KitAllocator = nullptr;
    }
    // Pairs with the registration at start-up, which is made without a Contains test; left in, a
    // restart would register it again.
    GetGlobalCallbacks().graphicsCapabilitiesUpdated.Unregister(&SelectIrradianceTextureFormat);
}

void RunRealtimeGIUpdate()
{
    if (EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager())
        manager->UpdateRealtimeGI();
}

void SelectIrradianceTextureFormat()
{
    const bool sampled = IsGraphicsFormatUsageSupported(GetGraphicsCaps(), kFormatRGB9E5_UFloat, kUsageSample, 0);
    // Only the stored choice changes; textures that already exist are not touched here.
    g_IrradianceFormat = sampled ? kIrradianceFormatRGB9e5 : kIrradianceFormatRGBM;
}

EnlightenRuntimeManager* GetEnlightenRuntimeManager()
{
    return g_Manager;
}

int32_t GetIrradianceTextureFormat()
{
    return g_IrradianceFormat;
}

int32_t GetDirectionalityTextureFormat()
{
    return g_OutputFormats[0];
}

bool IsIrradianceFormatHDR()
{
    return g_IrradianceFormat == kIrradianceFormatRGB9e5;
}
