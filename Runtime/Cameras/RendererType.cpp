#include "Runtime/Cameras/RendererType.h"

#include "Runtime/Graphics/RendererUpdateManager.h"

// One label table: the renderer update manager names its per-type systems with it. 9 is used by
// the sprite mask although its label reads "VFXRenderer".
const char* GetRendererTypeName(uint32_t type)
{
    return type < kRendererTypeNameCount ? GetRendererUpdateSystemName(int32_t(type)) : nullptr;
}
