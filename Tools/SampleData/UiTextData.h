#pragma once
// The ui-text stage: the camera-sprite stage plus an overlay "HudCanvas" with the renderers
// "PanelMask" (a mask over the left of "Panel", showing none of its own image), inside it "Panel" (under a canvas
// group of alpha 0.5, a nine-slice image of the menus' rounded box, tinted, with a shadow) and "Frame" and the nested "Badge" (its own sorting,
// order 5, with the renderer "BadgeIcon"), a "MenuCanvas" ten units in front of the main camera, the
// text mesh "Score 0" (built-in font, centred on its object, one font pixel per screen pixel) with
// its mesh renderer, the two greeting text meshes below, and the screen text "Ready" drawn by a GUI layer on the main
// camera.
#include <cstdint>

#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
// The panel's and its mask's script assets (image, mask, shadow), before the objects that use them.
inline constexpr int64_t kUiTextScriptAssetLocalID = 16;
inline constexpr int64_t kHudCanvasLocalID = 20;
// After the canvas's own components, before the panel inside it.
inline constexpr int64_t kHudPanelMaskLocalID = 24;
inline constexpr int64_t kHudPanelLocalID = 30;
inline constexpr int64_t kHudFrameLocalID = 40;
inline constexpr int64_t kHudBadgeLocalID = 50;
inline constexpr int64_t kHudBadgeIconLocalID = 60;
inline constexpr int64_t kUiTextMenuCanvasLocalID = 70;
// Each object's game object, transform and components follow its local ID.
inline constexpr int64_t kScoreTextLocalID = 100;
inline constexpr int64_t kReadyTextLocalID = 110;
inline constexpr int64_t kMainCameraGUILayerLocalID = 120;
inline constexpr int64_t kGreetingTextLocalID = 200;
inline constexpr int64_t kGreetingReferenceLocalID = 210;
inline constexpr const char* kScoreText = "Score 0";
// Two text meshes low in the view, stored as UTF-8: "héllo" with U+1F600 (a code point the text meshes' UTF-16
// conversion turns into U+FFFD) left of the centre, and "héllo" with U+FFFD itself right of it, each this many
// screen pixels from the centre at this height, drawn alike.
inline constexpr const char* kGreetingText = "h\xC3\xA9llo\xF0\x9F\x98\x80";
inline constexpr const char* kGreetingReferenceText = "h\xC3\xA9llo\xEF\xBF\xBD";
inline constexpr float kGreetingOffsetPixels = 150.0f;
inline constexpr float kGreetingY = -0.85f;
inline constexpr const char* kReadyText = "Ready";
// The player's screen height in pixels (the default device profile, portrait): with the camera's
// half-height 1 a screen pixel is 2 / height units.
inline constexpr float kUiTextScreenHeight = 1334.0f;
inline constexpr float kHudPanelAlpha = 0.5f;
// The panel's image: the box nine-sliced to this size, tinted, this far below the canvas centre, and its shadow.
inline constexpr float kHudPanelSize[2] = {120.0f, 60.0f};
inline constexpr float kHudPanelOffsetY = -450.0f;
inline constexpr float kHudPanelTint[4] = {1.0f, 0.4f, 0.0f, 1.0f};
// The panel's mask: centred this far left of the canvas centre at the panel's height, this size, so the panel's
// right part and the shadow's right column fall outside it, and its top and bottom rows inside.
inline constexpr float kHudPanelMaskX = -25.0f;
inline constexpr float kHudPanelMaskSize[2] = {90.0f, 100.0f};
inline constexpr int16_t kHudBadgeSortingOrder = 5;

DataFiles MakeUiTextData(SampleDataSession& session);
}
