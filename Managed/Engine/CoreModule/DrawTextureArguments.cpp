/*
 * Describes the texture-drawing record to the runtime field by field, so that the managed type
 * matches the struct in the header.
 */
#include "Managed/Engine/CoreModule/DrawTextureArguments.h"

#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

// The fields follow the declaration order. The int pass ends at byte 100 and four bytes of padding
// bring texture to 104, as the header asserts.
ZORBEL_STRUCT_BEGIN(Internal_DrawTextureArguments, "OrvanEngine", "Internal_DrawTextureArguments", CoreModuleImage)
    ZORBEL_FIELD(screenRect, zorbel::kPublic)
    ZORBEL_FIELD(sourceRect, zorbel::kPublic)
    ZORBEL_FIELD(leftBorder, zorbel::kPublic)
    ZORBEL_FIELD(rightBorder, zorbel::kPublic)
    ZORBEL_FIELD(topBorder, zorbel::kPublic)
    ZORBEL_FIELD(bottomBorder, zorbel::kPublic)
    ZORBEL_FIELD(color, zorbel::kPublic)
    ZORBEL_FIELD(borderWidths, zorbel::kPublic)
    ZORBEL_FIELD(cornerRadii, zorbel::kPublic)
    ZORBEL_FIELD(pass, zorbel::kPublic)
    ZORBEL_FIELD(texture, zorbel::kPublic)
    ZORBEL_FIELD(material, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
