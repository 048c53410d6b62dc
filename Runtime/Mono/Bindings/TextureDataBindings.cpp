/*
 * Lets scripts write blocks of colours into a 2D texture and obtain the graphics device's own
 * handle for a texture. For a write, the managed colour array is reduced to a float pointer and a
 * count, which WriteTexturePixels passes to Texture2D::SetPixels.
 */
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
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
// Size of one colour, four 4-byte floats. It is also the element size used to address the managed
// array.
constexpr size_t kColorBytes = 16;
}

bool WriteTexturePixels(Texture2D& texture, int32_t x, int32_t y, int32_t width, int32_t height, const float* colors, size_t colorCount,
    int32_t mip, int32_t frame)
{
    // The cast below treats the floats as ColorRGBAf records, which works only while that type is
    // exactly 16 bytes. The count is in colours, not floats.
    static_assert(sizeof(ColorRGBAf) == kColorBytes);
    return texture.SetPixels(x, y, width, height, int64_t(colorCount), reinterpret_cast<const ColorRGBAf*>(colors), mip, frame);
}

void Texture2D_SetPixelsImpl(ScriptingObjectRef self, int32_t x, int32_t y, int32_t w, int32_t h, ScriptingObjectRef colors, int32_t mip, int32_t frame)
{
    Texture2D* texture = RequireEngineObject<Texture2D>(self);
    ScriptingArrayPtr array = reinterpret_cast<ScriptingArrayPtr>(colors);
    // A null array and an empty one both become a count of 0 with a null pointer, and the request
    // still goes on to SetPixels.
    const size_t count = array != nullptr ? GetScriptingArrayLength(array) : 0;
    const float* data = count != 0 ? static_cast<const float*>(ScriptingArrayElementAddress(array, 0, kColorBytes)) : nullptr;
    // The success flag is dropped because the managed call returns nothing.
    WriteTexturePixels(*texture, x, y, w, h, data, count, mip, frame);
}

intptr_t Texture_GetNativeTexturePointer(ScriptingObjectRef self)
{
    Texture* texture = RequireEngineObject<Texture>(self);
    GfxDevice* device = GetGfxDeviceInstancePointer();
    // Without a graphics device the script gets 0.
    return device != nullptr ? reinterpret_cast<intptr_t>(device->QueryNativeTexture(texture->GetTextureID())) : 0;
}

void RegisterTextureDataBindings()
{
    RegisterInternalCall("OrvanEngine.Texture2D::SetPixelsImpl", &Texture2D_SetPixelsImpl);
    RegisterInternalCall("OrvanEngine.Texture::GetNativeTexturePointer", &Texture_GetNativeTexturePointer);
}
