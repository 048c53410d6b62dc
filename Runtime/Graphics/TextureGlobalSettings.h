#pragma once
// Settings every texture shares, driven by the quality level: the anisotropic filtering mode and
// the master texture mip limit. Loaded textures take part through the hooks the texture classes
// install; without them no texture is loaded that would need re-applying. Main thread only.
#include <cstdint>

struct LoadedTextureHooks
{
    // Re-applies the sampler settings of every loaded texture.
    void (*reapplyAllSettings)() = nullptr;
    // Reloads the textures with mips at the new master limit.
    void (*reloadAtMasterLimit)(int32_t limit) = nullptr;
};
void SetLoadedTextureHooks(const LoadedTextureHooks& hooks);

// 0 no anisotropy, 1 per texture, 2 forced on; initially 1.
int32_t GetAnisoFilteringMode();
// On a change (or when forced) sets the anisotropy limits to (1, 1), (1, 16) or (9, 16) and
// re-applies every loaded texture's settings.
void SetAnisoFilteringMode(int32_t mode, bool force = false);

// Top mip levels every texture with mips leaves out; initially 0.
int32_t GetMasterTextureLimit();
// On a change with `reload`, textures with mips reload at the new limit.
void SetMasterTextureLimit(int32_t limit, bool reload);
