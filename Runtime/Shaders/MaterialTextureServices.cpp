/*
 * Keeps one process-wide table of texture callbacks, all null until someone fills it through the
 * reference GetMaterialTextureServices returns, and wraps three of them so that a zero ID, a null
 * texture or an uninstalled callback gives an empty answer.
 */
#include "Runtime/Shaders/MaterialTextureServices.h"

namespace
{
MaterialTextureServices s_MaterialTextureServices;
}

MaterialTextureServices& GetMaterialTextureServices()
{
    return s_MaterialTextureServices;
}

Texture* ResolveMaterialTexture(int32_t instanceID)
{
    return instanceID != 0 && s_MaterialTextureServices.resolve != nullptr ? s_MaterialTextureServices.resolve(instanceID) : nullptr;
}

int32_t GetMaterialTextureInstanceID(const Texture* texture)
{
    return texture != nullptr && s_MaterialTextureServices.instanceIDOf != nullptr ? s_MaterialTextureServices.instanceIDOf(texture) : 0;
}

bool IsTextureIDMemoryless(uint32_t textureID)
{
    const MaterialTextureServices& services = GetMaterialTextureServices();
    return textureID != 0 && services.isTextureIDMemoryless != nullptr && services.isTextureIDMemoryless(textureID);
}
