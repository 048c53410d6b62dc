/*
 * Per-frame behaviours that read the camera, mouse or a target and write transforms, a spring
 * joint or shadow settings, followed by their registration. Followers work in LateUpdate, after
 * the Update calls of the same frame have moved their targets. Dragging is split in two: Update
 * finds the body and sets up the joint, and a coroutine then moves the joint until the button is
 * released. Smoothed values are carried in fields from frame to frame, and Start captures the
 * baselines that the Update methods compare against.
 */
#include "Game/EffectScripts/CameraAndMotionScripts.h"

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/PhysicsModule/Physics.h"
#include "Managed/Engine/PhysicsModule/Rigidbody.h"

namespace Game {

using Managed::OrvanEngine::Camera;
using Managed::OrvanEngine::Input;
using Managed::OrvanEngine::Mathf;
using Managed::OrvanEngine::Physics;
using Managed::OrvanEngine::Quaternion;
using Managed::OrvanEngine::RaycastHit;
using Managed::OrvanEngine::Rigidbody;
using Managed::OrvanEngine::Space;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Vector3;

// Prefers a camera on the same object and falls back to the main camera; the picking ray and the
// drag coroutine both rely on this choice.
Ref<Camera> MouseDragBody::FindCamera() {
    Ref<Camera> own = GetComponent<Camera>();
    return own ? own : Camera::get_main();
}

void MouseDragBody::Update() {
    // True just in the frame of the press, so one press starts at most one coroutine.
    if (!Input::GetMouseButtonDown(0)) return;
    const Managed::OrvanEngine::Ray ray = FindCamera()->ScreenPointToRay(Input::get_mousePosition());
    RaycastHit hit{};
    if (!Physics::Raycast(ray.get_origin(), ray.get_direction(), hit, RayLength, RayMask)) return;
    Ref<Rigidbody> body = hit.get_rigidbody();
    // Static colliders have no rigidbody, and forces do not move a kinematic one, so a spring
    // would have nothing to pull.
    if (!body || body->get_isKinematic()) return;
    if (!springJoint) {
        Ref<Managed::OrvanEngine::GameObject> dragger = zorbel::New<Managed::OrvanEngine::GameObject>(Lit(DraggerName));
        // The dragger is kinematic so that it stays where the code puts it and the spring pulls
        // the body toward it, not the reverse.
        dragger->AddComponent<Rigidbody>()->set_isKinematic(true);
        springJoint = dragger->AddComponent<Managed::OrvanEngine::SpringJoint>();
    }
    // The dragger moves to the hit point before the body is connected, so the joint is made at the
    // clicked spot.
    springJoint->get_transform()->set_position(hit.get_point());
    springJoint->set_anchor(Vector3{0.0f, 0.0f, 0.0f});
    springJoint->set_spring(50.0f);
    springJoint->set_damper(5.0f);
    springJoint->set_maxDistance(0.2f);
    springJoint->set_connectedBody(body);
    // The coroutine is found by name and takes a single object, hence the boxed float. It reads
    // the body from the joint, so set_connectedBody has to come first.
    StartCoroutine(Lit(DragRoutine), Ref<Managed::System::Object>(zorbel::Box(hit.get_distance())));
}

// Runs one step per frame while button 0 is held. The body's own drag values are saved, replaced
// by stronger ones that damp swinging on the spring, and put back on release.
zorbel::Enumerator MouseDragBody::DragObject(float distance) {
    Ref<Rigidbody> body = springJoint->get_connectedBody();
    const float oldDrag = body->get_drag();
    const float oldAngularDrag = body->get_angularDrag();
    body->set_drag(10.0f);
    body->set_angularDrag(5.0f);
    Ref<Camera> camera = FindCamera();
    while (Input::GetMouseButton(0)) {
        const Managed::OrvanEngine::Ray ray = camera->ScreenPointToRay(Input::get_mousePosition());
        // The grab distance stays constant, so the mouse moves the body across the view but not
        // nearer or farther.
        springJoint->get_transform()->set_position(ray.GetPoint(distance));
        co_yield nullptr;
    }
    // The body is read again because it may have gone during the drag; its settings are restored
    // only if it is still connected. Disconnecting it ends the pull and leaves the joint ready for
    // the next grab.
    Ref<Rigidbody> connected = springJoint->get_connectedBody();
    if (connected) {
        connected->set_drag(oldDrag);
        connected->set_angularDrag(oldAngularDrag);
        springJoint->set_connectedBody(nullptr);
    }
}

void HeightShadowAdjuster::ctor() {
    lowAltitude = 10.0f;
    nearShadowRange = 80.0f;
    nearBias = 1.0f;
    highAltitude = 1000.0f;
    farShadowRange = 10000.0f;
    farBias = 0.1f;
    settleTime = 1.0f;
    initialShadowStrength = 1.0f;
    MonoBehaviour::ctor();
}

// Keeps the light's own strength as the low-altitude value. Update overwrites the light's strength
// every frame, so fading from the current value instead would compound.
void HeightShadowAdjuster::Start() { initialShadowStrength = keyLight->get_shadowStrength(); }

void HeightShadowAdjuster::Update() {
    const Vector3 eye = Camera::get_main()->get_transform()->get_position();
    RaycastHit hit{};
    // Height above whatever lies straight below; with nothing below, the world height stands in.
    const float altitude = Physics::Raycast(eye, Vector3{0.0f, -1.0f, 0.0f}, hit) ? hit.get_distance() : eye.y;
    // Small changes leave the filter where it is.
    if (Mathf::Abs(altitude - filteredAltitude) > 1.0f)
        filteredAltitude = Mathf::SmoothDamp(filteredAltitude, altitude, altitudeRate, settleTime);
    // The blend is 0 at or below lowAltitude and 1 at or above highAltitude. With the defaults,
    // 505 gives (505 - 10) / 990 = 0.5, so the shadow distance becomes 5040.
    const float i = Mathf::Clamp01(Mathf::InverseLerp(lowAltitude, highAltitude, filteredAltitude));
    Managed::OrvanEngine::QualitySettings::set_shadowDistance(Mathf::Lerp(nearShadowRange, farShadowRange, i));
    // The bias follows an ease-out curve and so changes fastest near the ground: a blend of 0.5
    // becomes 0.75, which gives 0.325 with the defaults.
    keyLight->set_shadowBias(Mathf::Lerp(nearBias, farBias, 1.0f - (1.0f - i) * (1.0f - i)));
    keyLight->set_shadowStrength(Mathf::Lerp(initialShadowStrength, 0.0f, i));
}

void OffsetFollower::ctor() {
    offset = Vector3{0.0f, 7.5f, 0.0f};
    MonoBehaviour::ctor();
}

void OffsetFollower::LateUpdate() { get_transform()->set_position(target->get_position() + offset); }

void SmoothChaseCamera::ctor() {
    trailDistance = 10.0f;
    rise = 5.0f;
    MonoBehaviour::ctor();
}

// Eases yaw and height separately toward the target's, then places the camera trailDistance behind
// that yaw.
void SmoothChaseCamera::LateUpdate() {
    if (!target) return;
    Ref<Managed::OrvanEngine::Transform> own = get_transform();
    const float wantedAngle = target->get_eulerAngles().y;
    const float wantedHeight = target->get_position().y + rise;
    const float dt = Time::get_deltaTime();
    // LerpAngle takes the short way round, so going from 350 to 10 degrees passes through 0 and
    // not back through 180.
    const float angle = Mathf::LerpAngle(own->get_eulerAngles().y, wantedAngle, turnSmoothing * dt);
    const float height = Mathf::Lerp(own->get_position().y, wantedHeight, riseSmoothing * dt);
    // With an eased yaw of 0 and a trailDistance of 10, the camera sits 10 units toward negative z
    // from the target.
    Vector3 at = target->get_position() -
                 Quaternion::RotatePoint(Quaternion::FromEulerDegrees(0.0f, angle, 0.0f), Vector3{0.0f, 0.0f, 1.0f}) * trailDistance;
    // Replaces the target's height with the eased one; otherwise vertical moves would be followed
    // without smoothing.
    at.y = height;
    own->set_position(at);
    // Has to follow set_position, since the facing depends on the new place.
    own->LookAt(target);
}

void AxisVectorSetting::ctor() {
    space = 1;
    Object::ctor();
}

// Both settings are created here because Update dereferences them without a check.
void ConstantMoveRotate::ctor() {
    drift = zorbel::New<AxisVectorSetting>();
    spin = zorbel::New<AxisVectorSetting>();
    MonoBehaviour::ctor();
}

// Without this, the first real-time step would cover all the time since startup.
void ConstantMoveRotate::Start() { lastRealTime = Time::get_realtimeSinceStartup(); }

void ConstantMoveRotate::Update() {
    float dt = Time::get_deltaTime();
    if (useRealTime) {
        const float now = Time::get_realtimeSinceStartup();
        dt = now - lastRealTime;
        lastRealTime = now;
    }
    Ref<Managed::OrvanEngine::Transform> own = get_transform();
    // Values are per second: a drift of 2 over 0.02 seconds moves 0.04. The move comes before the
    // turn, so a drift along own axes uses the orientation from before this frame's spin.
    own->Translate(drift->value * dt, drift->space == 1 ? Space::Self : Space::World);
    own->Rotate(spin->value * dt, spin->space == 1 ? Space::Self : Space::World);
}

ZORBEL_CLASS_BEGIN(MouseDragBody, "", "MouseDragBody", GameImage)
    ZORBEL_FIELD(springJoint, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(DragObject, zorbel::kPrivate)
    ZORBEL_METHOD(FindCamera, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(HeightShadowAdjuster, "", "HeightShadowAdjuster", GameImage)
    ZORBEL_FIELD(keyLight, zorbel::kPublic)
    ZORBEL_FIELD(lowAltitude, zorbel::kPublic)
    ZORBEL_FIELD(nearShadowRange, zorbel::kPublic)
    ZORBEL_FIELD(nearBias, zorbel::kPublic)
    ZORBEL_FIELD(highAltitude, zorbel::kPublic)
    ZORBEL_FIELD(farShadowRange, zorbel::kPublic)
    ZORBEL_FIELD(farBias, zorbel::kPublic)
    ZORBEL_FIELD(settleTime, zorbel::kPublic)
    ZORBEL_FIELD(filteredAltitude, zorbel::kPrivate)
    ZORBEL_FIELD(altitudeRate, zorbel::kPrivate)
    ZORBEL_FIELD(initialShadowStrength, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(OffsetFollower, "", "OffsetFollower", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_FIELD(offset, zorbel::kPublic)
    ZORBEL_METHOD(LateUpdate, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SmoothChaseCamera, "", "SmoothChaseCamera", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_FIELD(trailDistance, zorbel::kPublic)
    ZORBEL_FIELD(rise, zorbel::kPublic)
    ZORBEL_FIELD(turnSmoothing, zorbel::kPublic)
    ZORBEL_FIELD(riseSmoothing, zorbel::kPublic)
    ZORBEL_METHOD(LateUpdate, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AxisVectorSetting, "", "AxisVectorSetting", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(value, zorbel::kPublic)
    ZORBEL_FIELD(space, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ConstantMoveRotate, "", "ConstantMoveRotate", GameImage)
    ZORBEL_FIELD(drift, zorbel::kPublic)
    ZORBEL_FIELD(spin, zorbel::kPublic)
    ZORBEL_FIELD(useRealTime, zorbel::kPublic)
    ZORBEL_FIELD(lastRealTime, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterCameraAndMotionScripts(zorbel::ImageBuilder& b) {
    b.Add<MouseDragBody>();
    b.Add<HeightShadowAdjuster>();
    b.Add<OffsetFollower>();
    b.Add<SmoothChaseCamera>();
    b.Add<AxisVectorSetting>();
    b.Add<ConstantMoveRotate>();
}

}  // namespace Game
