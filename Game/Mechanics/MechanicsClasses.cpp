#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/ObjectFinder.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/BackAction.h"
#include "Game/Mechanics/CameraHelpers.h"
#include "Game/Mechanics/Hazard.h"
#include "Game/Mechanics/PrefabLoader.h"
#include "Game/Mechanics/ScreenPointSpawner.h"
#include "Game/Mechanics/LevelEventLogger.h"
#include "Game/Mechanics/ParticleApiLogger.h"
#include "Game/Mechanics/MechanicsHelpers.h"
#include "Game/Mechanics/PlayerPieceElements.h"
#include "Game/Mechanics/MechanicsImage.h"
#include "Game/Mechanics/MechanicsSingletons.h"
#include "Game/Mechanics/MixerSnapshotSwitch.h"
#include "Game/Mechanics/ObjectSpawner.h"
#include "Game/Mechanics/PinchZoomCamera.h"
#include "Game/Mechanics/SampleAudioFilters.h"
#include "Game/Mechanics/ScreenEdges.h"
#include "Game/Mechanics/TapDetector.h"
#include "Game/Mechanics/TapScripts.h"
#include "Game/Mechanics/TiltControl.h"
#include "Game/Mechanics/TimestampLogger.h"
#include "Game/Mechanics/TouchGrab.h"
#include "Game/Mechanics/TouchInputRouter.h"
#include "Game/Mechanics/TriggerBehaviours.h"
#include "Managed/Engine/CoreModule/Camera.h"

namespace Game {

using Managed::OrvanEngine::Camera;
using Managed::OrvanEngine::Vector3;

ZORBEL_CLASS_BEGIN(LevelList, "", "LevelList", GameImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MovingHazardManager, "", "MovingHazardManager", GameImage)
    ZORBEL_FIELD(normalValue, zorbel::kPublic)
    ZORBEL_FIELD(overlayValue, zorbel::kPublic)
    ZORBEL_FIELD(resetValue, zorbel::kPublic)
    ZORBEL_FIELD(currentValue, zorbel::kPublic)
    ZORBEL_FIELD(lastTime, zorbel::kPrivate)
    ZORBEL_FIELD(startTime, zorbel::kPrivate)
    ZORBEL_FIELD(timerState, zorbel::kPrivate)
    ZORBEL_METHOD(SelectNormal, zorbel::kPublic)
    ZORBEL_METHOD(SelectOverlay, zorbel::kPublic)
    ZORBEL_METHOD(SelectReset, zorbel::kPublic)
    ZORBEL_METHOD(ResetTimer, zorbel::kPublic)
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
    RegisterLevelEventLogger(b);
    RegisterParticleApiLogger(b);
    RegisterCameraScripts(b);
    RegisterCameraHelpers(b);
    RegisterTriggerBehaviours(b);
    RegisterObjectFinder(b);
    RegisterForceFieldPlayer(b);
    RegisterMixerSnapshotSwitch(b);
    RegisterObjectSpawner(b);
    RegisterPlayerPieceElements(b);
    b.Add<LevelList>();
    b.Add<MovingHazardManager>();
    b.Add<ResourcePaths>();
    RegisterMechanicsHelpers(b);
    RegisterBackAction(b);
    RegisterHazards(b);
    RegisterPrefabLoader(b);
    RegisterScreenPointSpawner(b);
    RegisterSampleAudioFilters(b);
}

}  // namespace Game
