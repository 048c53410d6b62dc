// Picking up dynamic 2D bodies with a finger: one kinematic handle with a spring joint per finger slot; a touch
// that begins over a body connects it to its finger's handle, and a drag routine moves the handle under the finger
// until it lifts, when the body gets its own drag values back.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/Enumerator.h"

namespace Game {

using zorbel::Ref;

class TouchGrab final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TouchGrab, Managed::OrvanEngine::MonoBehaviour)
    int32_t maxGrabs;
    int32_t grabLayer;
    float springDistance;
    float springDampingRatio;
    float springFrequency;
    float heldDrag;
    float heldAngularDrag;
    bool anchorAtCenterOfMass;
    // One per handle, indexed by finger id; sized once, at start.
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::SpringJoint2D>>> joints;

    static constexpr const char* HandlePrefix = "GrabHandle";

    void ctor();
    void Start();
    void Update();
    // The object's own live camera, else the main camera.
    Ref<Managed::OrvanEngine::Camera> FindCamera();
    void StartDrag(int32_t fingerId, float grabDistance);
};

// The drag of one finger, stepped once per frame by the coroutine runner; it yields nothing.
class TouchDrag final : public Managed::System::Object, public Managed::System::Collections::IEnumerator {
    ZORBEL_CLASS(TouchDrag, Managed::System::Object)
    Ref<TouchGrab> owner;
    int32_t fingerId;
    float grabDistance;
    float savedDrag;
    float savedAngularDrag;
    Ref<Managed::OrvanEngine::Camera> camera;
    int32_t state;   // 0 not started, 1 waiting for the next frame, 2 finished

    void ctor(Ref<TouchGrab> grab, int32_t finger, float distance);
    // True: run again next frame.
    bool Step();
    bool MoveNext() override { return Step(); }
    Ref<Managed::System::Object> get_Current() override { return nullptr; }
    void Reset() override {}
};

void RegisterTouchGrab(zorbel::ImageBuilder& b);

}  // namespace Game
