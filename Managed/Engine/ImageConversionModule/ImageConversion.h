// OrvanEngine.ImageConversion: textures to JPEG bytes and PNG or JPEG bytes into textures.
#pragma once
#include "Managed/Engine/CoreModule/Textures.h"
#include "Zorbel/Corlib/Array.h"

namespace Managed::OrvanEngine {

class ImageConversion final : public System::Object {
    ZORBEL_CLASS(ImageConversion, System::Object)
    // Null for a null texture or a failed encode; a texture scripts may not read raises ArgumentException.
    static Ref<System::Array<uint8_t>> EncodeToJPG(Ref<Texture2D> tex, int32_t quality);
    static Ref<System::Array<uint8_t>> EncodeToJPG(Ref<Texture2D> tex) { return EncodeToJPG(tex, 75); }
    // Replaces the texture's size, format and pixels; bytes it cannot decode give the error image.
    static bool LoadImage(Ref<Texture2D> tex, Ref<System::Array<uint8_t>> data, bool markNonReadable);
    static bool LoadImage(Ref<Texture2D> tex, Ref<System::Array<uint8_t>> data) { return LoadImage(tex, data, false); }
};

}  // namespace Managed::OrvanEngine
