#pragma once
// What the player's frame systems ask of areas that sit above the player or may be missing from a
// build: cameras and the render manager, the culling scene, render textures and the screen, the
// particle, shader and XR modules, and the display count of the platform. Each owner writes its
// entries when it starts and clears them when it stops; a null entry is skipped (a null query
// answers false or 0), so a build without the area runs the frame without it. Main thread only.
struct PlayerFrameServices
{
    // Cameras: whether an enabled camera asks for motion vectors; advancing the renderers' shared
    // frame counter with every camera keeping its view-projection as the previous one; rendering
    // the cameras that draw to render textures, and the cameras of one display.
    bool (*anyCameraWantsMotionVectors)() = nullptr;
    void (*storePreviousCameraMatrices)() = nullptr;
    void (*renderOffscreenCameras)() = nullptr;
    void (*renderDisplayCameras)(int displayIndex) = nullptr;
    // The render manager's camera step (batch mode, or a render pipeline drawing the frame).
    void (*renderManagerCameraStep)() = nullptr;

    // Culling scene: visibility-lost notifications, the renderers' transform, bounds, light-probe
    // and list updates, and the removal of single-frame renderers.
    void (*notifyInvisibleRenderers)() = nullptr;
    void (*updateAllRenderers)() = nullptr;
    void (*clearImmediateRenderers)() = nullptr;

    // Graphics resources.
    void (*updateCursorInWindow)() = nullptr;
    void (*updateResolution)() = nullptr;
    void (*releaseTemporaryRenderTextures)(int unusedFrames) = nullptr;
    void (*updateTextureStreaming)() = nullptr;
    void (*updateCustomRenderTextures)() = nullptr;
    // Makes the back buffer the active render target.
    void (*activateBackBuffer)() = nullptr;
    bool (*isSplashScreenShowing)() = nullptr;
    void (*drawSplashScreenOverlay)() = nullptr;

    // Modules.
    void (*particlesPreRender)() = nullptr;
    void (*handleShaderErrors)() = nullptr;
    // An XR device exists and presented the frame itself.
    bool (*xrPresentedFrame)() = nullptr;

    // The platform's display count.
    int (*displayCount)() = nullptr;
};

// The process-wide record, all null at start.
PlayerFrameServices& GetPlayerFrameServices();
