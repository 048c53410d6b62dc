#pragma once
// The process-wide custom render texture manager, and the update states of the custom render
// textures scripts make: each belongs to one `RenderTexture`, by instance ID, and lives until that
// texture is destroyed. Main thread.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "Runtime/Graphics/CustomRenderTexture/CustomRenderTextureManager.h"

namespace orvan::crt
{
class CustomRenderTextureRegistry
{
public:
    explicit CustomRenderTextureRegistry(CustomRenderTextureManager& manager) : m_Manager(manager) {}
    ~CustomRenderTextureRegistry();
    CustomRenderTextureRegistry(const CustomRenderTextureRegistry&) = delete;
    CustomRenderTextureRegistry& operator=(const CustomRenderTextureRegistry&) = delete;

    // A new state for the texture, handed to the manager (which initialises and updates it once,
    // as it does every texture that is not realtime); the existing one when there is one already.
    CustomRenderTextureState& Add(int32_t textureInstanceID);
    CustomRenderTextureState* Find(int32_t textureInstanceID);
    void Remove(int32_t textureInstanceID);
    // After an update or initialisation mode changed: the manager's realtime lists follow.
    void ModesChanged(CustomRenderTextureState& state) { m_Manager.ModesChanged(&state); }

    // Before each update: states of destroyed textures go; the others take the name, size and
    // dimension of their textures; a texture whose update material (or initialisation material, when
    // that is its source) changed since the last sync is requested one update; and the update order
    // learns which textures read which: one reads another it is initialised from, or that its update
    // or initialisation material holds.
    void SyncWithTextures();
    // After the manager drew: the draws set zone and parameter values on the materials themselves, which
    // is no change to update for, so every texture takes its materials' versions as they are now.
    void RecordMaterialVersions();

    size_t GetCount() const { return m_States.size(); }
    CustomRenderTextureManager& GetManager() { return m_Manager; }

private:
    void CheckMaterialVersions(CustomRenderTextureState& state);
    void AddReadTextures(int32_t materialInstanceID, int32_t self, std::unordered_set<int32_t>& reads) const;
    void RefreshDependencies();

    CustomRenderTextureManager& m_Manager;
    TextureDependencies m_Dependencies;
    std::unordered_map<int32_t, std::unique_ptr<CustomRenderTextureState>> m_States;
};

// The one manager of the process and the registry over it.
CustomRenderTextureManager& GetCustomRenderTextureManager();
CustomRenderTextureRegistry& GetCustomRenderTextureRegistry();
} // namespace orvan::crt
