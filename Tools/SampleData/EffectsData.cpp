#include "Tools/SampleData/EffectsData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "Game/Effects/SpriteEffects13To24.h"
#include "Game/Effects/SpriteEffects1To12.h"
#include "Game/Effects/SpriteEffects101To104.h"
#include "Game/Effects/SpriteEffects72To80.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Player/PreloadData.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Managed/UI/UiGraphics.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/EffectShaders.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleCanvasObjects.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleShaders.h"
#include "Tools/SampleData/SampleSpriteRenderData.h"
#include "Tools/SampleData/SpriteGridLayout.h"

namespace orvan::sample
{
namespace
{
namespace Fx = Game::Effects;
constexpr const char* kEffectsAssetsFileName = "globalgamemanagers.assets";
// In level0, after the camera-sprite scene's own objects: the script assets (one per effect class), then each
// cell's game object, transform and renderer, then the effect components, which come after every object they
// may name.
constexpr int64_t kFirstEffectScriptAssetLocalID = 50;
constexpr int64_t kFirstEffectCellLocalID = 1000;
constexpr int64_t kEffectCellLocalIDStep = 4;
constexpr int64_t kFirstEffectComponentLocalID = 5000;
// The UI cells' canvas, and each UI cell's object, rect transform and canvas renderer.
constexpr int64_t kEffectCanvasLocalID = 2900;
constexpr int64_t kFirstEffectUiCellLocalID = 3000;
// The camera-sprite camera shows a half-height of one unit; cells leave a margin round the grid.
constexpr float kEffectGridHalfHeight = 0.96f;
constexpr float kEffectCellFill = 0.8f;

// The looks the fixed cells show, each a fragment step of the effect's shader evaluated with the values the
// effect writes: its defaults, or what the cell's set-up gives it.
EffectColour Unchanged(const EffectColour& flat)
{
    return flat;
}
EffectColour WithoutRed(const EffectColour& flat)
{
    return {0.0f, flat[1], flat[2], flat[3]};
}
float Luma(const EffectColour& c)
{
    return c[0] * 0.299f + c[1] * 0.587f + c[2] * 0.114f;
}
EffectColour Grey(const EffectColour& flat)
{
    const float grey = Luma(flat);
    return {grey, grey, grey, flat[3]};
}
// Two levels a channel, a fifth of the way back to the colour (posterize at value 0, mix 0.2).
EffectColour Posterized(const EffectColour& flat)
{
    EffectColour c = flat;
    for (int channel = 0; channel < 3; ++channel)
        c[channel] = 0.8f * std::floor(flat[channel] * 2.0f) / 2.0f + 0.2f * flat[channel];
    return c;
}
// Half way to the channels turned (the hue angle 180), times the tint.
EffectColour HalfTurned(const EffectColour& flat, const EffectColour& tint)
{
    return {0.5f * (flat[0] + flat[1]) * tint[0], 0.5f * (flat[1] + flat[2]) * tint[1], 0.5f * (flat[2] + flat[0]) * tint[2], flat[3]};
}
EffectColour HalfTurnedCyan(const EffectColour& flat)
{
    return HalfTurned(flat, {0.0f, 1.0f, 1.0f, 1.0f});
}
EffectColour HalfTurnedWhite(const EffectColour& flat)
{
    return HalfTurned(flat, {1.0f, 1.0f, 1.0f, 1.0f});
}
// Half way to the cyan colour (amount 0.5 times 1).
EffectColour HalfCyan(const EffectColour& flat)
{
    return {0.5f * flat[0], 0.5f * flat[1] + 0.5f, 0.5f * flat[2] + 0.5f, flat[3]};
}
// Half grey, then contrast 1.025 about the middle and brightness 0.05 down.
EffectColour GreyContrast(const EffectColour& flat)
{
    const float grey = Luma(flat);
    EffectColour c = flat;
    for (int channel = 0; channel < 3; ++channel)
        c[channel] = std::clamp((0.5f * (flat[channel] + grey) - 0.5f) * 1.025f + 0.5f - 0.05f, 0.0f, 1.0f);
    return c;
}
// The corner colours, all four the one set-up colour.
constexpr EffectColour kCornerColour = {0.5f, 1.0f, 0.25f, 1.0f};
EffectColour CornerTinted(const EffectColour& flat)
{
    return {flat[0] * kCornerColour[0], flat[1] * kCornerColour[1], flat[2] * kCornerColour[2], flat[3]};
}
// Times the first texel of effect 19's stripes, which one repeat over a sixteenth of the texture shows alone.
EffectColour LightStripe(const EffectColour& flat)
{
    return {flat[0], flat[1] * 240.0f / 255.0f, flat[2] * 160.0f / 255.0f, flat[3]};
}
// Times the dark ground between effect 21's spots, which it shows over a sixteenth of the texture.
EffectColour SpotGround(const EffectColour& flat)
{
    return {flat[0] * 40.0f / 255.0f, flat[1] * 40.0f / 255.0f, flat[2] * 60.0f / 255.0f, flat[3]};
}
// Channel scales 0.6, 0.8, 0.9 and 0.5, then 0.4 of the way to the square.
EffectColour ScaledTowardsSquare(const EffectColour& flat)
{
    const float scale[4] = {0.6f, 0.8f, 0.9f, 0.5f};
    EffectColour c{};
    for (int channel = 0; channel < 4; ++channel)
        c[channel] = flat[channel] * scale[channel];
    for (int channel = 0; channel < 3; ++channel)
        c[channel] = 0.6f * c[channel] + 0.4f * c[channel] * c[channel];
    return c;
}

// Set-ups: a moving effect, and fixed looks that would otherwise vary over the cell.
template<class E>
E* AsEffect(Managed::System::Object& effect)
{
    return dynamic_cast<E*>(&effect);
}
void MovingWaves(Managed::System::Object& effect)
{
    if (auto* e = AsEffect<Fx::SpriteEffect016>(effect))
        e->animateValue5 = true;
}
template<class E>
void OneCornerColour(Managed::System::Object& effect)
{
    if (auto* e = AsEffect<E>(effect))
    {
        const Fx::Color colour{kCornerColour[0], kCornerColour[1], kCornerColour[2], kCornerColour[3]};
        e->color1 = e->color2 = e->color3 = e->color4 = colour;
    }
}
void OneStripe(Managed::System::Object& effect)
{
    if (auto* e = AsEffect<Fx::SpriteEffect019>(effect))
        e->value1 = 1.0f;
}
void NoBands(Managed::System::Object& effect)
{
    if (auto* e = AsEffect<Fx::SpriteEffect015>(effect))
        e->floatA = 0.0f;
    if (auto* e = AsEffect<Fx::SpriteEffect075>(effect))
        e->primaryParameter = 0.0f;
}
void NoGradient(Managed::System::Object& effect)
{
    if (auto* e = AsEffect<Fx::SpriteEffect020>(effect))
        e->value1 = 0.0f;
}

template<class E>
const zorbel::Class& ClassOf()
{
    return E::StaticClass();
}

const std::vector<EffectCell> kEffectCells = {
    {1, &ClassOf<Fx::SpriteEffect001>, &CornerTinted, &OneCornerColour<Fx::SpriteEffect001>},
    {2, &ClassOf<Fx::SpriteEffect002>, &CornerTinted, &OneCornerColour<Fx::SpriteEffect002>},
    {3, &ClassOf<Fx::SpriteEffect003>, nullptr},
    {4, &ClassOf<Fx::SpriteEffect004>, &Unchanged},
    {5, &ClassOf<Fx::SpriteEffect005>, &Unchanged},
    {6, &ClassOf<Fx::SpriteEffect006>, &Grey},
    {7, &ClassOf<Fx::SpriteEffect007>, nullptr},
    {8, &ClassOf<Fx::SpriteEffect008>, &Posterized},
    {9, &ClassOf<Fx::SpriteEffect009>, &Unchanged},
    {10, &ClassOf<Fx::SpriteEffect010>, &WithoutRed},
    {11, &ClassOf<Fx::SpriteEffect011>, &HalfTurnedCyan},
    {12, &ClassOf<Fx::SpriteEffect012>, &Unchanged},
    {13, &ClassOf<Fx::SpriteEffect013>, &Unchanged},
    {14, &ClassOf<Fx::SpriteEffect014>, &HalfCyan},
    {15, &ClassOf<Fx::SpriteEffect015>, &Unchanged, &NoBands},
    {16, &ClassOf<Fx::SpriteEffect016>, nullptr, &MovingWaves},
    {17, &ClassOf<Fx::SpriteEffect017>, &WithoutRed},
    {18, &ClassOf<Fx::SpriteEffect018>, &GreyContrast},
    {19, &ClassOf<Fx::SpriteEffect019>, &LightStripe, &OneStripe},
    {20, &ClassOf<Fx::SpriteEffect020>, &Unchanged, &NoGradient},
    {21, &ClassOf<Fx::SpriteEffect021>, &SpotGround},
    {22, &ClassOf<Fx::SpriteEffect022>, &ScaledTowardsSquare},
    {23, &ClassOf<Fx::SpriteEffect023>, &Grey},
    {24, &ClassOf<Fx::SpriteEffect024>, &Grey},
    {72, &ClassOf<Fx::SpriteEffect072>, &Unchanged},
    {73, &ClassOf<Fx::SpriteEffect073>, &Unchanged},
    {74, &ClassOf<Fx::SpriteEffect074>, &Unchanged},
    {75, &ClassOf<Fx::SpriteEffect075>, &Unchanged, &NoBands},
    {76, &ClassOf<Fx::SpriteEffect076>, &Grey},
    {77, &ClassOf<Fx::SpriteEffect077>, nullptr},
    {78, &ClassOf<Fx::SpriteEffect078>, &Posterized},
    {79, &ClassOf<Fx::SpriteEffect079>, &Unchanged},
    {80, &ClassOf<Fx::SpriteEffect080>, &WithoutRed},
    {101, &ClassOf<Fx::SpriteEffect101>, &HalfTurnedWhite},
    {102, &ClassOf<Fx::SpriteEffect102>, &Unchanged},
    {103, &ClassOf<Fx::SpriteEffect103>, &Unchanged},
    {104, &ClassOf<Fx::SpriteEffect104>, nullptr},
    // One effect of each family on the UI path, where nothing writes the blend properties: their shaders' defaults
    // draw them.
    {10, &ClassOf<Fx::SpriteEffect010>, &WithoutRed, nullptr, EffectCellPath::kUi},
    {80, &ClassOf<Fx::SpriteEffect080>, &WithoutRed, nullptr, EffectCellPath::kUi},
    {101, &ClassOf<Fx::SpriteEffect101>, &HalfTurnedWhite, nullptr, EffectCellPath::kUi},
};

const std::vector<EffectTextureResource> kEffectTextureResources = {
    {Fx::Names::kNoiseTexture, EffectTexturePattern::kNoise},
    {Fx::Names::kStripesTexture, EffectTexturePattern::kStripes},
    {Fx::Names::kGradientTexture, EffectTexturePattern::kGradient},
    {Fx::Names::kSpotsTexture, EffectTexturePattern::kSpots},
};

// The texture's object name: the last part of its path.
std::string TextureNameOf(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

bool AddTextureResources(SampleFileBuilder& assets, PreloadData& preload)
{
    for (size_t i = 0; i < kEffectTextureResources.size(); ++i)
    {
        const int64_t localID = kFirstEffectTextureLocalID + static_cast<int64_t>(i);
        Texture2D* texture = assets.Create<Texture2D>(localID);
        if (texture == nullptr || !texture->InitTexture(kEffectTextureSide, kEffectTextureSide, kTexFormatRGBA32, 0, 1))
            return false;
        texture->SetName(TextureNameOf(kEffectTextureResources[i].path).c_str());
        texture->GetSettingsForWriting().m_FilterMode = 0;
        TexturePixelStore* store = texture->GetTexData();
        const std::vector<uint8_t> texels = EffectTextureTexels(kEffectTextureResources[i].pattern);
        if (store == nullptr || store->pixels.size() < texels.size())
            return false;
        std::memcpy(store->pixels.data(), texels.data(), texels.size());
        preload.GetAssets().push_back(assets.InstanceIDOf(localID));
    }
    return true;
}

// The fixed cells' sprite: four by four texels of the one flat colour, over the same rectangle as the checker.
bool AddFlatSprite(SampleFileBuilder& assets, PreloadData& preload)
{
    Texture2D* texture = assets.Create<Texture2D>(kEffectFlatTextureLocalID);
    Sprite* sprite = assets.Create<Sprite>(kEffectFlatSpriteLocalID);
    if (texture == nullptr || sprite == nullptr || !texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1))
        return false;
    texture->SetName("Flat");
    texture->GetSettingsForWriting().m_FilterMode = 0;
    TexturePixelStore* store = texture->GetTexData();
    if (store == nullptr || store->pixels.size() < 64)
        return false;
    for (size_t texel = 0; texel < 16; ++texel)
        for (size_t channel = 0; channel < 4; ++channel)
            store->pixels[texel * 4 + channel] = static_cast<uint8_t>(std::lround(kEffectFlatSpriteColour[channel] * 255.0f));
    sprite->SetName("Flat");
    sprite->m_Rect = Rectf(0, 0, 4, 4);
    sprite->m_PixelsToUnits = 4.0f;
    sprite->m_Pivot = Vector2f(0.5f, 0.5f);
    FillSampleSpriteRenderData(sprite->GetRenderData(), assets.InstanceIDOf(kEffectFlatTextureLocalID));
    preload.GetAssets().push_back(assets.InstanceIDOf(kEffectFlatTextureLocalID));
    preload.GetAssets().push_back(assets.InstanceIDOf(kEffectFlatSpriteLocalID));
    return true;
}

// The effect shaders and "Sprites/Default" in the ScriptMapper, and the texture resources under their paths.
void FillEffectManagers(SampleFileBuilder& managers)
{
    TestPathPersistentManager& ids = managers.Session().Manager();
    auto* mapper = dynamic_cast<ScriptMapper*>(InstanceIdToObject(managers.InstanceIDOf(kScriptMapperIndex + 1)));
    auto* resources = dynamic_cast<ResourceManager*>(InstanceIdToObject(managers.InstanceIDOf(kResourceManagerIndex + 1)));
    if (mapper == nullptr || resources == nullptr)
    {
        ErrorString("The effects stage needs the ScriptMapper and the resource manager of the global managers.");
        return;
    }
    mapper->AddShader(ids.GetInstanceIDFromPathAndFileID(kEffectsAssetsFileName, kEffectDefaultShaderLocalID), Fx::Names::kDefaultShader);
    MapEffectShaders(managers, *mapper, kEffectsAssetsFileName, kFirstEffectShaderLocalID);
    for (size_t i = 0; i < kEffectTextureResources.size(); ++i)
        resources->AddResource(core::string(EffectResourceKey(kEffectTextureResources[i].path).c_str()),
            ids.GetInstanceIDFromPathAndFileID(kEffectsAssetsFileName, kFirstEffectTextureLocalID + static_cast<int64_t>(i)));
}

// The mapper keeps one name per shader object: the default name gets its own object holding the sample sprite
// shader.
bool AddEffectDefaultShader(SampleFileBuilder& assets, PreloadData& preload)
{
    if (assets.Create<Shader>(kEffectDefaultShaderLocalID) == nullptr)
        return false;
    assets.SetWrittenData(kEffectDefaultShaderLocalID, SpriteShaderBytes());
    preload.GetAssets().push_back(assets.InstanceIDOf(kEffectDefaultShaderLocalID));
    return true;
}

bool AddEffectAssets(SampleFileBuilder& assets, PreloadData& preload)
{
    return AddEffectDefaultShader(assets, preload) && AddFlatSprite(assets, preload) && AddTextureResources(assets, preload) &&
        AddEffectShaders(assets, preload, kFirstEffectShaderLocalID);
}

// A UI cell: a graphic tinted the flat sprite's colour, over the cell's rectangle of the screen-space canvas
// (one canvas unit a screen pixel, from the screen's centre).
GameObject* AddUiCellGraphic(SampleFileBuilder& scene, LevelScripts& scripts, GameObject& canvas, size_t index, int64_t& componentID)
{
    const int64_t localID = kFirstEffectUiCellLocalID + static_cast<int64_t>(index) * kEffectCellLocalIDStep;
    const std::string name = "EffectImage" + std::to_string(kEffectCells[index].effect);
    GameObject* gameObject = MakeRendererObject(scene, localID, name.c_str(), canvas);
    auto* rect = gameObject != nullptr ? dynamic_cast<UI::RectTransform*>(gameObject->GetTransformPtr()) : nullptr;
    if (rect == nullptr)
        return nullptr;
    const EffectCellPlace place = EffectCellPlacement(index, kEffectCells.size());
    const float pixelsPerUnit = static_cast<float>(kStageViewHeight) / 2.0f;
    rect->SetSizeDelta(Vector2f(place.side * pixelsPerUnit, place.side * pixelsPerUnit));
    rect->SetAnchoredPosition(Vector2f(place.x * pixelsPerUnit, place.y * pixelsPerUnit));
    using Managed::OrvanEngine::UI::UiGraphic;
    auto* graphic = dynamic_cast<UiGraphic*>(static_cast<Managed::System::Object*>(scripts.Add(*gameObject, componentID++, UiGraphic::StaticClass())));
    if (graphic == nullptr)
        return nullptr;
    graphic->tint = Managed::OrvanEngine::Color{kEffectFlatSpriteColour[0], kEffectFlatSpriteColour[1], kEffectFlatSpriteColour[2], kEffectFlatSpriteColour[3]};
    return gameObject;
}

bool AddEffectCells(SampleFileBuilder& scene, bool plain)
{
    LevelScripts scripts(scene, kFirstEffectScriptAssetLocalID);
    int64_t componentID = kFirstEffectComponentLocalID;
    GameObject* canvas = MakeUiObject(scene, kEffectCanvasLocalID, "EffectsCanvas", nullptr);
    UI::Canvas::StoredSettings overlay;
    overlay.renderMode = UI::kCanvasScreenSpaceOverlay;
    if (canvas == nullptr || AddSampleCanvas(scene, *canvas, kEffectCanvasLocalID, overlay) == nullptr)
        return false;
    for (size_t i = 0; i < kEffectCells.size(); ++i)
    {
        const EffectCell& cell = kEffectCells[i];
        if (cell.path == EffectCellPath::kUi)
        {
            GameObject* image = AddUiCellGraphic(scene, scripts, *canvas, i, componentID);
            if (image == nullptr)
                return false;
            if (!plain && scripts.Add(*image, componentID++, cell.klass()) == nullptr)
                return false;
            continue;
        }
        const int64_t localID = kFirstEffectCellLocalID + static_cast<int64_t>(i) * kEffectCellLocalIDStep;
        const std::string name = "Effect" + std::to_string(cell.effect);
        GameObject* gameObject = MakeLevelObject(scene, localID, name.c_str(), kUntagged, nullptr);
        SpriteRenderer* renderer = scene.Create<SpriteRenderer>(localID + 2);
        if (gameObject == nullptr || renderer == nullptr)
            return false;
        const EffectCellPlace place = EffectCellPlacement(i, kEffectCells.size());
        Transform* transform = gameObject->GetTransformPtr<Transform>();
        // In front of the camera-sprite scene's checker at the origin.
        transform->SetLocalPosition(Vector3f(place.x, place.y, -1.0f));
        transform->SetLocalScale(Vector3f(place.side, place.side, 1.0f));
        FillSampleSpriteRenderer(scene, *gameObject, *renderer);
        if (cell.exact != nullptr)
            renderer->SetSprite(scene.Session().Manager().GetInstanceIDFromPathAndFileID(kEffectsAssetsFileName, kEffectFlatSpriteLocalID));
        if (plain)
            continue;
        ScriptingObjectRef effect = scripts.Add(*gameObject, componentID++, cell.klass());
        if (effect == nullptr)
            return false;
        if (cell.setUp != nullptr)
            cell.setUp(*static_cast<Managed::System::Object*>(effect));
    }
    return !scene.Failed();
}

uint8_t Byte(float value)
{
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}
}

const std::vector<EffectCell>& EffectCells()
{
    return kEffectCells;
}

EffectCellPlace EffectCellPlacement(size_t index, size_t count)
{
    const float aspect = static_cast<float>(kStageViewWidth) / static_cast<float>(kStageViewHeight);
    const float halfWidth = kEffectGridHalfHeight * aspect;
    const int columns = std::max(1, static_cast<int>(std::lround(std::sqrt(static_cast<double>(count) * aspect))));
    const int rows = std::max(1, static_cast<int>((count + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns)));
    const float width = 2.0f * halfWidth / static_cast<float>(columns);
    const float height = 2.0f * kEffectGridHalfHeight / static_cast<float>(rows);
    const int column = static_cast<int>(index % static_cast<size_t>(columns));
    const int row = static_cast<int>(index / static_cast<size_t>(columns));
    // Row 0 at the top.
    return EffectCellPlace{-halfWidth + (static_cast<float>(column) + 0.5f) * width,
        kEffectGridHalfHeight - (static_cast<float>(row) + 0.5f) * height, kEffectCellFill * std::min(width, height)};
}

EffectCellRect EffectCellRectangle(size_t index, size_t count)
{
    const EffectCellPlace place = EffectCellPlacement(index, count);
    // A unit is half the frame's height; the frame's centre is the camera's axis.
    const double unit = kStageViewHeight / 2.0;
    const auto px = [unit](double x) { return static_cast<int>(std::lround(kStageViewWidth / 2.0 + x * unit)); };
    const auto py = [unit](double y) { return static_cast<int>(std::lround(kStageViewHeight / 2.0 - y * unit)); };
    return EffectCellRect{px(place.x - place.side / 2.0), py(place.y + place.side / 2.0), px(place.x + place.side / 2.0),
        py(place.y - place.side / 2.0)};
}

std::array<uint8_t, 4> EffectCellExpectedBytes(const EffectCell& cell)
{
    if (cell.exact == nullptr)
        return {0, 0, 0, 0};
    const EffectColour c = cell.exact(kEffectFlatSpriteColour);
    std::array<uint8_t, 4> bytes{};
    for (int channel = 0; channel < 3; ++channel)
        bytes[channel] = Byte(c[channel] * c[3] + kMainCameraBackground[channel] * (1.0f - c[3]));
    bytes[3] = Byte(c[3] + kMainCameraBackground[3] * (1.0f - c[3]));
    return bytes;
}

std::string EffectCellsMap()
{
    std::string map = "# x0\ty0\tx1\ty1\teffect\tpath\tcheck\tr\tg\tb\ta\n";
    for (size_t i = 0; i < kEffectCells.size(); ++i)
    {
        const EffectCell& cell = kEffectCells[i];
        const EffectCellRect rect = EffectCellRectangle(i, kEffectCells.size());
        char line[160];
        std::snprintf(line, sizeof(line), "%d\t%d\t%d\t%d\t%d\t%s\t", rect.x0, rect.y0, rect.x1, rect.y1, cell.effect,
            cell.path == EffectCellPath::kUi ? "ui" : "sprite");
        map += line;
        if (cell.exact == nullptr)
        {
            map += "animates\n";
            continue;
        }
        const std::array<uint8_t, 4> bytes = EffectCellExpectedBytes(cell);
        std::snprintf(line, sizeof(line), "exact\t%d\t%d\t%d\t%d\n", bytes[0], bytes[1], bytes[2], bytes[3]);
        map += line;
    }
    return map;
}

const std::vector<EffectTextureResource>& EffectTextureResources()
{
    return kEffectTextureResources;
}

std::vector<uint8_t> EffectTextureTexels(EffectTexturePattern pattern)
{
    std::vector<uint8_t> texels(static_cast<size_t>(kEffectTextureSide * kEffectTextureSide * 4));
    uint32_t state = 0x9E3779B9u;
    for (int y = 0; y < kEffectTextureSide; ++y)
    {
        for (int x = 0; x < kEffectTextureSide; ++x)
        {
            uint8_t* texel = texels.data() + static_cast<size_t>(y * kEffectTextureSide + x) * 4;
            uint8_t r = 255, g = 255, b = 255;
            switch (pattern)
            {
            case EffectTexturePattern::kNoise:
                // A fixed xorshift sequence: the same texels in every build.
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                r = static_cast<uint8_t>(state);
                g = static_cast<uint8_t>(state >> 8);
                b = static_cast<uint8_t>(state >> 16);
                break;
            case EffectTexturePattern::kStripes:
            {
                // Four stripes of two colours across.
                const bool light = (x / (kEffectTextureSide / 4)) % 2 == 0;
                r = light ? 255 : 96;
                g = light ? 240 : 64;
                b = light ? 160 : 32;
                break;
            }
            case EffectTexturePattern::kGradient:
                r = static_cast<uint8_t>(x * 255 / (kEffectTextureSide - 1));
                g = static_cast<uint8_t>(y * 255 / (kEffectTextureSide - 1));
                b = 128;
                break;
            case EffectTexturePattern::kSpots:
            {
                // A light spot in the middle of each 16 x 16 square.
                const int dx = x % 16 - 8, dy = y % 16 - 8;
                const bool spot = dx * dx + dy * dy < 25;
                r = spot ? 255 : 40;
                g = spot ? 220 : 40;
                b = spot ? 120 : 60;
                break;
            }
            }
            texel[0] = r;
            texel[1] = g;
            texel[2] = b;
            texel[3] = 255;
        }
    }
    return texels;
}

std::string EffectResourceKey(const char* path)
{
    std::string key = path;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

DataFiles MakeEffectsData(SampleDataSession& session, bool plain)
{
    // Made once the global managers' file is written, whose own stored scripting manager would take its place, and
    // kept until the scene is written: script components are stored with the fields their instances hold.
    std::optional<LevelScripting> scripting;
    return MakeCameraSpriteData(
        session,
        [&scripting, plain](SampleFileBuilder& scene) {
            scripting.emplace();
            if (!scripting->Ready())
            {
                ErrorString("The effects need the managed runtime, which did not start.");
                return false;
            }
            // The grid covers the view: the scene's checker at the origin stays out of it.
            if (auto* checker = dynamic_cast<GameObject*>(InstanceIdToObject(scene.InstanceIDOf(kSpriteGameObjectLocalID))))
                checker->SetIsActiveInternal(false);
            return AddEffectCells(scene, plain);
        },
        true,
        [](BootDataVariation& variation) {
            // The sprites need no sample texture besides the checker.
            variation.sampleTextures = false;
            variation.fillManagers = &FillEffectManagers;
            variation.addAssets = &AddEffectAssets;
        });
}
}
