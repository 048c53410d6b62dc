#include "Runtime/Shaders/MaterialTextureServices.h"

namespace
{
MaterialTextureServices s_Services;
}

MaterialTextureServices& GetMaterialTextureServices()
{
    return s_Services;
}

Texture* ResolveMaterialTexture(int32_t instanceID)
{
    return instanceID != 0 && s_Services.resolve != nullptr ? s_Services.resolve(instanceID) : nullptr;
}

int32_t GetMaterialTextureInstanceID(const Texture* texture)
{
    return texture != nullptr && s_Services.instanceIDOf != nullptr ? s_Services.instanceIDOf(texture) : 0;
}
