/*
 * Holds five independent scripts that each write the transform of their own object.
 * PositionSnapshot, RandomWander, RandomJitter and DebugMouseLook work from Update, while
 * WorldPointerDrag follows the press, drag and release callbacks. Each keeps its reference pose or
 * offset in fields, so an earlier call often prepares a later one: StartShake saves what StopShake
 * restores, and OnMouseDown measures what OnMouseDrag applies.
 */
#include "Game/Mechanics/TransformBehaviours.h"

#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/ObjectFinder.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Displays.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/CoreModule/Random.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

using Managed::OrvanEngine::Camera;
using Managed::OrvanEngine::Input;
using Managed::OrvanEngine::Mathf;
using Managed::OrvanEngine::Quaternion;
using Managed::OrvanEngine::Random;
using Managed::OrvanEngine::Screen;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Transform;
using Managed::OrvanEngine::Vector3;

namespace {
bool DragSwitchOn() { return GameSettings::get_Instance()->editorMode; }

// The third screen coordinate is the distance in front of the camera. Press and drag must pass the
// same depth, or the offset taken at the press would not fit the later points.
Vector3 PointerAtDepth(float depth) {
    const Vector3 mouse = Input::get_mousePosition();
    return Camera::get_main()->ScreenToWorldPoint(Vector3{mouse.x, mouse.y, depth});
}
}  // namespace

void PositionSnapshot::Update() {
    if (!followed) return;
    const Vector3 at = followed->get_transform()->get_position();
    const float dx = useOffset ? offset.x : 0.0f;
    const float dy = useOffset ? offset.y : 0.0f;
    // Only x and y follow; z is always Depth. With the offset in use, a followed object at (2, 3,
    // 0) and an offset of (1, -1) give (3, 2, 5).
    get_transform()->set_position(Vector3{at.x + dx, at.y + dy, Depth});
}

// Stores this object's own world x and y, not its distance from the followed object, and Update
// adds them as they are: captured at (4, 1), with the followed object at (2, 3), it goes to (6,
// 4).
void PositionSnapshot::CaptureOffset() {
    if (!useOffset) return;
    const Vector3 own = get_transform()->get_position();
    offset = {own.x, own.y};
}

// Call it while the object is at rest, since the pose it has now is both the centre of the shake
// and the pose that StopShake puts back.
void RandomWander::StartShake() {
    Ref<Transform> t = get_transform();
    restPosition = t->get_position();
    restRotation = t->get_rotation();
    shakeAmount = StartAmount;
    shaking = true;
}

void RandomWander::StartShakeAndStop() {
    StartShake();
    // The stop is looked up by name, so StopMethod has to match the registered method. The amount
    // runs out after one second and this call comes after two; in between, the object keeps its
    // last shaken pose.
    Invoke(Lit(StopMethod), StopAfter);
}

void RandomWander::Update() {
    if (!shaking || shakeAmount <= 0.0f) return;
    Ref<Transform> t = get_transform();
    // Each frame starts again from the rest pose, so the random steps do not add up to a drift.
    // The random z is thrown away for ShakeDepth, and the original z returns only with StopShake.
    Vector3 position = restPosition + Random::get_insideUnitSphere() * shakeAmount;
    position.z = ShakeDepth;
    t->set_position(position);
    Quaternion rotation = restRotation;
    // The four quaternion parts are nudged separately, each by at most 0.2 times the amount: 0.02
    // at the start, shrinking with the shake.
    rotation.x += 0.2f * Random::Range(-shakeAmount, shakeAmount);
    rotation.y += 0.2f * Random::Range(-shakeAmount, shakeAmount);
    rotation.z += 0.2f * Random::Range(-shakeAmount, shakeAmount);
    rotation.w += 0.2f * Random::Range(-shakeAmount, shakeAmount);
    t->set_rotation(rotation);
    shakeAmount -= 0.1f * Time::get_deltaTime();
}

void RandomWander::StopShake() {
    shaking = false;
    Ref<Transform> t = get_transform();
    // Writes the saved pose back exactly, so nothing of the last shaken frame remains; a move made
    // by other code since StartShake is overwritten too.
    t->set_position(restPosition);
    t->set_rotation(restRotation);
}

void RandomWander::Jitter() {
    if (jitter <= 0.0f) return;
    // The range is lopsided, from -jitter to twice jitter: with jitter 0.5, random values of 0,
    // 0.5 and 1 give -0.5, 0.25 and 1.
    const float j = Random::get_value() * jitter * 3.0f - jitter;
    Ref<Transform> t = get_transform();
    const Vector3 old = t->get_position();
    t->set_position(Vector3{j, old.y + j, old.z});
}

void RandomJitter::ctor() {
    minOffset = 0.0f;
    maxOffset = 1.0f;
    interval = 1.0f;
    speed = 1.0f;
    // A negative timer makes the very first Tick draw an offset instead of waiting out an
    // interval.
    timer = -1.0f;
    MonoBehaviour::ctor();
}

void RandomJitter::Tick() {
    if (timer < 0.0f) {
        timer = interval;
        lastOffset = Random::Range(minOffset, maxOffset);
        jitterTarget.x = lastOffset + baseX;
    }
    timer -= Time::get_deltaTime();
}

void RandomJitter::Start() {
    // The target set by this Tick is overwritten by the next line, so the object keeps its start x
    // until the first interval has run out. From then on baseX is the fixed centre for new
    // offsets, which therefore do not build on one another.
    Tick();
    jitterTarget = get_transform()->get_position();
    baseX = jitterTarget.x;
}

void RandomJitter::Update() {
    Tick();
    Ref<Transform> t = get_transform();
    // Moves a share of the remaining way, so the drift slows as it nears the target: at speed 1
    // and a 0.02 s frame it covers 2 percent. The target's y and z are those of the start, so the
    // object is drawn back to them as well.
    t->set_position(Vector3::Lerp(t->get_position(), jitterTarget, Time::get_deltaTime() * speed));
}

void WorldPointerDrag::Start() {
    if (Ref<Managed::OrvanEngine::CircleCollider2D> circle = GetComponent<Managed::OrvanEngine::CircleCollider2D>())
        circle->set_enabled(false);
}

void WorldPointerDrag::OnMouseDown() {
    if (!DragSwitchOn()) return;
    ObjectFinder::SetDragActiveGlobal(true);
    currentDragged = get_gameObject();
    startPosition = get_transform()->get_position();
    // The depth must be known before the next line uses it. An object at z 0 and a camera at z -10
    // give 10.
    grabDepth = Mathf::Abs(startPosition.z - Camera::get_main()->get_transform()->get_position().z);
    // Keeps the grip where it was taken: an object at x 2 pressed at x 1.5 stores 0.5, and the
    // drag adds it back, so the object does not jump to the pointer.
    grabOffset = startPosition - PointerAtDepth(grabDepth);
}

void WorldPointerDrag::OnMouseDrag() {
    // Variant A or a second finger only freezes the object. The depth and offset are kept, so the
    // drag resumes when the condition ends.
    if (!DragSwitchOn() || GameSettings::IsVariantA() || Input::get_touchCount() > 1) return;
    get_transform()->set_position(PointerAtDepth(grabDepth) + grabOffset);
}

void WorldPointerDrag::OnMouseUp() {
    // Variant and touch count are not asked here, so a drag frozen by either is still released.
    if (!DragSwitchOn()) return;
    currentDragged = nullptr;
    grabOffset = Vector3::get_zero();
    ObjectFinder::SetDragActiveGlobal(false);
}

void DebugMouseLook::ctor() {
    maxAngle = 5.0f;
    lookSpeed = 2.0f;
    MonoBehaviour::ctor();
}

void DebugMouseLook::Update() {
    const Vector3 mouse = Input::get_mousePosition();
    const float halfW = static_cast<float>(Screen::get_width()) / 2.0f;
    const float halfH = static_cast<float>(Screen::get_height()) / 2.0f;
    Ref<Transform> t = get_transform();
    const Vector3 e = t->get_localEulerAngles();
    const float step = (useUnscaledTime ? Time::get_unscaledDeltaTime() : Time::get_deltaTime()) * lookSpeed;
    // The pointer's distance from the screen centre is scaled to maxAngle at the edges: on a
    // screen 1920 wide, x 1440 gives (1440 - 960) / 960 * 5 = 2.5, negated for the turn about y.
    // LerpAngle takes the short way round, which matters because Euler angles may read as 355
    // rather than -5.
    t->set_localEulerAngles(Vector3{Mathf::LerpAngle(e.x, (mouse.y - halfH) / halfH * maxAngle, step),
                                    Mathf::LerpAngle(e.y, -(mouse.x - halfW) / halfW * maxAngle, step), e.z});
}

ZORBEL_CLASS_BEGIN(PositionSnapshot, "", "PositionSnapshot", GameImage)
    ZORBEL_FIELD(followed, zorbel::kPublic)
    ZORBEL_FIELD(useOffset, zorbel::kPublic)
    ZORBEL_FIELD(offset, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(CaptureOffset, zorbel::kPublic)
    ZORBEL_METHOD(SetFollowed, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RandomWander, "", "RandomWander", GameImage)
    ZORBEL_FIELD(shakeAmount, zorbel::kPublic)
    ZORBEL_FIELD(restPosition, zorbel::kPublic)
    ZORBEL_FIELD(restRotation, zorbel::kPublic)
    ZORBEL_FIELD(shaking, zorbel::kPublic)
    ZORBEL_FIELD(jitter, zorbel::kPublic)
    ZORBEL_METHOD(StartShake, zorbel::kPublic)
    ZORBEL_METHOD(StartShakeAndStop, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(StopShake, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelEnded, zorbel::kPublic)
    ZORBEL_METHOD(Jitter, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RandomJitter, "", "RandomJitter", GameImage)
    ZORBEL_FIELD(minOffset, zorbel::kPublic)
    ZORBEL_FIELD(maxOffset, zorbel::kPublic)
    ZORBEL_FIELD(interval, zorbel::kPublic)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    ZORBEL_FIELD(timer, zorbel::kPublic)
    ZORBEL_FIELD(lastOffset, zorbel::kPublic)
    ZORBEL_FIELD(jitterTarget, zorbel::kPublic)
    ZORBEL_FIELD(baseX, zorbel::kPublic)
    ZORBEL_METHOD(Tick, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(WorldPointerDrag, "", "WorldPointerDrag", GameImage)
    ZORBEL_FIELD(startPosition, zorbel::kPublic)
    ZORBEL_FIELD(grabOffset, zorbel::kPublic)
    ZORBEL_FIELD(grabDepth, zorbel::kPublic)
    ZORBEL_STATIC_FIELD(currentDragged, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(OnMouseDown, zorbel::kPrivate)
    ZORBEL_METHOD(OnMouseDrag, zorbel::kPrivate)
    ZORBEL_METHOD(OnMouseUp, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DebugMouseLook, "", "DebugMouseLook", GameImage)
    ZORBEL_FIELD(maxAngle, zorbel::kPublic)
    ZORBEL_FIELD(lookSpeed, zorbel::kPublic)
    ZORBEL_FIELD(useUnscaledTime, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterTransformBehaviours(zorbel::ImageBuilder& b) {
    b.Add<PositionSnapshot>();
    b.Add<RandomWander>();
    b.Add<RandomJitter>();
    b.Add<WorldPointerDrag>();
    b.Add<DebugMouseLook>();
}

}  // namespace Game
