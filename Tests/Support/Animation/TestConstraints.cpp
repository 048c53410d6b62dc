/*
 * Registers the test constraint classes with the object type system and hands their types out as
 * one ConstraintTypes table. The journal they write to also lives here.
 */
#include "Tests/Support/Animation/TestConstraints.h"


// One list for the whole process, created on first use. Entries stay until a test clears them, so
// clear it before checking an order.
std::vector<std::string>& ConstraintBuildJournal()
{
    static std::vector<std::string> journal;
    return journal;
}

// The six classes below name this one as their registered base, though their C++ bases are the
// engine's own constraint classes. The final true marks it abstract.
ORVAN_IMPLEMENT_EXTRA_CLASS(TestConstraintAnchor, "TestConstraintAnchor", 901720, Behaviour::GetClassTypeStatic(), true)
ORVAN_IMPLEMENT_EXTRA_CLASS(TestPositionConstraint, "TestPositionConstraint", 901721, TestConstraintAnchor::GetClassTypeStatic(), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(TestRotationConstraint, "TestRotationConstraint", 901722, TestConstraintAnchor::GetClassTypeStatic(), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(TestScaleConstraint, "TestScaleConstraint", 901723, TestConstraintAnchor::GetClassTypeStatic(), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(TestParentConstraint, "TestParentConstraint", 901724, TestConstraintAnchor::GetClassTypeStatic(), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(TestAimConstraint, "TestAimConstraint", 901725, TestConstraintAnchor::GetClassTypeStatic(), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(TestLookAtConstraint, "TestLookAtConstraint", 901726, TestConstraintAnchor::GetClassTypeStatic(), false)

ConstraintTypes TestConstraintTypes()
{
    ConstraintTypes types;
    // The anchor stands for the common component type, being the registered parent of the other
    // six.
    types.component = TestConstraintAnchor::GetClassTypeStatic();
    types.position = TestPositionConstraint::GetClassTypeStatic();
    types.rotation = TestRotationConstraint::GetClassTypeStatic();
    types.scale = TestScaleConstraint::GetClassTypeStatic();
    types.parent = TestParentConstraint::GetClassTypeStatic();
    types.aim = TestAimConstraint::GetClassTypeStatic();
    types.lookAt = TestLookAtConstraint::GetClassTypeStatic();
    return types;
}
