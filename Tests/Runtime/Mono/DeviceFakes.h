// Stand-ins registered under the engine's names for the screen, display-size, cursor, vibration and quality
// natives whose subsystems are not built yet; each records what it was asked and answers from a table the test
// sets.
#pragma once
#include <cstdint>
#include <map>
#include <utility>

namespace DeviceFakes {

struct State
{
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    float screenDpi = 0.0f;
    int32_t sleepTimeout = 0;
    int32_t cursorLockState = 0;
    int32_t vibrations = 0;
    int32_t vSyncCount = 0;
    int32_t qualityLevel = -1;
    bool expensiveChanges = false;
    bool motionVectors = false;
    // Rendering and system sizes by native display handle; unknown handles leave the outputs alone.
    std::map<intptr_t, std::pair<int32_t, int32_t>> renderingSizes;
    std::map<intptr_t, std::pair<int32_t, int32_t>> systemSizes;
};

State& Get();
void Reset();
// Before the scripting runtime starts.
void Register();

}  // namespace DeviceFakes
