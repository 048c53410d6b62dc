#pragma once
// The state queries the shell asks the engine, and the hand-over of rendering surfaces.
#include <cstdint>

struct RenderSurfaceBase;

// Rendering API numbers shared with the shell.
enum ShellRenderingAPI : int
{
    apiNone = 0,
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4,
};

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
// What the screen's surfaces are made with.
struct BridgeSurfaceSettings
{
    bool metalFramebufferOnly = false;
    bool disableDepthAndStencilBuffers = false;
    int framebufferDepthMemorylessMode = 0;
    int qualityAntiAliasing = -1;    // -1 without quality settings
};
BridgeSurfaceSettings BridgeGetSurfaceSettings();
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
