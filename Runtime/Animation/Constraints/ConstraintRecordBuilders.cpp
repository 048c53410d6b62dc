/*
 * Translates constraint components into the records that the jobs evaluate. Each builder derives
 * its switches from the evaluation mode, lets FillCommon reset and fill the shared part, and then
 * sets the fields of its own kind. FillCommon has to come first, because it sizes the per-source
 * arrays and sets values that some builders replace. Fields a builder does not set keep what the
 * record held, so pass a newly constructed record.
 */
#include "Runtime/Animation/Constraints/ConstraintRecordBuilders.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace constraint_record_detail
{
const Vector3f kZero(0.0f, 0.0f, 0.0f);
const Vector3f kOne(1.0f, 1.0f, 1.0f);

// A null hierarchy is the mark for "no transform", which callers test. Id 0 gets it without a
// registry lookup.
TransformAccess AccessOfInstance(int32_t instanceID)
{
    if (instanceID == 0)
        return TransformAccess{nullptr, 0};
    Transform* transform = dynamic_object_cast<Transform>(InstanceIdToObject(instanceID));
    return transform != nullptr ? transform->GetTransformAccess() : TransformAccess{nullptr, 0};
}

// max with 0 then min with 1: a NaN weight ends as 0.
float ClampedWeight(float weight)
{
    const float atLeastZero = weight > 0.0f ? weight : 0.0f;
    return atLeastZero < 1.0f ? atLeastZero : 1.0f;
}

// What the evaluation mode lets through: use admits the component's axes, offsets admits its
// offset.
struct Settings
{
    int32_t mode;
    bool use;
    bool offsets;
};

Settings ReadSettings(const ConstraintComponent& component)
{
    const int32_t mode = component.GetEvaluationMode();
    const bool use = component.AreSettingsApplied() && mode == 0;
    // Mode 3 takes the offset but not the axes, whether or not settings are applied. Mode 0 takes
    // both, and only when settings are applied.
    return Settings{mode, use, use || mode == 3};
}

// Steps shared by every kind: weight, found sources with their weights, zero per-source offsets,
// the constrained transform.
void FillCommon(ConstraintJobRecord& record, const ConstraintComponent& component, int32_t kind, int32_t mode)
{
    record.kind = kind;
    // Mode 2 ignores the configured weight and evaluates at full strength.
    record.weight = mode == 2 ? 1.0f : ClampedWeight(component.GetWeight());
    record.sources.clear();
    record.sourceWeights.clear();
    for (const ConstraintSource& source : component.GetSources())
    {
        const TransformAccess access = AccessOfInstance(source.transformInstanceID);
        // A source that is not found is dropped along with its weight, so both arrays stay
        // parallel. Source weights are passed on unclamped.
        if (access.hierarchy == nullptr)
            continue;
        record.sources.push_back(access);
        record.sourceWeights.push_back(source.weight);
    }
    record.sourceTranslationOffsets.clear();
    record.sourceRotationOffsets.clear();
    // Sized only now, when the number of found sources is known.
    record.sourceTranslationOffsets.resize(record.sources.size(), kZero);
    record.sourceRotationOffsets.resize(record.sources.size(), kZero);
    // Stays null without a GameObject or Transform, and the write-back then skips the record.
    record.constrained = TransformAccess{nullptr, 0};
    if (GameObject* gameObject = component.GetGameObjectPtr())
        if (auto* transform = static_cast<Transform*>(gameObject->QueryComponentByType(Transform::GetClassTypeStatic())))
            record.constrained = transform->GetTransformAccess();
}
}

ConstraintJobRecord& BuildPositionConstraintRecord(ConstraintJobRecord& record, const PositionConstraint& component)
{
    using namespace constraint_record_detail;
    const Settings s = ReadSettings(component);
    FillCommon(record, component, kPositionConstraintKind, s.mode);
    // The rest value depends on mode 0 alone, so it is used even when settings are not applied;
    // the offset is then zero.
    record.translationAtRest = s.mode == 0 ? component.atRest : kZero;
    record.translationOffset = s.offsets ? component.offset : kZero;
    // 7 is binary 111, one bit for each of the three axes.
    record.translationAxes = s.use ? component.axes : 7;
    return record;
}

ConstraintJobRecord& BuildRotationConstraintRecord(ConstraintJobRecord& record, const RotationConstraint& component)
{
    using namespace constraint_record_detail;
    const Settings s = ReadSettings(component);
    FillCommon(record, component, kRotationConstraintKind, s.mode);
    record.rotationAtRest = s.mode == 0 ? component.atRest : kZero;
    record.rotationOffset = s.offsets ? component.offset : kZero;
    record.rotationAxes = s.use ? component.axes : 7;
    return record;
}

ConstraintJobRecord& BuildScaleConstraintRecord(ConstraintJobRecord& record, const ScaleConstraint& component)
{
    using namespace constraint_record_detail;
    const Settings s = ReadSettings(component);
    FillCommon(record, component, kScaleConstraintKind, s.mode);
    // The neutral value for a scale is one, not zero, for the rest value and the offset alike.
    record.scaleAtRest = s.mode == 0 ? component.atRest : kOne;
    record.scaleOffset = s.offsets ? component.offset : kOne;
    record.scaleAxes = s.use ? component.axes : 7;
    return record;
}

ConstraintJobRecord& BuildParentConstraintRecord(ConstraintJobRecord& record, const ParentConstraint& component)
{
    using namespace constraint_record_detail;
    const Settings s = ReadSettings(component);
    FillCommon(record, component, kParentConstraintKind, s.mode);
    record.translationAtRest = s.mode == 0 ? component.atRest : kZero;
    // This kind takes its rotation at rest from the component's offset field; its real offsets are
    // held per source.
    record.rotationAtRest = s.mode == 0 ? component.offset : kZero;
    record.translationOffset = record.rotationOffset = record.scaleOffset = kZero;
    // The low three bits are translation axes and the next three rotation axes: 42 (binary 101010)
    // gives 42 & 7 = 2 and (42 >> 3) & 7 = 5.
    record.translationAxes = s.use ? (component.axes & 7) : 7;
    record.rotationAxes = s.use ? ((component.axes >> 3) & 7) : 7;
    // Each found source keeps the offsets configured at its own index.
    const dynamic_array<ConstraintSource>& sources = component.GetSources();
    // Index among the found sources, while i is the configured index. If the second of three
    // sources is missing, the offsets at 0 and 2 land at 0 and 1. The skip test must match the one
    // in FillCommon, or offsets would go to the wrong source.
    size_t found = 0;
    for (size_t i = 0; i < sources.size() && found < record.sources.size(); ++i)
    {
        if (AccessOfInstance(sources[i].transformInstanceID).hierarchy == nullptr)
            continue;
        // An offset array shorter than the source list leaves the zero that FillCommon put there.
        if (i < component.sourceTranslationOffsets.size())
            record.sourceTranslationOffsets[found] = component.sourceTranslationOffsets[i];
        if (i < component.sourceRotationOffsets.size())
            record.sourceRotationOffsets[found] = component.sourceRotationOffsets[i];
        ++found;
    }
    return record;
}

ConstraintJobRecord& BuildAimConstraintRecord(ConstraintJobRecord& record, const AimConstraint& component)
{
    using namespace constraint_record_detail;
    const Settings s = ReadSettings(component);
    FillCommon(record, component, kAimConstraintKind, s.mode);
    record.rotationAtRest = s.mode == 0 ? component.atRest : kZero;
    record.rotationOffset = s.offsets ? component.offset : kZero;
    record.rotationAxes = s.use ? component.axes : 7;
    // The aim and up settings are copied in every mode, unlike the rest value, offset and axes.
    record.aimVector = component.aimVector;
    record.upVector = component.upVector;
    record.worldUpVector = component.worldUpVector;
    record.worldUpMode = component.worldUpMode;
    record.worldUpObject = AccessOfInstance(component.worldUpObjectInstanceID);
    return record;
}

// Look-at is evaluated as an aim constraint with a fixed aim direction and all axes on, so it
// shares the aim kind.
ConstraintJobRecord& BuildLookAtConstraintRecord(ConstraintJobRecord& record, const LookAtConstraint& component)
{
    using namespace constraint_record_detail;
    const Settings s = ReadSettings(component);
    FillCommon(record, component, kAimConstraintKind, s.mode);
    // The look-at weight is taken as it is: neither clamped nor replaced in mode 2.
    record.weight = component.GetWeight();
    // Tied to use, not to mode 0 alone as in the other builders: in mode 0 without applied
    // settings the rest rotation is zero.
    record.rotationAtRest = s.use ? component.atRest : kZero;
    record.rotationOffset = s.offsets ? component.offset : kZero;
    record.rotationAxes = 7;
    record.aimVector = Vector3f(0.0f, 0.0f, 1.0f);
    record.upVector = component.upVector;
    // The flag selects between up modes 1 and 0; the up object is looked up either way.
    record.worldUpMode = component.useUpObject ? 1 : 0;
    record.worldUpObject = AccessOfInstance(component.upObjectInstanceID);
    return record;
}
