#pragma once
// The plain functions through which the application shell drives the engine: start-up in phases,
// one frame per display-link tick, pause, focus, low memory and shutdown; the state queries the
// shell needs; the display table; and the input the shell forwards. Main thread only.
#include <cstdarg>
#include <cstdint>
#include <vector>

#include "Runtime/Core/CoreString.h"

struct RenderSurfaceBase;

// Rendering API numbers shared with the shell.
enum ShellRenderingAPI : int
{
    apiNone = 0,
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4,
};

// Build information.
const char* BridgeBuildBranchName();
const char* BridgeBuildVersionWithRevision();      // "version (revision)"
const char* BridgeBuildVersionRevisionJoined();    // "version_revision"

// Start-up and shutdown. The four start-up failures print their message and end the process
// with status 1.
void BridgeMarkStartupTime();
void BridgePrepareRuntime(int argc, char** argv);
void BridgeLaunchEngine(const char* bundlePath);
void BridgeInitGraphics();
void BridgeLoadFirstScene();
void BridgeCleanup();

// Frame and life cycle.
void BridgeFrame();
void BridgePlayerLoopStep(bool batchMode);
void BridgePumpInput();
void BridgeSetFocus(bool focused);
void BridgeLowMemory();
void OrvanPause(int pause);
bool BridgeIsPaused();
void BridgePrepareForPause();
void BridgePrepareForResume();
void BridgeApplyDeferredUIRequests();
// The printer gets the user data, the format and its arguments, and answers non-zero when it
// printed; null restores the default output.
using BridgeLogPrinter = int (*)(void* userData, const char* format, va_list args);
void BridgeSetLogPrinter(BridgeLogPrinter printer, void* userData);

// State queries.
int BridgeRenderingAPIList(int maximum, int* apis);
int OrvanSelectedRenderingAPI();
void BridgeRenderingResolution(int* width, int* height);
int BridgeUpdateScreenSize(int width, int height, int orientation);
void BridgeSetSafeArea(float x, float y, float width, float height);
int BridgeRequestedOrientation();
bool BridgeOrientationAllowed(int orientation);
bool BridgeOrientationRequestPending();
bool BridgeAutorotationRequested();
bool BridgeAllowedOrientationsChanged();
void BridgeClearOrientationRequest();
// The content scale for fixed-DPI resolution scaling on a screen of that native scale; -1 when
// it does not apply.
float BridgeFixedDPIScale(double screenNativeScale);
const char* BridgeLaunchStoryboardName();
bool BridgeIsMainDisplay(int displayIndex);
int BridgeBackgroundBehaviour();
bool BridgeUseOSAutorotation();
int BridgeAccelerometerFrequency();
int BridgeDeferredSystemGestureEdges();
bool BridgeHideHomeIndicator();
int BridgeTargetFrameRate();

// Rendering surfaces.
void BridgeSetBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);
void BridgeRegisterSystemFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer);
bool BridgeGLESHasExtension(const char* name);
void BridgeFinishGraphicsCommands();
void BridgeBindGLFramebuffer(int target, uint32_t framebuffer);
void BridgeSetCurrentGLContext(void* context);
void BridgeForgetGLTexture(uint32_t texture);

// The display table: at most eight connected screens, the main screen first.
inline constexpr uint32_t kMaxDisplays = 8;
struct DisplayInfo
{
    void* screen = nullptr;    // null marks a free record
    int32_t renderingWidth = 0;
    int32_t renderingHeight = 0;
};
void BridgeUpdateDisplayList(void* const* screens, uint32_t count);
void BridgeDisplaysChanged();
void BridgeSendDisplayHandles();
void BridgeForgetDisplaySize(void* screen);
int BridgeRelativeMouseAt(float x, float y, int* displayX, int* displayY);
// Null for a negative index, one not below the count, or a free record.
DisplayInfo* GetDisplayInfo(int displayIndex);
uint32_t GetDisplayCount();

// Input forwarding.
void BridgeSetJoystickAxis(int joystick, int axis, float value);
void BridgeSetKeyState(int keyCode, bool down);
int BridgeKeyCodeForName(const char* name);
void BridgeJoystickNames(std::vector<core::string>& names);
void BridgeSetGyroRotationRate(float x, float y, float z);
void BridgeSetGyroRotationRateUnbiased(float x, float y, float z);
void BridgeSetGravity(float x, float y, float z);
void BridgeSetUserAcceleration(float x, float y, float z);
void BridgeSetAttitude(float x, float y, float z, float w);
void BridgeQueueAcceleration(float x, float y, float z, double timestamp);
bool BridgeGyroAvailable();

// The motion values scripts read.
struct BridgeMotionValues
{
    float rotationRate[3] = {};
    float rotationRateUnbiased[3] = {};
    float gravity[3] = {};
    float userAcceleration[3] = {};
    float attitude[4] = {};
};
const BridgeMotionValues& GetBridgeMotionValues();

// Forgets every piece of bridge state (a fresh start-up in the same process).
void ResetLifecycleBridgeState();
