#pragma once
// The level's UI events: the object "UiEvents" with the event system, its desktop input module and input source;
// and on the menu canvas a graphic raycaster, a scale controller and the button "MenuButton" in the menu column, whose click event calls the button's own
// logger, so a tap on it logs "Level: MenuButton tap heard".
#include <cstdint>
#include <string>

#include "Tools/SampleData/LevelMenuColumn.h"

namespace orvan::sample
{
class LevelScripts;
class SampleFileBuilder;
class LevelSprites;

inline constexpr int64_t kLevelMenuButtonLocalID = 7020;
inline constexpr int64_t kLevelUiEventsLocalID = 7030;
// The menu canvas scales with the screen against this design resolution.
inline constexpr float kLevelMenuDesignResolution[2] = {750.0f, 1334.0f};
// A tap on the button after the rest of the level's play, then a press on it that slides off before it lifts;
// all before frame 300, after which tests append taps of their own.
inline constexpr uint64_t kLevelMenuTapFrame = 293;
inline constexpr uint64_t kLevelMenuSlideFrame = 296;

// The images show the menus' own sprites, made in sprites.
bool AddLevelUiEvents(SampleFileBuilder& file, LevelScripts& scripts, LevelSprites& sprites);
// The input script's lines for the tap and the slide.
std::string LevelMenuButtonInputLines();
}
