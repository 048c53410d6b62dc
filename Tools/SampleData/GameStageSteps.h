#pragma once
// When the game stage's input script takes each step, by frame (the stage's tests and its benchmark follow them).
#include <cstdint>

namespace orvan::sample
{
// The frames of the input script's first steps.
inline constexpr uint64_t kGameIntroTapFrame = 20;
inline constexpr uint64_t kGamePlayTapFrame = 40;
inline constexpr uint64_t kGameFirstMarkerFrame = 60;
inline constexpr uint64_t kGameLevelOneDragFrame = 100;
// And of the rest of the play, after level 1's win.
struct GameInputSteps
{
    uint64_t nextToTwo, tiltRight, tiltLeft, pause, nextToThree, fieldOn, nextToFour, pinch, dragFour, nextToFive, firstTap, nextToSix,
        crossTap, nextToSeven, rowTap, rightPiece, nextToEight, downTap, downPiece, upTap, upPiece, besideTap, leftPiece, lastMap, frames;
};
inline constexpr GameInputSteps kGameSteps{170, 185, 250, 270, 440, 460, 510, 525, 545, 610, 630, 740, 770, 800, 820, 840, 870, 890,
    910, 930, 950, 970, 990, 1040, 1080};
}
