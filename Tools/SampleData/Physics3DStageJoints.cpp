/*
 * Builds the two spring experiments of the physics stage's scene: a ball that drops onto its
 * spring, and a ball already at rest on a breakable one, with a third, unjointed ball beside it.
 * Each ball comes from one helper that hands back null on failure, and a second helper puts the
 * spring on a finished ball. The entry point stops at the first failure and returns false, leaving
 * what was already created in the builder. It ends by attaching a logger to a sphere it does not
 * create, so that sphere must already be in the scene.
 */
#include <cmath>

#include "Game/Stages/MouseMessageLogger.h"
#include "Game/Stages/PhysicsBodyProbe.h"
#include "Game/Stages/PhysicsContactLogger.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/Physics3DStageData.h"
#include "Tools/SampleData/Physics3DStageParts.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
// Local IDs past an object's own: collider, body, probe, renderer (three), joint, contact logger.
constexpr int64_t kJointColliderSlot = 2;
constexpr int64_t kJointBodySlot = 3;
constexpr int64_t kJointProbeSlot = 4;
// AddSphereRenderer takes this ID and the two after it, which is why the joint starts at 8. A ball
// at 100 has its renderer parts at 105 to 107, its joint at 108 and its logger at 109, so two
// balls' IDs must lie at least ten apart.
constexpr int64_t kJointRendererSlot = 5;
constexpr int64_t kJointSlot = 8;
constexpr int64_t kJointLoggerSlot = 9;

// A falling ball of the stage's joint mass, drawn, its position logged by a probe and its contact messages by a logger.
GameObject* AddJointBall(SampleFileBuilder& scene, LevelScripts& scripts, const Physics3DStageBody& placed)
{
    GameObject* gameObject = MakeLevelObject(scene, placed.localID, placed.name, kUntagged, nullptr);
    auto* collider = scene.Create<SphereCollider>(placed.localID + kJointColliderSlot);
    auto* body = scene.Create<Rigidbody>(placed.localID + kJointBodySlot);
    if (gameObject == nullptr || collider == nullptr || body == nullptr)
        return nullptr;
    gameObject->GetTransformPtr<Transform>()->SetLocalPosition(placed.position);
    collider->Reset();
    collider->SetRadius(placed.radius);
    body->Reset();
    body->SetMass(kPhysics3DJointBallMass);
    gameObject->AppendComponentNoAwake(*body);
    gameObject->AppendComponentNoAwake(*collider);
    if (!AddSphereRenderer(scene, *gameObject, placed.localID + kJointRendererSlot, placed.radius, placed.colour, 2))
        return nullptr;
    // The dynamic_cast passes a null on, so the one check below covers both a script that could
    // not be added and one of another type.
    auto* probe = dynamic_cast<Game::PhysicsBodyProbe*>(static_cast<Managed::System::Object*>(
        scripts.Add(*gameObject, placed.localID + kJointProbeSlot, Game::PhysicsBodyProbe::StaticClass())));
    if (probe == nullptr || scripts.Add(*gameObject, placed.localID + kJointLoggerSlot, Game::PhysicsContactLogger::StaticClass()) == nullptr)
        return nullptr;
    probe->logEvery = kPhysics3DProbeEvery;
    return gameObject;
}

// Connects no second body, so the spring's far end is a point in the world. The ball must already
// carry its Rigidbody, which AddJointBall sees to.
Orvan::SpringJoint* AddWorldSpring(SampleFileBuilder& scene, GameObject& gameObject, int64_t localID)
{
    auto* joint = scene.Create<Orvan::SpringJoint>(localID);
    if (joint == nullptr)
        return nullptr;
    joint->Reset();
    joint->SetSpring(kPhysics3DJointSpring);
    joint->SetDamper(kPhysics3DJointDamper);
    gameObject.AppendComponentNoAwake(*joint);
    return joint;
}
}

bool AddPhysics3DJoints(SampleFileBuilder& scene, LevelScripts& scripts)
{
    // Hangs from where it starts: it falls to its stretch and settles.
    GameObject* hanging = AddJointBall(scene, scripts, kPhysics3DHanging);
    if (hanging == nullptr || AddWorldSpring(scene, *hanging, kPhysics3DHanging.localID + kJointSlot) == nullptr)
        return false;
    // Hangs at its stretch from the start: the spring's world end lies that far above it.
    GameObject* swing = AddJointBall(scene, scripts, kPhysics3DSwing);
    // A null swing skips the spring and leaves breakable null, so the next check catches either
    // failure before the hammer is made.
    Orvan::SpringJoint* breakable = swing != nullptr ? AddWorldSpring(scene, *swing, kPhysics3DSwing.localID + kJointSlot) : nullptr;
    if (breakable == nullptr || AddJointBall(scene, scripts, kPhysics3DHammer) == nullptr)
        return false;
    // At rest the spring's pull equals the weight, so stretch = mass * g / spring; gravity's y is
    // negative and is negated to give a length. With mass 2, gravity -10 and spring 40 it would be
    // 0.5.
    const float stretch = kPhysics3DJointBallMass * -kPhysics3DStageGravityY / kPhysics3DJointSpring;
    // Turned off before the anchor is set, so that the point given below is the one the joint
    // uses.
    breakable->SetAutoConfigureConnectedAnchor(false);
    breakable->SetConnectedAnchor(kPhysics3DSwing.position + Vector3f(0.0f, stretch, 0.0f));
    breakable->SetBreakForce(kPhysics3DSwingBreakForce);
    // The tapped sphere hears the mouse messages too.
    auto* ground = dynamic_cast<GameObject*>(InstanceIdToObject(scene.InstanceIDOf(kPhysics3DParticleGround.localID)));
    return ground != nullptr && scripts.Add(*ground, kPhysics3DMouseLoggerLocalID, Game::MouseMessageLogger::StaticClass()) != nullptr;
}
}
