/*
 * Two components work on the main camera each frame: one writes its orthographic size from the
 * change in finger distance, the other reads its position and shifts its own object by a fraction
 * of the camera's travel. In the zoom, Update holds the touch, mode and delay gates and ApplyPinch
 * does the measuring and clamping, so a direct call to ApplyPinch skips those gates and needs two
 * touches present.
 */
#include "Game/Mechanics/PinchZoomCamera.h"

#include <cmath>

#include "Game/Framework/GameSettings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::Camera;
using Managed::OrvanEngine::Input;
using Managed::OrvanEngine::Mathf;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Touch;
using Managed::OrvanEngine::TouchPhase;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;

void PinchZoomCamera::ctor() {
    zoomSpeed = 0.5f;
    // The limits are mutable statics copied here, so a later change to them reaches this instance
    // only through ResetZoomDelay or SetMinimumSize. The delay starts full, which blocks zooming
    // at first.
    zoomDelay = zoomDelayTime;
    minSize = smallMinSize;
    MonoBehaviour::ctor();
}

void PinchZoomCamera::Update() {
    // Runs down on every frame, with or without touches, and may go far below zero; only a reset
    // raises it again.
    zoomDelay -= Time::get_deltaTime();
    if (Input::get_touchCount() != 2 || Input::GetTouch(0).get_phase() != TouchPhase::Moved ||
        Input::GetTouch(1).get_phase() != TouchPhase::Moved)
        return;
    const bool a = GameSettings::IsVariantA();
    const bool b = GameSettings::IsVariantB();
    const bool c = GameSettings::IsVariantC();
    if (!(a || b || c) || !(zoomDelay < 0.0f)) return;
    const float size = Camera::get_main()->get_orthographicSize();
    // Applies to mode B alone: at size 450 the pinch is dropped and the full delay starts again,
    // while at exactly 400 it still zooms.
    if (size > blockedSizeLimit && !c && !a) {
        zoomDelay = zoomDelayTime;
        return;
    }
    // Mode C wins even when another mode's flag is set with it.
    if (!c) ApplyPinch();
}

void PinchZoomCamera::ApplyPinch() {
    const Touch t0 = Input::GetTouch(0);
    const Touch t1 = Input::GetTouch(1);
    const Vector2 p0 = t0.get_position(), p1 = t1.get_position();
    // Taking each touch's delta off its position gives the previous finger distance. Fingers now
    // at x 100 and 300 that moved 10 and -10 were 220 apart and are now 200, so at speed 0.5 the
    // size grows by 10: pinching in widens the view.
    const float previousDistance = ((p0 - t0.get_deltaPosition()) - (p1 - t1.get_deltaPosition())).get_length();
    const float currentDistance = (p0 - p1).get_length();
    if (!Camera::get_main()->get_orthographic()) return;
    // Written as a negated comparison so that a NaN distance also returns here.
    if (!(std::fabs(previousDistance - currentDistance) > DeadBand)) return;
    const float size = Mathf::Clamp(
        (previousDistance - currentDistance) * zoomSpeed + Camera::get_main()->get_orthographicSize(), minSize, MaxSize);
    Camera::get_main()->set_orthographicSize(size);
}

void CameraRelativePositioner::Start() {
    cameraStart = Camera::get_main()->get_transform()->get_position();
    ownStart = get_transform()->get_position();
}

void CameraRelativePositioner::Update() {
    const Vector3 camera = Camera::get_main()->get_transform()->get_position();
    // The shift runs against the camera: with a divisor of 4, a camera 8 right of its start puts
    // this object 2 left of its own.
    const float dx = (cameraStart.x - camera.x) / parallaxDivisor;
    const float dy = (cameraStart.y - camera.y) / parallaxDivisor;
    // Catches both results of a zero divisor, infinity for a moved camera and NaN for an unmoved
    // one; the object keeps its last position.
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    // Computed from the start positions, not the previous frame, so rounding does not build up,
    // but any other movement of this object in x, y or z is overwritten.
    get_transform()->set_position(ownStart + Vector3{dx, dy, 0.0f});
}

ZORBEL_CLASS_BEGIN(PinchZoomCamera, "", "PinchZoomCamera", GameImage)
    ZORBEL_FIELD(zoomSpeed, zorbel::kPublic)
    ZORBEL_FIELD(zoomDelay, zorbel::kPublic)
    ZORBEL_FIELD(minSize, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(ResetZoomDelay, zorbel::kPublic)
    ZORBEL_METHOD(SetMinimumSize, zorbel::kPublic)
    ZORBEL_METHOD(ApplyPinch, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(CameraRelativePositioner, "", "CameraRelativePositioner", GameImage)
    ZORBEL_FIELD(parallaxDivisor, zorbel::kPublic)
    ZORBEL_FIELD(cameraStart, zorbel::kPrivate)
    ZORBEL_FIELD(ownStart, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(AddToDivisor, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterPinchZoomCamera(zorbel::ImageBuilder& b) {
    b.Add<PinchZoomCamera>();
    b.Add<CameraRelativePositioner>();
}

}  // namespace Game
