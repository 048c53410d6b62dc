/*
 * Makes the level's sprites on demand and puts renderers for them on objects. Draw asks SpriteOf
 * for a sprite, which draws the look's texels and passes them to SpriteFromTexels; that creates
 * the texture and sprite pair in the shared assets file and remembers the result by name. The
 * renderer itself goes to the file given to Draw, so one sprite can serve several files.
 */
#include "Tools/SampleData/LevelSprites.h"

#include <algorithm>
#include <cstring>

#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleRendererFields.h"
#include "Tools/SampleData/SampleSpriteAssets.h"
#include "Tools/SampleData/SampleSpriteRenderData.h"

namespace orvan::sample
{
LevelSpriteLook LevelButtonLook(int index)
{
    // The intro's close, the speeds 2, 4, 6 and 1, the restart, the level shown, the resume, the next level.
    static constexpr struct
    {
        Rgba colour;
        ButtonMark mark;
    } kButtons[] = {
        {{200, 60, 60, 255}, ButtonMark::Cross},
        {{60, 140, 220, 255}, ButtonMark::Bars2},
        {{50, 110, 200, 255}, ButtonMark::Bars4},
        {{40, 80, 180, 255}, ButtonMark::Bars6},
        {{80, 170, 240, 255}, ButtonMark::Bars1},
        {{230, 150, 40, 255}, ButtonMark::Ring},
        {{150, 80, 200, 255}, ButtonMark::Dot},
        {{60, 170, 80, 255}, ButtonMark::Triangle},
        {{30, 130, 110, 255}, ButtonMark::TwoTriangles},
    };
    constexpr int count = int(std::size(kButtons));
    // Wraps any index into the table, negative ones included: 9 gives the first button and -1 the
    // last.
    const auto& button = kButtons[((index % count) + count) % count];
    return {LevelShape::Button, 1.0f, 1.0f, button.colour, button.mark};
}

LevelSpriteLook LevelKindLook(int kind)
{
    static constexpr Rgba kKinds[12] = {{128, 128, 128, 255}, {230, 70, 70, 255}, {240, 150, 40, 255}, {235, 220, 50, 255},
        {120, 210, 60, 255}, {255, 100, 190, 255}, {40, 190, 170, 255}, {60, 150, 240, 255}, {100, 90, 230, 255},
        {180, 80, 220, 255}, {240, 240, 240, 255}, {40, 40, 40, 255}};
    // Kinds wrap the same way: 12 gives kind 0 and -1 gives 11.
    return {LevelShape::Disc, 0.3f, 0.3f, kKinds[((kind % 12) + 12) % 12]};
}

LevelSpriteLook LevelDigitLook(int index)
{
    // The blank keeps the digits' size. Its zero alpha survives the rim mixing and the edge
    // coverage, so every texel is transparent.
    if (index < 0 || index > 9)
        return {LevelShape::Box, 0.4f, 0.56f, {0, 0, 0, 0}};
    return {LevelShape::Button, 0.4f, 0.56f, {40, 40, 50, 255}, ButtonMark(int(ButtonMark::Digit0) + index)};
}

int32_t LevelSprites::SpriteOf(const char* name, const LevelSpriteLook& look)
{
    // Looked up before drawing, so a repeated request costs no texels. The name alone is the key:
    // a different look under a used name returns the first sprite.
    if (auto made = m_Made.find(name); made != m_Made.end())
        return made->second;
    return SpriteFromTexels(name, LevelShapeTexelsWide(look), LevelShapeTexelsHigh(look), DrawLevelShape(look),
        float(kLevelSpritePixelsPerUnit), Vector4f(0, 0, 0, 0));
}

int32_t LevelSprites::SpriteFromTexels(const char* name, int wide, int high, const std::vector<uint8_t>& texels,
    float pixelsPerUnit, const Vector4f& border)
{
    if (auto made = m_Made.find(name); made != m_Made.end())
        return made->second;
    // Takes two IDs, texture then sprite: 4000 and 4001, then 4002 and 4003. They are used up even
    // if creation fails.
    const int64_t textureID = m_NextLocalID, spriteID = m_NextLocalID + 1;
    m_NextLocalID += 2;
    Texture2D* texture = m_Assets.Create<Texture2D>(textureID);
    ::Sprite* sprite = m_Assets.Create<::Sprite>(spriteID);
    if (texture == nullptr || sprite == nullptr || !texture->InitTexture(wide, high, kTexFormatRGBA32, 0, 1) ||
        texture->GetTexData() == nullptr)
    {
        ErrorString((std::string("The level sprite '") + name + "' could not be made").c_str());
        // Remembering the 0 means later requests for this name fail at once, without a second
        // attempt or log line.
        return m_Made[name] = 0;
    }
    texture->SetName(name);
    // Smooth edges when the camera draws a texel over several pixels; nothing repeats past the edge.
    GLTextureSettings& settings = texture->GetSettingsForWriting();
    settings.m_FilterMode = 1;
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    auto& pixels = texture->GetTexData()->pixels;
    // Copies no more than the smaller buffer holds, so a texel list of unexpected length cannot
    // overrun either side.
    std::memcpy(pixels.data(), texels.data(), std::min(pixels.size(), texels.size()));

    sprite->SetName(name);
    sprite->m_Rect = Rectf(0, 0, float(wide), float(high));
    sprite->m_PixelsToUnits = pixelsPerUnit;
    // The pivot is the middle, the same origin DrawLevelShape measures from.
    sprite->m_Pivot = Vector2f(0.5f, 0.5f);
    sprite->m_Border = border;
    FillSpriteRenderDataOverTexture(sprite->GetRenderData(), m_Assets.InstanceIDOf(textureID), wide, high, pixelsPerUnit);
    return m_Made[name] = m_Assets.InstanceIDOf(spriteID);
}

SpriteRenderer* LevelSprites::Draw(SampleFileBuilder& file, GameObject& go, int64_t localID, const char* name,
    const LevelSpriteLook& look, int16_t order, Rgba tint)
{
    const int32_t sprite = SpriteOf(name, look);
    // A sprite that could not be made leaves no renderer behind in the file.
    SpriteRenderer* renderer = sprite != 0 ? file.Create<SpriteRenderer>(localID) : nullptr;
    if (renderer == nullptr)
        return nullptr;
    // Reset comes first, or it could undo the fields set below.
    renderer->Reset();
    FillSampleSpriteRendererFields(*renderer, SampleSpriteMaterialInstanceID(file));
    renderer->SetSprite(sprite);
    // The look's exact size, not the rounded texel size: 0.85 units here, though the texture is 27
    // texels wide.
    renderer->SetSize(Vector2f(look.width, look.height));
    renderer->SetColor(ColorRGBAf(tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f, tint.a / 255.0f));
    renderer->SetSortingOrder(order);
    go.AppendComponentNoAwake(*renderer);
    return renderer;
}
}
