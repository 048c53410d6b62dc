#pragma once
// The effect-viewer stage: one scene with the effect viewer's camera under its orbit pivot (perspective, looking at
// the origin from ten units back), a holder set of three plain particle effects (one shown at a time) and a spawner
// set of one, the viewer's toggles, pages, labels and speed slider, the settings panel over the spawner's effect and
// an attractor and a vortex field on an overlay canvas (its frame rate, particle count and maximum shown with the
// maximum's slider; the other controls on a hidden page), a frame-rate label, a floor sphere that taps spawn copies
// on, a square route with a mover led round it by its progress tracker, a hose whose spray the digit-one key hides,
// and a floating pile of crates that a blast, switched on by a timed action, pushes apart. A stage logger writes what
// the viewer shows, the panel's first statistics and each new maximum, the spawned copy's particle count and the
// crates the blast moved. Its input script presses R, drags the maximum's knob, presses O, taps the floor, then
// presses the digit-one key.
#include <cstdint>
#include <string>

#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
inline constexpr const char* kEffectViewerStageName = "effect-viewer";
inline constexpr float kEffectViewerFieldOfView = 60.0f;
// The floor sphere, the point the script taps on it, and where a copy lands (the floor's near surface there).
inline constexpr float kEffectViewerFloorCentre[3] = {0.0f, -3.0f, 0.0f};
inline constexpr float kEffectViewerFloorRadius = 2.0f;
inline constexpr float kEffectViewerTapWorld[2] = {0.5f, -3.0f};
// The viewer's pointer depth: a ray this long from the camera reaches the floor.
inline constexpr float kEffectViewerSpawnDepth = 10.0f;
// Screen points (from the top left) per world unit in the plane z = 0 on the player's 375 by 667 point screen:
// half the screen's height over 10 tan 30 degrees.
inline constexpr double kEffectViewerPointsPerUnit = 333.5 / 5.773502691896258;
// Frames of the input script.
inline constexpr int kEffectViewerResetFrame = 20;
inline constexpr int kEffectViewerDragFrame = 26;
inline constexpr int kEffectViewerSwitchFrame = 40;
inline constexpr int kEffectViewerTapFrame = 60;
inline constexpr int kEffectViewerSprayKeyFrame = 80;
// The maximum-particles slider on the overlay canvas, in canvas pixels from the screen's centre (2 pixels a point):
// its knob slides over the width less a knob, from the low value at the left to the high one at the right. The drag
// takes the knob from the effect's maximum to the new one.
inline constexpr float kEffectViewerSliderCentre[2] = {170.0f, 520.0f};
inline constexpr float kEffectViewerSliderSize[2] = {300.0f, 30.0f};
inline constexpr float kEffectViewerKnobWidth = 30.0f;
inline constexpr float kEffectViewerSliderHigh = 2700.0f;
inline constexpr int kEffectViewerStartMaximum = 1000;
inline constexpr int kEffectViewerNewMaximum = 1500;
inline constexpr uint8_t kEffectViewerKnobColour[4] = {0, 255, 0, 255};
// The logger counts a copy's particles this many frames after it appears.
inline constexpr int kEffectViewerCountDelay = 30;
// The blast switches on this many seconds in.
inline constexpr float kEffectViewerBlastDelay = 1.5f;
inline constexpr const char* kEffectViewerHolderNames[3] = {"FX_Set_A_01_Embers", "FX_Set_A_02_Smoke", "FX_Set_A_03_Sparks"};
inline constexpr const char* kEffectViewerSpawnerName = "FX_Set_B_01_Burst";
inline constexpr const char* kEffectViewerCrateNames[3] = {"CrateLeft", "CrateRight", "CrateTop"};
// The route's corners and the mover's colour.
inline constexpr float kEffectViewerRoute[4][2] = {{-3.0f, 1.0f}, {-1.0f, 1.0f}, {-1.0f, 3.0f}, {-3.0f, 3.0f}};
inline constexpr uint8_t kEffectViewerMoverColour[4] = {255, 0, 255, 255};
inline constexpr uint8_t kEffectViewerFloorColour[4] = {0, 128, 255, 255};

DataFiles MakeEffectViewerStageData(SampleDataSession& session);
std::string EffectViewerInputScript();
}
