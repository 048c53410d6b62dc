#pragma once
// The output textures of the GI systems. Systems the lighting settings place in one atlas share
// one set of textures (irradiance, directionality, and a copy of the systems' RGBX data); each
// system writes its own rectangle. A set counts one user per system output writing into it and is
// released by the first frame update that finds it unused.
#include <atomic>
#include <cstdint>

#include "Runtime/GI/Enlighten/SortedGuidVector.h"
#include "Runtime/Serialize/Hash128.h"

class EnlightenRuntimeManager;
class Texture2D;
struct EnlightenSceneMapping;

class AtlasTextureSet
{
public:
    static constexpr int kTextureCount = 3;
    // Instance IDs: 0 irradiance, 1 directionality, 2 the RGBX copy; 0 = none.
    int32_t textures[kTextureCount] = {0, 0, 0};
    bool dirty[kTextureCount] = {false, false, false};
    bool valid[kTextureCount] = {false, false, false};
    // Systems are destroyed by the kit, possibly off the main thread, so these change atomically.
    std::atomic<int32_t> userCount{1};
    std::atomic<int32_t> pendingCount{0};

    Texture2D* GetTexture(int index) const;
};

// The engine texture format of an output: the irradiance format for 0, RGBA32 for 1 and 2.
int32_t GetOutputTextureFormat(int32_t outputIndex);
// The address of the system's first texel in output texture 0 (irradiance) or 1 (directionality)
// of its atlas, making the set and texture when missing and taking one user reference; null when
// the mapping has no atlas for the system, the texture cannot be made, or the system's rectangle
// does not fit the atlas. systemAtlas (the system's own record of its set) is set to the set, or to
// null when there is none.
void* GetSystemOutputPixels(EnlightenRuntimeManager& manager, const SystemGuid& guid, AtlasTextureSet*& systemAtlas, int32_t outputIndex,
                            const EnlightenSceneMapping& mapping);
// atlasSize x the output format's bytes per pixel; 0 without an atlas for the system.
int32_t GetOutputRowPitch(const SystemGuid& guid, int32_t outputIndex, const EnlightenSceneMapping& mapping);
// The system's output size fits its atlas at its offset.
bool SystemFitsAtlas(const SystemGuid& guid, int32_t width, int32_t height, const EnlightenSceneMapping& mapping);

// Destroys the set's textures when nobody uses it; otherwise logs and keeps them.
void ReleaseAtlasTextureSet(AtlasTextureSet& set);
// Every unused set is released and freed; a set still in use keeps its record until its last
// user is gone, so the systems pointing at it never see freed memory.
void ReleaseAllAtlasTextures(EnlightenRuntimeManager& manager);
// Uploads every dirty texture; true when one was dirty.
bool UploadDirtyAtlasTextures(EnlightenRuntimeManager& manager);
void ReleaseUnusedAtlasTextures(EnlightenRuntimeManager& manager);
// Frees every record left, used or not: for the manager's last moment, after the kit is gone.
void FreeAllAtlasTextureRecords(EnlightenRuntimeManager& manager);
