#include "Managed/Engine/ImageConversionModule/ImageConversion.h"

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

Ref<System::Array<uint8_t>> ImageConversion::EncodeToJPG(Ref<Texture2D> tex, int32_t quality) {
    using Native = zorbel::ArrayObject*(native::Obj, int32_t);
    return Ref<System::Array<uint8_t>>::FromObject(reinterpret_cast<System::Object*>(
        ZORBEL_ICALL(Native, "OrvanEngine.ImageConversion::EncodeToJPG(OrvanEngine.Texture2D,System.Int32)")(native::Raw(tex), quality)));
}

bool ImageConversion::LoadImage(Ref<Texture2D> tex, Ref<System::Array<uint8_t>> data, bool markNonReadable) {
    using Native = bool(native::Obj, zorbel::ArrayObject*, bool);
    return ZORBEL_ICALL(Native, "OrvanEngine.ImageConversion::LoadImage(OrvanEngine.Texture2D,System.Byte[],System.Boolean)")(
        native::Raw(tex), reinterpret_cast<zorbel::ArrayObject*>(data.Object()), markNonReadable);
}

ZORBEL_IMAGE(ImageConversionModuleImage, "OrvanEngine.ImageConversionModule.dll", "OrvanEngine.ImageConversionModule")

ZORBEL_CLASS_BEGIN(ImageConversion, "OrvanEngine", "ImageConversion", ImageConversionModuleImage)
    ZORBEL_METHOD_SIG(EncodeToJPG, Ref<System::Array<uint8_t>> (*)(Ref<Texture2D>, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(EncodeToJPG, Ref<System::Array<uint8_t>> (*)(Ref<Texture2D>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(LoadImage, bool (*)(Ref<Texture2D>, Ref<System::Array<uint8_t>>, bool), zorbel::kPublic)
    ZORBEL_METHOD_SIG(LoadImage, bool (*)(Ref<Texture2D>, Ref<System::Array<uint8_t>>), zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterImageConversionModuleImage(zorbel::ImageBuilder& b) {
    b.Add<ImageConversion>();
}

}  // namespace Managed::OrvanEngine
