#include "Runtime/Player/Frame/PlayerFrameCameras.h"

#include "Runtime/Cameras/CameraCulling.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/Mono/RuntimeReflectionScripting.h"
#include "Runtime/Player/Frame/PlayerFrameServices.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/RenderPaths/CameraRenderLoopAdapter.h"
#include "Runtime/RenderPaths/CameraStacks.h"
#include "Runtime/RenderPaths/TextureBlit.h"

void InstallCameraFrameServices()
{
    PlayerFrameServices& services = GetPlayerFrameServices();
    services.anyCameraWantsMotionVectors = [] { return GetCameraRegistry().AnyCameraWantsMotionVectors(); };
    services.storePreviousCameraMatrices = [] {
        if (GetCameraLoopServices().advanceMotionVectorFrame != nullptr)
            GetCameraLoopServices().advanceMotionVectorFrame();
        GetCameraRegistry().StoreLastViewProjections();
    };
    // Each camera of the loops is culled into culling results of its own.
    InstallCameraCullingLoopServices();
    // ... and drawn through its rendering path.
    InstallCameraRenderLoopServices();
    // ... in stacks of consecutive cameras that draw to the same place, whose intermediate
    // textures are blitted to their final targets.
    InstallCameraStackLoopServices();
    InstallStackBlit();
    InstallRuntimeReflectionScripting();
    services.renderOffscreenCameras = [] { GetCameraRegistry().RenderOffscreenCameras(); };
    services.renderDisplayCameras = [](int display) { GetCameraRegistry().RenderOnscreenCameras(display, nullptr); };
    services.notifyInvisibleRenderers = [] {
        if (CullingScene* scene = GetCullingScene())
            scene->NotifyBecameInvisible();
    };
    services.clearImmediateRenderers = [] {
        if (CullingScene* scene = GetCullingScene())
            scene->ClearIntermediateRenderers();
    };
    GetPlayerLoopCallbacks().updates[kPlayerLoop_EarlyUpdate_ClearIntermediateRenderers] = [] {
        GetCameraRegistry().ClearAllIntermediateRenderers();
    };
}
