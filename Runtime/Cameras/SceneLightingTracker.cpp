/*
 * Merges the lightmaps, realtime GI data and probes of additively loaded scenes into the active
 * lightmap settings, and takes lightmaps and GI data out again on unload. Global callbacks drive
 * one tracker instance, which maps scene handles to the lighting managers found in the load queue.
 * A load records the managers, checks them for differences and then merges; an unload drops the
 * records first and then removes the scene's ranges. When entries move, the renderers concerned
 * have their indices shifted to match.
 */
#include "Runtime/Cameras/SceneLightingTracker.h"

#include <algorithm>

#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Graphics/GlobalIlluminationQueries.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/IEnlighten.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"

namespace
{
constexpr uint16_t kLastLightmapIndex = 0xFFFD;
constexpr int32_t kLoadModeSingle = 0;
constexpr int32_t kLoadModeAdditive = 1;
constexpr int32_t kLoadModeFirstScene = 2;
constexpr int32_t kLoadModeAdditiveWithoutLoading = 5;

SceneLightingTracker* s_Tracker = nullptr;

const char* LightmapsModeName(int32_t mode)
{
    return mode == 0 ? "Non-Directional" : "Directional";
}

bool RealtimeGIActiveFor(const LightmapSettings& settings)
{
    return IsRealtimeGIActiveFor(settings.m_GISettings);
}

// Null when no skybox is set, and also when the id resolves to nothing or to an object that is not
// a material.
const Material* SkyboxOf(const RenderSettings* settings)
{
    if (settings == nullptr || settings->m_SkyboxMaterial == 0)
        return nullptr;
    return dynamic_cast<const Material*>(InstanceIdToObject(settings->m_SkyboxMaterial));
}

// Walks the queue's lists in order and returns the first match, so a second manager of the same
// class in one load is ignored; null when there is none.
template<class T>
T* FirstOfClass(AwakeFromLoadQueue& queue)
{
    for (int list = 0; list < AwakeFromLoadQueue::kListCount; ++list)
        for (const AwakeFromLoadQueue::Item& item : queue.GetList(list))
            if (item.object != nullptr && item.object->Is<T>())
                return static_cast<T*>(item.object);
    return nullptr;
}

void CollectRenderers(AwakeFromLoadQueue& queue, dynamic_array<Renderer*>& renderers)
{
    for (int list = 0; list < AwakeFromLoadQueue::kListCount; ++list)
        for (const AwakeFromLoadQueue::Item& item : queue.GetList(list))
            if (item.object != nullptr && item.object->Is<Renderer>())
                renderers.push_back(static_cast<Renderer*>(item.object));
}
}

bool IsLightmapIndexShiftNone(const LightmapIndexShift& shift)
{
    return shift.delta == 0;
}

// With threshold 5 and delta -2, 7 becomes 5 and 4 stays 4. The sum is taken in 64 bits so it can
// leave the 16-bit range before the clamp: 0xFFF0 plus 0x20 gives 0xFFFD, not a wrapped 0x0010.
uint16_t ShiftLightmapIndex(uint16_t index, const LightmapIndexShift& shift)
{
    if (index > kLastLightmapIndex || index < shift.threshold || shift.delta == 0)
        return index;
    const int64_t moved = static_cast<int64_t>(index) + shift.delta;
    return static_cast<uint16_t>(std::clamp<int64_t>(moved, 0, kLastLightmapIndex));
}

// Edits the renderer data in place, so running it twice for one change shifts twice. Baked and
// realtime indices take separate shifts because they index separate arrays.
void ShiftRendererLightmapIndices(Renderer* const* renderers, size_t count, const LightmapIndexShift& baked,
    const LightmapIndexShift& realtime)
{
    if (IsLightmapIndexShiftNone(baked) && IsLightmapIndexShiftNone(realtime))
        return;
    for (size_t i = 0; i < count; ++i)
    {
        RendererData& data = renderers[i]->GetRendererData();
        data.lightmapIndex = ShiftLightmapIndex(data.lightmapIndex, baked);
        data.realtimeLightmapIndex = ShiftLightmapIndex(data.realtimeLightmapIndex, realtime);
    }
}

// The renderers must be those of the loaded scene, still numbered from 0, since their indices are
// moved past the active settings' entries. If the loaded settings have no lightmaps, systems or
// probesets, no index is touched.
void SceneLightingTracker::MergeAdditiveScene(LightmapSettings& active, LightmapSettings& loaded, int32_t sceneHandle,
    const dynamic_array<Renderer*>& renderers)
{
    const EnlightenSceneMapping& mapping = loaded.m_EnlightenSceneMapping;
    const bool hasLighting = !loaded.m_Lightmaps.empty() || !mapping.m_Systems.empty() || !mapping.m_Probesets.empty();
    if (hasLighting)
    {
        // A mismatch only warns; the merge goes on and the active mode stays in force.
        if (loaded.m_LightmapsMode != active.m_LightmapsMode)
        {
            WarningString(FormatString("The loaded level has a different lightmaps mode than the current one. Current: %s. Loaded: %s. Will use: %s.",
                LightmapsModeName(active.m_LightmapsMode), LightmapsModeName(loaded.m_LightmapsMode),
                LightmapsModeName(active.m_LightmapsMode)).c_str());
        }
        // Both counts must be read before the append and merge below change them. With three
        // active lightmaps, the loaded scene's index 0 becomes 3 and its 2 becomes 5.
        const LightmapIndexShift baked{0, static_cast<int32_t>(active.m_Lightmaps.size())};
        const LightmapIndexShift realtime{0, static_cast<int32_t>(active.m_EnlightenSceneMapping.m_SystemAtlases.size())};
        ShiftRendererLightmapIndices(renderers.data(), renderers.size(), baked, realtime);
        active.AppendLightmaps(sceneHandle, loaded.m_Lightmaps);
        if (!mapping.m_Systems.empty() || !mapping.m_Probesets.empty())
        {
            // Works on a copy, so filling in missing scene ranges leaves the loaded scene's own
            // settings as they were.
            EnlightenSceneMapping incoming = mapping;
            if (incoming.m_SceneRanges.empty())
                incoming.ResetSceneRanges(sceneHandle);
            active.m_EnlightenSceneMapping.Merge(sceneHandle, incoming);
        }
    }
    // Probes are replaced, not merged: the latest merged scene with a live probe object wins, even
    // if it brought no lightmaps.
    if (loaded.m_LightProbes != 0 && FindLiveObject(loaded.m_LightProbes) != nullptr)
        active.m_LightProbes = loaded.m_LightProbes;
}

// Recording and checking come before the early returns, so they happen for every load mode; only
// the additive modes go on to the merge.
void SceneLightingTracker::SceneLoaded(int32_t sceneHandle, AwakeFromLoadQueue& loaded, int32_t loadMode)
{
    LightmapSettings* sceneSettings = FirstOfClass<LightmapSettings>(loaded);
    Record(sceneHandle, sceneSettings, FirstOfClass<RenderSettings>(loaded));
    CheckConsistency();

    LightmapSettings* active = GetLightmapSettingsPtr();
    if (active == nullptr)
        return;
    // Nothing is merged here: the data the active settings already hold is assigned to this
    // scene's handle, by which a later unload finds it.
    if (loadMode == kLoadModeSingle || loadMode == kLoadModeFirstScene)
    {
        active->m_EnlightenSceneMapping.ResetSceneRanges(sceneHandle);
        active->ResetSceneLightmapRanges(sceneHandle);
        return;
    }
    if (loadMode != kLoadModeAdditive && loadMode != kLoadModeAdditiveWithoutLoading)
        return;
    // Merging the active settings into themselves would append their own lightmaps again.
    if (sceneSettings == nullptr || sceneSettings == active)
        return;
    dynamic_array<Renderer*> renderers(kMemTempAlloc);
    CollectRenderers(loaded, renderers);
    MergeAdditiveScene(*active, *sceneSettings, sceneHandle, renderers);
}

// The records go first because the maps hold plain pointers that they do not own. Removing the
// scene's ranges then yields the shifts that close the gaps for the remaining renderers.
void SceneLightingTracker::SceneUnloading(int32_t sceneHandle)
{
    m_Lightmaps.erase(sceneHandle);
    m_RenderSettings.erase(sceneHandle);
    LightmapSettings* active = GetLightmapSettingsPtr();
    if (active == nullptr)
        return;
    const int32_t range = FindSceneRange(active->m_EnlightenSceneMapping.m_SceneRanges, sceneHandle);
    // A scene without a realtime range gets a default shift; its baked lightmaps are still removed
    // below.
    const LightmapIndexShift realtime =
        range >= 0 ? active->m_EnlightenSceneMapping.RemoveSceneRange(static_cast<size_t>(range)) : LightmapIndexShift{};
    // The GI module drops the removed scene's systems and keeps the others.
    if (range >= 0)
        if (IEnlighten* gi = GetIEnlighten())
            gi->UpdateSceneSystems(sceneHandle, false, core::string());
    const LightmapIndexShift baked = active->RemoveSceneLightmaps(sceneHandle);
    if (IsLightmapIndexShiftNone(baked) && IsLightmapIndexShiftNone(realtime))
        return;
    // Other open scenes may have entries after the gap, so live renderers are gathered without
    // regard to scene; persistent ones are left out and keep their indices.
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectLiveObjectsOfType(Renderer::GetClassTypeStatic(), objects, true);
    dynamic_array<Renderer*> renderers(kMemTempAlloc);
    for (Object* object : objects)
        if (!object->IsPersistent())
            renderers.push_back(static_cast<Renderer*>(object));
    ShiftRendererLightmapIndices(renderers.data(), renderers.size(), baked, realtime);
}

// The merged data sits in the active scene's settings object, so it is copied over the new scene's
// settings. Both scenes must have recorded lightmap settings; otherwise nothing is copied.
void SceneLightingTracker::ActiveSceneChanged(int32_t previousScene, int32_t newScene)
{
    const auto previous = m_Lightmaps.find(previousScene);
    const auto next = m_Lightmaps.find(newScene);
    if (previous == m_Lightmaps.end() || next == m_Lightmaps.end())
        return;
    next->second->CopyFrom(*previous->second);
}

// Null managers are skipped rather than stored, so the maps hold no null pointers and their
// entries can be dereferenced directly. Recording a handle again replaces its entry.
void SceneLightingTracker::Record(int32_t sceneHandle, LightmapSettings* lightmaps, RenderSettings* renderSettings)
{
    if (lightmaps != nullptr)
        m_Lightmaps[sceneHandle] = lightmaps;
    if (renderSettings != nullptr)
        m_RenderSettings[sceneHandle] = renderSettings;
}

void SceneLightingTracker::CheckConsistency() const
{
    CheckConsistency(GetRenderSettingsPtr());
}

// Realtime GI is compared with the recorded scene of lowest handle, as the map is ordered, while
// skyboxes are compared with the active one. If scenes 1, 2 and 3 have GI on, off and off, two
// count as different.
void SceneLightingTracker::CheckConsistency(const RenderSettings* activeRenderSettings) const
{
    int32_t differingGI = 0;
    if (m_Lightmaps.size() >= 2)
    {
        const bool reference = RealtimeGIActiveFor(*m_Lightmaps.begin()->second);
        for (const auto& [handle, settings] : m_Lightmaps)
            if (RealtimeGIActiveFor(*settings) != reference)
                ++differingGI;
    }
    int32_t differingSkybox = 0;
    if (m_RenderSettings.size() >= 2)
    {
        // Only a skybox that resolves to a material counts; a missing one is not a difference.
        const Material* activeSkybox = SkyboxOf(activeRenderSettings);
        // With no active skybox, each recorded skybox that resolves counts as a difference.
        for (const auto& [handle, settings] : m_RenderSettings)
        {
            const Material* skybox = SkyboxOf(settings);
            if (skybox != nullptr && skybox != activeSkybox)
                ++differingSkybox;
        }
    }
    if (differingGI == 0 && differingSkybox == 0)
        return;
    const int recorded = static_cast<int>(m_Lightmaps.size());
    core::string message = "Your current multi-scene setup has inconsistent Lighting settings which may lead to different lighting when loading scenes individually or in a different order! Consider homogenizing the following:\n";
    if (differingGI > 0)
        message += FormatString("%d/%d scenes have different Realtime GI settings.\n", differingGI, recorded);
    if (differingSkybox > 0)
        message += FormatString("%d/%d scenes use different skyboxes.\n", differingSkybox, recorded);
    DebugStringToFile(message.c_str(), __FILE__, __LINE__, kAssetImportWarning | kDontExtractStacktrace);
}

SceneLightingTracker* GetSceneLightingTrackerPtr()
{
    return s_Tracker;
}

namespace
{
// The hooks are plain functions forwarding to the single tracker; the null test makes them do
// nothing when none is installed.
void OnSceneLoaded(int scene, AwakeFromLoadQueue& queue, int mode)
{
    if (s_Tracker != nullptr)
        s_Tracker->SceneLoaded(scene, queue, mode);
}
void OnSceneUnloading(int scene)
{
    if (s_Tracker != nullptr)
        s_Tracker->SceneUnloading(scene);
}
void OnActiveSceneChanged(int previous, int next)
{
    if (s_Tracker != nullptr)
        s_Tracker->ActiveSceneChanged(previous, next);
}
void OnScenesUnloaded()
{
    if (s_Tracker != nullptr)
        s_Tracker->Clear();
}
}

// A second call returns early, so no hook is registered twice.
void InstallSceneLightingTracker()
{
    if (s_Tracker != nullptr)
        return;
    s_Tracker = ORVAN_NEW(SceneLightingTracker, kMemResource);
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.sceneLoadedAfterAwake.Register(&OnSceneLoaded);
    callbacks.sceneUnloading.Register(&OnSceneUnloading);
    callbacks.activeSceneChanged.Register(&OnActiveSceneChanged);
    callbacks.scenesUnloaded.Register(&OnScenesUnloaded);
}

// Hooks are removed before the tracker is deleted, and the pointer is cleared so a later install
// starts with empty records.
void UninstallSceneLightingTracker()
{
    if (s_Tracker == nullptr)
        return;
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.sceneLoadedAfterAwake.Unregister(&OnSceneLoaded);
    callbacks.sceneUnloading.Unregister(&OnSceneUnloading);
    callbacks.activeSceneChanged.Unregister(&OnActiveSceneChanged);
    callbacks.scenesUnloaded.Unregister(&OnScenesUnloaded);
    ORVAN_DELETE(s_Tracker, kMemResource);
    s_Tracker = nullptr;
}
