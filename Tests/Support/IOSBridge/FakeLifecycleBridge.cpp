/*
 * Defines the bridge functions that the iOS shell calls, with no engine behind them. Commands turn
 * their arguments into text and pass it to the test's recorder through Record, while queries read
 * fields of the one shared FakeLifecycleBridge without logging. Some commands also change that
 * state, so a later query sees their effect: OrvanPause decides what BridgeIsPaused returns, and
 * BridgeClearOrientationRequest drops two of the orientation flags. The state outlives a single
 * test, so each test has to start from a fresh record.
 */
#include "Tests/Support/IOSBridge/FakeLifecycleBridge.h"

#include <algorithm>
#include <cstdio>

#include "Platform/iOS/BridgeInput.h"
#include "Platform/iOS/BridgeQueries.h"
#include "Platform/iOS/BridgeShellHooks.h"
#include "Platform/iOS/LegacyMouseSimulation.h"
#include "Platform/iOS/LifecycleBridge.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesProcResolver.h"

namespace orvan::test
{
// The bridge functions are free functions with no object to hold state, so they all meet in this
// one instance. It is built on the first call and the reference stays valid when a fresh record is
// assigned to it.
FakeLifecycleBridge& FakeBridge()
{
    static FakeLifecycleBridge bridge;
    return bridge;
}
}

namespace
{
// Without a recorder the call is dropped; calling an empty std::function would throw
// std::bad_function_call. Tests that look at the state alone can therefore leave the recorder
// unset.
void Record(const std::string& call)
{
    if (orvan::test::FakeBridge().record)
        orvan::test::FakeBridge().record(call);
}
}

void BridgeMarkStartupTime() { Record("BridgeMarkStartupTime"); }
void BridgePrepareRuntime(int argc, char**) { Record("BridgePrepareRuntime(" + std::to_string(argc) + ")"); }
void BridgeSetLogPrinter(BridgeLogPrinter printer, void*)
{
    orvan::test::FakeBridge().logPrinterSet = printer != nullptr;
    Record(printer ? "BridgeSetLogPrinter" : "BridgeSetLogPrinter(null)");
}
void BridgeLaunchEngine(const char* bundlePath) { Record(std::string("BridgeLaunchEngine(") + bundlePath + ")"); }
void BridgeInitGraphics() { Record("BridgeInitGraphics"); }
void BridgeLoadFirstScene() { Record("BridgeLoadFirstScene"); }
void BridgeCleanup() { Record("BridgeCleanup"); }
bool BridgeIsPaused() { return orvan::test::FakeBridge().paused; }
void BridgePrepareForResume() { Record("BridgePrepareForResume"); }
void BridgePrepareForPause() { Record("BridgePrepareForPause"); }
void OrvanPause(int pause)
{
    // The state changes before the call is recorded, so a recorder that asks BridgeIsPaused
    // already gets the new answer. Any non-zero value pauses, but the text keeps the number: 2
    // gives paused = true and "OrvanPause(2)".
    orvan::test::FakeBridge().paused = pause != 0;
    Record("OrvanPause(" + std::to_string(pause) + ")");
}
void BridgeSetFocus(bool focused) { Record(std::string("BridgeSetFocus(") + (focused ? "1" : "0") + ")"); }
void BridgeLowMemory() { Record("BridgeLowMemory"); }
int BridgeBackgroundBehaviour() { return orvan::test::FakeBridge().backgroundBehaviour; }
BridgeSurfaceSettings BridgeGetSurfaceSettings() { return orvan::test::FakeBridge().surfaceSettings; }

// Copies at most maximum entries and returns how many were written, not how many are listed: three
// listed APIs with a maximum of 2 write two and return 2. A maximum of zero or less writes
// nothing, so apis is not touched.
int BridgeRenderingAPIList(int maximum, int* apis)
{
    const auto& listed = orvan::test::FakeBridge().renderingAPIs;
    int count = 0;
    for (; count < maximum && count < static_cast<int>(listed.size()); ++count)
        apis[count] = listed[static_cast<size_t>(count)];
    return count;
}
int BridgeTargetFrameRate() { return orvan::test::FakeBridge().targetFrameRate; }
void BridgeApplyDeferredUIRequests() { Record("BridgeApplyDeferredUIRequests"); }
void BridgePumpInput() { Record("BridgePumpInput"); }
void BridgeFrame() { Record("BridgeFrame"); }
void BridgeSetCurrentGLContext(void* context) { Record(context ? "BridgeSetCurrentGLContext" : "BridgeSetCurrentGLContext(null)"); }
// The whole name must match, including case; part of a listed name does not count. A null name
// answers false before any comparison is made.
bool BridgeGLESHasExtension(const char* name)
{
    const auto& extensions = orvan::test::FakeBridge().glesExtensions;
    return name && std::find(extensions.begin(), extensions.end(), name) != extensions.end();
}
void BridgeBindGLFramebuffer(int target, uint32_t framebuffer)
{
    Record("BridgeBindGLFramebuffer(" + std::to_string(target) + "," + std::to_string(framebuffer) + ")");
    // The bind is in the log by now either way. Stopping here keeps tests that have no GL context
    // from resolving or calling a GL function.
    if (!orvan::test::FakeBridge().bindFramebuffersInGL)
        return;
    // Target 0 binds for drawing and any other value for reading. If the function can't be
    // resolved, the bind is skipped and just the log shows the request.
    if (auto bind = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(ResolveGlesProc("glBindFramebuffer")))
        bind(target == 0 ? GL_DRAW_FRAMEBUFFER : GL_READ_FRAMEBUFFER, framebuffer);
}
void BridgeForgetGLTexture(uint32_t texture) { Record("BridgeForgetGLTexture(" + std::to_string(texture) + ")"); }
void BridgeRegisterSystemFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer)
{
    // Surfaces are logged as present or null, not by address, so the expected text is the same on
    // every run: a color surface without depth on framebuffer 5 gives
    // "BridgeRegisterSystemFramebuffer(color,null,5)".
    Record(std::string("BridgeRegisterSystemFramebuffer(") + (color ? "color" : "null") + "," + (depth ? "depth" : "null") +
           "," + std::to_string(framebuffer) + ")");
}
void BridgeFinishGraphicsCommands() { Record("BridgeFinishGraphicsCommands"); }
float BridgeFixedDPIScale(double) { return orvan::test::FakeBridge().fixedDPIScale; }
void BridgeUpdateDisplayList(void* const* screens, uint32_t count)
{
    // Replaces the list from the previous call. The screen pointers are copied as they are and not
    // owned; a count of 0 leaves the list empty.
    orvan::test::FakeBridge().displayList.assign(screens, screens + count);
    Record("BridgeUpdateDisplayList(" + std::to_string(count) + ")");
}
void BridgeForgetDisplaySize(void*) { Record("BridgeForgetDisplaySize"); }
const BridgeShellHooks& GetBridgeShellHooks()
{
    static BridgeShellHooks hooks;
    return hooks;
}
// The hooks passed in are ignored, so GetBridgeShellHooks goes on returning its default-built
// table.
void SetBridgeShellHooks(const BridgeShellHooks&) {}

// Sensors and joysticks: readings and key changes are recorded; key names have no codes.
namespace
{
// Joins the values with commas in the fixed six-decimal form of std::to_string: {1, 0.5} becomes
// "1.000000,0.500000". Expected strings in tests must spell out those zeros.
std::string Numbers(std::initializer_list<double> values)
{
    std::string text;
    for (double value : values)
        text += (text.empty() ? "" : ",") + std::to_string(value);
    return text;
}
}
int BridgeAccelerometerFrequency() { return orvan::test::FakeBridge().accelerometerFrequency; }
void BridgeQueueAcceleration(float x, float y, float z, double) { Record("BridgeQueueAcceleration(" + Numbers({x, y, z}) + ")"); }
void BridgeSetGyroRotationRate(float x, float y, float z) { Record("BridgeSetGyroRotationRate(" + Numbers({x, y, z}) + ")"); }
void BridgeSetGyroRotationRateUnbiased(float x, float y, float z)
{
    Record("BridgeSetGyroRotationRateUnbiased(" + Numbers({x, y, z}) + ")");
}
void BridgeSetUserAcceleration(float x, float y, float z) { Record("BridgeSetUserAcceleration(" + Numbers({x, y, z}) + ")"); }
void BridgeSetGravity(float x, float y, float z) { Record("BridgeSetGravity(" + Numbers({x, y, z}) + ")"); }
void BridgeSetAttitude(float x, float y, float z, float w) { Record("BridgeSetAttitude(" + Numbers({x, y, z, w}) + ")"); }
void SetJoystickAxisFromPlatform(int joystick, int axis, float value)
{
    Record("SetJoystickAxisFromPlatform(" + std::to_string(joystick) + "," + std::to_string(axis) + "," + Numbers({value}) + ")");
}
// Logs how many touches came, not what they hold.
void SimulateMouseWithTouches(std::span<const TouchPublicRecord> frameTouches, int activeTouchCount, int displayIndex)
{
    Record("SimulateMouseWithTouches(" + std::to_string(frameTouches.size()) + "," + std::to_string(activeTouchCount) + "," +
           std::to_string(displayIndex) + ")");
}
void SetKeyFromPlatform(int keyCode, bool down, int modifiers)
{
    // Modifiers are added just when they are non-zero: key 97 pressed gives
    // "SetKeyFromPlatform(97,1)", and with modifiers 2 it gives "SetKeyFromPlatform(97,1,2)".
    Record("SetKeyFromPlatform(" + std::to_string(keyCode) + "," + (down ? "1" : "0") +
           (modifiers != 0 ? "," + std::to_string(modifiers) : std::string()) + ")");
}
// Touches are appended, so those of several calls pile up in order of arrival until the test
// clears them.
void SetTouchesFromPlatform(const iphone::NewInput::PlatformTouch* touches, size_t count)
{
    auto& kept = orvan::test::FakeBridge().platformTouches;
    kept.insert(kept.end(), touches, touches + count);
}
// A null name is never looked up and ends like an unknown one, with 0. A name mapped to 0 can't be
// told apart from a missing one.
int BridgeKeyCodeForName(const char* name)
{
    const auto& codes = orvan::test::FakeBridge().keyCodes;
    const auto found = name ? codes.find(name) : codes.end();
    return found == codes.end() ? 0 : found->second;
}
void BridgeRenderingResolution(int* width, int* height)
{
    *width = orvan::test::FakeBridge().renderingWidth;
    *height = orvan::test::FakeBridge().renderingHeight;
}
int BridgeUpdateScreenSize(int width, int height, int orientation)
{
    // The text holds the orientation passed in, even when another is answered: with
    // screenOrientationAnswer = 3, a call with (100, 200, 1) logs
    // "BridgeUpdateScreenSize(100,200,1)" and returns 3.
    Record("BridgeUpdateScreenSize(" + std::to_string(width) + "," + std::to_string(height) + "," +
           std::to_string(orientation) + ")");
    const int answer = orvan::test::FakeBridge().screenOrientationAnswer;
    return answer != 0 ? answer : orientation;
}
void BridgeSetSafeArea(float x, float y, float width, float height)
{
    char text[96];
    // %g drops trailing zeros, unlike Numbers: 0, 44, 390, 812 gives
    // "BridgeSetSafeArea(0,44,390,812)". It prints at most six significant digits, so four values
    // fit the buffer with room to spare.
    std::snprintf(text, sizeof(text), "BridgeSetSafeArea(%g,%g,%g,%g)", x, y, width, height);
    Record(text);
}
void BridgeSetBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    Record(std::string("BridgeSetBackBufferSurfaces(") + (color ? "color" : "null") + "," + (depth ? "depth" : "null") + ")");
}
int BridgeRequestedOrientation() { return orvan::test::FakeBridge().requestedOrientation; }
bool BridgeOrientationAllowed(int orientation)
{
    // Bit n of the mask allows orientation n: the default 30 is binary 11110, which allows 1 to 4
    // and refuses 0. The range test must come first, because shifting a 32-bit value by a negative
    // amount or by 32 or more is undefined.
    return orientation >= 0 && orientation < 32 && (orvan::test::FakeBridge().allowedOrientationMask >> orientation) & 1u;
}
bool BridgeOrientationRequestPending() { return orvan::test::FakeBridge().orientationRequestPending; }
bool BridgeAutorotationRequested() { return orvan::test::FakeBridge().autorotationRequested; }
bool BridgeAllowedOrientationsChanged() { return orvan::test::FakeBridge().allowedOrientationsChanged; }
// Both flags are down before the call is recorded. The requested orientation and the autorotation
// flag keep their values.
void BridgeClearOrientationRequest()
{
    orvan::test::FakeBridge().orientationRequestPending = false;
    orvan::test::FakeBridge().allowedOrientationsChanged = false;
    Record("BridgeClearOrientationRequest");
}
bool BridgeUseOSAutorotation() { return orvan::test::FakeBridge().useOSAutorotation; }
int BridgeDeferredSystemGestureEdges() { return orvan::test::FakeBridge().deferredSystemGestureEdges; }
bool BridgeHideHomeIndicator() { return orvan::test::FakeBridge().hideHomeIndicator; }
