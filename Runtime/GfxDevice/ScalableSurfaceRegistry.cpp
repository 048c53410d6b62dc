/*
 * Keeps one shared set of scalable surfaces together with the current width and height factors.
 * Registering applies the factors to a surface and unregistering can undo them, in both cases only
 * when a factor differs from 1.0 and a device exists. Construction also passes the factors to the
 * device through a small ring of records.
 */
#include "Runtime/GfxDevice/ScalableSurfaceRegistry.h"

#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"

namespace
{
RuntimeStatic<ScalableSurfaceRegistry> s_Registry(kMemManager);
}

ScalableSurfaceRegistry::ScalableSurfaceRegistry()
{
    HandOverFrameScale();
}

void ScalableSurfaceRegistry::HandOverFrameScale()
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    const GfxDeviceServices& services = GetGfxDeviceServices();
    int32_t vSyncCount = 0;
    // Leaving here uses up no ring slot: the index moves only after a record is filled.
    if (device == nullptr || services.currentVSyncCount == nullptr || !services.currentVSyncCount(&vSyncCount))
        return;
    FrameScaleRecord& record = m_Ring[m_RingIndex];
    record.widthScale = m_WidthScale;
    record.heightScale = m_HeightScale;
    record.vSyncCount = vSyncCount;
    m_RingIndex = (m_RingIndex + 1) % kRingSize;
    // The device gets a pointer into the ring, not to a local, and this slot is not refilled until
    // the index comes round again: 0, 1, 2, then 0.
    device->RecordFrameTimingValue(&record);
}

void ScalableSurfaceRegistry::Register(RenderSurfaceBase* surface)
{
    m_Surfaces.insert(surface);
    if ((m_WidthScale != 1.0f || m_HeightScale != 1.0f) && IsGfxDeviceCreated())
        GetGfxDeviceInstance().SetSurfaceResolutionScale(surface, m_WidthScale, m_HeightScale);
}

bool ScalableSurfaceRegistry::Unregister(RenderSurfaceBase* surface, bool reset)
{
    if (reset && (m_WidthScale != 1.0f || m_HeightScale != 1.0f) && IsGfxDeviceCreated())
        GetGfxDeviceInstance().SetSurfaceResolutionScale(surface, 1.0f, 1.0f);
    // False when the surface was not in the set.
    return m_Surfaces.erase(surface) != 0;
}

ScalableSurfaceRegistry& GetScalableSurfaceRegistry()
{
    return *s_Registry.Get();
}

intptr_t EnsureScalableSurfaceRegistry(intptr_t value)
{
    // Called only for its side effect of creating the registry.
    s_Registry.Get();
    return value;
}

void RegisterScalableSurface(RenderSurfaceBase* surface)
{
    GetScalableSurfaceRegistry().Register(surface);
}

bool UnregisterScalableSurface(RenderSurfaceBase* surface, bool reset)
{
    return GetScalableSurfaceRegistry().Unregister(surface, reset);
}

float GetSurfaceWidthScale()
{
    return GetScalableSurfaceRegistry().GetWidthScale();
}

float GetSurfaceHeightScale()
{
    return GetScalableSurfaceRegistry().GetHeightScale();
}

bool IsScalableSurface(const RenderSurfaceBase& surface)
{
    // A surface without storage is never scaled; depth surfaces may opt out.
    const uint32_t flags = LoadSurfaceFlags(surface);
    // The opt-out flag counts only for non-colour surfaces: with both scale flags set, a colour
    // surface is still scalable and a depth surface is not.
    return (flags & kSurfaceCreateDynamicScale) && !(flags & kSurfaceCreateFailed) &&
        (surface.colorSurface != 0 || !(flags & kSurfaceCreateNoDynamicScale));
}
