/*
 * Makes the sample textures that follow the inline checker and puts them on the preload list. The
 * loop walks the texture kinds in enum order and raises the local ID in step, so kind 1 gets ID 20
 * and kind 5 gets ID 24. A failure ends the loop with the earlier textures already created and
 * listed.
 */
#include "Tools/SampleData/SampleTextureAssets.h"

#include <string>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleTextures.h"

namespace orvan::sample
{
bool AddSampleTextureAssets(SampleFileBuilder& assets, PreloadData& preload, std::vector<uint8_t>& resource)
{
    // The inline checker is the sprite's texture; the others follow it.
    int64_t localID = kFirstSampleTextureLocalID;
    for (int kind = kSampleTextureStreamedChecker; kind < kSampleTextureKindCount; ++kind, ++localID)
    {
        Texture2D* texture = assets.Create<Texture2D>(localID);
        if (texture == nullptr || !FillSampleTexture(*texture, SampleTextureKind(kind), kSampleTextureResourceFileName, resource))
        {
            ErrorString(("The sample texture '" + std::string(GetSampleTextureName(SampleTextureKind(kind))) + "' could not be made").c_str());
            return false;
        }
        // Reached only after a successful fill, so a texture that failed is not listed.
        preload.GetAssets().push_back(assets.InstanceIDOf(localID));
    }
    return true;
}
}
