/*
 * Ties a kit system's commits and destruction to the flags and user count of the atlas set it
 * writes into.
 */
#include "Runtime/GI/Enlighten/AtlasedSystem.h"

#include "Runtime/GI/Enlighten/AtlasTextures.h"
#include "Runtime/GI/Enlighten/OrvanGPUTexture.h"

AtlasedSystem::~AtlasedSystem()
{
    for (OrvanGPUTexture*& texture : outputTextures)
    {
        // Done per output, whether or not it has a wrapper: GetSystemOutputPixels counted one user
        // for each, so both must be given back.
        if (atlasTextures != nullptr)
            atlasTextures->userCount.fetch_sub(1);
        if (texture != nullptr)
            texture->Release();
        texture = nullptr;
    }
}

bool AtlasedSystem::CommitOutput()
{
    Enlighten::SystemSolutionSpace* space = GetSolutionSpace();
    if (space == nullptr || !space->HasNewOutput())
        return false;
    space->FinishOutput();
    bool valid = false;
    for (int k = 0; k < 2; ++k)
    {
        valid = space->IsOutputValid(k);
        if (atlasTextures != nullptr)
        {
            atlasTextures->dirty[k] = true;
            atlasTextures->valid[k] = valid;
        }
    }
    return valid;
}
