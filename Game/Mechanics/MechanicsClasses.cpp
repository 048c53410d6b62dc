/*
 * Gathers the level mechanics' classes into the game image: one function hands the image builder
 * to the register function of each script group, and that function adds the group's classes.
 * LevelList and ResourcePaths, whose code sits wholly in MechanicsSingletons.h, get their class
 * blocks here and are added directly. A new mechanics class needs both a class block and an Add
 * that is reached from this function, or the builder does not receive it by this path.
 */
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/ObjectFinder.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/ActivationHelpers.h"
#include "Game/Mechanics/BackAction.h"
#include "Game/Mechanics/CameraHelpers.h"
#include "Game/Mechanics/Hazard.h"
#include "Game/Mechanics/LevelBodyKinds.h"
#include "Game/Mechanics/PrefabLoader.h"
#include "Game/Mechanics/ScreenPointSpawner.h"
#include "Game/Mechanics/LevelEventLogger.h"
#include "Game/Mechanics/ParticleApiLogger.h"
#include "Game/Mechanics/MechanicsHelpers.h"
#include "Game/Mechanics/PlayerPieceElements.h"
#include "Game/Mechanics/MechanicsImage.h"
#include "Game/Mechanics/MechanicsSingletons.h"
#include "Game/Mechanics/MixerSnapshotSwitch.h"
#include "Game/Mechanics/MotionBehaviours.h"
#include "Game/Mechanics/ScaleBehaviours.h"
#include "Game/Mechanics/SpriteFrameBehaviours.h"
#include "Game/Mechanics/Spawners.h"
#include "Game/Mechanics/TransformBehaviours.h"
#include "Game/Mechanics/BodyBehaviours.h"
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

// Both blocks stay empty: LevelList declares no field or method of its own, and the paths in
// ResourcePaths are compile-time constants that native code reads directly.
ZORBEL_CLASS_BEGIN(LevelList, "", "LevelList", GameImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ResourcePaths, "", "ResourcePaths", GameImage)
ZORBEL_CLASS_END()

void RegisterMechanicsClasses(zorbel::ImageBuilder& b) {
    // A class is added either by type, as here, or through its group's function, which may add
    // several: RegisterMechanicsHelpers adds three and RegisterMotionBehaviours six.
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
    RegisterActivationHelpers(b);
    RegisterMotionBehaviours(b);
    RegisterScaleBehaviours(b);
    RegisterSpriteFrameBehaviours(b);
    RegisterSpawners(b);
    RegisterTransformBehaviours(b);
    RegisterBodyBehaviours(b);
    RegisterObjectFinder(b);
    RegisterForceFieldPlayer(b);
    RegisterMixerSnapshotSwitch(b);
    RegisterObjectSpawner(b);
    RegisterPlayerPieceElements(b);
    b.Add<LevelList>();
    // The declaration of this function arrives through MechanicsSingletons.h, so that include
    // serves more than the two class blocks above.
    RegisterMovingHazardManager(b);
    b.Add<ResourcePaths>();
    RegisterMechanicsHelpers(b);
    RegisterBackAction(b);
    RegisterHazards(b);
    RegisterPrefabLoader(b);
    RegisterLevelBodyKinds(b);
    RegisterScreenPointSpawner(b);
    RegisterSampleAudioFilters(b);
}

}  // namespace Game
