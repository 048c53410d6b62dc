#pragma once
// Components for object-model tests that write what happens to them into a shared journal
// ("Awake 8 A", "Deactivate 0 A", "Destroying A", "OnLayersChanged A") and can run a test's
// action from inside their callbacks.
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Objects/Component.h"

inline constexpr int32_t kTestComponentID = 900011;
inline constexpr int32_t kOtherTestComponentID = 900012;

std::vector<std::string>& TestJournal();

class TestComponent : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(TestComponent)
public:
    TestComponent(MemLabelId label, ObjectCreationMode mode) : Orvan::Component(label, mode) {}

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateReason reason) override;
    void NotifyDestroying() override;
    uint32_t QueryHandledMessageMask() override { return handledMask; }
    void HandledMessageMaskChanged(uint32_t mask) override { lastMaskSeen = mask; }

    std::string label;
    uint32_t handledMask = 0;
    uint32_t lastMaskSeen = 0;
    std::function<void(TestComponent&)> onAwake;
    std::function<void(TestComponent&)> onDeactivate;
    std::function<void(TestComponent&)> onDestroying;
    std::function<void(TestComponent&, int messageIndex)> onMessage;
};

// A second component class; it also journals "OnBeforeTransformParentChanged" and
// "OnTransformParentChanged".
class OtherTestComponent : public TestComponent
{
    ORVAN_DECLARE_OBJECT_CLASS(OtherTestComponent)
public:
    OtherTestComponent(MemLabelId label, ObjectCreationMode mode) : TestComponent(label, mode) {}
};

// Registers the journal's message handlers of TestComponent (layer changes, component removal,
// children changes, rect transform changes and removal, becoming visible and invisible; reparenting for OtherTestComponent) on
// the process's handler table.
void RegisterTestComponentMessageHandlers();
