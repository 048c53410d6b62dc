#pragma once
// The level's HUD texts: the label group under the game root that shows the running level's name and goal above the
// zoom threshold (with the distance label's flag) and its number on the map, the speed buttons' labels under their
// buttons, the level map markers' skin selector, and the markers' number label prefab with its place in the resources.
#include <cstdint>

class GameObject;

namespace orvan::sample
{
class SampleFileBuilder;
class LevelScripts;

inline constexpr int64_t kLevelHudLabelsLocalID = 12000;
// The label prefab in the prefabs' file, and its script assets below it; its logger writes each clone's place and text
// at the captured frames.
inline constexpr int64_t kLevelLabelPrefabAssetLocalID = 12000;
inline constexpr int64_t kLevelLabelPrefabLocalID = 12010;
// The group's place in the zoomed view: right, under the sky's message and above the stacked blocks, the name over
// the goal.
inline constexpr float kLevelNameLabelX = 3.2f;
inline constexpr float kLevelNameLabelY = 4.38f;
inline constexpr float kLevelGoalLabelY = 4.05f;
// The level number, on the name's line to its left, clear of the sky's message above.
inline constexpr float kLevelNumberLabelX = 2.1f;
inline constexpr const char* kLevelNumberPrefix = "Level ";
inline constexpr float kLevelHudLabelCharacterSize = 0.07f;
// The zoom the group compares with the screen's threshold: the level's starting camera size.
inline constexpr float kLevelHudZoom = 12.0f;
// The speed buttons' labels, under each button.
inline constexpr float kLevelSpeedLabelOffsetY = -0.72f;
inline constexpr float kLevelSpeedLabelCharacterSize = 0.06f;
struct LevelSpeedLabel
{
    int buttonIndex;    // in the button row
    const char* text;
};
inline constexpr LevelSpeedLabel kLevelSpeedLabels[] = {{1, "2x"}, {2, "4x"}, {3, "6x"}, {4, "1x"}};

// A text mesh with its renderer on a new object at (x, y) under parent (its transform at localID + 1, the mesh at
// + 2 and its renderer at + 3): the built-in font at size 40, centred, drawn at order.
GameObject* MakeLevelTextMesh(SampleFileBuilder& file, int64_t localID, const char* name, GameObject* parent, float x, float y,
    float characterSize, const char* text, int16_t order);
// Made once the flow's objects and the distance label exist.
bool AddLevelHudLabels(SampleFileBuilder& file, LevelScripts& scripts, GameObject& root, SampleFileBuilder& prefabs);
// The label prefab and the skins under their resource paths, in the global managers' resource manager.
void MapLevelResources(SampleFileBuilder& managers);
}
