// Stage game's controls are big enough to tap and lie apart: each is at least 88 x 88 pixels of the 750 x 1334
// design, inside the narrowest screen the game is laid out for (19.5:9, as tall as the design and narrower), and no
// two controls that take taps at the same time share a pixel: those of one screen, and a level's own controls with the
// HUD's and with each panel that shows over a level (the level's controls stay under it).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Tools/SampleData/GameStageBuild.h"
#include "Tools/SampleData/GameStageScreens.h"

namespace
{
namespace sample = orvan::sample;

// Design pixels a unit of the overlay: 1334 pixels span its 24 units.
constexpr double kPixelsPerUnit = 1334.0 / (2.0 * sample::kGameOverlaySize);

bool Overlap(const sample::GameControl& a, const sample::GameControl& b)
{
    return 2.0 * std::fabs(a.at.x - b.at.x) < a.width + b.width && 2.0 * std::fabs(a.at.y - b.at.y) < a.height + b.height;
}

TEST(GameControlRects, EveryControlIsAtLeast88PixelsAndInsideTheNarrowestScreen)
{
    // The 19.5:9 screen is 24 units high and 24 × 9 / 19.5 wide.
    const double halfWide = sample::kGameOverlaySize * 9.0 / 19.5;
    for (const sample::GameControl& control : sample::kGameControls)
    {
        SCOPED_TRACE(control.name);
        EXPECT_GE(control.width * kPixelsPerUnit, 88.0);
        EXPECT_GE(control.height * kPixelsPerUnit, 88.0);
        EXPECT_LE(std::fabs(control.at.x) + control.width / 2.0, halfWide);
        EXPECT_LE(std::fabs(control.at.y) + control.height / 2.0, sample::kGameOverlaySize);
    }
}

TEST(GameControlRects, AMapMarkerIsAtLeast88PixelsAcrossAndItsNeighboursShowWholeOnTheNarrowestScreen)
{
    // The camera's size over the map on the 750 x 1334 screen: 1334 pixels span twice its size.
    EXPECT_GE(sample::kGameMarkerScale * 1334.0 / (2.0 * sample::kGameMapViewSize), 88.0);
    // The focus's neighbours, markers and all, stand within the half width the map keeps in view on every screen.
    EXPECT_LE(sample::kGameMapSpacing + sample::kGameMarkerScale / 2.0, sample::kGameMapHalfWidth);
    EXPECT_GT(2.0 * sample::kGameMapSpacing - sample::kGameMarkerScale / 2.0, sample::kGameMapHalfWidth);
}

TEST(GameControlRects, NoTwoControlsThatTakeTapsTogetherOverlap)
{
    const auto together = [](const std::string& a, const std::string& b) {
        const auto overLevel = [](const std::string& screen) {
            return screen == "hud" || screen == "win" || screen == "fail" || screen == "pause" || screen == "level";
        };
        return a == b || (a == "level" && overLevel(b)) || (b == "level" && overLevel(a));
    };
    size_t pairs = 0;
    for (size_t i = 0; i < std::size(sample::kGameControls); ++i)
        for (size_t j = i + 1; j < std::size(sample::kGameControls); ++j)
        {
            const sample::GameControl& a = sample::kGameControls[i];
            const sample::GameControl& b = sample::kGameControls[j];
            if (!together(a.screen, b.screen))
                continue;
            ++pairs;
            EXPECT_FALSE(Overlap(a, b)) << a.name << " and " << b.name;
        }
    EXPECT_GT(pairs, 20u);
}
}
