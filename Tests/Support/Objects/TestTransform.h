#pragma once
// A transform stand-in for object-model tests: a component of the transform range whose parent
// and children are plain fields, and the hierarchy walk over them.
#include <vector>

#include "Runtime/Objects/Component.h"

inline constexpr int32_t kTestTransformID = 900010;

class TestTransform : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(TestTransform)
public:
    TestTransform(MemLabelId label, ObjectCreationMode mode) : Orvan::Component(label, mode) {}
    ~TestTransform() override;

    // Moves this transform under 'parent' (null: a root), appended after its other children.
    // The GameObjects' activation is not refreshed here.
    void SetParentForTest(TestTransform* parent);

    TestTransform* parent = nullptr;
    std::vector<TestTransform*> children;
};

// Installs the walk over TestTransform parents and children.
void InstallTestHierarchyWalk();
