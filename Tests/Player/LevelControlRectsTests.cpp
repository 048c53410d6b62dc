// Stage level's controls lie apart on the 750 x 1334 screen: no two of them share a pixel at the start's camera size
// (12, which the windowed player keeps) nor at the play's zoom (8), so a tap acts on one control only. The world's
// tap targets (the flow's button row and the next level's button, the pulse target, the tap switch) move with the
// zoom; the menu canvas's controls (the menu button, the settings panel's toggles, level list and slider, the speed
// dropdown and the name field) keep their canvas pixels, which are the screen's. The board, which takes taps under
// the menu by design (the script's taps on the menu fall in the gaps between its rows), and the modal message panel,
// which holds the world's taps while it is up, are left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tools/SampleData/LevelFlowObjects.h"
#include "Tools/SampleData/LevelMechanicsObjects.h"
#include "Tools/SampleData/LevelMenuColumn.h"
#include "Tools/SampleData/LevelSettingsPanel.h"
#include "Tools/SampleData/LevelSettingsScrolling.h"
#include "Tools/SampleData/LevelTapSwitch.h"
#include "Tools/SampleData/LevelTextControls.h"

namespace
{
namespace sample = orvan::sample;

// A control's rectangle in canvas pixels from the screen's centre.
struct ControlRect
{
    std::string name;
    float x, y, width, height;
};

bool Overlap(const ControlRect& a, const ControlRect& b)
{
    return 2.0f * std::abs(a.x - b.x) < a.width + b.width && 2.0f * std::abs(a.y - b.y) < a.height + b.height;
}

std::vector<ControlRect> CanvasControls()
{
    using namespace orvan::sample;
    return {
        {"MenuButton", kLevelMenuButtonX, kLevelMenuButtonY, kLevelMenuButtonWidth, kLevelMenuButtonHeight},
        {"SoundToggle", kLevelSettingsPanelX - kLevelToggleOffsetX, kLevelSettingsPanelY, kLevelToggleSize, kLevelToggleSize},
        {"MusicToggle", kLevelSettingsPanelX + kLevelToggleOffsetX, kLevelSettingsPanelY, kLevelToggleSize, kLevelToggleSize},
        {"LevelList", kLevelSettingsPanelX + kLevelListX, kLevelSettingsPanelY, kLevelListWidth, kLevelListHeight},
        {"SpeedSlider", kLevelSettingsPanelX + kLevelSliderX, kLevelSettingsPanelY, kLevelSliderWidth, kLevelSliderHeight},
        {"SpeedChoice", kLevelSpeedChoiceX, kLevelSpeedChoiceY, kLevelSpeedChoiceWidth, kLevelSpeedChoiceHeight},
        {"LevelName", kLevelNameFieldX, kLevelNameFieldY, kLevelNameFieldWidth, kLevelNameFieldHeight},
    };
}

// The world's tap targets under an orthographic camera of the size at the origin.
std::vector<ControlRect> WorldControls(float cameraSize)
{
    using namespace orvan::sample;
    const float pixels = 1334.0f / (2.0f * cameraSize);
    const auto place = [pixels](const std::string& name, float x, float y, float width, float height) {
        return ControlRect{name, x * pixels, y * pixels, width * pixels, height * pixels};
    };
    std::vector<ControlRect> rects;
    float x = kLevelButtonFirstX;
    for (int i = 0; i < 7; ++i, x += kLevelButtonStep)
        rects.push_back(place("flow button " + std::to_string(i), x, kLevelButtonY, 1.0f, 1.0f));
    rects.push_back(place("NextButton", kLevelButtonFirstX, kLevelNextButtonY, 1.0f, 1.0f));
    rects.push_back(place("PulseTarget", kLevelPulseTargetX, kLevelPulseTargetY, 1.0f, 1.0f));
    rects.push_back(place("TapSwitch", kLevelTapSwitchX, kLevelTapSwitchY, kLevelTapSwitchLook.width, kLevelTapSwitchLook.height));
    return rects;
}
}

TEST(LevelControlRects, NoTwoControlsOverlapAtTheStartsSizeOrAtThePlaysZoom)
{
    for (const float cameraSize : {sample::kLevelCameraSize, 8.0f})
    {
        SCOPED_TRACE("camera size " + std::to_string(cameraSize));
        std::vector<ControlRect> rects = CanvasControls();
        const std::vector<ControlRect> world = WorldControls(cameraSize);
        rects.insert(rects.end(), world.begin(), world.end());
        for (size_t a = 0; a < rects.size(); ++a)
            for (size_t b = a + 1; b < rects.size(); ++b)
                EXPECT_FALSE(Overlap(rects[a], rects[b])) << rects[a].name << " and " << rects[b].name;
    }
}
