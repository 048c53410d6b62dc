/*
 * Replaces the current GI module for as long as the object lives and logs two kinds of request in
 * call order. Tests read the public vectors afterwards; nothing clears them between calls. The
 * other hooks do nothing or return fixed answers, so code under test runs without a real GI
 * module.
 */
#pragma once
// A realtime GI module that records the emission colours and the scene-system rebuilds it is
// asked for and answers everything else as a module with nothing loaded would. Installed for the
// test's lifetime.
#include <vector>

#include "Runtime/Objects/IEnlighten.h"
#include "Runtime/Objects/ModuleInterfaces.h"

namespace orvan::test
{
class RecordingEnlighten final : public IEnlighten
{
public:
    struct Emission
    {
        // Not owned: it identifies the renderer and says nothing about whether that object still
        // exists.
        const Renderer* renderer;
        ColorRGBAf color;
    };
    struct SceneSystemsUpdate
    {
        int32_t sceneHandle;
        bool additive;
        // Held by value, so the entry does not depend on the caller's string after the call.
        core::string dataFolder;
    };

    // The previous module is saved before this one is installed, and the destructor restores it;
    // nested recorders must therefore be destroyed in reverse order.
    RecordingEnlighten() : m_Previous(GetIEnlighten()) { SetIEnlighten(this); }
    ~RecordingEnlighten() { SetIEnlighten(m_Previous); }
    RecordingEnlighten(const RecordingEnlighten&) = delete;
    RecordingEnlighten& operator=(const RecordingEnlighten&) = delete;

    bool SetRendererEmissiveColor(Renderer& renderer, const ColorRGBAf& color) override
    {
        emissions.push_back({&renderer, color});
        // Reports success for every renderer, so a caller never sees a refused colour.
        return true;
    }
    bool QueueRendererAlbedoUpdate(int32_t) override { return false; }
    void OnSceneLoaded(int32_t, int32_t) override {}
    void UpdateSceneSystems(int32_t sceneHandle, bool additive, const core::string& dataFolder) override
    {
        sceneSystemsUpdates.push_back({sceneHandle, additive, dataFolder});
    }
    bool PreloadSceneData(int32_t, int32_t, const LightmapSettings*) override { return true; }
    void QueueAllAlbedoUpdates() override {}
    void InvalidateEnvironment() override {}
    void SuspendUpdates() override {}
    void IgnoredHook() override {}
    // Outputs count as ready from the start, so code that polls for them has nothing to wait for.
    bool AreOutputsReady() override { return true; }
    bool GetSynchronousMode() override { return false; }
    void SetSynchronousMode(bool) override {}
    uint32_t GetEnvironmentResolution() override { return 8; }
    bool SetEnvironmentData(const float*, size_t) override { return false; }
    size_t GetPendingAlbedoUpdateCount() override { return 0; }
    void QueueLights(Light* const*, size_t) override {}

    std::vector<Emission> emissions;
    std::vector<SceneSystemsUpdate> sceneSystemsUpdates;

private:
    IEnlighten* m_Previous;
};
}
