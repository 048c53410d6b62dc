#pragma once
// The engine's start as the player makes it, for tests that run a whole player in their own
// process: a sample-data app written by the sample-data tool, then the scripting runtime, the audio
// kit and both engine phases. The caller first initialises the runtime and registers the modules
// and managed images its data needs, and afterwards loads the first scene itself.
#include <gtest/gtest.h>

#include <string>

namespace orvan::test
{
class LogCapture;
class TempFolder;

// The camera calls, and a 750x1334 screen for the camera services, as the player's platform layer
// offers them: the level's camera scripts read the main camera and the screen size.
void OfferCameraCallsAndScreen();

// A headless frame draws no camera, so no renderer is ever seen and every system whose culling
// mode allows it would leave the particle update. Called after each frame, this stands in for a
// camera that sees the whole scene: every registered renderer is visible, as it is to a drawing
// player's camera.
void SeeEveryRegisteredRenderer();

// The stage written by the sample-data tool to the folder's "app"; empty when the tool failed.
std::string WriteSampleApp(const TempFolder& folder, const char* stage);

// Deactivates the level stage's flow (its director, map, loader, intro, built-in levels and tap buttons), for
// tests of the level's other contents: it would open the intro and add its colliders to theirs.
void PutAwayLevelFlow();

// Registers the particle system module, starts the scripting runtime on the app folder, the audio kit on its silent output (no test
// machine has a sound device), then the engine without and with graphics on the app's Data
// folder. A failed step names itself, with the console text captured so far.
testing::AssertionResult StartHeadlessPlayerEngine(const std::string& app, const LogCapture& log);
}
