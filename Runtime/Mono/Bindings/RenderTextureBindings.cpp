/*
 * Connects managed render textures to native ones. Creation attaches a new native object to an
 * existing wrapper, and the instance calls then find that object through the wrapper and forward
 * to it. Sizes, depth and the sRGB flag are read from the texture's descriptor, while buffer
 * requests create the texture first. Temporary textures come from a shared pool instead and must
 * be handed back to it.
 */
#include "Runtime/Mono/Bindings/RenderTextureBindings.h"

#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
RenderTexture& RenderTextureSelf(ScriptingObjectRef self)
{
    // Instance calls go through here and dereference the result directly, so they rely on
    // RequireEngineObject never returning null.
    return *RequireEngineObject<RenderTexture>(self);
}
}

void RenderTexture_Internal_Create(ScriptingObjectRef wrapper)
{
    // A wrapper-less texture could never be reached or destroyed from the script.
    if (wrapper == nullptr)
        return;
    // If no object can be made, the wrapper is left without a native texture attached.
    RenderTexture* texture = CreateObject<RenderTexture>(kMemBaseObject);
    if (texture == nullptr)
        return;
    // The order matters: the new object is marked and reset to its defaults before the wrapper is
    // attached, and the wrapper is attached before the awake step, so code run by that step
    // already finds the managed side in place.
    texture->SetCreatedFromScript(true);
    texture->Reset();
    AttachManagedWrapper(wrapper, texture);
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

bool RenderTexture_Create(ScriptingObjectRef self) { return RenderTextureSelf(self).Create(false); }
void RenderTexture_Release(ScriptingObjectRef self) { RenderTextureSelf(self).ReleaseSurfaces(); }
bool RenderTexture_IsCreated(ScriptingObjectRef self) { return RenderTextureSelf(self).IsCreated(); }
// Width and height come from the descriptor, not from a surface, so they can be read before the
// texture is created.
int32_t RenderTexture_get_width(ScriptingObjectRef self) { return RenderTextureSelf(self).GetDesc().width; }
void RenderTexture_set_width(ScriptingObjectRef self, int32_t width) { RenderTextureSelf(self).SetWidth(width); }
int32_t RenderTexture_get_height(ScriptingObjectRef self) { return RenderTextureSelf(self).GetDesc().height; }
void RenderTexture_set_height(ScriptingObjectRef self, int32_t height) { RenderTextureSelf(self).SetHeight(height); }
// Scripts see depth in bits: the stored formats 0, 1 and 2 are none, 16 and 24 bits.
int32_t RenderTexture_get_depth(ScriptingObjectRef self)
{
    static constexpr int32_t kBits[] = {0, 16, 24};
    const int32_t format = RenderTextureSelf(self).GetDesc().depthFormat;
    // A stored format outside the table is reported as 24 bits instead of indexing past its end.
    return format >= 0 && format < 3 ? kBits[format] : 24;
}
// Asks the texture for its actual format, which is a separate query from reading the descriptor.
int32_t RenderTexture_get_format(ScriptingObjectRef self) { return RenderTextureSelf(self).GetActualFormat(); }
void RenderTexture_set_depth(ScriptingObjectRef self, int32_t bits)
{
    // Requests are rounded up to the next stored format, and anything above 16 takes the largest:
    // 1 to 16 give format 1, 17 and 32 give format 2. A script that asks for 32 bits therefore
    // selects the format that get_depth reports as 24. Zero and negative values mean no depth.
    RenderTextureSelf(self).SetDepthFormat(bits <= 0 ? 0 : bits <= 16 ? 1 : 2);
}
void RenderTexture_set_format(ScriptingObjectRef self, int32_t format) { RenderTextureSelf(self).SetColorFormat(format); }
void RenderTexture_SetSRGBReadWrite(ScriptingObjectRef self, bool srgb) { RenderTextureSelf(self).SetSRGBReadWrite(srgb); }
// Tests one descriptor flag; the comparison with zero turns the masked bit into a proper bool.
bool RenderTexture_get_sRGB(ScriptingObjectRef self) { return (RenderTextureSelf(self).GetDesc().flags & kRTFlagSRGB) != 0; }
void RenderTexture_DiscardContents(ScriptingObjectRef self, bool color, bool depth) { RenderTextureSelf(self).DiscardContents(color, depth); }
void RenderTexture_GenerateMips(ScriptingObjectRef self) { RenderTextureSelf(self).GenerateMips(); }

void RenderTexture_GetDescriptor_Injected(ScriptingObjectRef self, void* result)
{
    WriteValueResult(result, RenderTextureSelf(self).GetDesc());
}

void RenderTexture_SetRenderTextureDescriptor_Injected(ScriptingObjectRef self, const void* descriptor)
{
    // The whole descriptor is read from managed memory in one go and applied through the entry
    // point meant for script input, not field by field through the setters above.
    RenderTextureSelf(self).SetRenderTextureDescFromScript(ReadValueArg<RenderTextureDesc>(descriptor));
}

namespace
{
// Shared by the colour and depth calls, which differ only in the surface they pick. The buffer
// record carries the texture's instance ID along with the surface.
void WriteRenderBuffer(ScriptingObjectRef self, void* result, bool depth)
{
    RenderTexture& texture = RenderTextureSelf(self);
    // Must come before the surface is fetched, because a texture that has not been created yet has
    // no surface to hand out.
    texture.Create(false);
    ScriptingRenderBuffer buffer{texture.GetInstanceID(), 0, depth ? texture.GetDepthSurface() : texture.GetColorSurface()};
    WriteValueResult(result, buffer);
}
}

void RenderTexture_GetColorBuffer_Injected(ScriptingObjectRef self, void* result) { WriteRenderBuffer(self, result, false); }
void RenderTexture_GetDepthBuffer_Injected(ScriptingObjectRef self, void* result) { WriteRenderBuffer(self, result, true); }

ScriptingObjectRef RenderTexture_GetTemporary_Internal_Injected(const void* descriptor)
{
    RenderBufferManager* pool = GetRenderBufferManagerPointer();
    // Without a buffer manager there is no pool to draw from, so the script receives null and no
    // exception is raised.
    if (pool == nullptr)
        return nullptr;
    // The pool works on a native copy of the descriptor, so the managed struct stays as the script
    // passed it.
    RenderTextureDesc desc = ReadValueArg<RenderTextureDesc>(descriptor);
    return WrapperOrNull(pool->GetTemporary(desc));
}

void RenderTexture_ReleaseTemporary(ScriptingObjectRef texture)
{
    RenderBufferManager* pool = GetRenderBufferManagerPointer();
    if (pool == nullptr)
        return;
    // Does not use RenderTextureSelf, because releasing null is allowed here. The cast also keeps
    // an object of another class from reaching the pool as a render texture.
    RenderTexture* native = texture != nullptr ? dynamic_object_cast<RenderTexture>(GetCachedPtr(texture)) : nullptr;
    pool->ReleaseTemporary(native);
}

void RegisterRenderTextureBindings()
{
    // Each string names the managed class and method that the function serves, so renaming a
    // managed method means changing its string here too.
    RegisterInternalCall("OrvanEngine.RenderTexture::Internal_Create", &RenderTexture_Internal_Create);
    RegisterInternalCall("OrvanEngine.RenderTexture::Create", &RenderTexture_Create);
    RegisterInternalCall("OrvanEngine.RenderTexture::Release", &RenderTexture_Release);
    RegisterInternalCall("OrvanEngine.RenderTexture::IsCreated", &RenderTexture_IsCreated);
    RegisterInternalCall("OrvanEngine.RenderTexture::get_width", &RenderTexture_get_width);
    RegisterInternalCall("OrvanEngine.RenderTexture::set_width", &RenderTexture_set_width);
    RegisterInternalCall("OrvanEngine.RenderTexture::get_height", &RenderTexture_get_height);
    RegisterInternalCall("OrvanEngine.RenderTexture::set_height", &RenderTexture_set_height);
    RegisterInternalCall("OrvanEngine.RenderTexture::get_depth", &RenderTexture_get_depth);
    RegisterInternalCall("OrvanEngine.RenderTexture::get_format", &RenderTexture_get_format);
    RegisterInternalCall("OrvanEngine.RenderTexture::set_depth", &RenderTexture_set_depth);
    RegisterInternalCall("OrvanEngine.RenderTexture::get_sRGB", &RenderTexture_get_sRGB);
    RegisterInternalCall("OrvanEngine.RenderTexture::set_format", &RenderTexture_set_format);
    RegisterInternalCall("OrvanEngine.RenderTexture::SetSRGBReadWrite", &RenderTexture_SetSRGBReadWrite);
    RegisterInternalCall("OrvanEngine.RenderTexture::DiscardContents", &RenderTexture_DiscardContents);
    RegisterInternalCall("OrvanEngine.RenderTexture::GenerateMips", &RenderTexture_GenerateMips);
    RegisterInternalCall("OrvanEngine.RenderTexture::GetDescriptor_Injected", &RenderTexture_GetDescriptor_Injected);
    RegisterInternalCall("OrvanEngine.RenderTexture::SetRenderTextureDescriptor_Injected", &RenderTexture_SetRenderTextureDescriptor_Injected);
    RegisterInternalCall("OrvanEngine.RenderTexture::GetColorBuffer_Injected", &RenderTexture_GetColorBuffer_Injected);
    RegisterInternalCall("OrvanEngine.RenderTexture::GetDepthBuffer_Injected", &RenderTexture_GetDepthBuffer_Injected);
    RegisterInternalCall("OrvanEngine.RenderTexture::GetTemporary_Internal_Injected", &RenderTexture_GetTemporary_Internal_Injected);
    RegisterInternalCall("OrvanEngine.RenderTexture::ReleaseTemporary", &RenderTexture_ReleaseTemporary);
}
