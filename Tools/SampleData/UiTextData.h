#pragma once
// The ui-text stage: the camera-sprite stage plus an overlay "HudCanvas" with the renderers
// "Panel" (under a canvas group of alpha 0.5, drawing a tinted quad with a shadow through its managed graphic) and "Frame" and the nested "Badge" (its own sorting,
// order 5, with the renderer "BadgeIcon"), a "MenuCanvas" ten units in front of the main camera, the
// text mesh "Score 0" (built-in font, centred on its object, one font pixel per screen pixel) with
// its mesh renderer, and the screen text "Ready" drawn by a GUI layer on the main camera.
#include <cstdint>

#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
// The panel's script assets (its graphic's and its shadow's), before the objects that use them.
inline constexpr int64_t kUiTextScriptAssetLocalID = 10;
inline constexpr int64_t kHudCanvasLocalID = 20;
inline constexpr int64_t kHudPanelLocalID = 30;
inline constexpr int64_t kHudFrameLocalID = 40;
inline constexpr int64_t kHudBadgeLocalID = 50;
inline constexpr int64_t kHudBadgeIconLocalID = 60;
inline constexpr int64_t kUiTextMenuCanvasLocalID = 70;
// Each object's game object, transform and components follow its local ID.
inline constexpr int64_t kScoreTextLocalID = 100;
inline constexpr int64_t kReadyTextLocalID = 110;
inline constexpr int64_t kMainCameraGUILayerLocalID = 120;
inline constexpr const char* kScoreText = "Score 0";
inline constexpr const char* kReadyText = "Ready";
// The player's screen height in pixels (the default device profile, portrait): with the camera's
// half-height 1 a screen pixel is 2 / height units.
inline constexpr float kUiTextScreenHeight = 1334.0f;
inline constexpr float kHudPanelAlpha = 0.5f;
// The panel's managed graphic: a tinted quad of this size, this far below the canvas centre, and its shadow.
inline constexpr float kHudPanelSize[2] = {120.0f, 60.0f};
inline constexpr float kHudPanelOffsetY = -450.0f;
inline constexpr float kHudPanelTint[4] = {1.0f, 0.4f, 0.0f, 1.0f};
inline constexpr int16_t kHudBadgeSortingOrder = 5;

DataFiles MakeUiTextData(SampleDataSession& session);
}
