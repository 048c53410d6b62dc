#include "Tools/SampleData/UiTextData.h"

#include <optional>

#include "Managed/UI/MeshEffects.h"
#include "Managed/UI/UiGraphics.h"
#include "Managed/UI/UiImageGraphic.h"
#include "Managed/UI/UiMasking.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/GUIElements.h"
#include "Runtime/TextComponents/GUIText.h"
#include "Runtime/TextComponents/TextMesh.h"
#include "Runtime/TextRendering/TextGeneratorResults.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelScriptRefs.h"
#include "Tools/SampleData/LevelSprites.h"
#include "Tools/SampleData/LevelUiSprites.h"
#include "Tools/SampleData/SampleCanvasObjects.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleFont.h"
#include "Tools/SampleData/UiTextLayoutObjects.h"

namespace orvan::sample
{
namespace
{
// The font's pixel scale times the character size is one screen pixel in world units.
constexpr float kDefaultFontPixelScale = 0.1f;

// Uses localID for the object and localID + 1 for its transform, so callers number further
// components from + 2. Returns null when either cannot be created or the builder has already
// failed.
GameObject* MakePlacedObject(SampleFileBuilder& scene, int64_t localID, const char* name, const Vector3f& position)
{
    GameObject* gameObject = scene.Create<GameObject>(localID);
    Transform* transform = scene.Create<Transform>(localID + 1);
    if (scene.Failed() || gameObject == nullptr || transform == nullptr)
        return nullptr;
    gameObject->SetName(name);
    gameObject->SetIsActiveInternal(true);
    // The quaternion (0, 0, 0, 1) is no rotation and the scale is one, so the position alone
    // places the object.
    transform->SetSerializedLocalValues(position, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
    gameObject->InsertTransformFirst(*transform);
    return gameObject;
}

// A text mesh of the built-in font centred on its object, one font pixel per screen pixel.
bool AddTextMeshLabel(SampleFileBuilder& scene, int64_t localID, const char* name, const char* utf8, const Vector3f& position)
{
    GameObject* gameObject = MakePlacedObject(scene, localID, name, position);
    // Each object is created only if the one before it exists, so the single test of the renderer
    // below covers all three.
    auto* text = gameObject != nullptr ? scene.Create<TextRenderingPrivate::TextMesh>(localID + 2) : nullptr;
    auto* renderer = text != nullptr ? scene.Create<MeshRenderer>(localID + 3) : nullptr;
    if (renderer == nullptr)
        return false;
    text->Reset();
    text->m_Text = utf8;
    text->m_Anchor = TextRendering::kTextAnchorMiddleCenter;
    text->m_Alignment = TextRendering::kLineAlignmentCenter;
    // With a half-height of 1 the view is 2 units high, so a screen pixel is 2 / 1334, about
    // 0.0015 units. Dividing by the font's pixel scale of 0.1 gives a character size of about
    // 0.015, and the product of the two is one pixel again.
    text->m_CharacterSize = 2.0f / (kUiTextScreenHeight * kDefaultFontPixelScale);
    text->m_FontSize = 32;
    renderer->Reset();
    // One slot, empty: the text mesh fills it with its font's material.
    renderer->SetMaterialCount(1);
    gameObject->AppendComponentNoAwake(*renderer);
    gameObject->AppendComponentNoAwake(*text);
    return true;
}

bool AddTextMeshLabels(SampleFileBuilder& scene)
{
    // Converts pixels to world units: 150 * 2 / 1334 is about 0.225. The greeting goes to -0.225
    // and its reference to +0.225 at the same height, so the two can be compared side by side.
    const float offset = kGreetingOffsetPixels * 2.0f / kUiTextScreenHeight;
    return AddTextMeshLabel(scene, kScoreTextLocalID, "Score", kScoreText, Vector3f(0.0f, 0.6f, 0.0f)) &&
           AddTextMeshLabel(scene, kGreetingTextLocalID, "Greeting", kGreetingText, Vector3f(-offset, kGreetingY, 0.0f)) &&
           AddTextMeshLabel(scene, kGreetingReferenceLocalID, "GreetingReference", kGreetingReferenceText, Vector3f(offset, kGreetingY, 0.0f));
}

bool AddReadyText(SampleFileBuilder& scene)
{
    // The camera is already in the scene by the time this runs, so it is looked up by its ID and
    // not created. A missing camera ends in a null layer and a false result.
    GameObject* camera = dynamic_object_cast<GameObject>(InstanceIdToObject(scene.InstanceIDOf(kMainCameraGameObjectLocalID)));
    auto* layer = camera != nullptr ? scene.Create<GUILayer>(kMainCameraGUILayerLocalID) : nullptr;
    if (layer == nullptr)
        return false;
    camera->AppendComponentNoAwake(*layer);
    GameObject* gameObject = MakePlacedObject(scene, kReadyTextLocalID, "Ready", Vector3f(0.5f, 0.2f, 0.0f));
    auto* text = gameObject != nullptr ? scene.Create<TextRenderingPrivate::GUIText>(kReadyTextLocalID + 2) : nullptr;
    if (text == nullptr)
        return false;
    text->Reset();
    text->m_Text = kReadyText;
    text->m_Anchor = TextRendering::kTextAnchorMiddleCenter;
    text->m_Alignment = TextRendering::kLineAlignmentCenter;
    text->m_FontSize = 24;
    text->m_Color = ColorRGBA32(255, 230, 64, 255);
    gameObject->AppendComponentNoAwake(*text);
    return true;
}

// The panel's mask, showing none of its own plain image, and inside it the panel: the menus' box nine-sliced,
// tinted and sized, with a shadow of the default colour and distance.
GameObject* AddMaskedPanel(SampleFileBuilder& scene, GameObject& hud)
{
    namespace MaskedPanelUi = Managed::OrvanEngine::UI;
    // Both the mask's and the panel's scripts go through this one helper, with script assets
    // numbered from kUiTextScriptAssetLocalID.
    LevelScripts scripts(scene, kUiTextScriptAssetLocalID);
    GameObject* mask = MakeRendererObject(scene, kHudPanelMaskLocalID, "PanelMask", hud);
    auto* maskRect = mask != nullptr ? dynamic_cast<UI::RectTransform*>(mask->GetTransformPtr()) : nullptr;
    // The mask's scripts take offsets 4 and 5, IDs 28 and 29. The panel begins at 30, so the mask
    // has no room for another component after them.
    if (maskRect == nullptr || scripts.Add(*mask, kHudPanelMaskLocalID + 4, MaskedPanelUi::UiImage::StaticClass()) == nullptr)
        return nullptr;
    // At 90 wide and centred on -25, the mask covers x from -70 to 20. The 120 wide panel runs
    // from -60 to 60, so only its part from -60 to 20 shows. Vertically the mask reaches 50 each
    // way against the panel's 30.
    maskRect->SetSizeDelta(Vector2f(kHudPanelMaskSize[0], kHudPanelMaskSize[1]));
    maskRect->SetAnchoredPosition(Vector2f(kHudPanelMaskX, kHudPanelOffsetY));
    auto* masking = dynamic_cast<MaskedPanelUi::UiMask*>(
        static_cast<Managed::System::Object*>(scripts.Add(*mask, kHudPanelMaskLocalID + 5, MaskedPanelUi::UiMask::StaticClass())));
    if (masking == nullptr)
        return nullptr;
    masking->showGraphic = false;

    GameObject* panel = MakeRendererObject(scene, kHudPanelLocalID, "Panel", *mask);
    auto* rect = panel != nullptr ? dynamic_cast<UI::RectTransform*>(panel->GetTransformPtr()) : nullptr;
    if (rect == nullptr || !AddSampleCanvasGroup(scene, *panel, kHudPanelLocalID, kHudPanelAlpha))
        return nullptr;
    rect->SetSizeDelta(Vector2f(kHudPanelSize[0], kHudPanelSize[1]));
    // The panel's position is relative to the mask, so the mask's offset is taken back: -25 + 25
    // puts the panel on the canvas centre line. Its height of -450 comes from the mask alone,
    // hence the 0. Changing the panel's parent would need both values redone.
    rect->SetAnchoredPosition(Vector2f(-kHudPanelMaskX, 0.0f));
    LevelSprites sprites(scene);
    auto* image = dynamic_cast<MaskedPanelUi::UiImage*>(
        static_cast<Managed::System::Object*>(scripts.Add(*panel, kHudPanelLocalID + 4, MaskedPanelUi::UiImage::StaticClass())));
    if (image == nullptr)
        return nullptr;
    image->tint = Managed::OrvanEngine::Color{kHudPanelTint[0], kHudPanelTint[1], kHudPanelTint[2], kHudPanelTint[3]};
    image->imageMode = MaskedPanelUi::UiImageMode::NineSlice;
    image->sprite = LevelWrapperAs<Managed::OrvanEngine::Sprite>(InstanceIdToObject(LevelUiBoxSprite(sprites)));
    // A panel without its box sprite counts as a failure, and the shadow is added only once the
    // sprite is there.
    if (zorbel::IsNull(image->sprite) || scripts.Add(*panel, kHudPanelLocalID + 5, MaskedPanelUi::ShadowEffect::StaticClass()) == nullptr)
        return nullptr;
    return panel;
}

bool AddHudCanvas(SampleFileBuilder& scene, HudAssetStandIns& standIns)
{
    GameObject* hud = MakeUiObject(scene, kHudCanvasLocalID, "HudCanvas", nullptr);
    UI::Canvas::StoredSettings overlay;
    overlay.renderMode = UI::kCanvasScreenSpaceOverlay;
    if (hud == nullptr || AddSampleCanvas(scene, *hud, kHudCanvasLocalID, overlay) == nullptr)
        return false;
    if (AddMaskedPanel(scene, *hud) == nullptr)
        return false;
    if (MakeRendererObject(scene, kHudFrameLocalID, "Frame", *hud) == nullptr)
        return false;
    GameObject* badge = MakeUiObject(scene, kHudBadgeLocalID, "Badge", hud);
    // The badge is a canvas inside the HUD canvas. It overrides sorting so that its own order of 5
    // applies and not its parent's.
    UI::Canvas::StoredSettings sorted;
    sorted.overrideSorting = true;
    sorted.sortingOrder = kHudBadgeSortingOrder;
    if (badge == nullptr || AddSampleCanvas(scene, *badge, kHudBadgeLocalID, sorted) == nullptr)
        return false;
    return MakeRendererObject(scene, kHudBadgeIconLocalID, "BadgeIcon", *badge) != nullptr && AddHudScaledObjects(scene, *hud, standIns);
}
}

DataFiles MakeUiTextData(SampleDataSession& session)
{
    // The panel's scripts are stored with their fields, which only a running scripting manager can write; it lives
    // until the scene is written.
    std::optional<LevelScripting> scripting;
    std::optional<HudAssetStandIns> standIns;
    return MakeCameraSpriteData(session, [&scripting, &standIns, &session](SampleFileBuilder& scene) {
        scripting.emplace();
        if (!scripting->Ready())
            return false;
        // Made only after scripting is ready, because the HUD's builder asks for managed wrappers
        // of the objects they create.
        standIns.emplace(session);
        return AddHudCanvas(scene, *standIns) && AddMenuCanvas(scene, kUiTextMenuCanvasLocalID, kMainCameraLocalID) && AddTextMeshLabels(scene) &&
               AddReadyText(scene);
    }, true);
}
}
