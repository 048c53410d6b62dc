/*
 * Holds one atomic, non-owning table pointer through which the dimension lookups go.
 */
#include "Runtime/Shaders/DefaultTextures.h"

#include <atomic>

namespace
{
std::atomic<IDefaultTextures*> gDefaultTextures{nullptr};
}

void SetDefaultTextures(IDefaultTextures* textures)
{
    // Pairs with the acquire load: a reader that sees this pointer also sees table writes made
    // before it.
    gDefaultTextures.store(textures, std::memory_order_release);
}

IDefaultTextures* GetDefaultTextures()
{
    return gDefaultTextures.load(std::memory_order_acquire);
}

TextureID GetDefaultTextureIdForDimension(int32_t dimension)
{
    const IDefaultTextures* textures = GetDefaultTextures();
    return textures != nullptr ? textures->GetDefaultTextureIdForDimension(dimension) : 0;
}
