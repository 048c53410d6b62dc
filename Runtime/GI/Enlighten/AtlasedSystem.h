#pragma once
// The engine's kit system: it remembers the atlas set its outputs write into and owns the two
// texture wrappers of those outputs. Its commit flags the atlas textures for upload.
#include "Kits/GIKit/KitSystems.h"

class AtlasTextureSet;
class OrvanGPUTexture;

class AtlasedSystem final : public Enlighten::BaseSystem
{
public:
    AtlasedSystem(const Enlighten::InputWorkspace& inputWorkspace, const Enlighten::VisibilityData* visibility)
        : Enlighten::BaseSystem(inputWorkspace, visibility)
    {
    }

    // Marks outputs 0 and 1 dirty and records whether each is valid; true when output 1 is.
    bool CommitOutput() override;

    AtlasTextureSet* atlasTextures = nullptr;
    OrvanGPUTexture* outputTextures[2] = {nullptr, nullptr};

private:
    // Drops the two atlas references its outputs took and releases its texture wrappers.
    ~AtlasedSystem() override;
};
