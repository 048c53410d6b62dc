/*
 * Turns or moves objects a little per frame from elapsed time, input and the main camera. The two
 * axis rotators hand their constructor, Start and Update to shared templates, so a change there
 * alters both. Those templates keep a target apart from the pivot: input moves the target at once,
 * and the pivot eases after it. Constant rotation has one step with two entries, one for play and
 * one for the editor, whose conditions exclude each other.
 */
#include "Game/EffectScripts/RotationScripts.h"

#include <cmath>

#include "Game/EffectScripts/EffectScriptText.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Input.h"

namespace Game {

using Managed::OrvanEngine::Input;
using Managed::OrvanEngine::Mathf;
using Managed::OrvanEngine::Space;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Vector3;

namespace {
// Unscaled time lets a caller keep moving while the game's time scale is 0.
float FrameDelta(bool unscaled) { return unscaled ? Time::get_unscaledDeltaTime() : Time::get_deltaTime(); }

// The twins have no common base that holds these fields, so the helpers are templates and rely on
// both classes using the same member names.
template<class Rotator>
void AxisRotatorDefaults(Rotator& r) {
    r.limit = 90.0f;
    r.speed = 2.0f;
    r.smoothing = 4.0f;
}

template<class Rotator>
void AxisRotatorStart(Rotator& r) {
    // The starting angles are kept for the reset key, so Start must run before the first step.
    r.initialAngles = r.pivot->get_localEulerAngles();
    r.targetAngles = r.initialAngles;
}

template<class Rotator>
void AxisRotatorStep(Rotator& r) {
    // Both twins use the key declared in AxisRotatorA. Reset changes the target, not the pivot, so
    // the pivot glides back; coming first, it also lets this frame's input add to the restored
    // angles.
    if (Input::GetKeyDown(AxisRotatorA::ResetKey)) r.targetAngles = r.initialAngles;
    // An axis value of 0.5 at the default speed of 2 adds 1 degree.
    r.targetAngles.y += Input::GetAxis(Lit(EffectScriptText::AxisA)) * r.speed;
    r.targetAngles.x += Input::GetAxis(Lit(EffectScriptText::AxisB)) * r.speed;
    // Limiting the target itself keeps held input from piling up: 89 plus 2 becomes 90, and input
    // the other way takes effect at once.
    r.targetAngles.x = Mathf::Clamp(r.targetAngles.x, -r.limit, r.limit);
    r.targetAngles.y = Mathf::Clamp(r.targetAngles.y, -r.limit, r.limit);
    const Vector3 c = r.pivot->get_localEulerAngles();
    // This is the share of the remaining angle covered in the frame: 0.02 s at smoothing 4 gives
    // 0.08. LerpAngle takes the short way round, so a pivot that reads 350 is already at a target
    // of -10. The z angle is passed through untouched.
    const float t = Time::get_deltaTime() * r.smoothing;
    r.pivot->set_localEulerAngles(
        Vector3{Mathf::LerpAngle(c.x, r.targetAngles.x, t), Mathf::LerpAngle(c.y, r.targetAngles.y, t), c.z});
}
}  // namespace

void AutoRotate::RotateStep() {
    const float dt = FrameDelta(useUnscaledTime);
    const Vector3 zero{0.0f, 0.0f, 0.0f};
    // Speeds are in degrees per second: 90 over a 0.02 s frame turns 1.8 degrees. The turn about
    // the object's own axes comes before the one about the world axes, and a zero speed skips its
    // call.
    if (selfSpeed != zero) get_transform()->Rotate(selfSpeed * dt, Space::Self);
    if (worldSpeed != zero) get_transform()->Rotate(worldSpeed * dt, Space::World);
}

void AutoRotate::Update() {
    if (Managed::OrvanEngine::Application::get_isPlaying()) RotateStep();
}

void AutoRotate::PreviewUpdate() {
    if (editPreview && !Managed::OrvanEngine::Application::get_isPlaying()) RotateStep();
}

void AxisRotatorA::ctor() {
    AxisRotatorDefaults(*this);
    MonoBehaviour::ctor();
}
void AxisRotatorA::Start() { AxisRotatorStart(*this); }
void AxisRotatorA::Update() { AxisRotatorStep(*this); }

void AxisRotatorB::ctor() {
    AxisRotatorDefaults(*this);
    MonoBehaviour::ctor();
}
void AxisRotatorB::Start() { AxisRotatorStart(*this); }
void AxisRotatorB::Update() { AxisRotatorStep(*this); }

void MouseFollower::ctor() {
    speed = 8.0f;
    distance = 5.0f;
    MonoBehaviour::ctor();
}

void MouseFollower::Update() {
    const Vector3 mouse = Input::get_mousePosition();
    // The third component is the depth in front of the camera, so the object follows the pointer
    // on a plane at that distance.
    const Vector3 p = Managed::OrvanEngine::Camera::get_main()->ScreenToWorldPoint(Vector3{mouse.x, mouse.y, distance});
    const float dt = FrameDelta(useUnscaledTime);
    Ref<Managed::OrvanEngine::Transform> t = get_transform();
    // With speed 8 and a 0.1 s frame the factor is 1 - e^-0.8, about 0.55; two frames of 0.05 s
    // leave the same gap. For a positive speed it stays below 1, so the object does not overshoot,
    // and a zero time step leaves it in place.
    t->set_position(Vector3::Lerp(t->get_position(), p, 1.0f - std::exp(-dt * speed)));
}

void LookAtCamera::Update() {
    // The object turns toward the camera's position, not parallel to its view direction, with
    // world up keeping it from rolling.
    get_transform()->LookAt(Managed::OrvanEngine::Camera::get_main()->get_transform()->get_position(),
                            Vector3{0.0f, 1.0f, 0.0f});
}

ZORBEL_CLASS_BEGIN(AutoRotate, "", "AutoRotate", GameImage)
    ZORBEL_FIELD(selfSpeed, zorbel::kPublic)
    ZORBEL_FIELD(worldSpeed, zorbel::kPublic)
    ZORBEL_FIELD(editPreview, zorbel::kPublic)
    ZORBEL_FIELD(useUnscaledTime, zorbel::kPublic)
    ZORBEL_METHOD(RotateStep, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(PreviewUpdate, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AxisRotatorA, "", "AxisRotatorA", GameImage)
    ZORBEL_FIELD(pivot, zorbel::kPublic)
    ZORBEL_FIELD(targetAngles, zorbel::kPrivate)
    ZORBEL_FIELD(limit, zorbel::kPublic)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    ZORBEL_FIELD(smoothing, zorbel::kPublic)
    ZORBEL_FIELD(initialAngles, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AxisRotatorB, "", "AxisRotatorB", GameImage)
    ZORBEL_FIELD(pivot, zorbel::kPublic)
    ZORBEL_FIELD(targetAngles, zorbel::kPrivate)
    ZORBEL_FIELD(limit, zorbel::kPublic)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    ZORBEL_FIELD(smoothing, zorbel::kPublic)
    ZORBEL_FIELD(initialAngles, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MouseFollower, "", "MouseFollower", GameImage)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    ZORBEL_FIELD(distance, zorbel::kPublic)
    ZORBEL_FIELD(useUnscaledTime, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LookAtCamera, "", "LookAtCamera", GameImage)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterRotationScripts(zorbel::ImageBuilder& b) {
    b.Add<AutoRotate>();
    b.Add<AxisRotatorA>();
    b.Add<AxisRotatorB>();
    b.Add<MouseFollower>();
    b.Add<LookAtCamera>();
}

}  // namespace Game
