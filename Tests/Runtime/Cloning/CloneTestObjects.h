#pragma once
// Objects for cloning tests: a behaviour that holds one object reference and a stored label (as a
// script component would), and GameObjects with real transforms.
#include <functional>
#include <string>

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"

inline constexpr int32_t kReferenceHolderID = 900040;

class ReferenceHolder : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(ReferenceHolder)
public:
    ReferenceHolder(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    void EnterUpdateLists() override {}
    void LeaveUpdateLists() override {}
    // Journals "Awake <mode> <label>" and runs the awake action of its label, if any.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // Stored: the behaviour's fields, "m_Label", "m_Target".
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;

    Object* GetTarget() const;
    void SetTarget(const Object* target) { m_Target = target ? target->GetInstanceID() : 0; }

    core::string label;

    // Actions keyed by label: clones carry the label, not the action.
    static std::function<void(ReferenceHolder&)>& AwakeAction();

private:
    int32_t m_Target = 0;
};

namespace orvan::test
{
// A GameObject with a real Transform, under parent when given, active.
GameObject* MakeCloneSource(const char* name, GameObject* parent = nullptr);
// The same with a RectTransform and a TestComponent labelled name.
GameObject* MakeRectCloneSource(const char* name, GameObject* parent = nullptr);
ReferenceHolder* AddReferenceHolder(GameObject& gameObject, const char* label, const Object* target);
// Destroys every object of the GameObject's subtree through the destroy rules.
void DestroyTree(GameObject* gameObject);
}
