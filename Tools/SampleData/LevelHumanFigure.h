#pragma once
// The level's humanoid stick figure: "StickFigure", a root with the 25 body bones below it (each a transform named
// after its bone under its parent bone), an Animator with the human avatar "StickFigureAvatar" and the controller
// "StickFigureControl", whose one state loops the muscle clip "StickFigureBend": the spine bends forward and back
// and the left arm lifts and drops once every two seconds, while the clip's root motion walks the figure to the
// right (the Animator applies root motion). At each bend's peak the clip's event "OnClipEvent" tells the figure's
// level logger, which logs "Level: StickFigure clip event bend peak at frame N". The state has foot IK on: the clip's
// foot goals lift the left foot up and out and keep the right one under the body, so the legs bend to them. Each bone
// shows as a dark dot, the feet as red ones; the figure stands in the sky left of the level's bodies and walks in from
// the left edge of the zoomed view. The root, the hips and the feet log their places at the captured frames.
#include <cstdint>

#include "Tools/SampleData/LevelSpriteShapes.h"

namespace orvan::sample
{
class SampleFileBuilder;
class LevelScripts;
class LevelSprites;

inline constexpr int64_t kLevelHumanFigureLocalID = 14000;
// The bones' objects from here on, ten local IDs each, in bone order.
inline constexpr int64_t kLevelHumanFigureBonesLocalID = 14200;
inline constexpr float kStickFigureBendPeriod = 2.0f;
inline constexpr float kStickFigureSpineBend = 0.5f;
inline constexpr float kStickFigureArmLift = -0.6f;
// How far the figure's root motion takes it to the right each period.
inline constexpr float kStickFigureWalkPerPeriod = 0.25f;
// Where the figure's root starts, in the sky left of the bodies: in the first view, and past the left edge of the
// zoomed one (x -4.5) with its left arm until it walks in.
inline constexpr float kStickFigureStartX = -4.7f;
inline constexpr float kStickFigureY = 2.9f;
// The feet's goals: where the feet go, in the body's space, which foot IK takes them to (the body goes with the root).
inline constexpr float kStickFigureLeftFootGoal[3] = {-0.35f, -0.49f, 0.0f};
inline constexpr float kStickFigureRightFootGoal[3] = {0.1f, -0.92f, 0.0f};
inline constexpr LevelSpriteLook kStickFigureJointLook{LevelShape::Disc, 0.12f, 0.12f, {25, 25, 30, 255}};
inline constexpr LevelSpriteLook kStickFigureFootLook{LevelShape::Disc, 0.16f, 0.16f, {255, 0, 0, 255}};
// The figure's level logger, which hears the clip's event at each bend's peak, half a period in.
inline constexpr int64_t kLevelHumanFigureLoggerLocalID = 18000;
inline constexpr const char* kStickFigureEventFunction = "OnClipEvent";
inline constexpr const char* kStickFigureEventText = "bend peak";

void AddLevelHumanFigure(SampleFileBuilder& file, LevelScripts& scripts, LevelSprites& sprites);
}
