/*
 * Turns finger touches into spring pulls on 2D bodies. Start builds the joints once; Update then
 * looks for new touches, hooks the body under each to the joint of that finger and calls
 * StartDrag, which hands the rest of the gesture to a TouchDrag coroutine. The two classes share
 * the joints array, with the finger id as index, so Update writes a connection and the coroutine
 * reads it and later clears it. The connection must be made before the drag starts, because the
 * first step reads the connected body.
 */
#include "Game/Mechanics/TouchGrab.h"

#include <limits>
#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::Camera;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Input;
using Managed::OrvanEngine::Physics2D;
using Managed::OrvanEngine::RaycastHit2D;
using Managed::OrvanEngine::Ray;
using Managed::OrvanEngine::Rigidbody2D;
using Managed::OrvanEngine::SpringJoint2D;
using Managed::OrvanEngine::Touch;
using Managed::OrvanEngine::TouchPhase;
using Managed::OrvanEngine::Transform;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;
using Managed::System::String;

namespace {
Vector3 ScreenPoint(const Touch& touch) { return {touch.get_position().x, touch.get_position().y, 0.0f}; }
}  // namespace

// The values held here are defaults for public fields; grabLayer and anchorAtCenterOfMass get none
// in this constructor.
void TouchGrab::ctor() {
    maxGrabs = 2;
    springDistance = 0.2f;
    springDampingRatio = 1.0f;
    springFrequency = 1.8f;
    heldDrag = 1.0f;
    heldAngularDrag = 5.0f;
    MonoBehaviour::ctor();
}

void TouchGrab::Start() {
    // A negative maxGrabs gives an empty array, and the loop below then runs zero times, so no
    // handle is made.
    joints = Managed::System::Array<Ref<SpringJoint2D>>::New(maxGrabs > 0 ? maxGrabs : 0);
    for (int32_t i = 0; i < maxGrabs; ++i) {
        // Names count from 1 while slots count from 0: finger 0 uses GrabHandle1.
        Ref<GameObject> handle = zorbel::New<GameObject>(String::FromUtf8(HandlePrefix + std::to_string(i + 1)));
        handle->get_transform()->set_parent(get_transform());
        Ref<Rigidbody2D> body = handle->AddComponent<Rigidbody2D>();
        joints[i] = handle->AddComponent<SpringJoint2D>();
        // Moving the handle re-creates its joint each frame; with the distance configured anew from the current
        // anchors at every re-creation the spring would never pull, so the handle keeps the distance it is given.
        joints[i]->set_autoConfigureDistance(false);
        // Kinematic: the handle goes wherever the drag puts it and is not pulled back by the spring.
        body->set_isKinematic(true);
    }
}

Ref<Camera> TouchGrab::FindCamera() {
    if (Ref<Camera> own = GetComponent<Camera>()) return own;
    return Camera::get_main();
}

void TouchGrab::Update() {
    Ref<Managed::System::Array<Touch>> touches = Input::get_touches();
    // The cast takes a mask with one bit per layer, not a layer number: grabLayer 8 gives 256.
    // Masking with 31 keeps the shift in range, so 33 acts as layer 1, and shifting an unsigned
    // one keeps layer 31 well defined.
    const int32_t layerMask = static_cast<int32_t>(1u << (static_cast<uint32_t>(grabLayer) & 31u));
    for (int32_t t = 0; t < touches->Length(); ++t) {
        const Touch touch = touches[t];
        // The finger id doubles as the joint index, so ids from maxGrabs up are ignored: with the
        // default 2, fingers 0 and 1 can grab and a third cannot. Testing for Began gives each
        // press one attempt; a finger that slides onto a body later does not pick it up.
        if (touch.get_fingerId() >= maxGrabs || touch.get_phase() != TouchPhase::Began) continue;
        Ref<Camera> camera = FindCamera();
        const Ray ray = camera->ScreenPointToRay(ScreenPoint(touch));
        const RaycastHit2D hit = Physics2D::GetRayIntersection(ray, std::numeric_limits<float>::infinity(), layerMask);
        Ref<Rigidbody2D> body = hit.get_rigidbody();
        // A kinematic body does not answer to spring forces, so hooking it up would have no
        // effect.
        if (!body || body->get_isKinematic()) continue;
        Ref<SpringJoint2D> joint = joints[touch.get_fingerId()];
        const Vector3 point{hit.get_point().x, hit.get_point().y, 0.0f};
        // The handle moves to the touched point before the body is connected, so the spring does
        // not start out stretched from wherever the last drag left the handle.
        joint->get_transform()->set_position(point);
        joint->set_connectedBody(body);
        Ref<Transform> hitTransform = hit.get_transform();
        // Both branches give the anchor in local coordinates. Pulling at the touched point lets an
        // off-centre grip turn the body, while pulling at the centre of mass moves it without that
        // twist.
        if (anchorAtCenterOfMass) {
            joint->set_connectedAnchor(body->get_centerOfMass());
        } else {
            const Vector3 local = hitTransform->InverseTransformPoint(point);
            joint->set_connectedAnchor(Vector2{local.x, local.y});
        }
        // Measured from the camera to the object's origin, not to the touched point. A camera at
        // (0, 0, -10) and an object at (3, 4, 0) give about 11.2, which stays fixed for the whole
        // drag.
        const Vector3 toHit = hitTransform->get_position() - camera->get_transform()->get_position();
        StartDrag(touch.get_fingerId(), toHit.get_length());
    }
}

void TouchGrab::StartDrag(int32_t fingerId, float grabDistance) {
    StartCoroutine(Ref<Managed::System::Collections::IEnumerator>::FromObject(
        zorbel::New<TouchDrag>(Ref<TouchGrab>(this), fingerId, grabDistance).Object()));
}

void TouchDrag::ctor(Ref<TouchGrab> grab, int32_t finger, float distance) {
    Managed::System::Object::ctor();
    owner = grab;
    fingerId = finger;
    grabDistance = distance;
}

bool TouchDrag::Step() {
    // A finished drag stays finished: further calls return here without touching the joint, which
    // a new drag may be using by then.
    if (state == 2) return false;
    Ref<SpringJoint2D> joint = owner->joints[fingerId];
    // The first step needs a connected body. It must save the body's own drag values before
    // writing the held ones, or the release would restore the held values instead. The spring
    // settings are copied here as well, so a change to the owner's fields takes effect from the
    // next grab.
    if (state == 0) {
        Ref<Rigidbody2D> body = joint->get_connectedBody();
        savedDrag = body->get_drag();
        savedAngularDrag = body->get_angularDrag();
        joint->set_distance(owner->springDistance);
        joint->set_dampingRatio(owner->springDampingRatio);
        joint->set_frequency(owner->springFrequency);
        body->set_drag(owner->heldDrag);
        body->set_angularDrag(owner->heldAngularDrag);
        // Looked up once and kept, so a change of main camera in the middle of a drag is not
        // followed.
        camera = owner->FindCamera();
        state = 1;
    }
    // A touch in its Ended phase is still listed this frame: the handle moves once more and lets go a frame later.
    bool found = false;
    Ref<Managed::System::Array<Touch>> touches = Input::get_touches();
    for (int32_t t = 0; t < touches->Length(); ++t) {
        const Touch touch = touches[t];
        if (touch.get_fingerId() != fingerId) continue;
        const Ray ray = camera->ScreenPointToRay(ScreenPoint(touch));
        // Places the handle grabDistance along the finger's ray: origin (0, 0, -10), direction (0,
        // 0, 1) and distance 10 give (0, 0, 0).
        owner->joints[fingerId]->get_transform()->set_position(ray.get_origin() + ray.get_direction() * grabDistance);
        found = true;
    }
    if (found) return true;
    // The finger is gone from the list. If the joint no longer has a body there are no drag values
    // to restore, and the drag just ends.
    if (Ref<Rigidbody2D> body = joint->get_connectedBody()) {
        body->set_drag(savedDrag);
        body->set_angularDrag(savedAngularDrag);
        joint->set_connectedBody(nullptr);
    }
    state = 2;
    return false;
}

ZORBEL_CLASS_BEGIN(TouchGrab, "", "TouchGrab", GameImage)
    ZORBEL_FIELD(maxGrabs, zorbel::kPublic)
    ZORBEL_FIELD(grabLayer, zorbel::kPublic)
    ZORBEL_FIELD(springDistance, zorbel::kPublic)
    ZORBEL_FIELD(springDampingRatio, zorbel::kPublic)
    ZORBEL_FIELD(springFrequency, zorbel::kPublic)
    ZORBEL_FIELD(heldDrag, zorbel::kPublic)
    ZORBEL_FIELD(heldAngularDrag, zorbel::kPublic)
    ZORBEL_FIELD(anchorAtCenterOfMass, zorbel::kPublic)
    ZORBEL_FIELD(joints, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(FindCamera, zorbel::kPublic)
    ZORBEL_METHOD(StartDrag, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TouchDrag, "", "TouchDrag", GameImage)
    ZORBEL_IMPLEMENTS(Managed::System::Collections::IEnumerator)
    ZORBEL_FIELD(owner, zorbel::kPrivate)
    ZORBEL_FIELD(fingerId, zorbel::kPrivate)
    ZORBEL_FIELD(grabDistance, zorbel::kPrivate)
    ZORBEL_FIELD(savedDrag, zorbel::kPrivate)
    ZORBEL_FIELD(savedAngularDrag, zorbel::kPrivate)
    ZORBEL_FIELD(camera, zorbel::kPrivate)
    ZORBEL_FIELD(state, zorbel::kPrivate)
    ZORBEL_METHOD(Step, zorbel::kPublic)
    ZORBEL_METHOD(MoveNext, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_Current, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Reset, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterTouchGrab(zorbel::ImageBuilder& b) {
    b.Add<TouchGrab>();
    b.Add<TouchDrag>();
}

}  // namespace Game
