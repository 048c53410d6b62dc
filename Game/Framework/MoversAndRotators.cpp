/*
 * Moves, turns and dents level objects and draws a circle for the editor. The mover works on the
 * fixed step, the rotator on the frame: TurnToA and TurnToB only set flags and restart the clock,
 * and Update then calls Turn until the time is up. TaggedRotator drives the same flags from switch
 * events. The mesh and circle code raise a null reference when a component they need is absent.
 */
#include "Game/Framework/MoversAndRotators.h"

#include <cmath>

#include "Game/Board/BoardText.h"
#include "Game/Framework/GameSettings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Mesh.h"
#include "Managed/Engine/CoreModule/MeshFilter.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

using Managed::OrvanEngine::Quaternion;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Vector3;

void FixedStepMover::ctor() {
    speed = 1.0f;
    moveVertical = true;
    MonoBehaviour::ctor();
}

// Each enabled axis gets the full speed, so with both flags set the object travels diagonally at
// about 1.41 times speed. A negative speed moves it down or left.
void FixedStepMover::FixedUpdate() {
    Ref<Managed::OrvanEngine::Transform> own = get_transform();
    if (moveVertical) {
        Vector3 at = own->get_position();
        at.y += Time::get_fixedDeltaTime() * speed;
        own->set_position(at);
    }
    if (moveHorizontal) {
        Vector3 at = own->get_position();
        at.x += Time::get_fixedDeltaTime() * speed;
        own->set_position(at);
    }
}

void SlerpRotator::ctor() {
    turnSpeed = 0.5f;
    turnTime = 1.0f;
    angleB = 360.0f;
    MonoBehaviour::ctor();
}

// At most one of the two flags is set at a time. A call in mid-turn switches the target and grants
// a full turnTime again, starting from the rotation reached so far.
void SlerpRotator::TurnToA() {
    turningToA = true;
    turningToB = false;
    turnElapsed = 0.0f;
}

void SlerpRotator::TurnToB() {
    turningToA = false;
    turningToB = true;
    turnElapsed = 0.0f;
}

void SlerpRotator::Update() {
    if (turningToA)
        Turn(angleA);
    else if (turningToB)
        Turn(angleB);
}

// Each frame covers a share of the angle still left, not of the whole turn, so the motion slows as
// it nears the target. With the default turnSpeed of 0.5 at 60 frames a second the share is 1/120,
// and after the default one second about 40 percent of the angle has been covered.
void SlerpRotator::Turn(float angle) {
    const float dt = Time::get_deltaTime();
    turnElapsed += dt;
    // Running out of time clears the active flag but does not return: this frame's step is still
    // applied below, and Update stops calling from the next frame on.
    if (turnElapsed > turnTime) {
        turnElapsed = 0.0f;
        if (turningToA)
            turningToA = false;
        else
            turningToB = false;
    }
    Ref<Managed::OrvanEngine::Transform> own = get_transform();
    own->set_rotation(Quaternion::Slerp(own->get_rotation(), Quaternion::FromEulerDegrees(0.0f, 0.0f, angle), dt * turnSpeed));
}

namespace {
// The event argument arrives as a plain object; one that is not a string turns into null in the As
// cast and so does not match.
bool IsSecondSwitch(Ref<Managed::System::Object> name) {
    return zorbel::As<Managed::System::String>(name) == Managed::System::String::FromUtf8(BoardText::SecondSwitchName);
}
}  // namespace

// Registered under BoardText::SwitchOnEvent instead of its C++ name, as its counterpart is under
// SwitchOffEvent. Switching on therefore turns to angleB and switching off to angleA.
void TaggedRotator::TurnToBIfNamed(Ref<Managed::System::Object> name) {
    if (IsSecondSwitch(name)) TurnToB();
}

void TaggedRotator::TurnToAIfNamed(Ref<Managed::System::Object> name) {
    if (IsSecondSwitch(name)) TurnToA();
}

void MeshBodyBuilder::OnCollisionEnter2D(Ref<Managed::OrvanEngine::Collision2D> collision) {
    Ref<Managed::OrvanEngine::Collider2D> collider = collision->get_collider();
    if (zorbel::IsNull(collider)) zorbel::RaiseNullReference();
    Ref<Managed::OrvanEngine::MeshFilter> filter = collider->GetComponent<Managed::OrvanEngine::MeshFilter>();
    if (zorbel::IsNull(filter)) zorbel::RaiseNullReference();
    Ref<Managed::OrvanEngine::Mesh> mesh = filter->get_mesh();
    if (zorbel::IsNull(mesh)) zorbel::RaiseNullReference();
    Ref<Managed::System::Array<Vector3>> vertices = mesh->get_vertices();
    Ref<Managed::System::Array<Managed::OrvanEngine::ContactPoint2D>> contacts = collision->get_contacts();
    if (contacts->get_Length() == 0) zorbel::RaiseIndexOutOfRange();
    const Managed::OrvanEngine::ContactPoint2D first = (*contacts)[0];
    Ref<Managed::OrvanEngine::Transform> own = get_transform();
    const Vector3 point = own->InverseTransformPoint(Vector3{first.get_point().x, first.get_point().y, 0.0f});
    Managed::OrvanEngine::Debug::Log(Ref<Managed::System::Object>(point.ToString()));
    Ref<Managed::OrvanEngine::Rigidbody2D> body = GetComponent<Managed::OrvanEngine::Rigidbody2D>();
    if (zorbel::IsNull(body)) zorbel::RaiseNullReference();
    const Managed::OrvanEngine::Vector2 velocity = body->get_velocity();
    // The body's speed serves as the reach of the dent and also scales its depth. At speed 2 a
    // vertex 0.5 away from the contact moves 1 - 0.5 / 2 = 0.75 along the normal, and one 2 or
    // more away stays put. At speed 0 no vertex passes the r > d test, so the division by r is not
    // reached.
    const float r = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
    const Vector3 normal = own->InverseTransformDirection(Vector3{first.get_normal().x, first.get_normal().y, 0.0f});
    for (int32_t i = 0; i < vertices->get_Length(); ++i) {
        const Vector3 v = (*vertices)[i];
        const Vector3 offset = v - point;
        const float d = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
        if (r > d) (*vertices)[i] = v + normal * (1.0f - d / r);
    }
    // The changed array is handed back to the mesh, and the bounds are rebuilt because moved
    // vertices may lie outside the old ones.
    mesh->set_vertices(vertices);
    mesh->RecalculateBounds();
}

void RadiusLineDrawer::ctor() {
    segments = 128;
    MonoBehaviour::ctor();
}

void RadiusLineDrawer::Start() {
    if (GameSettings::get_Instance()->get_editorMode()) DrawCircle();
}

void RadiusLineDrawer::DrawCircle() {
    Ref<Managed::OrvanEngine::LineRenderer> line = GetComponent<Managed::OrvanEngine::LineRenderer>();
    if (zorbel::IsNull(line)) zorbel::RaiseNullReference();
    // Without a segment there is no circle to close: the line is emptied rather than stepped by 2 pi / 0.
    if (segments < 1) {
        line->set_positionCount(0);
        return;
    }
    // The count is set before the loop, since SetPosition can only fill points that exist. The
    // default 128 segments need 129 points.
    line->set_positionCount(segments + 1);
    Ref<Managed::OrvanEngine::CircleCollider2D> circle = GetComponent<Managed::OrvanEngine::CircleCollider2D>();
    if (zorbel::IsNull(circle)) zorbel::RaiseNullReference();
    const float r = circle->get_radius();
    float theta = 0.0f;
    // The loop includes i == segments, where theta has come round to about 2 pi and the point
    // falls back on the first one. With 4 segments the points are (r, 0), (0, r), (-r, 0), (0, -r)
    // and (r, 0) again, up to rounding.
    for (int32_t i = 0; i <= segments; ++i) {
        line->SetPosition(i, Vector3{r * std::cos(theta), r * std::sin(theta), 0.0f});
        theta += 6.2831855f / static_cast<float>(segments);
    }
}

ZORBEL_CLASS_BEGIN(FixedStepMover, "", "FixedStepMover", GameImage)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    ZORBEL_FIELD(moveVertical, zorbel::kPublic)
    ZORBEL_FIELD(moveHorizontal, zorbel::kPublic)
    ZORBEL_METHOD(FixedUpdate, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SlerpRotator, "", "SlerpRotator", GameImage)
    ZORBEL_FIELD(turnSpeed, zorbel::kPublic)
    ZORBEL_FIELD(turnTime, zorbel::kPublic)
    ZORBEL_FIELD(angleA, zorbel::kPublic)
    ZORBEL_FIELD(angleB, zorbel::kPublic)
    ZORBEL_FIELD(turningToA, zorbel::kPrivate)
    ZORBEL_FIELD(turningToB, zorbel::kPrivate)
    ZORBEL_FIELD(turnElapsed, zorbel::kPrivate)
    ZORBEL_METHOD(TurnToA, zorbel::kPublic)
    ZORBEL_METHOD(TurnToB, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(Turn, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TaggedRotator, "", "TaggedRotator", GameImage)
    ZORBEL_METHOD_NAMED(TurnToBIfNamed, BoardText::SwitchOnEvent, zorbel::kPublic)
    ZORBEL_METHOD_NAMED(TurnToAIfNamed, BoardText::SwitchOffEvent, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MeshBodyBuilder, "", "MeshBodyBuilder", GameImage)
    ZORBEL_METHOD(OnCollisionEnter2D, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RadiusLineDrawer, "", "RadiusLineDrawer", GameImage)
    ZORBEL_FIELD(segments, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(DrawCircle, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterMoversAndRotators(zorbel::ImageBuilder& b) {
    b.Add<FixedStepMover>();
    b.Add<SlerpRotator>();
    b.Add<TaggedRotator>();
    b.Add<MeshBodyBuilder>();
    b.Add<RadiusLineDrawer>();
}

}  // namespace Game
