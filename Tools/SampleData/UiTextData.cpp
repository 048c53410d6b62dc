#include "Tools/SampleData/UiTextData.h"

#include "Runtime/Objects/GameObject.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/SampleCanvasObjects.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
bool AddHudCanvas(SampleFileBuilder& scene)
{
    GameObject* hud = MakeUiObject(scene, kHudCanvasLocalID, "HudCanvas", nullptr);
    UI::Canvas::StoredSettings overlay;
    overlay.renderMode = UI::kCanvasScreenSpaceOverlay;
    if (hud == nullptr || AddSampleCanvas(scene, *hud, kHudCanvasLocalID, overlay) == nullptr)
        return false;
    GameObject* panel = MakeRendererObject(scene, kHudPanelLocalID, "Panel", *hud);
    if (panel == nullptr || !AddSampleCanvasGroup(scene, *panel, kHudPanelLocalID, kHudPanelAlpha))
        return false;
    if (MakeRendererObject(scene, kHudFrameLocalID, "Frame", *hud) == nullptr)
        return false;
    GameObject* badge = MakeUiObject(scene, kHudBadgeLocalID, "Badge", hud);
    UI::Canvas::StoredSettings sorted;
    sorted.overrideSorting = true;
    sorted.sortingOrder = kHudBadgeSortingOrder;
    if (badge == nullptr || AddSampleCanvas(scene, *badge, kHudBadgeLocalID, sorted) == nullptr)
        return false;
    return MakeRendererObject(scene, kHudBadgeIconLocalID, "BadgeIcon", *badge) != nullptr;
}
}

DataFiles MakeUiTextData(SampleDataSession& session)
{
    return MakeCameraSpriteData(session, [](SampleFileBuilder& scene) {
        return AddHudCanvas(scene) && AddMenuCanvas(scene, kUiTextMenuCanvasLocalID, kMainCameraLocalID);
    }, true);
}
}
