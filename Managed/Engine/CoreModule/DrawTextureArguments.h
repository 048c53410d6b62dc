// OrvanEngine.Internal_DrawTextureArguments: what the immediate-mode GUI hands the engine to draw one texture,
// passed by reference in this fixed layout; the engine writes the record back after drawing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class Texture;
class Material;

struct Internal_DrawTextureArguments {
    ZORBEL_STRUCT(Internal_DrawTextureArguments)
    Rect screenRect;
    Rect sourceRect;
    int32_t leftBorder;
    int32_t rightBorder;
    int32_t topBorder;
    int32_t bottomBorder;
    Color color;
    Vector4 borderWidths;
    Vector4 cornerRadii;
    int32_t pass;
    Ref<Texture> texture;
    Ref<Material> material;
};
static_assert(sizeof(Internal_DrawTextureArguments) == 120 && offsetof(Internal_DrawTextureArguments, pass) == 96 &&
              offsetof(Internal_DrawTextureArguments, texture) == 104, "the engine reads this layout");

}  // namespace Managed::OrvanEngine
