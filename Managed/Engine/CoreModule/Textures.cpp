#include "Managed/Engine/CoreModule/Textures.h"

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

bool Cubemap::Internal_CreateImpl(Ref<Cubemap> mono, int32_t ext, int32_t format, int32_t flags, intptr_t nativeTexture) {
    using Native = bool(native::Obj, int32_t, int32_t, int32_t, intptr_t);
    return ZORBEL_ICALL(Native, "OrvanEngine.Cubemap::Internal_CreateImpl(OrvanEngine.Cubemap,System.Int32,"
                                "OrvanEngine.Experimental.Rendering.GraphicsFormat,"
                                "OrvanEngine.Experimental.Rendering.TextureCreationFlags,System.IntPtr)")(
        native::Raw(mono), ext, format, flags, nativeTexture);
}

ZORBEL_CLASS_BEGIN(Texture, "OrvanEngine", "Texture", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Texture2D, "OrvanEngine", "Texture2D", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Cubemap, "OrvanEngine", "Cubemap", CoreModuleImage)
    ZORBEL_METHOD(Internal_CreateImpl, zorbel::kPrivate)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
