#pragma once
// Stands in for the engine's lifecycle bridge when the shell is tested alone: each bridge call the
// shell makes is handed to the recorder as "Name(arguments)", and the queries answer from here.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Platform/iOS/BridgeQueries.h"
#include "Platform/iOS/NewInput/PlatformTouch.h"

namespace orvan::test
{
struct FakeLifecycleBridge
{
    std::function<void(const std::string&)> record;
    bool paused = false;
    int backgroundBehaviour = 0;
    BridgeSurfaceSettings surfaceSettings;
    bool logPrinterSet = false;
    // Rendering answers.
    std::vector<int> renderingAPIs;
    int targetFrameRate = 30;
    std::vector<std::string> glesExtensions;
    float fixedDPIScale = -1.0f;
    // When set, framebuffer binds reach the current GL context (real-driver tests).
    bool bindFramebuffersInGL = false;
    std::vector<void*> displayList;
    // Sensor and joystick answers.
    int accelerometerFrequency = 60;
    // Screen and orientation answers.
    int renderingWidth = 0;
    int renderingHeight = 0;
    // What BridgeUpdateScreenSize answers; 0 gives back the orientation it was asked with.
    int screenOrientationAnswer = 0;
    int requestedOrientation = 1;
    unsigned allowedOrientationMask = 30;
    bool orientationRequestPending = false;
    bool autorotationRequested = false;
    bool allowedOrientationsChanged = false;
    bool useOSAutorotation = true;
    int deferredSystemGestureEdges = 0;
    bool hideHomeIndicator = false;
    // Key names BridgeKeyCodeForName knows; others answer 0.
    std::map<std::string, int> keyCodes;
    // The touches handed on for the newer input system, kept apart from the call log.
    std::vector<iphone::NewInput::PlatformTouch> platformTouches;
};

// Reset by assigning a fresh record.
FakeLifecycleBridge& FakeBridge();
}
