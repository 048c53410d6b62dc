// The native side of the managed textures that scripts create and whose pixels they reach: creation of the 2D,
// volume, array and cube-array kinds, readability, the 2D texture's pixel reads and writes, its raw data, and the
// graphics-format answers the managed checks build on.
#include "Runtime/Mono/Bindings/TextureCreationBindings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/ImageBlit.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/CubemapArray.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
// The texture's format number stands for "never set" until a texture is created.
constexpr int32_t kUnsetTextureFormat = -1;
// What Texture2D_get_format reports for a texture with neither pixel data nor a stored format, so
// that scripts do not see the -1 marker.
constexpr int32_t kFallbackTextureFormat = kTexFormatARGB32;

// Resolves the wrapper for the Texture2D calls below. The pointer is dereferenced at once, so a
// missing texture has to be dealt with inside RequireEngineObject.
Texture2D& Texture2DSelf(ScriptingObjectRef self)
{
    return *RequireEngineObject<Texture2D>(self);
}

// A new engine texture of kind T bound to wrapper, or nothing when init refuses it.
template<class T, class Init>
bool CreateBoundTexture(ScriptingObjectRef wrapper, int32_t graphicsFormat, Init&& init)
{
    // A wrapper-less texture could never be reached or destroyed from the script, so none is made.
    if (wrapper == nullptr)
        return false;
    // The order matters from here on: create, reset, init, colour space, wrapper, awake. The
    // wrapper is touched only after init has succeeded, so a failed creation leaves it unbound.
    T* texture = CreateObject<T>(kMemBaseObject);
    if (texture == nullptr)
        return false;
    texture->Reset();
    const GraphicsFormat format = static_cast<GraphicsFormat>(graphicsFormat);
    // The kinds differ only in how they make their storage, so that step is the caller's lambda.
    // It receives the texture format converted from the graphics format and returns false to
    // refuse the size or format.
    if (!init(*texture, static_cast<int32_t>(GetTextureFormat(format))))
    {
        // No wrapper refers to the texture yet, so nothing else would delete it.
        DeleteObject(texture);
        return false;
    }
    // The lambda saw only the converted texture format, so whether the data is sRGB is taken from
    // the graphics format here.
    texture->SetStoredColorSpace(IsSRGBFormat(format) ? 1 : 0);
    AttachManagedWrapper(wrapper, texture);
    // Runs once the texture has its storage, colour space and wrapper. Moving it earlier would
    // wake a half-built object.
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return true;
}

// Only the mip chain bit of flags is used for a volume: it becomes a bool for CreateStorage, and
// the other bits are dropped.
bool Texture3D_Internal_CreateImpl(ScriptingObjectRef wrapper, int32_t width, int32_t height, int32_t depth, int32_t format, int32_t flags)
{
    return CreateBoundTexture<Texture3D>(wrapper, format, [&](Texture3D& texture, int32_t textureFormat) {
        return texture.CreateStorage(width, height, depth, textureFormat, (flags & Texture2D::kMipChain) != 0);
    });
}

// Same path as the volume texture, but depth counts the layers of the array. Here too only the mip
// chain bit of flags has an effect.
bool Texture2DArray_Internal_CreateImpl(ScriptingObjectRef wrapper, int32_t width, int32_t height, int32_t depth, int32_t format, int32_t flags)
{
    return CreateBoundTexture<Texture2DArray>(wrapper, format, [&](Texture2DArray& texture, int32_t textureFormat) {
        return texture.CreateStorage(width, height, depth, textureFormat, (flags & Texture2D::kMipChain) != 0);
    });
}

// Width is passed twice because cube faces are square. The count handed on is in whole cubemaps,
// not in faces: a request for 2 cubemaps passes 2, not 12.
bool CubemapArray_Internal_CreateImpl(ScriptingObjectRef wrapper, int32_t width, int32_t cubemapCount, int32_t format, int32_t flags)
{
    return CreateBoundTexture<CubemapArray>(wrapper, format, [&](CubemapArray& texture, int32_t textureFormat) {
        return texture.CreateStorage(width, width, cubemapCount, textureFormat, (flags & Texture2D::kMipChain) != 0);
    });
}

// Works on the Texture base class, which lets one function answer for each texture kind it is
// registered under.
bool Texture_get_isReadable(ScriptingObjectRef self)
{
    return RequireEngineObject<Texture>(self)->IsReadable();
}
int32_t Texture_GetDataWidth(ScriptingObjectRef self) { return RequireEngineObject<Texture>(self)->GetDataWidth(); }
int32_t Texture_GetDataHeight(ScriptingObjectRef self) { return RequireEngineObject<Texture>(self)->GetDataHeight(); }
// The size is a struct, so it is written through the result pointer instead of being returned. The
// other calls with the Injected suffix pass their structs by pointer in the same way.
void Texture_get_texelSize_Injected(ScriptingObjectRef self, void* result)
{
    WriteValueResult(result, RequireEngineObject<Texture>(self)->GetTexelSize());
}

// Hands out the wrapper of the engine's built-in white texture; no texture is created here for the
// caller.
ScriptingObjectRef Texture2D_get_whiteTexture() { return WrapperOrNull(GetWhiteTexture()); }

// The format of the pixel data held in memory comes first, since it describes the bytes a script
// would read. Without such data the stored format answers, and the unset marker -1 is replaced by
// the fallback.
int32_t Texture2D_get_format(ScriptingObjectRef self)
{
    Texture2D& texture = Texture2DSelf(self);
    if (const TexturePixelStore* data = texture.GetTexData())
        return data->format;
    const int32_t stored = texture.GetStoredTextureFormat();
    return stored == kUnsetTextureFormat ? kFallbackTextureFormat : stored;
}

// Copies the pixel bytes of the images into a new managed byte array, so later changes to the
// array do not reach the texture. Without pixel data the result is an empty array, and the error
// is logged only when the texture is not readable.
ScriptingObjectRef Texture2D_GetRawTextureData(ScriptingObjectRef self)
{
    Texture2D& texture = Texture2DSelf(self);
    const TexturePixelStore* data = texture.GetTexData();
    // The size is bytes per image times image count, worked out in 64 bits and capped at the bytes
    // really held. With an image size of 1000, 6 images and 5500 bytes held, 5500 are copied. A
    // negative image count is taken as 0.
    size_t size = 0;
    if (data != nullptr)
        size = size_t(std::min<uint64_t>(data->imageSize * uint64_t(std::max(data->imageCount, 0)), data->pixels.size()));
    else if (!texture.IsReadable())
        ErrorStringObject("Texture needs to be marked as Read/Write to be able to GetRawTextureData in player", texture.GetInstanceID());
    ScriptingArrayPtr bytes = NewScriptingArray(GetScriptingManager().GetCommonClasses().byte, size);
    // With a size of 0 the data pointer may be null and the array has no element 0 to take the
    // address of, so the copy is skipped.
    if (size != 0)
        std::memcpy(ScriptingArrayElementAddress(bytes, 0, 1), data->pixels.data(), size);
    return reinterpret_cast<ScriptingObjectRef>(bytes);
}

void Texture2D_ApplyImpl(ScriptingObjectRef self, bool updateMipmaps, bool makeNoLongerReadable)
{
    Texture2DSelf(self).Apply(updateMipmaps, makeNoLongerReadable);
}

void Texture2D_SetPixelImpl_Injected(ScriptingObjectRef self, int32_t image, int32_t x, int32_t y, const void* colour)
{
    Texture2DSelf(self).SetPixel(image, x, y, ReadValueArg<ColorRGBAf>(colour));
}

void Texture2D_GetPixelBilinearImpl_Injected(ScriptingObjectRef self, int32_t image, float u, float v, void* result)
{
    WriteValueResult(result, Texture2DSelf(self).GetPixelBilinear(image, u, v));
}

// Mirrors the memory of the managed rectangle argument, which is read straight into it. The order
// and type of the four floats must therefore stay as they are.
struct ScriptRect
{
    float x, y, width, height;
};

// Copies a screen rectangle into image 0 of the texture at (destX, destY). The rectangle arrives
// in floats and is cut to whole pixels: 10.9 becomes 10, -3.7 becomes -3 and 1e12 becomes
// 2000000000, while NaN and the infinities become 0. The clamp comes before the cast because
// casting a float outside the int range is undefined.
void Texture2D_ReadPixelsImpl_Injected(ScriptingObjectRef self, const void* rect, int32_t destX, int32_t destY, bool recalculateMipMaps)
{
    Texture2D& texture = Texture2DSelf(self);
    const ScriptRect source = ReadValueArg<ScriptRect>(rect);
    // Truncated towards zero; values no int can hold are taken as the nearest one that can.
    auto truncated = [](float value) { return std::isfinite(value) ? int32_t(std::clamp(value, -2.0e9f, 2.0e9f)) : 0; };
    const GfxDevice* device = GetGfxDeviceInstancePointer();
    // The options are independent bits: the mip rebuild is the script's choice, while the flip
    // depends on the device. Without a device no flip is asked for.
    uint32_t options = recalculateMipMaps ? Texture2D::kReadPixelsRebuildMips : 0;
    if (device != nullptr && device->AreReadbacksUpsideDown())
        options |= Texture2D::kReadPixelsFlip;
    texture.ReadPixels(0, truncated(source.x), truncated(source.y), truncated(source.width), truncated(source.height), destX, destY, options);
}

bool GraphicsFormatUtility_IsSRGBFormat(int32_t format) { return IsSRGBFormat(static_cast<GraphicsFormat>(format)); }
int32_t GraphicsFormatUtility_GetRenderTextureFormat(int32_t format)
{
    return GraphicsFormatToRenderTextureFormat(static_cast<GraphicsFormat>(format));
}
// The caller passes the sRGB choice separately because a texture format number alone does not
// settle it.
int32_t GraphicsFormatUtility_GetGraphicsFormat_Native_TextureFormat(int32_t format, bool isSRGB)
{
    return GetGraphicsFormatForTextureFormat(format, isSRGB);
}
}

// Lies outside the unnamed namespace because the header declares it for other code. Unlike the
// volume and array kinds it passes flags on whole, along with the native texture handle, and asks
// for a single image.
bool Texture2D_Internal_CreateImpl(ScriptingObjectRef wrapper, int32_t width, int32_t height, int32_t format, int32_t flags, intptr_t nativeTexture)
{
    return CreateBoundTexture<Texture2D>(wrapper, format, [&](Texture2D& texture, int32_t textureFormat) {
        return texture.InitTexture(width, height, textureFormat, flags, 1, -1, nativeTexture, kTexDim2D);
    });
}

// The strings must match the managed class and method names exactly, and each function's
// parameters must match the managed declaration, as the call goes through on the name alone.
void RegisterTextureCreationBindings()
{
    RegisterInternalCall("OrvanEngine.Texture::GetDataWidth", &Texture_GetDataWidth);
    RegisterInternalCall("OrvanEngine.Texture::GetDataHeight", &Texture_GetDataHeight);
    RegisterInternalCall("OrvanEngine.Texture::get_texelSize_Injected", &Texture_get_texelSize_Injected);
    // Each managed class listed has its own get_isReadable entry, and all six lead to the same
    // function. A further texture kind with such an entry needs its name added here.
    for (const char* name : {"OrvanEngine.Texture::get_isReadable", "OrvanEngine.Texture2D::get_isReadable", "OrvanEngine.Cubemap::get_isReadable",
             "OrvanEngine.Texture3D::get_isReadable", "OrvanEngine.Texture2DArray::get_isReadable", "OrvanEngine.CubemapArray::get_isReadable"})
        RegisterInternalCall(name, &Texture_get_isReadable);
    RegisterInternalCall("OrvanEngine.Texture2D::Internal_CreateImpl", &Texture2D_Internal_CreateImpl);
    RegisterInternalCall("OrvanEngine.Texture3D::Internal_CreateImpl", &Texture3D_Internal_CreateImpl);
    RegisterInternalCall("OrvanEngine.Texture2DArray::Internal_CreateImpl", &Texture2DArray_Internal_CreateImpl);
    RegisterInternalCall("OrvanEngine.CubemapArray::Internal_CreateImpl", &CubemapArray_Internal_CreateImpl);
    RegisterInternalCall("OrvanEngine.Texture2D::get_whiteTexture", &Texture2D_get_whiteTexture);
    RegisterInternalCall("OrvanEngine.Texture2D::get_format", &Texture2D_get_format);
    RegisterInternalCall("OrvanEngine.Texture2D::GetRawTextureData", &Texture2D_GetRawTextureData);
    RegisterInternalCall("OrvanEngine.Texture2D::ApplyImpl", &Texture2D_ApplyImpl);
    RegisterInternalCall("OrvanEngine.Texture2D::SetPixelImpl_Injected", &Texture2D_SetPixelImpl_Injected);
    RegisterInternalCall("OrvanEngine.Texture2D::GetPixelBilinearImpl_Injected", &Texture2D_GetPixelBilinearImpl_Injected);
    RegisterInternalCall("OrvanEngine.Texture2D::ReadPixelsImpl_Injected", &Texture2D_ReadPixelsImpl_Injected);
    RegisterInternalCall("OrvanEngine.Experimental.Rendering.GraphicsFormatUtility::IsSRGBFormat", &GraphicsFormatUtility_IsSRGBFormat);
    RegisterInternalCall("OrvanEngine.Experimental.Rendering.GraphicsFormatUtility::GetRenderTextureFormat",
        &GraphicsFormatUtility_GetRenderTextureFormat);
    RegisterInternalCall("OrvanEngine.Experimental.Rendering.GraphicsFormatUtility::GetGraphicsFormat_Native_TextureFormat",
        &GraphicsFormatUtility_GetGraphicsFormat_Native_TextureFormat);
}
