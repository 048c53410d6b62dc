/*
 * Turns the module's sprite ids into rectangles normalised to their texture, and binds one texture
 * on the renderer's property sheet. One pass over the sprites fills the rectangles and notes
 * whether they can share a texture; afterwards the outcome either sets the texture or undoes an
 * earlier setting. The module's setSpriteTexture flag carries that state from one call to the
 * next.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleSheetSprites.h"

#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSheetPropertyNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace particle_sheet_sprites_detail
{
// Null for id 0, for an id that finds no object and for an object that is not a Texture.
const Texture* SpriteTexture(const Sprite& sprite)
{
    const int32_t id = sprite.GetRenderData().texture;
    return id != 0 ? dynamic_cast<const Texture*>(InstanceIdToObject(id)) : nullptr;
}
}

void UVModuleUpdateSprites(UVModule& module, ParticleSystemRenderer& renderer)
{
    using namespace particle_sheet_sprites_detail;
    // The first sprite that resolves gives the texture (none when its texture is missing); the
    // first with a texture gives the width the others are measured against.
    bool resolved = false;
    const Sprite* first = nullptr;
    const Texture* firstTexture = nullptr;
    if (module.enabled && module.mode == kAnimationSprites)
    {
        module.spriteRects.clear();
        bool shared = true;
        float firstWidth = 0.0f;
        for (int32_t id : module.sprites)
        {
            const Sprite* sprite = id != 0 ? dynamic_cast<const Sprite*>(InstanceIdToObject(id)) : nullptr;
            if (sprite == nullptr)
                continue;
            const Texture* texture = SpriteTexture(*sprite);
            if (!resolved)
            {
                resolved = true;
                firstTexture = texture;
            }
            // Keeps the divisions by width and height below valid. The skipped sprite adds no
            // rectangle, so later ones move up an index; clearing shared then makes them all
            // equal.
            if (texture == nullptr || texture->GetDataWidth() <= 0 || texture->GetDataHeight() <= 0)
            {
                shared = false;
                continue;
            }
            const Rectf& r = sprite->GetRenderData().textureRect;
            if (first == nullptr)
            {
                first = sprite;
                // Stands in for a zero width, since it becomes a divisor.
                firstWidth = r.width != 0.0f ? r.width : 1.0f;
            }
            else if (texture != firstTexture)
                shared = false;
            // A 64 x 32 rectangle at (64, 0) in a 256 x 128 texture gives u 0.25 to 0.5 and v 0 to
            // 0.25.
            const float W = float(texture->GetDataWidth()), H = float(texture->GetDataHeight());
            UVSpriteRect rect;
            rect.uMin = r.x / W;
            rect.vMin = r.y / H;
            rect.uMax = (r.x + r.width) / W;
            rect.vMax = (r.y + r.height) / H;
            // A centred pivot (0.5) gives no offset.
            rect.pivotOffsetX = 0.5f - sprite->m_Pivot.x;
            rect.pivotOffsetY = 0.5f - sprite->m_Pivot.y;
            // Both sizes are divided by the first sprite's width, which keeps the aspect ratio:
            // with a first width of 64, a 64 x 32 sprite gets 1 and 0.5.
            rect.relativeWidth = r.width / firstWidth;
            rect.relativeHeight = r.height / firstWidth;
            module.spriteRects.push_back(rect);
        }
        // Sprites on several textures cannot share one draw: all take the first's rectangle.
        if (!module.spriteRects.empty() && !shared)
            for (UVSpriteRect& rect : module.spriteRects)
                rect = module.spriteRects[0];
        // Leaves at least one entry in sprites mode: an empty UV area at normal size.
        if (module.spriteRects.empty())
            module.spriteRects.push_back(UVSpriteRect{0, 0, 0, 0, 0, 0, 1, 1});
    }
    if (resolved)
    {
        if (ShaderPropertySheet* sheet = renderer.GetOrCreatePropertyBlock())
        {
            sheet->SetTextureId(ParticleSheetMainTexName(), firstTexture != nullptr ? firstTexture->GetTextureID() : TextureID(), kTexDim2D, 0);
            sheet->ComputeHash();
            module.setSpriteTexture = true;
        }
        return;
    }
    // Runs once after sprites stop resolving, and not at all if this function set no texture, so
    // other custom properties are not cleared needlessly.
    if (module.setSpriteTexture)
    {
        renderer.ClearCustomProperties();
        module.setSpriteTexture = false;
        // The mask property lives on the same sheet.
        renderer.UpdateMaskInteractionProperty();
    }
}
