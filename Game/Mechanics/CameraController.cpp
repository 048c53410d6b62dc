/*
 * Each frame the controller eases the main camera toward targetSize and targetPosition, and most
 * of its methods change just these wanted values and leave the motion to the next Update. Touches
 * enter through the pinch and idle steps under touch control, or through the mode C pan, which
 * needs no touch control. The follower on the main camera has priority over position: while it is
 * following, the controller still eases the size but leaves the position alone. The separate drag
 * script writes the camera position itself and borrows the controller's pan calculation and follow
 * switches. Level progress holds the camera position that the level view returns to.
 */
#include "Game/Mechanics/CameraController.h"

#include <cmath>

#include "Game/Flow/GameDirector.h"
#include "Game/Flow/SessionManager.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/ObjectFinder.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::Camera;
using Managed::OrvanEngine::Input;
using Managed::OrvanEngine::Mathf;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Touch;
using Managed::OrvanEngine::TouchPhase;
using Managed::OrvanEngine::Transform;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;

namespace {

// Exactly one touch, moved this frame, while nothing is being dragged.
bool OneFingerMove() {
    // The count is tested first, so a touch is read only when there is one.
    return Input::get_touchCount() == 1 && Input::GetTouch(0).get_phase() == TouchPhase::Moved &&
           !ObjectFinder::IsDragActiveGlobal();
}

Ref<Transform> MainCameraTransform() { return Camera::get_main()->get_transform(); }

}  // namespace

// The sizes of -1 stand until InitSizes runs, so SnapHome and the size announcements need it to
// have run before them. The pinch limit starts at 2000 and falls when LimitZoomToLevelView is
// called.
void CameraController::ctor() {
    baseSize = -1.0f;
    levelSize = -1.0f;
    pinchFactor = 0.5f;
    targetPosition = {0.0f, 0.0f, CameraDepth};
    moveFactor = 1.0f;
    zoomDelay = ZoomDelayTime;
    minSize = SmallMinSize;
    homePosition = {0.0f, 0.0f, CameraDepth};
    zoomLimit = PinchMaxSize;
    SingletonBehaviour<CameraController>::ctor();
}

void CameraController::Update() {
    Ref<Camera> camera = Camera::get_main();
    // The share of the gap closed grows with frame time: at speed 9 and a 0.02 s frame it is 0.18,
    // so a size of 10 with a target of 20 becomes 11.8.
    camera->set_orthographicSize(Mathf::Lerp(camera->get_orthographicSize(), targetSize, Time::get_deltaTime() * GetZoomSpeed()));
    if (touchControl) {
        PinchCheck();
        TouchIdleStep();
    }
    // Pan comes before the follow test, so a mode C pan made while following still records its
    // target, which takes effect once following stops.
    if (IsOneFingerPan()) Pan();
    if (OfMainCameraFollowing()) return;
    Ref<Transform> transform = MainCameraTransform();
    // moveFactor is applied per frame without frame time: 1 jumps to the target at once, 0.5
    // halves the remaining distance every frame.
    transform->set_position(Vector3::Lerp(transform->get_position(), targetPosition, moveFactor));
}

bool CameraController::OfMainCameraFollowing() { return SmoothFollowCamera::OfMainCamera()->IsFollowing(); }

// The delay counts down only while touch control is on, because Update calls this only then. It
// runs on below zero and a successful zoom does not restart it, so a continuing pinch zooms on
// every frame in which both fingers move.
void CameraController::PinchCheck() {
    zoomDelay -= Time::get_deltaTime();
    if (Input::get_touchCount() != 2 || Input::GetTouch(0).get_phase() != TouchPhase::Moved ||
        Input::GetTouch(1).get_phase() != TouchPhase::Moved)
        return;
    const bool a = GameSettings::IsVariantA(), b = GameSettings::IsVariantB(), c = GameSettings::IsVariantC();
    if (!(a || b || c) || !(zoomDelay < 0.0f)) return;
    Ref<Camera> camera = Camera::get_main();
    // The mode tests leave mode B alone here. Above size 400 the pinch is dropped and the delay
    // starts again, so a full second must pass before the next try.
    if (camera->get_orthographicSize() > PinchGateSize && !c && !a) {
        zoomDelay = ZoomDelayTime;
        return;
    }
    if (c) return;
    const Touch t0 = Input::GetTouch(0), t1 = Input::GetTouch(1);
    // Taking each finger's last move away from its position gives the finger distance one frame
    // ago, so no state has to be kept between frames.
    const float prev = ((t0.get_position() - t0.get_deltaPosition()) - (t1.get_position() - t1.get_deltaPosition())).get_length();
    const float cur = (t0.get_position() - t1.get_position()).get_length();
    // The dead band ignores changes in distance of up to 0.1, which would otherwise make a resting
    // pinch tremble.
    if (!camera->get_orthographic() || !(std::fabs(prev - cur) > PinchDeadBand)) return;
    // Fingers closing from 200 to 180 apart give 20 * 0.5, so the size grows by 10 and the view
    // zooms out; spreading them zooms in. SetSize also moves the wanted size, so Update does not
    // ease the zoom back.
    SetSize(Mathf::Clamp((prev - cur) * pinchFactor + camera->get_orthographicSize(), minSize, zoomLimit));
}

// Touch control first waits one second, counted from EnterTouchControl. After that a pan in mode A
// or B restarts the idle count, and more than three seconds without one trigger the mode's return.
// Only pans restart the count; a pinch does not.
void CameraController::TouchIdleStep() {
    touchTime += Time::get_deltaTime();
    if (!(touchTime > TouchIdleStart)) return;
    const bool panAllowed = (GameSettings::IsVariantB() || GameSettings::IsVariantA()) && OneFingerMove();
    if (panAllowed) {
        Pan();
        idleTime = 0.0f;
        // Following has to stop, since Update ignores targetPosition while the follower is active.
        if (OfMainCameraFollowing()) FollowOff();
        return;
    }
    idleTime += Time::get_deltaTime();
    if (!(idleTime > IdleReturnTime)) return;
    if (GameSettings::IsVariantA())
        FollowOn();
    else if (GameSettings::IsVariantB())
        ShowLevelView();
    // Clearing the count here makes the return repeat about every three seconds while no pan
    // comes, instead of on every frame.
    idleTime = 0.0f;
}

Vector3 CameraController::PanPosition() {
    Ref<Camera> camera = Camera::get_main();
    // Dividing by k multiplies the finger's move by size / 123.123, so a pan covers more ground
    // when zoomed out: 10 pixels move the camera 10 units at size 123.123 and 20 units at twice
    // that size.
    const float k = PanScale / camera->get_orthographicSize();
    const Vector2 d = Input::GetTouch(0).get_deltaPosition();
    const Vector3 p = camera->get_transform()->get_position();
    // Subtracting the move shifts the camera against the finger, so the scene appears to go along
    // with it. The start is the camera's real position, not the wanted one, so any unfinished
    // easing is dropped.
    Vector3 next{p.x - d.x / k, p.y - d.y / k, CameraDepth};
    if (GameSettings::IsVariantC()) {
        // The minimum is tested first: a level narrower than the minimum gives the minimum or the width.
        const float width = SessionManager::GetLevelWidth();
        // With a width of 500, 80 becomes 100 and 600 becomes 500. With a width of 50, 80 still
        // becomes 100 but 120 becomes 50.
        if (next.x < PanClampMin)
            next.x = PanClampMin;
        else if (next.x > width)
            next.x = width;
        next.y = 0.0f;
    }
    return next;
}

// Sets only the wanted position; Update moves the camera, halfway per frame in mode C and all the
// way in the other modes.
void CameraController::Pan() {
    panTarget = PanPosition();
    targetPosition = panTarget;
    moveFactor = GameSettings::IsVariantC() ? 0.5f : 1.0f;
}

// On a screen of 1.7:1 or narrower the wanted size is 5 + 1.76 = 6.76, while baseSize and
// levelSize stay at 5 without the bonus.
void CameraController::InitSizes() {
    baseSize = DefaultSize;
    targetSize = DefaultSize + GetAspectBonus();
    levelSize = DefaultSize;
}

void CameraController::EnableFollow() {
    touchControl = false;
    FollowOn();
}

void CameraController::EnableFollowWithTouch() {
    touchControl = true;
    FollowOn();
}

// The size goes out as an event, and targetSize is not assigned here. The home position takes
// effect in Update, and only while the follower is off.
void CameraController::ResetView() {
    touchControl = false;
    targetPosition = HomePosition;
    moveFactor = 1.0f;
    AnnounceSize(baseSize);
}

void CameraController::ResetViewA() {
    ResetView();
    LimitZoomToLevelView();
}

// SnapHome must come first: it sets the wanted size to baseSize, which LimitZoomToLevelView then
// replaces with the default size.
void CameraController::ResetViewB() {
    SnapHome();
    LimitZoomToLevelView();
}

void CameraController::LimitZoomToLevelView() {
    targetSize = DefaultSize;
    // A level size of 60 on a narrow screen gives 60 + 29 + 5 = 94 as the widest pinch.
    zoomLimit = levelSize + GetExtraSize() + DefaultSize;
}

// Following is switched off first, or Update would never apply the given point. The size changes
// at once, while the position jumps there in the next Update.
void CameraController::ShowOverview(float x, float y) {
    FollowOff();
    targetSize = OverviewSize;
    Camera::get_main()->set_orthographicSize(targetSize);
    targetPosition = {x, y, CameraDepth};
    moveFactor = 1.0f;
}

void CameraController::EnterTouchControl() {
    touchControl = true;
    ShowLevelView();
    // Restarts the one-second wait in TouchIdleStep, so the touch that led here does not pan the
    // view.
    touchTime = 0.0f;
    GameDirector::get_Instance()->ShowBoardLoader();
}

// The live camera is saved before Update can move it home, so a half-finished ease is stored as it
// stands. ShowLevelView reads its position from the same progress object.
void CameraController::LeaveTouchControl() {
    touchControl = false;
    AnnounceSize(baseSize);
    Ref<Camera> camera = Camera::get_main();
    const Vector3 p = camera->get_transform()->get_position();
    GameDirector::CurrentProgress()->SetCamera(camera->get_orthographicSize(), p.x, p.y, p.z);
    targetPosition = HomePosition;
    moveFactor = 1.0f;
    GameDirector::get_Instance()->HideBoardLoader();
}

float CameraController::SetZoom(float size) {
    // The comparison is exact: just a size of 8 allows pinching down to 8, and any other size puts
    // the lower bound at 40.
    minSize = size == 8.0f ? SmallMinSize : DefaultMinSize;
    // The bonus is included in the returned value, so SetZoom(8) gives 9.76 on a narrow screen.
    // The camera eases there unless ApplyTargetSize follows.
    targetSize = GetAspectBonus() + size;
    return targetSize;
}

// Bypasses the easing by writing to the camera directly. It also replaces any home point given
// through SetHomePosition with the shared default.
void CameraController::SnapHome() {
    targetSize = baseSize;
    Camera::get_main()->set_orthographicSize(baseSize);
    MainCameraTransform()->set_position(HomePosition);
    homePosition = HomePosition;
}

// Both values change together; setting the camera alone would let Update ease it back to the old
// wanted size.
void CameraController::SetSize(float size) {
    targetSize = size;
    Camera::get_main()->set_orthographicSize(size);
}

void CameraController::ApplyTargetSize() { Camera::get_main()->set_orthographicSize(targetSize); }

// A factor of 1 arrives in the next Update and 0 holds the camera where it is. The target has no
// effect while the follower is active.
void CameraController::SetTarget(float x, float y, float z, float factor) {
    targetPosition = {x, y, z};
    moveFactor = factor;
}

// The level view's size is only announced, but its position is set here. At factor 0.5 a distance
// of 80 shrinks to 40, 20 and 10 over three frames.
void CameraController::ShowLevelView() {
    AnnounceSize(levelSize + GetExtraSize());
    targetPosition = GameDirector::CurrentProgress()->cameraPosition;
    moveFactor = 0.5f;
}

void CameraController::FollowOn() { SmoothFollowCamera::OfMainCamera()->EnableFollowing(); }
void CameraController::FollowOff() { SmoothFollowCamera::OfMainCamera()->DisableFollowing(); }

// A 16:9 screen gives 1 and a 4:3 screen 0; exactly 2:1 still gives 1. Only result 0 earns the
// narrow-screen bonus and the extra level view size.
int32_t CameraController::GetAspectMode() {
    const float aspect = Camera::get_main()->get_aspect();
    if (aspect > 2.0f) return 2;
    if (aspect > 1.7f) return 1;
    return 0;
}

float CameraController::GetZoomSpeed() { return GameSettings::IsVariantA() ? ZoomSpeedFlagA : ZoomSpeed; }

// Modes A and B pan through TouchIdleStep instead, so no mode pans twice in a frame.
bool CameraController::IsOneFingerPan() { return GameSettings::IsVariantC() && OneFingerMove(); }

void CameraController::AnnounceSize(float size) { EventBroadcaster::Send(Lit(ZoomEvent), size); }
void CameraController::SendCameraEventA() { EventBroadcaster::Send(Lit(EventA)); }
void CameraController::SendCameraEventB() { EventBroadcaster::Send(Lit(EventB)); }
void CameraController::SendReset() { EventBroadcaster::Send(Lit(ResetEvent)); }

void CameraController::SendCameraPosition(float x, float y, float z) {
    EventBroadcaster::Send(Lit(PositionEvent), Vector3{x, y, z});
}

// Uses the same bands as GetAspectMode, which is the one the size bonuses depend on; a changed
// limit has to be changed in both to keep them equal.
int32_t CameraController::AspectClass() {
    const float aspect = Camera::get_main()->get_aspect();
    if (aspect > 2.0f) return 2;
    if (aspect > 1.7f) return 1;
    return 0;
}

// With NDEBUG defined the text is dropped, though callers still build it.
void CameraController::DebugWarning(Ref<Managed::System::String> text) {
#ifndef NDEBUG
    Managed::OrvanEngine::Debug::LogWarning(Managed::System::String::Concat(Lit(WarningPrefix), text));
#else
    (void)text;
#endif
}

void SmoothFollowCamera::ctor() {
    clearTargetOnReset = true;
    following = true;
    followRate = 1.0f;
    MonoBehaviour::ctor();
}

void SmoothFollowCamera::Start() {
    chasePoint = get_transform()->get_position();
    startPosition = chasePoint;
}

// Moves in x and y only, at a speed proportional to the distance. With distance 10, rate 1 and a
// 0.02 s frame the chase point lies 0.2 ahead, and the blend of 0.25 moves the camera 0.05 of
// that. With a zero z offset the camera keeps its depth.
void SmoothFollowCamera::Update() {
    if (!target || !following) return;
    Ref<Transform> transform = get_transform();
    const Vector3 p = transform->get_position();
    const Vector3 goal = target->get_transform()->get_position();
    const Vector3 d{goal.x - p.x, goal.y - p.y, 0.0f};
    const float dist = d.get_length();
    Accelerate();
    speed = dist * followRate;
    chasePoint = p + d.get_normalized() * speed * Time::get_deltaTime();
    transform->set_position(Vector3::Lerp(p, chasePoint + offset, Blend));
}

// The only place that brings the follow rate back to 1; switching following off and on keeps the
// rate reached so far.
void SmoothFollowCamera::ResetFollow() {
    if (clearTargetOnReset) target = nullptr;
    get_transform()->set_position(startPosition);
    followRate = 1.0f;
    following = true;
}

void SmoothFollowCamera::Accelerate() {
    // Growing by 10 a second, the rate needs about 4.9 seconds of active following to get from 1
    // to 50. The limit is tested before the addition, so the last step may end slightly above it.
    if (followRate < MaxRate) followRate += RateGrowth * Time::get_deltaTime();
}

// Looked up on every call, so a change of main camera is picked up at once.
Ref<SmoothFollowCamera> SmoothFollowCamera::OfMainCamera() { return Camera::get_main()->GetComponent<SmoothFollowCamera>(); }

void TouchCameraDrag::Start() {
    dragTarget = GameDirector::CurrentProgress()->cameraPosition;
    dragTime = 0.0f;
}

void TouchCameraDrag::Update() {
    dragTime += Time::get_deltaTime();
    // Touches in the first second after Start are ignored. Unlike the controller's pan, this
    // accepts more than one finger and reads the first.
    if (dragTime > DragStart && Input::get_touchCount() >= 1 && (GameSettings::IsVariantB() || dragEnabled)) {
        if (Input::GetTouch(0).get_phase() == TouchPhase::Moved && !ObjectFinder::IsDragActiveGlobal()) {
            dragTarget = CameraController::PanPosition();
            Ref<Transform> camera = MainCameraTransform();
            camera->set_position(Vector3::Lerp(camera->get_position(), dragTarget, DragBlend));
            // The follower would pull the camera back to its target during the drag, so it is
            // stopped unless keepFollowing asks for both.
            if (dragEnabled && !keepFollowing) CameraController::FollowOff();
        }
    }
    // Following resumes once every finger is lifted. A finger that rests without moving leaves it
    // off.
    if (dragEnabled && (Input::get_touchCount() == 0 || keepFollowing)) CameraController::FollowOn();
}

// The table leaves out the constructor, PanPosition and the private helpers; a new field or method
// is included only if it gets its own line.
ZORBEL_CLASS_BEGIN(CameraController, "", "CameraController", GameImage)
    ZORBEL_FIELD(baseSize, zorbel::kPublic)
    ZORBEL_FIELD(targetSize, zorbel::kPublic)
    ZORBEL_FIELD(levelSize, zorbel::kPublic)
    ZORBEL_FIELD(pinchFactor, zorbel::kPublic)
    ZORBEL_FIELD(targetPosition, zorbel::kPublic)
    ZORBEL_FIELD(moveFactor, zorbel::kPublic)
    ZORBEL_FIELD(touchControl, zorbel::kPublic)
    ZORBEL_FIELD(zoomDelay, zorbel::kPublic)
    ZORBEL_FIELD(minSize, zorbel::kPublic)
    ZORBEL_FIELD(panTarget, zorbel::kPublic)
    ZORBEL_FIELD(touchTime, zorbel::kPublic)
    ZORBEL_FIELD(homePosition, zorbel::kPublic)
    ZORBEL_FIELD(idleTime, zorbel::kPublic)
    ZORBEL_FIELD(followTarget, zorbel::kPublic)
    ZORBEL_FIELD(zoomLimit, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(InitSizes, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelLoaded, zorbel::kPublic)
    ZORBEL_METHOD(OnMapLoaded, zorbel::kPublic)
    ZORBEL_METHOD(EnableFollow, zorbel::kPublic)
    ZORBEL_METHOD(EnableFollowWithTouch, zorbel::kPublic)
    ZORBEL_METHOD(ResetView, zorbel::kPublic)
    ZORBEL_METHOD(ResetViewA, zorbel::kPublic)
    ZORBEL_METHOD(ResetViewB, zorbel::kPublic)
    ZORBEL_METHOD(OnCameraReset, zorbel::kPublic)
    ZORBEL_METHOD(ShowOverview, zorbel::kPublic)
    ZORBEL_METHOD(ResetZoomDelay, zorbel::kPublic)
    ZORBEL_METHOD(EnterTouchControl, zorbel::kPublic)
    ZORBEL_METHOD(LeaveTouchControl, zorbel::kPublic)
    ZORBEL_METHOD(SetLevelSize, zorbel::kPublic)
    ZORBEL_METHOD(SetHomePosition, zorbel::kPublic)
    ZORBEL_METHOD(SetHomePoint, zorbel::kPublic)
    ZORBEL_METHOD(AnnounceBaseSize, zorbel::kPublic)
    ZORBEL_METHOD(SetZoom, zorbel::kPublic)
    ZORBEL_METHOD(SnapHome, zorbel::kPublic)
    ZORBEL_METHOD(SetTargetSize, zorbel::kPublic)
    ZORBEL_METHOD(SetSize, zorbel::kPublic)
    ZORBEL_METHOD(ApplyTargetSize, zorbel::kPublic)
    ZORBEL_METHOD(SetTarget, zorbel::kPublic)
    ZORBEL_METHOD(ShowLevelView, zorbel::kPublic)
    ZORBEL_METHOD(FollowOn, zorbel::kPublic)
    ZORBEL_METHOD(FollowOff, zorbel::kPublic)
    ZORBEL_METHOD(GetAspectMode, zorbel::kPublic)
    ZORBEL_METHOD(GetAspectBonus, zorbel::kPublic)
    ZORBEL_METHOD(GetExtraSize, zorbel::kPublic)
    ZORBEL_METHOD(GetDefaultSize, zorbel::kPublic)
    ZORBEL_METHOD(GetStartSize, zorbel::kPublic)
    ZORBEL_METHOD(GetZoomSpeed, zorbel::kPublic)
    ZORBEL_METHOD(IsOneFingerPan, zorbel::kPublic)
    ZORBEL_METHOD(AnnounceSize, zorbel::kPublic)
    ZORBEL_METHOD(SendCameraEventA, zorbel::kPublic)
    ZORBEL_METHOD(SendCameraEventB, zorbel::kPublic)
    ZORBEL_METHOD(SendReset, zorbel::kPublic)
    ZORBEL_METHOD(SendCameraPosition, zorbel::kPublic)
    ZORBEL_METHOD(DebugWarning, zorbel::kPublic)
    ZORBEL_METHOD(AspectClass, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SmoothFollowCamera, "", "SmoothFollowCamera", GameImage)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_FIELD(offset, zorbel::kPublic)
    ZORBEL_FIELD(clearTargetOnReset, zorbel::kPublic)
    ZORBEL_FIELD(following, zorbel::kPublic)
    ZORBEL_FIELD(chasePoint, zorbel::kPublic)
    ZORBEL_FIELD(startPosition, zorbel::kPublic)
    ZORBEL_FIELD(followRate, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(SetTarget, zorbel::kPublic)
    ZORBEL_METHOD(ResetFollow, zorbel::kPublic)
    ZORBEL_METHOD(EnableFollowing, zorbel::kPublic)
    ZORBEL_METHOD(DisableFollowing, zorbel::kPublic)
    ZORBEL_METHOD(IsFollowing, zorbel::kPublic)
    ZORBEL_METHOD(IsFollowingDisabled, zorbel::kPublic)
    ZORBEL_METHOD(Accelerate, zorbel::kPublic)
    ZORBEL_METHOD(OfMainCamera, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TouchCameraDrag, "", "TouchCameraDrag", GameImage)
    ZORBEL_FIELD(dragTarget, zorbel::kPublic)
    ZORBEL_FIELD(dragTime, zorbel::kPublic)
    ZORBEL_FIELD(dragEnabled, zorbel::kPublic)
    ZORBEL_FIELD(keepFollowing, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(InitDrag, zorbel::kPublic)
    ZORBEL_METHOD(EnableDrag, zorbel::kPublic)
    ZORBEL_METHOD(DisableDrag, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterCameraScripts(zorbel::ImageBuilder& b) {
    b.Add<CameraController>();
    b.Add<SmoothFollowCamera>();
    b.Add<TouchCameraDrag>();
}

}  // namespace Game
