// The constraint records built from components (weights, settings, evaluation modes, found sources) and the
// manager's frame update: the order of constraints on one object, down a hierarchy and along sources, what is
// skipped, and the write-back of results with its change queueing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Animation/Constraints/ConstraintManager.h"
#include "Runtime/Animation/Constraints/ConstraintRecordBuilders.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformChangeKinds.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Support/Animation/TestConstraints.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"

namespace
{
// Tests two stages of the constraint update: the builders that turn a component into a job record,
// and the manager's Update, which orders, evaluates and writes back. Node makes the transforms and
// Add attaches a test constraint, which joins the manager unless the test calls a builder itself.
// The test constraints log each build by label in a shared journal, and the manager tests read the
// evaluation order from it. Sources are held by instance ID, so a test can destroy one and see how
// its absence is handled.
class ConstraintManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        orvan::test::EnsureTransformSystemStarted();
        // The journal is shared between tests, and entries left from an earlier one would break
        // the exact comparisons.
        ConstraintBuildJournal().clear();
        manager.SetConstraintTypes(TestConstraintTypes());
    }
    void TearDown() override
    {
        for (Transform* root : roots)
            orvan::test::DestroyTransformTree(root);
    }

    // Only parentless nodes go into roots, because destroying a tree takes its children along. A
    // test that destroys a root itself must first erase it from the list, or TearDown would
    // destroy it again. The position is local to the parent.
    Transform* Node(const char* name, const Vector3f& position, Transform* parent = nullptr)
    {
        Transform* t = orvan::test::MakeTransformObject(name, parent);
        t->SetLocalPosition(position);
        if (parent == nullptr)
            roots.push_back(t);
        return t;
    }

    // Calls that join the manager also set the registration order, which the order tests rely on.
    // Without a source the constraint has an empty source list; with one, that source gets weight
    // 1.
    template<typename T>
    T* Add(Transform* on, const char* label, Transform* source = nullptr, bool joinManager = true)
    {
        auto* constraint = static_cast<T*>(CreateObjectOfType(T::GetClassTypeStatic(), T::GetClassTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        constraint->label = label;
        on->GetGameObject().AppendComponent(*constraint);
        if (source != nullptr)
            constraint->AddSource(source->GetInstanceID(), 1.0f);
        if (joinManager)
            manager.AddBehaviour(constraint->node, 0);
        return constraint;
    }

    // TearDown runs before the fixture's members are destroyed, so the trees go while the manager
    // still exists.
    ConstraintManager manager;
    std::vector<Transform*> roots;
};

const Vector3f kZero(0.0f, 0.0f, 0.0f);

// The position builder clamps the weight to 0..1, turns NaN into 0 and takes mode 2 as full
// weight, so 0.3 becomes 1. The look-at builder passes the component's weight through unchanged in
// each of these cases, even 1.7 and NaN.
TEST_F(ConstraintManagerTest, WeightsAreClampedOrTakenInFullExceptTheLookAtsRawWeight)
{
    Transform* target = Node("Target", Vector3f(1.0f, 0.0f, 0.0f));
    Transform* owner = Node("Owner", kZero);
    auto* position = Add<TestPositionConstraint>(owner, "P", target, false);
    auto* lookAt = Add<TestLookAtConstraint>(owner, "L", target, false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float weight;
        int32_t mode;
        float position;
        float lookAt;
    } cases[] = {{1.7f, 0, 1.0f, 1.7f}, {-0.2f, 0, 0.0f, -0.2f}, {nan, 0, 0.0f, nan}, {0.3f, 2, 1.0f, 0.3f}, {0.4f, 1, 0.4f, 0.4f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.weight << " mode " << c.mode);
        position->weight = lookAt->weight = c.weight;
        position->mode = lookAt->mode = c.mode;
        ConstraintJobRecord p, l;
        EXPECT_EQ(BuildPositionConstraintRecord(p, *position).weight, c.position);
        BuildLookAtConstraintRecord(l, *lookAt);
        // NaN is unequal to itself, so EXPECT_EQ could not confirm it.
        if (std::isnan(c.lookAt))
            EXPECT_TRUE(std::isnan(l.weight));
        else
            EXPECT_EQ(l.weight, c.lookAt);
        // A look-at has no kind of its own: it becomes an aim record that turns the z axis to the
        // target on all three rotation axes.
        EXPECT_EQ(l.kind, kAimConstraintKind);
        EXPECT_EQ(l.rotationAxes, 7);
        EXPECT_EQ(l.aimVector.z, 1.0f);
        EXPECT_EQ(p.constrained.hierarchy, owner->GetTransformAccess().hierarchy);
    }
}

// In these rows the component's axes count only with settings applied in mode 0; otherwise all
// three are driven. The at-rest value is used in mode 0 with or without settings. The offset is
// used in mode 0 with settings and in mode 3, and reads zero in the other rows.
TEST_F(ConstraintManagerTest, SettingsAndModesChooseAtRestOffsetsAndAxes)
{
    Transform* target = Node("Target", Vector3f(1.0f, 0.0f, 0.0f));
    Transform* owner = Node("Owner", kZero);
    auto* position = Add<TestPositionConstraint>(owner, "P", target, false);
    // The values differ from each other and from the fallbacks 0 and 7, so a field filled from the
    // wrong place is noticed.
    position->atRest = Vector3f(1.0f, 2.0f, 3.0f);
    position->offset = Vector3f(4.0f, 5.0f, 6.0f);
    position->axes = 2;
    struct Case
    {
        bool settings;
        int32_t mode;
        float atRestX, offsetX;
        int32_t axes;
    } cases[] = {{true, 0, 1.0f, 4.0f, 2}, {false, 0, 1.0f, 0.0f, 7}, {false, 3, 0.0f, 4.0f, 7}, {true, 1, 0.0f, 0.0f, 7}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.settings << " mode " << c.mode);
        position->settingsApplied = c.settings;
        position->mode = c.mode;
        ConstraintJobRecord r;
        BuildPositionConstraintRecord(r, *position);
        EXPECT_EQ(r.kind, kPositionConstraintKind);
        EXPECT_EQ(r.translationAtRest.x, c.atRestX);
        EXPECT_EQ(r.translationOffset.x, c.offsetX);
        EXPECT_EQ(r.translationAxes, c.axes);
    }
    auto* scale = Add<TestScaleConstraint>(owner, "S", target, false);
    scale->atRest = Vector3f(3.0f, 3.0f, 3.0f);
    // In mode 1 the scale's at-rest value and offset fall back to one, the neutral factor, where
    // the position's fall back to zero.
    scale->mode = 1;
    ConstraintJobRecord s;
    BuildScaleConstraintRecord(s, *scale);
    EXPECT_EQ(s.scaleAtRest.x, 1.0f);
    EXPECT_EQ(s.scaleOffset.y, 1.0f);
}

// Offsets are matched to sources by index, so dropping a source has to drop its offsets at the
// same index, or the later sources would get their neighbour's.
TEST_F(ConstraintManagerTest, ADestroyedSourceIsSkippedWithItsOffsets)
{
    Transform* a = Node("A", kZero);
    Transform* gone = Node("Gone", kZero);
    Transform* c = Node("C", kZero);
    Transform* owner = Node("Owner", kZero);
    auto* parent = Add<TestParentConstraint>(owner, "Parent", nullptr, false);
    // The low three bits are the translation axes and the next three the rotation axes: 7 | (5 <<
    // 3) = 47 splits back into 7 and 5.
    parent->axes = 7 | (5 << 3);
    for (Transform* t : {a, gone, c})
        parent->AddSource(t->GetInstanceID(), 0.5f);
    // Each offset is its source's index plus one, so the survivors A and C must end up with 1 and
    // 3.
    for (float k : {1.0f, 2.0f, 3.0f})
    {
        parent->sourceTranslationOffsets.push_back(Vector3f(k, 0.0f, 0.0f));
        parent->sourceRotationOffsets.push_back(Vector3f(0.0f, k, 0.0f));
    }
    // Erased before the destruction, so that TearDown does not meet the dead pointer.
    roots.erase(std::find(roots.begin(), roots.end(), gone));
    orvan::test::DestroyTransformTree(gone);

    ConstraintJobRecord r;
    BuildParentConstraintRecord(r, *parent);
    ASSERT_EQ(r.sources.size(), 2u);
    ASSERT_EQ(r.sourceWeights.size(), 2u);
    EXPECT_EQ(r.sourceTranslationOffsets[0].x, 1.0f);
    // C has moved from index 2 to index 1 and still carries its own 3; a 2 here would be the
    // destroyed source's offset.
    EXPECT_EQ(r.sourceTranslationOffsets[1].x, 3.0f);
    EXPECT_EQ(r.sourceRotationOffsets[1].y, 3.0f);
    EXPECT_EQ(r.translationAxes, 7);
    EXPECT_EQ(r.rotationAxes, 5);
}

TEST_F(ConstraintManagerTest, WithoutConstraintsTheUpdateFindsNone)
{
    manager.Update();
    EXPECT_EQ(manager.GetLastEvaluatedCount(), 0);
    EXPECT_EQ(manager.GetLastGroupCount(), 0);
}

// Neither constraint has the other's object as a source, so registration order decides, and the
// two are placed in separate groups.
TEST_F(ConstraintManagerTest, TwoOnOneObjectRunInRegistrationOrder)
{
    Transform* far = Node("Far", Vector3f(9.0f, 0.0f, 0.0f));
    Transform* owner = Node("Owner", kZero);
    Add<TestPositionConstraint>(owner, "A", far);
    Add<TestRotationConstraint>(owner, "B", far);
    manager.Update();
    EXPECT_EQ(ConstraintBuildJournal(), (std::vector<std::string>{"Build A", "Build B"}));
    EXPECT_EQ(manager.GetLastGroupCount(), 2);
}

// In the wrong order the child would first move to 9, and the parent's own move by 9 would then
// carry it on to 18.
TEST_F(ConstraintManagerTest, AParentsConstraintRunsBeforeItsChilds)
{
    Transform* far = Node("Far", Vector3f(9.0f, 0.0f, 0.0f));
    Transform* parent = Node("Parent", kZero);
    Transform* child = Node("Child", kZero, parent);
    // Registered child first, so only the hierarchy can put the parent's first.
    Add<TestPositionConstraint>(child, "Child", far);
    Add<TestPositionConstraint>(parent, "Parent", far);
    manager.Update();
    EXPECT_EQ(ConstraintBuildJournal(), (std::vector<std::string>{"Build Parent", "Build Child"}));
    // The child reads the parent's new place: its world position lands on the source's.
    EXPECT_FLOAT_EQ(child->GetPosition().x, 9.0f);
}

// The reader is registered first, so only its source link can put D's constraint ahead. In
// registration order C would copy D's old position, 0, and not 4.
TEST_F(ConstraintManagerTest, AConstraintRunsBeforeTheOneReadingItsObject)
{
    Transform* far = Node("Far", Vector3f(4.0f, 0.0f, 0.0f));
    Transform* d = Node("D", kZero);
    Transform* c = Node("C", kZero);
    auto* reader = Add<TestPositionConstraint>(c, "C", d);
    Add<TestPositionConstraint>(d, "D", far);
    manager.Update();
    EXPECT_EQ(ConstraintBuildJournal(), (std::vector<std::string>{"Build D", "Build C"}));
    EXPECT_FLOAT_EQ(c->GetLocalPosition().x, 4.0f);
    EXPECT_EQ(reader->sources.size(), 1u);
}

// Having no source listed differs from having a listed source that no longer exists. The first is
// skipped without a build; the second is still built, and with no source found it puts the object
// at its at-rest value.
TEST_F(ConstraintManagerTest, InactiveOrSourcelessConstraintsAreSkippedAndGoneSourcesRest)
{
    Transform* far = Node("Far", Vector3f(9.0f, 0.0f, 0.0f));
    Transform* gone = Node("Gone", kZero);
    Transform* owner = Node("Owner", kZero);
    // Switched off after joining the manager, so Update has to look at the state of the moment.
    Add<TestPositionConstraint>(owner, "Inactive", far)->active = false;
    Add<TestPositionConstraint>(owner, "Sourceless");
    auto* resting = Add<TestPositionConstraint>(owner, "Resting", gone);
    resting->atRest = Vector3f(0.0f, 3.0f, 0.0f);
    roots.erase(std::find(roots.begin(), roots.end(), gone));
    orvan::test::DestroyTransformTree(gone);
    manager.Update();
    EXPECT_EQ(ConstraintBuildJournal(), (std::vector<std::string>{"Build Resting"}));
    EXPECT_FLOAT_EQ(owner->GetLocalPosition().y, 3.0f);
}

// The first update moves the owner from 0 to 2 and queues one change. The second computes 2 again,
// finds it equal to the stored value and queues none, so systems that watch translations are not
// woken each frame by a constraint at rest.
TEST_F(ConstraintManagerTest, ResultsAreWrittenBackAndEqualValuesQueueNothing)
{
    TransformChangeDispatch& dispatch = *GetTransformChangeDispatch();
    // The system takes a mask of change kinds, so the kind's number is shifted into a bit.
    int system = dispatch.RegisterSystem("constraint-test", 1u << kTransformChangeTranslation);
    Transform* source = Node("Source", Vector3f(2.0f, 0.0f, 0.0f));
    Transform* owner = Node("Owner", kZero);
    Add<TestPositionConstraint>(owner, "P", source);
    const TransformAccess access = owner->GetTransformAccess();
    RefreshCachedKindMasks(*access.hierarchy);
    dispatch.SetSystemInterested(*access.hierarchy, access.index, system, true);

    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    manager.Update();
    EXPECT_FLOAT_EQ(owner->GetLocalPosition().x, 2.0f);
    EXPECT_EQ(dispatch.GetChangedTransforms(system, changed), 1u);
    // Emptied so that the second query starts with a clean list.
    changed.clear();
    manager.Update();
    EXPECT_EQ(dispatch.GetChangedTransforms(system, changed), 0u);
    // The dispatch is shared and outlives this test, so the system must not stay registered.
    dispatch.UnregisterSystem(system);
}
}  // namespace
