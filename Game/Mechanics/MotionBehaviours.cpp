/*
 * Per-frame motion for level objects, in scripts that do not depend on each other. Two push a 2D
 * body with forces; three keep a goal angle or direction and turn part of the way to it each frame
 * with Slerp, so they slow down as they come near; the last resets the rotation at once. Defaults
 * are set in each ctor before the base ctor runs, and Start, where there is one, fills in what
 * depends on the scene or on chance.
 */
#include "Game/Mechanics/MotionBehaviours.h"

#include <cmath>

#include "Game/Flow/GameDirector.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/ActivationHelpers.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Random.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::ForceMode2D;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Quaternion;
using Managed::OrvanEngine::Random;
using Managed::OrvanEngine::Rigidbody2D;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Transform;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;

namespace {
// The marker whose behaviours a randomised body turns off among its children.
using ScaleBodyMarker = EmptyBehaviourJ;
// 180 divided by pi; turns the radians of atan2 into the degrees that AngleAxis takes.
constexpr float DegreesPerRadian = 57.29578f;
}  // namespace

void RandomScaleBody::ctor() {
    active = false;
    pushDirection = {1.0f, 1.0f};
    MonoBehaviour::ctor();
}

void RandomScaleBody::Start() {
    body = GetComponent<Rigidbody2D>();
    // The push leads away from the world's x = 0: right for a body at x = 2, left for one at x =
    // -2, and left as well at exactly 0. The side is chosen once and kept even if the body later
    // crosses over.
    pushDirection = get_transform()->get_position().x > 0.0f ? Vector2{1.0f, 0.0f} : Vector2{-1.0f, 0.0f};
}

// Randomize must run before the next Update, because the push divides by the scaleFactor it sets.
// It also disables the marked behaviours itself, so it can be called without Activate.
void RandomScaleBody::Activate() {
    active = true;
    DisableMarkedBehaviours();
    Randomize();
}

void RandomScaleBody::Randomize() {
    scaleFactor = Random::Range(MinScale, MaxScale);
    DisableMarkedBehaviours();
    // Replaces the local scale instead of multiplying it, so repeated calls do not add up.
    get_transform()->set_localScale(Vector3::get_one() * scaleFactor);
}

void RandomScaleBody::DisableMarkedBehaviours() {
    Ref<Managed::System::Array<Ref<ScaleBodyMarker>>> marked = GetComponentsInChildren<ScaleBodyMarker>();
    for (int32_t i = 0; i < marked->get_Length(); ++i) (*marked)[i]->set_enabled(false);
}

void RandomScaleBody::Update() {
    if (active && body) {
        // The force is 3 divided by the scale: 6 at scale 0.5 and 1.5 at scale 2.
        body->AddForce(pushDirection * PushStrength / scaleFactor, ForceMode2D::Force);
        return;
    }
    // Reached while inactive or without a body. Looking it up again lets a body that was added
    // late be found, and the push then starts on the following frame.
    body = GetComponent<Rigidbody2D>();
}

void RandomImpulseBody::ctor() {
    pushTimer = 2.0f;
    MonoBehaviour::ctor();
}

void RandomImpulseBody::Start() {
    // The integer Range leaves out its upper bound, so minPush is 125 to 134 and maxPush 135 to
    // 139; the minimum therefore stays below the maximum.
    minPush = static_cast<float>(Random::Range(125, 135));
    maxPush = static_cast<float>(Random::Range(135, 140));
}

// No sideways movement counts as left, since only a dx above 0 gives right.
Vector3 RandomImpulseBody::SideOf(float dx) { return dx > 0.0f ? Vector3::get_right() : Vector3::get_left(); }

void RandomImpulseBody::Update() {
    if (pushTimer >= 0.0f) {
        pushTimer -= Time::get_deltaTime();
        return;
    }
    const Vector3 position = get_transform()->get_position();
    // The direction compares with the position at the previous push, not the previous frame. If x
    // went from 1.0 to 1.4 since then, the push goes right with a strength between minPush and
    // maxPush.
    const Vector3 force = SideOf(position.x - lastPosition.x) * Random::Range(minPush, maxPush);
    lastPosition = position;
    GetComponent<Rigidbody2D>()->AddForce(Vector2{force.x, force.y}, ForceMode2D::Force);
    // Gives 1 or 2 seconds, as the upper bound 3 is left out.
    pushTimer = static_cast<float>(Random::Range(1, 3));
}

void RandomSlerpRotator::ctor() {
    turnSpeed = 0.5f;
    minAngle = 0.0f;
    maxAngle = 360.0f;
    retargetInterval = 1.0f;
    retarget = true;
    turnPositive = false;
    MonoBehaviour::ctor();
}

void RandomSlerpRotator::Start() { goalAngle = Random::Range(minAngle, maxAngle); }

void RandomSlerpRotator::Update() {
    const float dt = Time::get_deltaTime();
    timer += dt;
    // Between retargets, and all the time when retarget is off, the goal drifts by turnSpeed
    // degrees a second. The timer goes on counting while retarget is off, so switching it on after
    // a long wait picks a new goal on the next frame.
    if (timer > retargetInterval && retarget) {
        timer = 0.0f;
        goalAngle = Random::Range(minAngle, maxAngle);
    } else {
        goalAngle += turnPositive ? dt * turnSpeed : -dt * turnSpeed;
    }
    Ref<Transform> t = get_transform();
    // The same turnSpeed also sets the easing: at 0.5 and a frame of 0.02 s, the object covers 1%
    // of the remaining turn.
    t->set_rotation(Quaternion::Slerp(t->get_rotation(), Quaternion::FromEulerDegrees(0.0f, 0.0f, goalAngle), dt * turnSpeed));
}

void AxisSlerpRotator::ctor() {
    angleStep = 1.0f;
    goalAngle = 0.0f;
    MonoBehaviour::ctor();
}

void AxisSlerpRotator::Update() {
    // With the default step of 1, the goal moves 60 degrees a second at 60 frames a second and 30
    // at 30; only the easing below follows the frame time.
    goalAngle += angleStep;
    Ref<Transform> t = get_transform();
    const Quaternion goal = Quaternion::AngleAxis(goalAngle, Vector3::get_forward());
    t->set_rotation(Quaternion::Slerp(t->get_rotation(), goal, Time::get_deltaTime() * TurnRate));
}

void LookAtRotator::ctor() {
    angleOffset = 0.0f;
    turnSpeed = 0.5f;
    MonoBehaviour::ctor();
}

// Runs at the start and again at each level begin or restart, as the start object may have
// changed. While none is found, the previous target stays in use.
void LookAtRotator::FindTarget() {
    Ref<GameObject> start = GameDirector::get_Instance()->FindStartObject();
    if (!start) {
        // The retry finds the method by its name, so RetryMethod, the method and its entry in the
        // class block must be renamed together.
        Invoke(Lit(RetryMethod), RetryDelay);
        return;
    }
    target = start->get_transform();
}

void LookAtRotator::Update() {
    if (!target) return;
    Ref<Transform> t = get_transform();
    const Vector3 d = target->get_position() - t->get_position();
    // atan2 measures from the x axis while the local up axis lies at 90 degrees, hence the
    // subtraction. A target straight above gives 90 - 90 = 0, no turn; one straight to the right
    // gives 0 - 90 = -90, which points up to the right.
    const float angle = std::atan2(d.y, d.x) * DegreesPerRadian - 90.0f + angleOffset;
    const Quaternion goal = Quaternion::AngleAxis(angle, Vector3::get_forward());
    t->set_rotation(Quaternion::Slerp(t->get_rotation(), goal, Time::get_deltaTime() * turnSpeed));
}

// Sets the world rotation, so the object ends upright even under a rotated parent.
void RotationSetter::ResetRotation() { get_transform()->set_rotation(Quaternion::get_identity()); }

ZORBEL_CLASS_BEGIN(RandomScaleBody, "", "RandomScaleBody", GameImage)
    ZORBEL_FIELD(active, zorbel::kPublic)
    ZORBEL_FIELD(scaleFactor, zorbel::kPublic)
    ZORBEL_FIELD(pushDirection, zorbel::kPublic)
    ZORBEL_FIELD(body, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Activate, zorbel::kPublic)
    ZORBEL_METHOD(Randomize, zorbel::kPublic)
    ZORBEL_METHOD(DisableMarkedBehaviours, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RandomImpulseBody, "", "RandomImpulseBody", GameImage)
    ZORBEL_FIELD(pushTimer, zorbel::kPublic)
    ZORBEL_FIELD(lastPosition, zorbel::kPublic)
    ZORBEL_FIELD(minPush, zorbel::kPublic)
    ZORBEL_FIELD(maxPush, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(SideOf, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RandomSlerpRotator, "", "RandomSlerpRotator", GameImage)
    ZORBEL_FIELD(turnSpeed, zorbel::kPublic)
    ZORBEL_FIELD(minAngle, zorbel::kPublic)
    ZORBEL_FIELD(maxAngle, zorbel::kPublic)
    ZORBEL_FIELD(retargetInterval, zorbel::kPublic)
    ZORBEL_FIELD(retarget, zorbel::kPublic)
    ZORBEL_FIELD(turnPositive, zorbel::kPublic)
    ZORBEL_FIELD(timer, zorbel::kPublic)
    ZORBEL_FIELD(goalAngle, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AxisSlerpRotator, "", "AxisSlerpRotator", GameImage)
    ZORBEL_FIELD(angleStep, zorbel::kPublic)
    ZORBEL_FIELD(goalAngle, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LookAtRotator, "", "LookAtRotator", GameImage)
    ZORBEL_FIELD(angleOffset, zorbel::kPublic)
    ZORBEL_FIELD(turnSpeed, zorbel::kPublic)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_METHOD(FindTarget, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(OnLevelBegin, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelRestarted, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RotationSetter, "", "RotationSetter", GameImage)
    ZORBEL_METHOD(ResetRotation, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelRestarted, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterMotionBehaviours(zorbel::ImageBuilder& b) {
    b.Add<RandomScaleBody>();
    b.Add<RandomImpulseBody>();
    b.Add<RandomSlerpRotator>();
    b.Add<AxisSlerpRotator>();
    b.Add<LookAtRotator>();
    b.Add<RotationSetter>();
}

}  // namespace Game
