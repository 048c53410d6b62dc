#pragma once
// Keeps the baked lighting of every open scene usable through the active scene's lightmap
// settings: an additively loaded scene's lightmaps are appended and its renderers renumbered, an
// unloaded scene's share is taken out again and the later renderers renumbered, the merged data
// follows the active scene, and inconsistent lighting between open scenes is reported.
#include <cstdint>
#include <map>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Graphics/LightmapSettings.h"

class AwakeFromLoadQueue;
class Renderer;
class RenderSettings;

// An index i with threshold <= i <= 0xFFFD becomes i + delta, kept within 0..0xFFFD so it never
// turns into one of the two markers (0xFFFE, 0xFFFF).
uint16_t ShiftLightmapIndex(uint16_t index, const LightmapIndexShift& shift);
bool IsLightmapIndexShiftNone(const LightmapIndexShift& shift);
void ShiftRendererLightmapIndices(Renderer* const* renderers, size_t count, const LightmapIndexShift& baked,
    const LightmapIndexShift& realtime);

class SceneLightingTracker
{
public:
    void SceneLoaded(int32_t sceneHandle, AwakeFromLoadQueue& loaded, int32_t loadMode);
    void SceneUnloading(int32_t sceneHandle);
    void ActiveSceneChanged(int32_t previousScene, int32_t newScene);
    void Clear()
    {
        m_Lightmaps.clear();
        m_RenderSettings.clear();
    }

    // Merges a scene's lighting into the active settings; the part of SceneLoaded after the scene
    // was recorded.
    static void MergeAdditiveScene(LightmapSettings& active, LightmapSettings& loaded, int32_t sceneHandle,
        const dynamic_array<Renderer*>& renderers);
    // Records a scene's lighting managers (either may be null) the way a scene load does.
    void Record(int32_t sceneHandle, LightmapSettings* lightmaps, RenderSettings* renderSettings);
    void CheckConsistency() const;
    // The active scene's render settings are passed in so the check can run without a scene.
    void CheckConsistency(const RenderSettings* activeRenderSettings) const;
    size_t GetRecordedCount() const { return m_Lightmaps.size(); }

private:
    std::map<int32_t, LightmapSettings*> m_Lightmaps;
    std::map<int32_t, RenderSettings*> m_RenderSettings;
};

// Registers the tracker's scene hooks; the uninstall removes them.
void InstallSceneLightingTracker();
void UninstallSceneLightingTracker();
SceneLightingTracker* GetSceneLightingTrackerPtr();
