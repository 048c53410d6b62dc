/*
 * Small scripts that tie objects to the main camera: scaling or placing them by its size,
 * switching content on and off as it zooms, and turning them to face it. They mostly read the
 * camera and do not move or zoom it. The two switching scripts keep flags of what they last sent,
 * so their messages go out on a change and not on every frame. The level-based one also needs a
 * reference size from the current progress and must be armed before it reacts.
 */
#include "Game/Mechanics/CameraHelpers.h"

#include <cmath>

#include "Game/Flow/GameDirector.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/CameraController.h"
#include "Managed/Engine/AnimationModule/Animator.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::Animator;
using Managed::OrvanEngine::Camera;
using Managed::OrvanEngine::Input;
using Managed::OrvanEngine::SendMessageOptions;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Transform;
using Managed::OrvanEngine::Vector3;

namespace {
float MainCameraSize() { return Camera::get_main()->get_orthographicSize(); }
}  // namespace

void CameraScaleFitter::ctor() {
    scaleRate = 50.0f;
    sizeToScale = 5.0f;
    MonoBehaviour::ctor();
}

// RestoreScale depends on this copy, so it must be taken before the first Update changes the
// scale.
void CameraScaleFitter::Start() { initialScale = get_transform()->get_localScale(); }

void CameraScaleFitter::Update() {
    const float s = MainCameraSize();
    Ref<Transform> t = get_transform();
    // A camera size of 10 with the default factor of 5 gives a scale of 50 in x and y. At the
    // default rate of 50 the factor reaches 1 for frames of 0.02 s or longer, which then jump
    // straight to the goal.
    const Vector3 goal{s * sizeToScale, s * sizeToScale, 1.0f};
    // Lerp clamps the factor to [0, 1].
    t->set_localScale(Vector3::Lerp(t->get_localScale(), goal, Time::get_deltaTime() * scaleRate));
}

// Puts back x and y only and sets z to 0. If Update keeps running, it draws the scale toward the
// camera's size again.
void CameraScaleFitter::RestoreScale() {
    if (!restoreScale) return;
    get_transform()->set_localScale(Vector3{initialScale.x, initialScale.y, 0.0f});
}

// A single fit, not a lasting link: after the camera moves or zooms, Fit has to be called again.
// The position goes to z = 0, so the camera's own depth is not copied.
void FitToCamera::Fit() {
    Ref<Camera> camera = Camera::get_main();
    const Vector3 at = camera->get_transform()->get_position();
    const float scale = camera->get_orthographicSize() / SizeDivisor;
    Ref<Transform> t = get_transform();
    t->set_position(Vector3{at.x, at.y, 0.0f});
    t->set_localScale(Vector3{scale, scale, 0.0f});
}

void CameraSizeBroadcaster::ctor() {
    sizeThreshold = 50.0f;
    MonoBehaviour::ctor();
}

// With both flags clear and a threshold of 50, size 60 sends Deactivate, 55 sends nothing more,
// and 45 sends Activate. A size of exactly 50 sends nothing and leaves the last state in place.
void CameraSizeBroadcaster::Update() {
    const float size = MainCameraSize();
    if (size > sizeThreshold && !deactivateSent) {
        get_gameObject()->BroadcastMessage(Lit(ContentMessages::Deactivate), nullptr, SendMessageOptions::RequireReceiver);
        // Clearing the opposite flag is what lets the other message go out at the next crossing.
        activateSent = false;
        deactivateSent = true;
    } else if (activateSent) {
        return;
    } else if (size < sizeThreshold) {
        get_gameObject()->BroadcastMessage(Lit(ContentMessages::Activate), nullptr, SendMessageOptions::RequireReceiver);
        activateSent = true;
        deactivateSent = false;
    }
}

void CameraDrivenEnabler::ctor() {
    referenceSize = -1.0f;
    MonoBehaviour::ctor();
}

// In the standard variant, or without current progress, the earlier reference stays, which is -1
// at first. Otherwise a saved size of 60 on a narrow screen gives 29 + 60 = 89, matching the extra
// size ShowLevelView adds.
void CameraDrivenEnabler::UpdateReference() {
    if (GameSettings::IsStandardVariant()) return;
    Ref<LevelProgressController> progress = GameDirector::CurrentProgress();
    if (zorbel::IsNull(progress)) return;
    referenceSize = CameraController::GetExtraSize() + static_cast<float>(progress->cameraSize);
}

void CameraDrivenEnabler::Update() {
    if (!armed) return;
    // The distance counts in both directions, so zooming in too far switches the content off just
    // as zooming out does. A gap of exactly Band still counts as near.
    const float gap = std::fabs(referenceSize - MainCameraSize());
    if (gap > Band && !disabled)
        SwitchOff();
    else if (gap <= Band && disabled)
        SwitchOn();
}

void CameraDrivenEnabler::SwitchOff() {
    if (toggleAnimator) GetComponent<Animator>()->set_enabled(false);
    BroadcastMessage(Lit(ContentMessages::Deactivate), nullptr, SendMessageOptions::RequireReceiver);
    // Update relies on this flag to send only on a change. It is set here and not in Update, so
    // direct calls to SwitchOff keep it right too.
    disabled = true;
}

void CameraDrivenEnabler::SwitchOn() {
    if (toggleAnimator) GetComponent<Animator>()->set_enabled(true);
    BroadcastMessage(Lit(ContentMessages::Activate), nullptr, SendMessageOptions::RequireReceiver);
    disabled = false;
}

// Disarming first keeps Update from judging the camera by the new reference before ArmDelay has
// passed. The disabled flag is untouched, so the content keeps its state meanwhile.
void CameraDrivenEnabler::Rearm() {
    armed = false;
    UpdateReference();
    Invoke(Lit(ArmMethod), ArmDelay);
}

// The transform is kept from here on, so a later change of main camera is not noticed.
void CameraFacing::Start() { cameraTransform = Camera::get_main()->get_transform(); }

void CameraFacing::Update() {
    const Vector3 forward = cameraTransform->get_forward();
    // Reversing the camera's direction sets the object parallel to the screen instead of aiming it
    // at the camera's position: a view along (0, 0, 1) gives (0, 0, -1).
    get_transform()->set_forward(Vector3{-forward.x, -forward.y, -forward.z});
}

// These are the same starting values as in SmoothFollowCamera.
void MainCameraBinder::ctor() {
    clearTargetOnReset = true;
    following = true;
    followRate = 1.0f;
    MonoBehaviour::ctor();
}

// Taken once; the target stays this object even if another camera becomes the main one.
void MainCameraBinder::Start() { target = Camera::get_main()->get_gameObject(); }

void MainCameraTag::Start() { cameraObject = Camera::get_main()->get_gameObject(); }

// Compares the raw pointer position with the last frame's, exactly and without tolerance. Outside
// modes A and B the pointer always counts as still.
void MouseWorldPosition::Update() {
    const Vector3 m = Input::get_mousePosition();
    const bool same = m.x == lastPointer.x && m.y == lastPointer.y && m.z == lastPointer.z;
    // Stored on every frame, whatever the mode, so that the next comparison spans just one frame.
    lastPointer = m;
    if (same || (!GameSettings::IsVariantA() && !GameSettings::IsVariantB())) {
        // The countdown is refilled on every still frame; a moving frame changes only pointerStill
        // and leaves both timers as they are.
        holdCountdown = holdTime;
        holdElapsed = 0.0f;
        pointerStill = true;
    } else {
        pointerStill = false;
    }
}

ZORBEL_CLASS_BEGIN(CameraScaleFitter, "", "CameraScaleFitter", GameImage)
    ZORBEL_FIELD(scaleRate, zorbel::kPublic)
    ZORBEL_FIELD(restoreScale, zorbel::kPublic)
    ZORBEL_FIELD(sizeToScale, zorbel::kPublic)
    ZORBEL_FIELD(initialScale, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(RestoreScale, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(FitToCamera, "", "FitToCamera", GameImage)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Fit, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(CameraSizeBroadcaster, "", "CameraSizeBroadcaster", GameImage)
    ZORBEL_FIELD(sizeThreshold, zorbel::kPublic)
    ZORBEL_FIELD(activateSent, zorbel::kPrivate)
    ZORBEL_FIELD(deactivateSent, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(CameraDrivenEnabler, "", "CameraDrivenEnabler", GameImage)
    ZORBEL_FIELD(toggleAnimator, zorbel::kPublic)
    ZORBEL_FIELD(referenceSize, zorbel::kPrivate)
    ZORBEL_FIELD(disabled, zorbel::kPrivate)
    ZORBEL_FIELD(armed, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(UpdateReference, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelBegin, zorbel::kPublic)
    ZORBEL_METHOD(SwitchOff, zorbel::kPublic)
    ZORBEL_METHOD(SwitchOn, zorbel::kPublic)
    ZORBEL_METHOD(Rearm, zorbel::kPublic)
    ZORBEL_METHOD(Arm, zorbel::kPublic)
    ZORBEL_METHOD(Disarm, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(CameraFacing, "", "CameraFacing", GameImage)
    ZORBEL_FIELD(cameraTransform, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MainCameraBinder, "", "MainCameraBinder", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_FIELD(clearTargetOnReset, zorbel::kPublic)
    ZORBEL_FIELD(following, zorbel::kPublic)
    ZORBEL_FIELD(followRate, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MainCameraTag, "", "MainCameraTag", GameImage)
    ZORBEL_FIELD(cameraObject, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MouseWorldPosition, "", "MouseWorldPosition", GameImage)
    ZORBEL_FIELD(pointerStill, zorbel::kPublic)
    ZORBEL_FIELD(lastPointer, zorbel::kPrivate)
    ZORBEL_FIELD(holdTime, zorbel::kPublic)
    ZORBEL_FIELD(holdCountdown, zorbel::kPrivate)
    ZORBEL_FIELD(holdElapsed, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterCameraHelpers(zorbel::ImageBuilder& b) {
    // Each class with a table above is added here, and a new script needs both.
    b.Add<CameraScaleFitter>();
    b.Add<FitToCamera>();
    b.Add<CameraSizeBroadcaster>();
    b.Add<CameraDrivenEnabler>();
    b.Add<CameraFacing>();
    b.Add<MainCameraBinder>();
    b.Add<MainCameraTag>();
    b.Add<MouseWorldPosition>();
}

}  // namespace Game
