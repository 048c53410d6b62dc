#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/MechanicsHelpers.h"
#include "Game/Mechanics/MechanicsImage.h"
#include "Game/Mechanics/MechanicsSingletons.h"
#include "Game/Mechanics/PinchZoomCamera.h"
#include "Game/Mechanics/ScreenEdges.h"
#include "Game/Mechanics/TapDetector.h"
#include "Game/Mechanics/TapScripts.h"
#include "Game/Mechanics/TiltControl.h"
#include "Game/Mechanics/TimestampLogger.h"
#include "Game/Mechanics/TouchGrab.h"
#include "Game/Mechanics/TouchInputRouter.h"
#include "Managed/Engine/CoreModule/Camera.h"

namespace Game {

using Managed::OrvanEngine::Camera;
using Managed::OrvanEngine::Vector3;

void CameraController::ctor() {
    zoom = 5.0f;
    SingletonBehaviour<CameraController>::ctor();
}

void CameraController::SendMove(Vector3 position) { EventBroadcaster::Send(Lit(MoveEvent), position); }

void CameraController::SendReset() { EventBroadcaster::Send(Lit(ResetEvent)); }

int32_t CameraController::AspectClass() {
    const float aspect = Camera::get_main()->get_aspect();
    if (aspect > 2.0f) return 2;
    if (aspect > 1.7f) return 1;
    return 0;
}

void CameraController::ApplyResetZoom() {
    zoom = 5.0f;
    zoomUpperLimit = viewSize + 5.0f;
}

ZORBEL_CLASS_BEGIN(CameraController, "", "CameraController", GameImage)
    ZORBEL_FIELD(followTarget, zorbel::kPublic)
    ZORBEL_FIELD(zoom, zorbel::kPublic)
    ZORBEL_FIELD(zoomUpperLimit, zorbel::kPublic)
    ZORBEL_FIELD(viewSize, zorbel::kPublic)
    ZORBEL_METHOD(SendMove, zorbel::kPublic)
    ZORBEL_METHOD(SendReset, zorbel::kPublic)
    ZORBEL_METHOD(AspectClass, zorbel::kPublic)
    ZORBEL_METHOD(ResetViewA, zorbel::kPublic)
    ZORBEL_METHOD(ResetViewB, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ForceFieldPlayer, "", "ForceFieldPlayer", GameImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LevelList, "", "LevelList", GameImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MovingHazardManager, "", "MovingHazardManager", GameImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ResourcePaths, "", "ResourcePaths", GameImage)
ZORBEL_CLASS_END()

void RegisterMechanicsClasses(zorbel::ImageBuilder& b) {
    b.Add<TapDetector>();
    RegisterTapScripts(b);
    RegisterTouchGrab(b);
    RegisterTiltScripts(b);
    RegisterTimestampLogger(b);
    RegisterPinchZoomCamera(b);
    RegisterScreenEdges(b);
    RegisterTouchInputRouter(b);
    b.Add<CameraController>();
    b.Add<ForceFieldPlayer>();
    b.Add<LevelList>();
    b.Add<MovingHazardManager>();
    b.Add<ResourcePaths>();
    RegisterMechanicsHelpers(b);
}

}  // namespace Game
