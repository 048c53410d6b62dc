#pragma once
// The ui-text stage: the camera-sprite stage plus an overlay "HudCanvas" with the renderers
// "Panel" (under a canvas group of alpha 0.5) and "Frame" and the nested "Badge" (its own sorting,
// order 5, with the renderer "BadgeIcon"), and a "MenuCanvas" ten units in front of the main camera.
#include <cstdint>

#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
inline constexpr int64_t kHudCanvasLocalID = 20;
inline constexpr int64_t kHudPanelLocalID = 30;
inline constexpr int64_t kHudFrameLocalID = 40;
inline constexpr int64_t kHudBadgeLocalID = 50;
inline constexpr int64_t kHudBadgeIconLocalID = 60;
inline constexpr int64_t kUiTextMenuCanvasLocalID = 70;
inline constexpr float kHudPanelAlpha = 0.5f;
inline constexpr int16_t kHudBadgeSortingOrder = 5;

DataFiles MakeUiTextData(SampleDataSession& session);
}
