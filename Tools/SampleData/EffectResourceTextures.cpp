/*
 * Fills an assets file with a few generated textures and registers them for loading by path. One
 * static table drives both halves: AddEffectResourceTextures creates each texture under its local
 * ID, and ListEffectResourceTextures rebuilds the instance ID from that same local ID and the
 * file's path. The file name given to the second must therefore be that of the file the first one
 * filled.
 */
#include "Tools/SampleData/EffectResourceTextures.h"

#include <cstring>
#include <string>

#include "Game/Effects/SpriteEffectOverrideNames.h"
#include "Game/Effects/SpriteEffectPushNames.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Player/PreloadData.h"
#include "Runtime/Player/ResourceManager.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
constexpr int kResourceTextureSide = 4;
}

const std::vector<EffectResourceTexture>& EffectResourceTextures()
{
    // Local IDs 30 to 33 leave the remainders 2, 3, 0 and 1 when divided by 4, so the four
    // patterns differ; two IDs a multiple of 4 apart would look alike.
    static const std::vector<EffectResourceTexture> textures = {
        {Game::Effects::OverrideNames::kEffect033Texture, "Grain", 30},
        {Game::Effects::OverrideNames::kEffect037Texture, "Ripples", 31},
        {Game::Effects::OverrideNames::kEffect038Texture, "Flecks", 32},
        {Game::Effects::PushNames::kEffectTexturePathA, "Weave", 33},
    };
    return textures;
}

std::vector<uint8_t> EffectResourceTexels(const EffectResourceTexture& texture)
{
    // Each texture its own mix of channel ramps, none of them black, so a product with the sprite shows every channel.
    const int kind = int(texture.localID % 4);
    std::vector<uint8_t> texels(size_t(kResourceTextureSide * kResourceTextureSide * 4));
    for (int t = 0; t < kResourceTextureSide * kResourceTextureSide; ++t)
    {
        const int column = t % kResourceTextureSide;
        const int row = t / kResourceTextureSide;
        uint8_t* texel = texels.data() + size_t(t) * 4;
        // For local ID 30 the kind is 2, so the first texel is 255 - 80 = 175 red, 255 - 96 = 159
        // green and 135 + 60 = 195 blue.
        texel[0] = uint8_t(255 - 40 * ((column + kind) % 4));
        texel[1] = uint8_t(255 - 48 * ((row + kind) % 4));
        texel[2] = uint8_t(135 + 30 * ((column + row + kind) % 4));
        texel[3] = 255;
    }
    return texels;
}

bool AddEffectResourceTextures(SampleFileBuilder& assets, PreloadData& preload)
{
    for (const EffectResourceTexture& each : EffectResourceTextures())
    {
        Texture2D* texture = assets.Create<Texture2D>(each.localID);
        if (texture == nullptr || !texture->InitTexture(kResourceTextureSide, kResourceTextureSide, kTexFormatRGBA32, 0, 1))
            return false;
        texture->SetName(each.name);
        texture->GetSettingsForWriting().m_FilterMode = 0;
        TexturePixelStore* store = texture->GetTexData();
        const std::vector<uint8_t> texels = EffectResourceTexels(each);
        // The copy below relies on this check for its 64 bytes. Textures added before a failure
        // stay in the preload list.
        if (store == nullptr || store->pixels.size() < texels.size())
            return false;
        std::memcpy(store->pixels.data(), texels.data(), texels.size());
        preload.GetAssets().push_back(assets.InstanceIDOf(each.localID));
    }
    return true;
}

void ListEffectResourceTextures(SampleFileBuilder& managers, const char* assetsFile)
{
    // The manager's local ID is its index plus one. If no such object exists yet, the call returns
    // with nothing listed.
    auto* resources = dynamic_cast<ResourceManager*>(InstanceIdToObject(managers.InstanceIDOf(kResourceManagerIndex + 1)));
    if (resources == nullptr)
        return;
    for (const EffectResourceTexture& each : EffectResourceTextures())
    {
        // The container keeps lower-case paths.
        std::string path = each.path;
        for (char& c : path)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        resources->AddResource(core::string(path.c_str()), managers.Session().Manager().GetInstanceIDFromPathAndFileID(assetsFile, each.localID));
    }
}
}
