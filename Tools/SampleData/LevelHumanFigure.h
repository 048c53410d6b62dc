#pragma once
// The level's humanoid stick figure: "StickFigure", a root with the 25 body bones below it (each a transform named
// after its bone under its parent bone), an Animator with the human avatar "StickFigureAvatar" and the controller
// "StickFigureControl", whose one state loops the muscle clip "StickFigureBend": the spine bends forward and back
// and the left arm lifts and drops once every two seconds, while the clip's root motion walks the figure to the
// right (the Animator applies root motion). At each bend's peak the clip's event "OnClipEvent" tells the figure's
// level logger, which logs "Level: StickFigure clip event bend peak at frame N". It stands to the side of the camera's view:
// nothing of it is drawn, the players read its bones.
#include <cstdint>

namespace orvan::sample
{
class SampleFileBuilder;
class LevelScripts;

inline constexpr int64_t kLevelHumanFigureLocalID = 14000;
// The bones' objects from here on, ten local IDs each, in bone order.
inline constexpr int64_t kLevelHumanFigureBonesLocalID = 14200;
inline constexpr float kStickFigureBendPeriod = 2.0f;
inline constexpr float kStickFigureSpineBend = 0.5f;
inline constexpr float kStickFigureArmLift = -0.6f;
// How far the figure's root motion takes it to the right each period.
inline constexpr float kStickFigureWalkPerPeriod = 1.0f;
// The figure's level logger, which hears the clip's event at each bend's peak, half a period in.
inline constexpr int64_t kLevelHumanFigureLoggerLocalID = 18000;
inline constexpr const char* kStickFigureEventFunction = "OnClipEvent";
inline constexpr const char* kStickFigureEventText = "bend peak";

void AddLevelHumanFigure(SampleFileBuilder& file, LevelScripts& scripts);
}
