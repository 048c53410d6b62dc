#include "Runtime/Mono/Bindings/TextureDataBindings.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/ImageBlit.h"
#include "Runtime/Graphics/CubemapArray.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Mono/Bindings/BindingConventions.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingValues.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
constexpr int32_t kFloatColorFormat = 20;
constexpr size_t kColorBytes = 16;

// Made, reset and initialised by `init`; destroyed again when it refuses.
template<class T, class TInit>
bool CreateScriptTexture(ScriptingObjectRef wrapper, int32_t graphicsFormat, TInit&& init)
{
    // A wrapper-less texture could never be reached or destroyed from the script, so none is made.
    if (wrapper == nullptr)
        return false;
    T* texture = CreateObject<T>(kMemBaseObject);
    if (texture == nullptr)
        return false;
    texture->Reset();
    const GraphicsFormat format = static_cast<GraphicsFormat>(graphicsFormat);
    if (!init(*texture, int32_t(GetTextureFormat(format))))
    {
        DeleteObject(texture);
        return false;
    }
    texture->SetStoredColorSpace(IsSRGBFormat(format) ? 1 : 0);
    AttachManagedWrapper(wrapper, texture);
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return true;
}
}

bool WriteTexturePixels(Texture2D& texture, int32_t x, int32_t y, int32_t width, int32_t height, const float* colors, size_t colorCount,
    int32_t mip, int32_t frame)
{
    if (width < 0 || height < 0 || uint64_t(colorCount) < uint64_t(width) * uint64_t(height))
    {
        ErrorStringObject("SetPixels called with invalid number of pixels in the array", texture.GetInstanceID());
        return false;
    }
    if (!texture.IsReadable())
    {
        ErrorStringObject(FormatString("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable in the Texture Import Settings.",
                              texture.GetName())
                              .c_str(),
            texture.GetInstanceID());
        return false;
    }
    ImageReference destination;
    if (!texture.GetWritableImage(destination, frame, mip))
    {
        ErrorStringObject("Unable to retrieve image reference", texture.GetInstanceID());
        return false;
    }
    if (width == 0 || height == 0)
        return true;
    ImageReference source;
    InitImageReference(source, width, height, int32_t(width * kColorBytes), kFloatColorFormat, const_cast<float*>(colors));
    BlitImageAt(destination, x, y, source);
    return true;
}

void Texture2D_SetPixelsImpl(ScriptingObjectRef self, int32_t x, int32_t y, int32_t w, int32_t h, ScriptingObjectRef colors, int32_t mip, int32_t frame)
{
    Texture2D* texture = RequireEngineObject<Texture2D>(self);
    ScriptingArrayPtr array = reinterpret_cast<ScriptingArrayPtr>(colors);
    const size_t count = array != nullptr ? GetScriptingArrayLength(array) : 0;
    const float* data = count != 0 ? static_cast<const float*>(ScriptingArrayElementAddress(array, 0, kColorBytes)) : nullptr;
    WriteTexturePixels(*texture, x, y, w, h, data, count, mip, frame);
}

void Texture2D_ReadPixelsImpl_Injected(ScriptingObjectRef self, const void* rectangle, int32_t destX, int32_t destY, bool recalculateMipMaps)
{
    Texture2D* texture = RequireEngineObject<Texture2D>(self);
    const Rectf* source = static_cast<const Rectf*>(rectangle);
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr || source == nullptr)
        return;
    ImageReference image;
    if (!texture->GetWritableImage(image, 0, 0))
    {
        ErrorStringObject("ReadPixels called on a texture without readable pixels", texture->GetInstanceID());
        return;
    }
    device->ReadPixelsIntoImage(image, int(source->x), int(source->y), int(source->width), int(source->height), destX, destY);
    if (recalculateMipMaps)
        texture->RebuildMipMap();
}

ScriptingObjectRef Texture2D_GetRawTextureData(ScriptingObjectRef self)
{
    Texture2D* texture = RequireEngineObject<Texture2D>(self);
    TexturePixelStore* store = texture->GetTexData();
    const size_t size = store != nullptr ? size_t(std::min<uint64_t>(store->imageSize, store->pixels.size())) : 0;
    ScriptingArrayPtr array = NewScriptingArray(GetScriptingManager().GetCommonClasses().byte, size);
    if (store != nullptr && size != 0 && array != nullptr)
        std::memcpy(ScriptingArrayElementAddress(array, 0, 1), store->pixels.data(), size);
    else if (store == nullptr && !texture->IsReadable())
        ErrorStringObject("Texture needs to be marked as Read/Write to be able to GetRawTextureData in player", texture->GetInstanceID());
    return reinterpret_cast<ScriptingObjectRef>(array);
}

void Texture2D_ApplyImpl(ScriptingObjectRef self, bool updateMipmaps, bool makeNoLongerReadable)
{
    RequireEngineObject<Texture2D>(self)->Apply(updateMipmaps, makeNoLongerReadable);
}

bool Texture2D_Internal_CreateImpl(ScriptingObjectRef wrapper, int32_t w, int32_t h, int32_t graphicsFormat, int32_t flags, intptr_t nativeTexture)
{
    return CreateScriptTexture<Texture2D>(wrapper, graphicsFormat, [&](Texture2D& texture, int32_t format) {
        return texture.InitTexture(w, h, format, flags, 1, -1, nativeTexture, kTexDim2D);
    });
}

bool Texture3D_Internal_CreateImpl(ScriptingObjectRef wrapper, int32_t w, int32_t h, int32_t d, int32_t graphicsFormat, int32_t flags)
{
    return CreateScriptTexture<Texture3D>(wrapper, graphicsFormat,
        [&](Texture3D& texture, int32_t format) { return texture.CreateStorage(w, h, d, format, flags != 0); });
}

bool Texture2DArray_Internal_CreateImpl(ScriptingObjectRef wrapper, int32_t w, int32_t h, int32_t slices, int32_t graphicsFormat, int32_t flags)
{
    return CreateScriptTexture<Texture2DArray>(wrapper, graphicsFormat,
        [&](Texture2DArray& texture, int32_t format) { return texture.CreateStorage(w, h, slices, format, flags != 0); });
}

bool CubemapArray_Internal_CreateImpl(ScriptingObjectRef wrapper, int32_t ext, int32_t count, int32_t graphicsFormat, int32_t flags)
{
    return CreateScriptTexture<CubemapArray>(wrapper, graphicsFormat,
        [&](CubemapArray& texture, int32_t format) { return texture.SetupStorage(ext, ext, count, format, flags != 0); });
}

intptr_t Texture_GetNativeTexturePointer(ScriptingObjectRef self)
{
    Texture* texture = RequireEngineObject<Texture>(self);
    GfxDevice* device = GetGfxDeviceInstancePointer();
    return device != nullptr ? reinterpret_cast<intptr_t>(device->QueryNativeTexture(texture->GetTextureID())) : 0;
}

void RegisterTextureDataBindings()
{
    RegisterInternalCall("OrvanEngine.Texture2D::SetPixelsImpl", &Texture2D_SetPixelsImpl);
    RegisterInternalCall("OrvanEngine.Texture2D::ReadPixelsImpl_Injected", &Texture2D_ReadPixelsImpl_Injected);
    RegisterInternalCall("OrvanEngine.Texture2D::GetRawTextureData", &Texture2D_GetRawTextureData);
    RegisterInternalCall("OrvanEngine.Texture2D::ApplyImpl", &Texture2D_ApplyImpl);
    RegisterInternalCall("OrvanEngine.Texture2D::Internal_CreateImpl", &Texture2D_Internal_CreateImpl);
    RegisterInternalCall("OrvanEngine.Texture3D::Internal_CreateImpl", &Texture3D_Internal_CreateImpl);
    RegisterInternalCall("OrvanEngine.Texture2DArray::Internal_CreateImpl", &Texture2DArray_Internal_CreateImpl);
    RegisterInternalCall("OrvanEngine.CubemapArray::Internal_CreateImpl", &CubemapArray_Internal_CreateImpl);
    RegisterInternalCall("OrvanEngine.Texture::GetNativeTexturePointer", &Texture_GetNativeTexturePointer);
}
