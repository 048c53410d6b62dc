#include "Runtime/Mono/Bindings/TextureBindings.h"

#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"

bool Cubemap_Internal_CreateImpl(ScriptingObjectRef wrapper, int32_t ext, int32_t graphicsFormat, int32_t flags, intptr_t nativeTexture)
{
    // A wrapper-less cubemap could never be reached or destroyed from the script, so none is made.
    if (wrapper == nullptr)
        return false;
    Cubemap* cubemap = CreateObject<Cubemap>(kMemBaseObject);
    if (cubemap == nullptr)
        return false;
    cubemap->Reset();
    const GraphicsFormat format = static_cast<GraphicsFormat>(graphicsFormat);
    if (!cubemap->InitTexture(ext, ext, GetTextureFormat(format), flags, 6, -1, nativeTexture, kTexDimCUBE))
    {
        DeleteObject(cubemap);
        return false;
    }
    cubemap->SetStoredColorSpace(IsSRGBFormat(format) ? 1 : 0);
    AttachManagedWrapper(wrapper, cubemap);
    cubemap->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return true;
}

void RegisterTextureBindings()
{
    RegisterInternalCall("OrvanEngine.Cubemap::Internal_CreateImpl", &Cubemap_Internal_CreateImpl);
}
