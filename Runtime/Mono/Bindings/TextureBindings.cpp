/*
 * Creates cubemaps for scripts and carries sampler settings between managed textures and their
 * engine objects. The accessors first turn the managed wrapper into its engine texture with
 * RequireEngineObject, then read its settings or call the setter. RegisterTextureBindings ties the
 * functions to their managed names and also runs the registration of the texture creation calls,
 * so a caller needs only this one.
 */
#include "Runtime/Mono/Bindings/TextureBindings.h"

#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Mono/Bindings/TextureCreationBindings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"

bool Cubemap_Internal_CreateImpl(ScriptingObjectRef wrapper, int32_t ext, int32_t graphicsFormat, int32_t flags, intptr_t nativeTexture)
{
    // A wrapper-less cubemap could never be reached or destroyed from the script, so none is made.
    if (wrapper == nullptr)
        return false;
    // The engine object comes first and is bound to the wrapper only once its storage exists, so a
    // refusal on the way leaves the wrapper unbound.
    Cubemap* cubemap = CreateObject<Cubemap>(kMemBaseObject);
    if (cubemap == nullptr)
        return false;
    cubemap->Reset();
    const GraphicsFormat format = static_cast<GraphicsFormat>(graphicsFormat);
    // The single extent serves as both width and height, since cube faces are square, and the
    // image count of 6 gives one image per face.
    if (!cubemap->InitTexture(ext, ext, GetTextureFormat(format), flags, 6, -1, nativeTexture, kTexDimCUBE))
    {
        // The object already exists here but no wrapper refers to it, so it has to be deleted by
        // hand.
        DeleteObject(cubemap);
        return false;
    }
    // InitTexture was given the converted texture format, so the sRGB choice is recorded from the
    // graphics format itself: 1 for sRGB, 0 otherwise.
    cubemap->SetStoredColorSpace(IsSRGBFormat(format) ? 1 : 0);
    AttachManagedWrapper(wrapper, cubemap);
    // Comes last, when storage, colour space and wrapper are all in place.
    cubemap->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return true;
}

// The sampler setters apply only a change (the engine's rule).
int32_t Texture_get_wrapMode(ScriptingObjectRef self) { return RequireEngineObject<Texture>(self)->GetSettings().m_WrapU; }
void Texture_set_wrapMode(ScriptingObjectRef self, int32_t mode) { RequireEngineObject<Texture>(self)->SetWrapMode(mode); }
int32_t Texture_get_filterMode(ScriptingObjectRef self) { return RequireEngineObject<Texture>(self)->GetSettings().m_FilterMode; }
void Texture_set_filterMode(ScriptingObjectRef self, int32_t mode) { RequireEngineObject<Texture>(self)->SetFilterMode(mode); }
void Texture_set_anisoLevel(ScriptingObjectRef self, int32_t level) { RequireEngineObject<Texture>(self)->SetAnisoLevel(level); }
void Texture_set_mipMapBias(ScriptingObjectRef self, float bias) { RequireEngineObject<Texture>(self)->SetMipMapBias(bias); }

void RegisterTextureBindings()
{
    RegisterInternalCall("OrvanEngine.Texture::get_wrapMode", &Texture_get_wrapMode);
    RegisterInternalCall("OrvanEngine.Texture::set_wrapMode", &Texture_set_wrapMode);
    RegisterInternalCall("OrvanEngine.Texture::get_filterMode", &Texture_get_filterMode);
    RegisterInternalCall("OrvanEngine.Texture::set_filterMode", &Texture_set_filterMode);
    RegisterInternalCall("OrvanEngine.Texture::set_anisoLevel", &Texture_set_anisoLevel);
    RegisterInternalCall("OrvanEngine.Texture::set_mipMapBias", &Texture_set_mipMapBias);
    RegisterInternalCall("OrvanEngine.Cubemap::Internal_CreateImpl", &Cubemap_Internal_CreateImpl);
    RegisterTextureCreationBindings();
}
