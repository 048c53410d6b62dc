/*
 * Makes six concrete constraint classes from one macro, each over a different engine constraint
 * base, plus an anchor class that serves as their common registered type. A test sets the public
 * fields, adds sources, and reads the shared journal to see in which order the records were built.
 * TestConstraintTypes gives the matching set of types to code that has to recognise these classes.
 */
#pragma once
// Constraint classes for the tests alone, registered in the test registry only: each answers the constraint
// interface from plain fields, journals the building of its record ("Build A") and joins the manager it is
// given by hand.
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Animation/Constraints/ConstraintComponent.h"
#include "Runtime/Animation/Constraints/ConstraintManager.h"

// Shared by all instances, so entries of several constraints appear in the order in which their
// weights were read.
std::vector<std::string>& ConstraintBuildJournal();

// The journal entry is written by GetWeight, so every read of the weight adds one: a constraint
// labelled "A" that is read twice leaves "Build A" twice. Set journal to false to read the weight
// without a trace. In the constructor, label is the memory label passed to the base; elsewhere it
// is the string member used in the journal. EnterUpdateLists does nothing, so enabling a
// constraint does not link its node, while LeaveUpdateLists does unlink it. AddSource appends in
// call order and keeps duplicates. A new instance is active, with weight 1, mode 0 and no sources.
#define ORVAN_TEST_CONSTRAINT_CLASS(NAME, BASE)                                                         \
    class NAME : public BASE                                                                           \
    {                                                                                                  \
        ORVAN_DECLARE_OBJECT_CLASS(NAME)                                                               \
    public:                                                                                            \
        NAME(MemLabelId label, ObjectCreationMode mode) : BASE(label, mode), node(this) {}             \
        float GetWeight() const override                                                               \
        {                                                                                              \
            if (journal)                                                                               \
                ConstraintBuildJournal().push_back("Build " + label);                                  \
            return weight;                                                                             \
        }                                                                                              \
        bool IsActive() const override { return active; }                                              \
        bool AreSettingsApplied() const override { return settingsApplied; }                           \
        const dynamic_array<ConstraintSource>& GetSources() const override { return sources; }         \
        int32_t GetEvaluationMode() const override { return mode; }                                    \
        void EnterUpdateLists() override {}                                                            \
        void LeaveUpdateLists() override { node.RemoveFromList(); }                                    \
        void AddSource(int32_t instanceID, float w) { sources.push_back(ConstraintSource{instanceID, w}); } \
        std::string label;                                                                             \
        float weight = 1.0f;                                                                           \
        bool active = true;                                                                            \
        bool journal = true;                                                                           \
        bool settingsApplied = true;                                                                   \
        int32_t mode = 0;                                                                              \
        dynamic_array<ConstraintSource> sources{kMemDynamicArray};                                     \
        BehaviourListNode node;                                                                        \
    };

// Carries the common type identity the six derive from; registered abstract, never made.
class TestConstraintAnchor : public ConstraintComponent
{
    ORVAN_DECLARE_OBJECT_CLASS(TestConstraintAnchor)
public:
    using ConstraintComponent::ConstraintComponent;
    // These answers are inert, with zero weight, inactive and no settings applied; they exist
    // because the type needs the overrides to be a complete class.
    float GetWeight() const override { return 0.0f; }
    bool IsActive() const override { return false; }
    bool AreSettingsApplied() const override { return false; }
    const dynamic_array<ConstraintSource>& GetSources() const override { return m_NoSources; }
    int32_t GetEvaluationMode() const override { return 0; }
    void EnterUpdateLists() override {}
    void LeaveUpdateLists() override {}

private:
    // GetSources returns a reference, so the empty list has to be a member that outlives the call.
    dynamic_array<ConstraintSource> m_NoSources{kMemDynamicArray};
};

// The second argument is the C++ base. None of the six derives from TestConstraintAnchor in C++,
// so a pointer to one must not be cast to the anchor, even though the type system reports it as
// the parent. A new class here also needs a registration in the source file and, if it is to be
// recognised, an entry in TestConstraintTypes.
ORVAN_TEST_CONSTRAINT_CLASS(TestPositionConstraint, PositionConstraint)
ORVAN_TEST_CONSTRAINT_CLASS(TestRotationConstraint, RotationConstraint)
ORVAN_TEST_CONSTRAINT_CLASS(TestScaleConstraint, ScaleConstraint)
ORVAN_TEST_CONSTRAINT_CLASS(TestParentConstraint, ParentConstraint)
ORVAN_TEST_CONSTRAINT_CLASS(TestAimConstraint, AimConstraint)
ORVAN_TEST_CONSTRAINT_CLASS(TestLookAtConstraint, LookAtConstraint)

// The identities of the six test classes.
ConstraintTypes TestConstraintTypes();
