/*
 * Builds the collider-rule experiments: a ball that falls through a trigger onto a static floor
 * sphere, and an undrawn body whose child sphere has a pose that is not finite.
 * AddPhysics3DColliderRules runs both; AddRuleObject makes the drawn spheres, AddNanScaledSphere
 * the undrawn hierarchy, and both attach their colliders through AddRuleSphere. A failed creation
 * travels up as null or false.
 */
#include <limits>

#include "Game/Stages/PhysicsContactLogger.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Objects/GameObject.h"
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
// Local IDs past an object's own: collider, body, contact logger, renderer (three).
constexpr int64_t kRuleColliderSlot = 2;
constexpr int64_t kRuleBodySlot = 3;
constexpr int64_t kRuleLoggerSlot = 4;
// The renderer takes three IDs from here, so an object uses up to its ID plus 7: the latch at 920
// reaches 927, short of the floor at 940.
constexpr int64_t kRuleRendererSlot = 5;

SphereCollider* AddRuleSphere(SampleFileBuilder& scene, GameObject& gameObject, int64_t localID, float radius)
{
    auto* collider = scene.Create<SphereCollider>(localID);
    if (collider == nullptr)
        return nullptr;
    // Reset comes first so that the radius set after it is the one that stays.
    collider->Reset();
    collider->SetRadius(radius);
    gameObject.AppendComponentNoAwake(*collider);
    return collider;
}

// A drawn sphere with its collider; a falling body when asked; its contact messages logged when asked.
GameObject* AddRuleObject(SampleFileBuilder& scene, LevelScripts& scripts, const Physics3DStageBody& placed, bool body, bool trigger,
    Game::PhysicsContactLogger** logger)
{
    GameObject* gameObject = MakeLevelObject(scene, placed.localID, placed.name, kUntagged, nullptr);
    if (gameObject == nullptr)
        return nullptr;
    gameObject->GetTransformPtr<Transform>()->SetLocalPosition(placed.position);
    if (body)
    {
        auto* rigidbody = scene.Create<Rigidbody>(placed.localID + kRuleBodySlot);
        if (rigidbody == nullptr)
            return nullptr;
        rigidbody->Reset();
        gameObject->AppendComponentNoAwake(*rigidbody);
    }
    SphereCollider* collider = AddRuleSphere(scene, *gameObject, placed.localID + kRuleColliderSlot, placed.radius);
    if (collider == nullptr)
        return nullptr;
    collider->SetIsTrigger(trigger);
    if (!AddSphereRenderer(scene, *gameObject, placed.localID + kRuleRendererSlot, placed.radius, placed.colour, body ? 2 : 1))
        return nullptr;
    // The pointer is both request and output: null asks for no logger, otherwise it receives the
    // script, and a script that is missing or of another class fails the whole call.
    if (logger != nullptr)
    {
        *logger = dynamic_cast<Game::PhysicsContactLogger*>(static_cast<Managed::System::Object*>(
            scripts.Add(*gameObject, placed.localID + kRuleLoggerSlot, Game::PhysicsContactLogger::StaticClass())));
        if (*logger == nullptr)
            return nullptr;
    }
    return gameObject;
}

// A kinematic body without gravity, a child scaled by a value that is not a number, and under that child a sphere:
// the sphere's pose relative to the body is not finite. Nothing of it is drawn.
bool AddNanScaledSphere(SampleFileBuilder& scene)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GameObject* root = MakeLevelObject(scene, kPhysics3DNanBodyLocalID, "NanBody", kUntagged, nullptr);
    auto* body = scene.Create<Rigidbody>(kPhysics3DNanBodyLocalID + kRuleBodySlot);
    if (root == nullptr || body == nullptr)
        return false;
    root->GetTransformPtr<Transform>()->SetLocalPosition(kPhysics3DNanBodyPosition);
    body->Reset();
    body->SetUseGravity(false);
    body->SetIsKinematic(true);
    root->AppendComponentNoAwake(*body);
    GameObject* scaled = MakeLevelObject(scene, kPhysics3DNanBodyLocalID + 4, "NanScale", kUntagged, root);
    GameObject* leaf = scaled != nullptr ? MakeLevelObject(scene, kPhysics3DNanBodyLocalID + 8, "NanSphere", kUntagged, scaled) : nullptr;
    if (leaf == nullptr)
        return false;
    // Only x is broken, which is enough: the leaf's local x of 0.5 times NaN is NaN.
    scaled->GetTransformPtr<Transform>()->SetLocalScale(Vector3f(nan, 1.0f, 1.0f));
    leaf->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(0.5f, 0.0f, 0.0f));
    return AddRuleSphere(scene, *leaf, kPhysics3DNanBodyLocalID + 8 + kRuleColliderSlot, 0.1f) != nullptr;
}
}

// The three spheres share x and z, so the ball falls straight down: it first touches the latch
// with its centre at y 1.7 (1.5 + 0.12 + 0.08) and meets the floor at 0.93 (0.7 + 0.15 + 0.08).
bool AddPhysics3DColliderRules(SampleFileBuilder& scene, LevelScripts& scripts)
{
    // Passing an address is what asks for a logger, so the ball needs its pointer too, although
    // only the latch's logger has a field changed below.
    Game::PhysicsContactLogger* latch = nullptr;
    Game::PhysicsContactLogger* ball = nullptr;
    if (AddRuleObject(scene, scripts, kPhysics3DLatch, false, true, &latch) == nullptr ||
        AddRuleObject(scene, scripts, kPhysics3DLatchBall, true, false, &ball) == nullptr ||
        AddRuleObject(scene, scripts, kPhysics3DLatchFloor, false, false, nullptr) == nullptr)
        return false;
    latch->disableOnTriggerEnter = true;
    return AddNanScaledSphere(scene);
}
}
