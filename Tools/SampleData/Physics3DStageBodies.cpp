/*
 * Builds the objects of the 3D physics stage into a scene builder and writes the input script that
 * plays it. AddPhysics3DBodies runs one builder per part and stops at the first that fails. The
 * spheres go through AddBody, which makes the collider, the renderer and, for a moving one, the
 * body and its logging probe; the particle systems go through AddParticleEmitter. Parts refer to
 * each other by local ID, an object's own ID plus a fixed slot, which the scene turns into an
 * instance ID. AddPointerClicks looks up the ground sphere that AddParticleRig makes, so it must
 * run after it, and the level camera must be in the scene before either.
 */
#include "Tools/SampleData/Physics3DStageParts.h"

#include <cstdio>
#include <utility>

#include "Game/Mechanics/BodyBehaviours.h"
#include "Game/Stages/ParticleCountProbe.h"
#include "Game/Stages/ParticleTriggerTint.h"
#include "Game/Stages/PhysicsBodyProbe.h"
#include "Game/Stages/PointerClickLogger.h"
#include "Managed/UI/UiEventSystem.h"
#include "Managed/UI/UiInputModules.h"
#include "Managed/UI/UiPointerModules.h"
#include "Managed/UI/UiRaycasters.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/SubEmitterData.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/Physics3DStageData.h"
#include "Tools/SampleData/SampleControllerConstants.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleParticleEmitters.h"

namespace orvan::sample
{
namespace
{
// Local IDs past an object's own: its collider, body, probe, renderer (three), then what animates it (two).
constexpr int64_t kColliderSlot = 2;
constexpr int64_t kBodySlot = 3;
constexpr int64_t kProbeSlot = 4;
constexpr int64_t kRendererSlot = 5;
// The first slot past the renderer's three (5, 6 and 7). It holds the Animation of the paddle, the
// Animator of the walker and the TorqueByKeys script of the spinner, so one object can have only
// one of these.
constexpr int64_t kAnimationSlot = 8;
// An object that uses this slot covers ten IDs, from its own to its own + 9, so the next object
// has to start at least ten later.
constexpr int64_t kClipSlot = 9;
// The walker's controller takes the ID after the last object's.
constexpr int64_t kWalkerControllerLocalID = 500;
constexpr const char* kWalkerLayerName = "Base Layer";
constexpr const char* kWalkerStateName = "Walk";
// The layer name and the state name joined by a dot. The three strings are registered with the
// controller one by one, so renaming the layer or the state means changing this one too.
constexpr const char* kWalkerStatePath = "Base Layer.Walk";

// What AddBody needs to know beyond the placement. The defaults give a dynamic body that nothing
// pulls or slows: no gravity, no drag.
struct BodySetup
{
    // False makes a post: a collider and a renderer, but no Rigidbody and no probe. The other
    // fields are then not read.
    bool body = true;
    bool kinematic = false;
    bool gravity = false;
    float drag = 0.0f;
    int32_t collisionDetection = 0;
};

// A sphere with its collider, a body unless it is a post, drawn, and a probe that logs where it is.
GameObject* AddBody(SampleFileBuilder& scene, LevelScripts& scripts, const Physics3DStageBody& placed, const BodySetup& setup,
    Game::PhysicsBodyProbe** probe = nullptr)
{
    // Returns null as soon as a piece cannot be made; pieces made before that stay in the scene.
    // The probe pointer is written only when a body was asked for and its probe was made, so
    // callers start it at null and test it as well as the returned object.
    GameObject* gameObject = MakeLevelObject(scene, placed.localID, placed.name, kUntagged, nullptr);
    auto* collider = scene.Create<SphereCollider>(placed.localID + kColliderSlot);
    if (gameObject == nullptr || collider == nullptr)
        return nullptr;
    gameObject->GetTransformPtr<Transform>()->SetLocalPosition(placed.position);
    // Reset comes before the setters, because it would put the defaults back over values set
    // earlier. The body, the clip and the animation components follow the same order.
    collider->Reset();
    collider->SetRadius(placed.radius);
    collider->SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
    if (setup.body)
    {
        auto* body = scene.Create<Rigidbody>(placed.localID + kBodySlot);
        if (body == nullptr)
            return nullptr;
        body->Reset();
        body->SetUseGravity(setup.gravity);
        body->SetIsKinematic(setup.kinematic);
        body->SetDrag(setup.drag);
        body->SetCollisionDetectionMode(setup.collisionDetection);
        gameObject->AppendComponentNoAwake(*body);
    }
    gameObject->AppendComponentNoAwake(*collider);
    if (!AddSphereRenderer(scene, *gameObject, placed.localID + kRendererSlot, placed.radius, placed.colour, setup.body ? 2 : 1))
        return nullptr;
    if (setup.body)
    {
        ScriptingObjectRef instance = scripts.Add(*gameObject, placed.localID + kProbeSlot, Game::PhysicsBodyProbe::StaticClass());
        // A dynamic_cast of null gives null, so the one test below covers both a script that could
        // not be added and one of another type.
        auto* logger = dynamic_cast<Game::PhysicsBodyProbe*>(static_cast<Managed::System::Object*>(instance));
        if (logger == nullptr)
            return nullptr;
        logger->logEvery = kPhysics3DProbeEvery;
        if (probe != nullptr)
            *probe = logger;
    }
    return gameObject;
}

// A looping one-second clip of the object's position, from start on by the slope a second.
AnimationClip* AddLineClip(SampleFileBuilder& scene, int64_t localID, const char* name, bool legacy, const Vector3f& start, const Vector3f& slope,
    bool loop)
{
    // Used in two ways: the paddle takes a legacy clip that plays once, the walker a non-legacy
    // one that loops.
    AnimationClip* clip = scene.Create<AnimationClip>(localID);
    if (clip == nullptr)
        return nullptr;
    clip->Reset();
    clip->SetName(name);
    clip->SetLegacy(legacy);
    AnimationCurveVector3 curve;
    // Two keys are enough for a straight line, because the tangents on both sides equal the slope
    // between them. With start 2 and slope 4 on an axis the keys are 2 and 6, and the curve passes
    // 4 at 0.5 s. Tangents left at zero would make the motion ease in and out instead.
    for (float t : {0.0f, 1.0f})
    {
        KeyframeVector3 key(t, start + slope * t);
        key.inSlope = key.outSlope = slope;
        curve.AddKey(key);
    }
    clip->AddPositionCurve(curve, "");
    clip->GetSettings().loopTime = loop;
    // Has to agree with the time of the last key above, so that a loop starts again exactly where
    // the line ends.
    clip->GetSettings().stopTime = 1.0f;
    // Runs after the curve, the loop flag and the stop time are in place, so that it works on the
    // finished clip.
    clip->BuildRuntimeClip();
    return clip;
}

// A kinematic paddle swept along x by a clip, and a dynamic body for it to push.
bool AddPaddle(SampleFileBuilder& scene, LevelScripts& scripts)
{
    BodySetup pushed;
    // The pushed body has no gravity, so drag is what slows it once the paddle no longer drives
    // it.
    pushed.drag = kPhysics3DPushedDrag;
    BodySetup paddle;
    paddle.kinematic = true;
    GameObject* mover = AddBody(scene, scripts, kPhysics3DPaddle, paddle);
    if (mover == nullptr || AddBody(scene, scripts, kPhysics3DPushed, pushed) == nullptr)
        return false;
    const Physics3DStageBody& placed = kPhysics3DPaddle;
    // The curve holds positions, not offsets, so it starts at the paddle's own placement; starting
    // at zero would make the paddle jump when the clip begins. The slope is per second and the
    // clip lasts one second, so the paddle moves kPhysics3DPaddleTravel in total.
    AnimationClip* clip = AddLineClip(scene, placed.localID + kClipSlot, "PaddleSweep", true, placed.position, Vector3f(kPhysics3DPaddleTravel, 0.0f, 0.0f), false);
    auto* animation = scene.Create<Animation>(placed.localID + kAnimationSlot);
    if (clip == nullptr || animation == nullptr)
        return false;
    animation->Reset();
    // The component refers to its clip by instance ID, not by pointer. The same ID is both the
    // only entry of the clip list and the default clip, which is the one played automatically.
    const int32_t clipID = scene.InstanceIDOf(placed.localID + kClipSlot);
    dynamic_array<int32_t> clips(kMemAnimation);
    clips.push_back(clipID);
    animation->SetClips(clips);
    animation->SetDefaultClip(clipID);
    animation->SetPlayAutomatically(true);
    // Sampled in the fixed step, so the body follows it as a kinematic target rather than by teleports.
    animation->SetAnimatePhysics(true);
    mover->AppendComponentNoAwake(*animation);
    return true;
}

// Each body's probe gets its own copy of the same explosion: one frame, centre, force and radius.
// How the bodies differ afterwards comes from where and how large they were placed.
bool AddBlasted(SampleFileBuilder& scene, LevelScripts& scripts)
{
    BodySetup setup;
    setup.drag = kPhysics3DExplosionDrag;
    for (const Physics3DStageBody& placed : kPhysics3DBlasted)
    {
        // Declared inside the loop so that a probe from the previous body cannot pass the null
        // test for this one.
        Game::PhysicsBodyProbe* probe = nullptr;
        if (AddBody(scene, scripts, placed, setup, &probe) == nullptr || probe == nullptr)
            return false;
        probe->explodeFrame = kPhysics3DExplosionFrame;
        probe->explosionForce = kPhysics3DExplosionForce;
        probe->explosionX = kPhysics3DExplosionCentre.x;
        probe->explosionY = kPhysics3DExplosionCentre.y;
        probe->explosionZ = kPhysics3DExplosionCentre.z;
        probe->explosionRadius = kPhysics3DExplosionRadius;
    }
    return true;
}

// Two balls launched along x at the same speed, each with a post of its own from the same index of
// the table. They are set up alike except for the collision detection mode.
bool AddFastBalls(SampleFileBuilder& scene, LevelScripts& scripts)
{
    for (int i = 0; i < 2; ++i)
    {
        BodySetup ball;
        // The first ball gets mode 1 and the second keeps the default 0, so the pair shows what
        // the mode changes at this speed.
        ball.collisionDetection = i == 0 ? 1 : 0;
        Game::PhysicsBodyProbe* probe = nullptr;
        BodySetup post;
        post.body = false;
        if (AddBody(scene, scripts, kPhysics3DFastBalls[i], ball, &probe) == nullptr || probe == nullptr ||
            AddBody(scene, scripts, kPhysics3DPosts[i], post) == nullptr)
            return false;
        probe->launchX = kPhysics3DFastSpeed;
    }
    return true;
}

// A body under gravity that is carried along x by the root motion of a looping clip.
bool AddRootMotionWalker(SampleFileBuilder& scene, LevelScripts& scripts)
{
    BodySetup setup;
    setup.gravity = true;
    const Physics3DStageBody& placed = kPhysics3DWalker;
    GameObject* walker = AddBody(scene, scripts, placed, setup);
    // Unlike the paddle's clip this one starts at zero: with root motion the animator adds the
    // clip's movement to the object instead of placing it at the curve's value. A new loop
    // therefore goes on from where the walker stands, and after three loops it has covered three
    // times kPhysics3DWalkSpeed.
    AnimationClip* clip = walker != nullptr
        ? AddLineClip(scene, placed.localID + kClipSlot, "WalkRight", false, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(kPhysics3DWalkSpeed, 0.0f, 0.0f), true)
        : nullptr;
    AnimatorController* controller = clip != nullptr ? scene.Create<AnimatorController>(kWalkerControllerLocalID) : nullptr;
    // Each step is made only if the one before it succeeded, so a null animator stands for a
    // failure of the walker, the clip, the controller or the animator itself.
    auto* animator = controller != nullptr ? scene.Create<Animator>(placed.localID + kAnimationSlot) : nullptr;
    if (animator == nullptr)
        return false;
    controller->SetName("WalkerLoop");
    // Allocated with the controller's own allocator, since the controller is given the constant
    // just below.
    stridel::ControllerConstant* constant = BuildOneStateLoopConstant(controller->GetAllocator(), kWalkerLayerName, kWalkerStateName, kWalkerStatePath);
    if (constant == nullptr)
        return false;
    controller->SetControllerConstant(constant, static_cast<uint32_t>(stridel::MeasureControllerConstant(*constant)));
    dynamic_array<int32_t> clips(kMemTempAlloc);
    clips.push_back(scene.InstanceIDOf(placed.localID + kClipSlot));
    controller->SetAnimationClipIDs(clips);
    // Registers each string under the ID computed from it, so that the layer, the state and the
    // full path can be found by ID.
    for (const char* name : {kWalkerLayerName, kWalkerStateName, kWalkerStatePath})
        controller->SetStringForID(SampleControllerNameID(name), name);
    animator->Reset();
    animator->SetController(scene.InstanceIDOf(kWalkerControllerLocalID));
    // Without this the clip's movement would not be added to the walker's position as described
    // above.
    animator->SetApplyRootMotion(true);
    walker->AppendComponentNoAwake(*animator);
    return true;
}

// A world-space system at the position: shape off, start speed 0, falling under gravity, small particles of a fixed
// seed, drawn with the sample sprite material; its object at localID, the system and renderer after it.
ParticleSystem* AddParticleEmitter(SampleFileBuilder& scene, int64_t localID, const char* name, const Vector3f& at, int32_t seed, float lifetime)
{
    // The emission rate is left for the caller: each user of this function sets its own rate or
    // burst.
    GameObject* gameObject = MakeLevelObject(scene, localID, name, kUntagged, nullptr);
    if (gameObject == nullptr)
        return nullptr;
    gameObject->GetTransformPtr<Transform>()->SetLocalPosition(at);
    // The system and the renderer take slots 2 and 3, which is why scripts on these objects are
    // added at slot 4.
    ParticleSystem* system = AddStillWorldParticles(scene, *gameObject, localID + 2, localID + 3, seed, 0.1f, lifetime);
    if (system == nullptr)
        return nullptr;
    ParticleSystemModules& modules = *system->modules;
    // A constant modifier of 1 means the particles fall with the full scene gravity.
    MinMaxCurveReset(modules.initial.gravityModifier, kMinMaxStateConstant, 1.0f);
    return system;
}

// World collision in 3D mode tests the particles against the scene's 3D colliders. A bounce of 0
// takes away the speed into the surface, and 1 would give all of it back.
void CollideWith3DWorld(CollisionModule& collision, float bounce)
{
    collision.enabled = true;
    collision.type = kCollisionTypeWorld;
    collision.collisionMode = kCollisionMode3D;
    MinMaxCurveReset(collision.m_Bounce, kMinMaxStateConstant, bounce);
}

// A trigger sphere (no body, drawn) and a stream (10 a second, living 3 s) falling into it whose trigger module acts
// on the particles inside by the action. Null when anything could not be made.
ParticleSystem* AddGatedStream(SampleFileBuilder& scene, LevelScripts& scripts, const Physics3DStageBody& gatePlaced, int64_t streamLocalID,
    const char* streamName, const Vector3f& origin, int32_t seed, int32_t insideAction, SphereCollider** gateCollider)
{
    // The gate is a post, so it stays where it is placed and its probe slot is unused. The pointer
    // behind gateCollider is written on each call, null if the gate could not be made, and so must
    // not itself be null.
    BodySetup gateSetup;
    gateSetup.body = false;
    GameObject* gate = AddBody(scene, scripts, gatePlaced, gateSetup);
    *gateCollider = gate != nullptr ? gate->QueryComponent<SphereCollider>() : nullptr;
    ParticleSystem* stream = *gateCollider != nullptr ? AddParticleEmitter(scene, streamLocalID, streamName, origin, seed, 3.0f) : nullptr;
    if (stream == nullptr)
        return nullptr;
    (*gateCollider)->SetIsTrigger(true);
    // At 10 a second and 3 s of life, about 30 particles are alive once the stream has filled up.
    // An action that kills them in the gate keeps the count lower.
    MinMaxCurveReset(stream->modules->emission.emissionData.rateOverTime, kMinMaxStateConstant, 10.0f);
    TriggerModule& trigger = stream->modules->trigger;
    trigger.enabled = true;
    // The same collider that gateCollider returns, named by instance ID because the module stores
    // IDs.
    trigger.collisionShapes[0] = scene.InstanceIDOf(gatePlaced.localID + kColliderSlot);
    // Only the action for particles inside is set; the module's other actions keep their defaults.
    trigger.inside = insideAction;
    return stream;
}

// The tint stream: the trigger module reports the particles inside the tint gate, whose script recolours them.
bool AddTintStream(SampleFileBuilder& scene, LevelScripts& scripts)
{
    SphereCollider* gateCollider = nullptr;
    ParticleSystem* stream = AddGatedStream(scene, scripts, kPhysics3DTintGate, kPhysics3DTintStreamLocalID, "ParticleTintStream",
        kPhysics3DTintStreamOrigin, 35, kTriggerCallback, &gateCollider);
    auto* tint = stream != nullptr ? dynamic_cast<Game::ParticleTriggerTint*>(static_cast<Managed::System::Object*>(scripts.Add(
                                         stream->GetGameObject(), kPhysics3DTintStreamLocalID + 4, Game::ParticleTriggerTint::StaticClass())))
                                   : nullptr;
    if (tint == nullptr)
        return false;
    // The script's field is a managed reference, so the native collider is wrapped first and then
    // cast. A failed cast leaves the field null, which the return value reports.
    tint->gate = zorbel::As<Managed::OrvanEngine::Collider>(
        zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(gateCollider))));
    // Packs red into bits 16 to 23, green into 8 to 15 and blue into 0 to 7: 255, 128, 0 becomes
    // 0xFF8000. Each component must lie in 0..255, or it spills into its neighbour.
    tint->tintRgb = (kPhysics3DTint[0] << 16) | (kPhysics3DTint[1] << 8) | kPhysics3DTint[2];
    tint->logEvery = kPhysics3DProbeEvery;
    return tint->gate != nullptr;
}

// Particles against 3D colliders in four ways: a burst that bounces and splashes, a stream that
// pushes a light ball, a stream killed inside a gate and one tinted inside another.
bool AddParticleRig(SampleFileBuilder& scene, LevelScripts& scripts)
{
    BodySetup post;
    post.body = false;
    BodySetup light;
    light.drag = kPhysics3DLightBallDrag;
    if (AddBody(scene, scripts, kPhysics3DParticleGround, post) == nullptr)
        return false;
    GameObject* ball = AddBody(scene, scripts, kPhysics3DLightBall, light);
    Rigidbody* body = ball != nullptr ? ball->QueryComponent<Rigidbody>() : nullptr;
    if (body == nullptr)
        return false;
    // BodySetup carries no mass, so it is set on the finished body.
    body->SetMass(kPhysics3DLightBallMass);
    ParticleSystem* bounce = AddParticleEmitter(scene, kPhysics3DBounceLocalID, "ParticleBounce", kPhysics3DBounceOrigin, 31, 2.0f);
    ParticleSystem* splash = AddParticleEmitter(scene, kPhysics3DSplashLocalID, "ParticleSplash", kPhysics3DBounceOrigin, 32, 0.5f);
    ParticleSystem* stream = AddParticleEmitter(scene, kPhysics3DStreamLocalID, "ParticleStream", kPhysics3DStreamOrigin, 33, 1.0f);
    if (bounce == nullptr || splash == nullptr || stream == nullptr)
        return false;
    ParticleSystemEmissionData& burst = bounce->modules->emission.emissionData;
    // With the rate at 0 and one burst in a system that does not loop, exactly
    // kPhysics3DBounceCount particles are emitted. If it looped, the burst would come again in
    // each cycle.
    MinMaxCurveReset(burst.rateOverTime, kMinMaxStateConstant, 0.0f);
    burst.burstCount = 1;
    MinMaxCurveReset(burst.bursts[0].countCurve, kMinMaxStateConstant, static_cast<float>(kPhysics3DBounceCount));
    bounce->readOnlyState->looping = false;
    CollideWith3DWorld(bounce->modules->collision, kPhysics3DParticleBounce);
    bounce->modules->sub.enabled = true;
    // Ties the splash to the bounce system's collisions by instance ID, so both systems must exist
    // by now. The splash then emits at the point of the hit, not at its own position.
    bounce->modules->sub.subEmitters.push_back(SubEmitterData{splash->GetInstanceID(), kSubEmitterCollision, 0, 1.0f});
    // The splash emits only what its parent's hits give it.
    ParticleSystemEmissionData& drops = splash->modules->emission.emissionData;
    MinMaxCurveReset(drops.rateOverTime, kMinMaxStateConstant, 0.0f);
    drops.burstCount = 1;
    // Three drops for each hit: ten particles that hit once each give 30. A particle that bounces
    // again within its 2 s life splashes again.
    MinMaxCurveReset(drops.bursts[0].countCurve, kMinMaxStateConstant, 3.0f);
    // Otherwise the splash would also play its burst once by itself, at its own position, when the
    // scene starts.
    splash->readOnlyState->playOnAwake = false;
    // AddParticleEmitter leaves the start speed at 0, with which the drops would only fall from
    // the point of the hit.
    MinMaxCurveReset(splash->modules->initial.startSpeed, kMinMaxStateConstant, 1.0f);
    // 20 a second with a life of 1 s keeps about 20 particles in the stream.
    MinMaxCurveReset(stream->modules->emission.emissionData.rateOverTime, kMinMaxStateConstant, 20.0f);
    CollideWith3DWorld(stream->modules->collision, 0.0f);
    stream->modules->collision.colliderForce = kPhysics3DStreamForce;
    // Off, so that the force of a hit on the ball is not scaled down by the angle at which the
    // particle strikes.
    stream->modules->collision.multiplyColliderForceByCollisionAngle = false;
    // The trigger stream: the module kills the particles inside the gate.
    SphereCollider* gateCollider = nullptr;
    ParticleSystem* gated = AddGatedStream(scene, scripts, kPhysics3DParticleGate, kPhysics3DGateStreamLocalID, "ParticleGateStream",
        kPhysics3DGateStreamOrigin, 34, kTriggerKill, &gateCollider);
    if (gated == nullptr)
        return false;
    // Logs the number of living particles, where the effect of the killing gate shows.
    auto* counter = dynamic_cast<Game::ParticleCountProbe*>(static_cast<Managed::System::Object*>(
        scripts.Add(gated->GetGameObject(), kPhysics3DGateStreamLocalID + 4, Game::ParticleCountProbe::StaticClass())));
    if (counter == nullptr)
        return false;
    counter->logEvery = kPhysics3DProbeEvery;
    return AddTintStream(scene, scripts);
}

// A body without gravity or drag that a script turns while a key is held; Physics3DInputScript
// supplies that key.
bool AddSpinner(SampleFileBuilder& scene, LevelScripts& scripts)
{
    Game::PhysicsBodyProbe* probe = nullptr;
    GameObject* spinner = AddBody(scene, scripts, kPhysics3DSpinner, BodySetup(), &probe);
    if (spinner == nullptr || probe == nullptr)
        return false;
    // A body turned in place hardly changes its position, so the probe is told to log the turn as
    // well.
    probe->logTurn = true;
    ScriptingObjectRef instance = scripts.Add(*spinner, kPhysics3DSpinner.localID + kAnimationSlot, Game::TorqueByKeys::StaticClass());
    auto* turner = dynamic_cast<Game::TorqueByKeys*>(static_cast<Managed::System::Object*>(instance));
    if (turner == nullptr)
        return false;
    turner->torque = kPhysics3DSpinTorque;
    return true;
}

// Sets up clicks on a 3D object: the event system and its input, a raycaster on the camera, and a
// logger on the object to be hit.
bool AddPointerClicks(SampleFileBuilder& scene, LevelScripts& scripts)
{
    namespace StageUi = Managed::OrvanEngine::UI;
    GameObject* events = MakeLevelObject(scene, kPhysics3DUiEventsLocalID, "UiEvents", kUntagged, nullptr);
    // Both objects were made elsewhere and are found again by ID. The cast gives null if either is
    // not in the scene yet.
    auto* camera = dynamic_cast<GameObject*>(InstanceIdToObject(scene.InstanceIDOf(kPhysics3DLevelCameraLocalID)));
    auto* ground = dynamic_cast<GameObject*>(InstanceIdToObject(scene.InstanceIDOf(kPhysics3DParticleGround.localID)));
    if (events == nullptr || camera == nullptr || ground == nullptr)
        return false;
    scripts.Add(*events, kPhysics3DUiEventsLocalID + 2, StageUi::UiEventSystem::StaticClass());
    scripts.Add(*events, kPhysics3DUiEventsLocalID + 3, StageUi::DesktopInputModule::StaticClass());
    scripts.Add(*events, kPhysics3DUiEventsLocalID + 4, StageUi::UiInputSource::StaticClass());
    // The raycaster sits on the level camera because its rays go out through the camera it is
    // attached to. The ground can be hit because its post has a collider.
    scripts.Add(*camera, kPhysics3DRaycasterLocalID, StageUi::PhysicsSceneRaycaster::StaticClass());
    // The ground is a post: its probe slot is free.
    return scripts.Add(*ground, kPhysics3DParticleGround.localID + kProbeSlot, Game::PointerClickLogger::StaticClass()) != nullptr;
}
}

// The script has one JSON object per line, with lines starting with # as remarks.
std::string Physics3DInputScript()
{
    std::string script = "# The physics3d stage's play: the up arrow held while the spinner's script turns its body.\n";
    // Both ends are included, and the key is held by repeating its line for each frame: bounds of
    // 10 and 12 give three lines.
    for (uint64_t frame = kPhysics3DSpinKeyFrames[0]; frame <= kPhysics3DSpinKeyFrames[1]; ++frame)
        script += "{\"frame\":" + std::to_string(frame) + ",\"type\":\"key\",\"input\":\"up\"}\n";
    script += "# A tap on the particles' ground sphere.\n";
    // The two lines share the touch id and the point, so they form a single touch that ends two
    // frames after it began without moving, which makes it a tap.
    for (auto [frame, phase] : {std::pair{kPhysics3DTapFrame, "began"}, std::pair{kPhysics3DTapFrame + 2, "ended"}})
    {
        // The fixed text takes 68 characters, the phase 5 and the frame at most 20, which leaves
        // 66 for the two coordinates. Should they need more, snprintf cuts the line short and does
        // not write past the buffer.
        char line[160];
        std::snprintf(line, sizeof line, "{\"frame\":%llu,\"type\":\"touch\",\"touches\":[{\"id\":1,\"phase\":\"%s\",\"x\":%.3f,\"y\":%.3f}]}\n",
            static_cast<unsigned long long>(frame), phase, kPhysics3DTapPoint[0], kPhysics3DTapPoint[1]);
        script += line;
    }
    return script;
}

// A falling body on a layer of its own. The layer belongs to the game object, not to the collider
// or body, so it is set on what AddBody returns.
bool AddGhost(SampleFileBuilder& scene, LevelScripts& scripts)
{
    BodySetup ghost;
    ghost.gravity = true;
    GameObject* gameObject = AddBody(scene, scripts, kPhysics3DGhost, ghost);
    if (gameObject == nullptr)
        return false;
    gameObject->SetLayer(kPhysics3DGhostLayer);
    return true;
}

// The && chain skips the parts after a failing one but does not remove those already made, so
// false means an incomplete scene. A new part that looks up another's objects has to stand after
// it in the chain.
bool AddPhysics3DBodies(SampleFileBuilder& scene, LevelScripts& scripts)
{
    return AddGhost(scene, scripts) && AddPaddle(scene, scripts) && AddBlasted(scene, scripts) && AddFastBalls(scene, scripts) && AddRootMotionWalker(scene, scripts) &&
           AddParticleRig(scene, scripts) && AddSpinner(scene, scripts) && AddPointerClicks(scene, scripts) && AddPhysics3DJoints(scene, scripts) &&
           AddPhysics3DColliderRules(scene, scripts);
}
}
