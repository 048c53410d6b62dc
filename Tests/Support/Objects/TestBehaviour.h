#pragma once
// Stands in for a script component: a Behaviour with update, fixed-update and late-update calls,
// an execution order, counters, journal lines ("Update A") and an optional action per call.
#include <functional>
#include <string>

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"

inline constexpr int32_t kTestBehaviourID = 900013;
inline constexpr int32_t kTestCameraID = 900014;

class TestBehaviour : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(TestBehaviour)
public:
    TestBehaviour(MemLabelId label, ObjectCreationMode mode)
        : Behaviour(label, mode), updateNode(this), fixedNode(this), lateNode(this)
    {
    }

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;

    std::string label;
    int executionOrder = 0;
    bool journal = true;
    int updates = 0;
    int fixedUpdates = 0;
    int lateUpdates = 0;
    std::function<void(TestBehaviour&)> onUpdate;
    BehaviourListNode updateNode;
    BehaviourListNode fixedNode;
    BehaviourListNode lateNode;
};

// A camera for queries: a TestBehaviour registered under the Camera type.
class TestCamera : public TestBehaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(TestCamera)
public:
    TestCamera(MemLabelId label, ObjectCreationMode mode) : TestBehaviour(label, mode) {}
};
