#include "Tools/SampleData/UiTextData.h"

#include <optional>

#include "Managed/UI/MeshEffects.h"
#include "Managed/UI/UiGraphics.h"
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

GameObject* MakePlacedObject(SampleFileBuilder& scene, int64_t localID, const char* name, const Vector3f& position)
{
    GameObject* gameObject = scene.Create<GameObject>(localID);
    Transform* transform = scene.Create<Transform>(localID + 1);
    if (scene.Failed() || gameObject == nullptr || transform == nullptr)
        return nullptr;
    gameObject->SetName(name);
    gameObject->SetIsActiveInternal(true);
    transform->SetSerializedLocalValues(position, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
    gameObject->InsertTransformFirst(*transform);
    return gameObject;
}

bool AddScoreText(SampleFileBuilder& scene)
{
    GameObject* gameObject = MakePlacedObject(scene, kScoreTextLocalID, "Score", Vector3f(0.0f, 0.6f, 0.0f));
    auto* text = gameObject != nullptr ? scene.Create<TextRenderingPrivate::TextMesh>(kScoreTextLocalID + 2) : nullptr;
    auto* renderer = text != nullptr ? scene.Create<MeshRenderer>(kScoreTextLocalID + 3) : nullptr;
    if (renderer == nullptr)
        return false;
    text->Reset();
    text->m_Text = kScoreText;
    text->m_Anchor = TextRendering::kTextAnchorMiddleCenter;
    text->m_Alignment = TextRendering::kLineAlignmentCenter;
    text->m_CharacterSize = 2.0f / (kUiTextScreenHeight * kDefaultFontPixelScale);
    text->m_FontSize = 32;
    renderer->Reset();
    // One slot, empty: the text mesh fills it with its font's material.
    renderer->SetMaterialCount(1);
    gameObject->AppendComponentNoAwake(*renderer);
    gameObject->AppendComponentNoAwake(*text);
    return true;
}

bool AddReadyText(SampleFileBuilder& scene)
{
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

// The panel's graphic, tinted and sized, with a shadow of the default colour and distance.
bool AddPanelGraphic(SampleFileBuilder& scene, GameObject& panel)
{
    if (auto* rect = dynamic_cast<UI::RectTransform*>(panel.GetTransformPtr()))
    {
        rect->SetSizeDelta(Vector2f(kHudPanelSize[0], kHudPanelSize[1]));
        rect->SetAnchoredPosition(Vector2f(0.0f, kHudPanelOffsetY));
    }
    using Managed::OrvanEngine::UI::ShadowEffect;
    using Managed::OrvanEngine::UI::UiGraphic;
    LevelScripts scripts(scene, kUiTextScriptAssetLocalID);
    ScriptingObjectRef graphic = scripts.Add(panel, kHudPanelLocalID + 4, UiGraphic::StaticClass());
    auto* instance = dynamic_cast<UiGraphic*>(static_cast<Managed::System::Object*>(graphic));
    if (instance == nullptr)
        return false;
    instance->tint = Managed::OrvanEngine::Color{kHudPanelTint[0], kHudPanelTint[1], kHudPanelTint[2], kHudPanelTint[3]};
    return scripts.Add(panel, kHudPanelLocalID + 5, ShadowEffect::StaticClass()) != nullptr;
}

bool AddHudCanvas(SampleFileBuilder& scene, HudAssetStandIns& standIns)
{
    GameObject* hud = MakeUiObject(scene, kHudCanvasLocalID, "HudCanvas", nullptr);
    UI::Canvas::StoredSettings overlay;
    overlay.renderMode = UI::kCanvasScreenSpaceOverlay;
    if (hud == nullptr || AddSampleCanvas(scene, *hud, kHudCanvasLocalID, overlay) == nullptr)
        return false;
    GameObject* panel = MakeRendererObject(scene, kHudPanelLocalID, "Panel", *hud);
    if (panel == nullptr || !AddSampleCanvasGroup(scene, *panel, kHudPanelLocalID, kHudPanelAlpha) || !AddPanelGraphic(scene, *panel))
        return false;
    if (MakeRendererObject(scene, kHudFrameLocalID, "Frame", *hud) == nullptr)
        return false;
    GameObject* badge = MakeUiObject(scene, kHudBadgeLocalID, "Badge", hud);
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
        standIns.emplace(session);
        return AddHudCanvas(scene, *standIns) && AddMenuCanvas(scene, kUiTextMenuCanvasLocalID, kMainCameraLocalID) && AddScoreText(scene) &&
               AddReadyText(scene);
    }, true);
}
}
