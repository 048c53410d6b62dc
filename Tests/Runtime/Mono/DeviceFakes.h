// Stand-ins registered under the engine's names for the screen, display-size, cursor, vibration, quality and
// camera natives whose subsystems are not built yet; each records what it was asked and answers from a table the test
// sets.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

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
    // Rendering and system sizes by native display handle; unknown handles leave the outputs alone.
    std::map<intptr_t, std::pair<int32_t, int32_t>> renderingSizes;
    std::map<intptr_t, std::pair<int32_t, int32_t>> systemSizes;
    // Cameras: the eye each conversion was asked for, the 2D point of the last picking ray, the camera count
    // and the command buffers attached.
    std::vector<int32_t> eyes;
    float rayX = 0.0f;
    float rayY = 0.0f;
    int32_t cameraCount = 0;
    int32_t commandBuffersAdded = 0;
    int32_t commandBuffersRemoved = 0;
    // On-screen keyboards: the last argument record (six 32-bit fields), texts and selection, handles released.
    uint32_t keyboardArguments[6] = {};
    std::string keyboardText;
    std::string keyboardPlaceholder;
    intptr_t nextKeyboard = 0x100;
    std::vector<intptr_t> keyboardsDestroyed;
    std::pair<int32_t, int32_t> selection{-1, -1};
};

State& Get();
void Reset();
// Before the scripting runtime starts.
void Register();

}  // namespace DeviceFakes
