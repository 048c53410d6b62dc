#pragma once
// The ui-text stage's scaled and laid-out HUD: "HudCanvas" scales with the screen against the 750 x 1334 design
// resolution; "ScoreLabel" is a UI text "Score 0" in the built-in font that a size fitter makes as large as its
// text, near the top; "CheckerImage" is a raw image of the sample checker texture beside it.
#include <cstdint>

#include "Tools/SampleData/SampleFileBuilder.h"

class GameObject;

namespace orvan::sample
{
// The font and the checker live in files written earlier, whose objects are gone: stand-ins under the same file
// names and local IDs let the scene's managed references become those files' external references. They must live
// until the scene is written.
struct HudAssetStandIns
{
    explicit HudAssetStandIns(SampleDataSession& session);
    SampleFileBuilder resources;
    SampleFileBuilder globals;
};

// The HUD's own script assets, after the panel's and before every object.
inline constexpr int64_t kUiTextHudScriptAssetLocalID = 12;
inline constexpr int64_t kHudCanvasScalerLocalID = 23;
inline constexpr int64_t kHudScoreLabelLocalID = 130;
inline constexpr int64_t kHudCheckerImageLocalID = 140;
inline constexpr float kHudDesignResolution[2] = {750.0f, 1334.0f};
inline constexpr int32_t kHudScoreLabelFontSize = 32;
inline constexpr float kHudScoreLabelY = 500.0f;
inline constexpr float kHudCheckerImageSize = 64.0f;
inline constexpr float kHudCheckerImageX = -250.0f;

// On the HUD canvas object; false, logged, when something cannot be made.
bool AddHudScaledObjects(SampleFileBuilder& scene, GameObject& hud, HudAssetStandIns& standIns);
}
