/*
 * Fills each noise texture from a hash of its texel positions and later registers it under a
 * lower-case resource path. The two steps share only the index: texture i has the local ID
 * kFirstPostNoiseTextureLocalID + i in one loop and is looked up by that ID in the other, so both
 * must count alike. Creation stops with false at the first failure, while mapping returns nothing
 * and only logs a missing resource manager.
 */
#include "Tools/SampleData/PostProcessingNoise.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Game/PostProcessing/PostProcessingNames.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Runtime/PlayerLoop/ResourceManager.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/PostProcessingShaders.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
// A fixed hash of the texel and the texture: the same noise in every run.
uint8_t NoiseValue(uint32_t texture, uint32_t x, uint32_t y)
{
    // Number the texels of all textures in one sequence, so no two hash the same input: texture 1,
    // x 3, y 2 gives 3 + 32 * (2 + 32) = 1091.
    uint32_t v = x + kPostNoiseTextureSize * (y + kPostNoiseTextureSize * texture);
    v ^= v >> 16;
    v *= 0x7feb352du;
    v ^= v >> 15;
    v *= 0x846ca68bu;
    v ^= v >> 16;
    // The top byte is kept, as the multiplications carry the low bits' influence upward.
    return uint8_t(v >> 24);
}

std::string NoisePath(int index)
{
    char path[96];
    std::snprintf(path, sizeof path, Game::PostNames::DitheringNoisePathFormat, index);
    // Resource paths are kept in lower case.
    std::string lower(path);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}
}

bool AddPostProcessingNoise(SampleFileBuilder& assets, PreloadData& preload)
{
    for (int i = 0; i < kPostNoiseTextureCount; ++i)
    {
        const int64_t localID = kFirstPostNoiseTextureLocalID + i;
        Texture2D* texture = assets.Create<Texture2D>(localID);
        if (texture == nullptr || !texture->InitTexture(kPostNoiseTextureSize, kPostNoiseTextureSize, kTexFormatRGBA32, 0, 1))
        {
            ErrorString("A dithering noise texture could not be made.");
            return false;
        }
        texture->SetName(("Dithering noise " + std::to_string(i)).c_str());
        // Point sampled and repeated: the pass tiles it at a random offset.
        GLTextureSettings& settings = texture->GetSettingsForWriting();
        settings.m_FilterMode = 0;
        settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 0;
        TexturePixelStore* store = texture->GetTexData();
        const size_t size = size_t(kPostNoiseTextureSize) * kPostNoiseTextureSize * 4;
        // The writes below are unchecked, so the store must hold all 32 * 32 * 4 = 4096 bytes
        // first.
        if (store == nullptr || store->pixels.size() < size)
            return false;
        for (int y = 0; y < kPostNoiseTextureSize; ++y)
            for (int x = 0; x < kPostNoiseTextureSize; ++x)
            {
                const uint8_t value = NoiseValue(uint32_t(i), uint32_t(x), uint32_t(y));
                // All four channels get the value, so the dithering shader finds it in alpha.
                // Texel (1, 2) starts at byte (2 * 32 + 1) * 4 = 260.
                std::memset(store->pixels.data() + (size_t(y) * kPostNoiseTextureSize + x) * 4, value, 4);
            }
        preload.GetAssets().push_back(assets.InstanceIDOf(localID));
    }
    return !assets.Failed();
}

void MapPostProcessingNoise(SampleFileBuilder& managers)
{
    // Local IDs here are the manager's index plus one. The cast also gives null for an object of
    // another type.
    auto* resources = dynamic_cast<ResourceManager*>(InstanceIdToObject(managers.InstanceIDOf(kResourceManagerIndex + 1)));
    if (resources == nullptr)
    {
        ErrorString("The dithering noise needs the resource manager of the global managers.");
        return;
    }
    for (int i = 0; i < kPostNoiseTextureCount; ++i)
        resources->AddResource(core::string(NoisePath(i).c_str()),
            managers.Session().Manager().GetInstanceIDFromPathAndFileID(kPostProcessingResourcesFileName, kFirstPostNoiseTextureLocalID + i));
}
}
