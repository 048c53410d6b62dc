#pragma once
// The level stage: the boot data with the game's tags and sorting layer, and a first scene holding the game root
// (tagged with the root tag) with the game's singletons, a "Main Camera" (tagged MainCamera) under it with the
// camera controller, and an event sequence of two notice steps. One script asset per script class the scene uses, in the scene's own file.
#include <string>
#include <vector>

#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
// The game's tags in the order the tag manager numbers them.
const std::vector<std::string>& LevelTags();
// Local IDs of the level scene's objects. The script assets come first: a file's objects load in local-ID order,
// and a script component reads its asset while it loads.
inline constexpr int64_t kFirstLevelScriptAssetLocalID = 1;
inline constexpr int64_t kLevelRootLocalID = 100;
inline constexpr int64_t kLevelCameraLocalID = 200;
inline constexpr int64_t kLevelSequenceLocalID = 300;
// The main camera's depth and orthographic size.
inline constexpr float kLevelCameraZ = -10.0f;
inline constexpr float kLevelCameraSize = 12.0f;
// What the level's event sequence sends: a text step, then a number step.
inline constexpr const char* kLevelSequenceText = "Welcome";
inline constexpr int32_t kLevelSequenceNumber = 3;

DataFiles MakeLevelData(SampleDataSession& session);
// The level scene's objects; other level contents add theirs from local ID 1000 up.
void FillLevelScene(SampleFileBuilder& file);
}
