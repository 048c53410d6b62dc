// OrvanEngine.Texture, the managed base of the engine's textures, and OrvanEngine.Cubemap's engine creation call.
#pragma once
#include "Managed/Engine/CoreModule/Object.h"

namespace Managed::OrvanEngine {

class Texture : public Object {
    ZORBEL_CLASS(Texture, Object)
};

// The managed face of the engine's 2D texture; the image-conversion module takes it.
class Texture2D final : public Texture {
    ZORBEL_CLASS(Texture2D, Texture)
};

class Cubemap final : public Texture {
    ZORBEL_CLASS(Cubemap, Texture)
    // Makes the engine cubemap of ext x ext faces behind mono; false when the engine refuses the size or format.
    static bool Internal_CreateImpl(Ref<Cubemap> mono, int32_t ext, int32_t format, int32_t flags, intptr_t nativeTexture);
};

}  // namespace Managed::OrvanEngine
