#pragma once
// Scripts on the camera-sprite scene's "Main Camera", for stages whose scripts log or draw.
#include <cstdint>
#include <functional>
#include <optional>

#include "Tools/SampleData/LevelData.h"

namespace orvan::sample
{
class SampleFileBuilder;

// Starts the managed runtime in `scripting` (made once the global managers' file is written, whose own stored
// scripting manager would take its place) and lets `add` put scripts on the scene's "Main Camera", their assets
// taking local IDs from firstAssetID up. False, with the error logged for `stage`, without the runtime.
bool AddMainCameraScripts(std::optional<LevelScripting>& scripting, SampleFileBuilder& scene, const char* stage,
    int64_t firstAssetID, const std::function<bool(GameObject& camera, LevelScripts& scripts)>& add);
}
