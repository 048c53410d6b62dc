/*
 * Declares one function for each of six constraint component types; each takes a caller-supplied
 * record by mutable reference and the component by const reference, so the record's storage must
 * exist before the call, and hands back a record reference rather than a new object.
 */
#pragma once
// Main-thread builders that turn a constraint component into the self-contained record the
// evaluation job works on.
#include "Runtime/Animation/Constraints/ConstraintComponent.h"
#include "Runtime/Animation/Constraints/ConstraintJob.h"

ConstraintJobRecord& BuildPositionConstraintRecord(ConstraintJobRecord& record, const PositionConstraint& component);
ConstraintJobRecord& BuildRotationConstraintRecord(ConstraintJobRecord& record, const RotationConstraint& component);
ConstraintJobRecord& BuildScaleConstraintRecord(ConstraintJobRecord& record, const ScaleConstraint& component);
ConstraintJobRecord& BuildParentConstraintRecord(ConstraintJobRecord& record, const ParentConstraint& component);
ConstraintJobRecord& BuildAimConstraintRecord(ConstraintJobRecord& record, const AimConstraint& component);
ConstraintJobRecord& BuildLookAtConstraintRecord(ConstraintJobRecord& record, const LookAtConstraint& component);
