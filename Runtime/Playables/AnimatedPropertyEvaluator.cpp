/*
 * Pairs each resolvable curve with the field it drives, writes the curves' values at a given time
 * into a managed object, and frees the pairs along with the evaluator. Attributes are resolved
 * once, against the object given at creation; evaluation reuses those offsets unchecked, so a
 * later object must have the same field layout.
 */
#include "Runtime/Playables/AnimatedPropertyEvaluator.h"

#include "Runtime/Memory/MemoryManager.h"

AnimatedPropertyEvaluator::~AnimatedPropertyEvaluator()
{
    for (AnimatedProperty* property : m_Properties)
        ORVAN_DELETE(property, kMemAnimation);
}

void AnimatedPropertyEvaluator::Release()
{
    // The call frees this object and clears only the local pointer, so no member may be touched
    // after it.
    AnimatedPropertyEvaluator* self = this;
    DestroyAnimatedPropertyEvaluator(&self);
}

void AnimatedPropertyEvaluator::Evaluate(ScriptingObjectRef object, float time)
{
    if (object == nullptr)
        return;
    for (AnimatedProperty* property : m_Properties)
    {
        const AnimationCurve& curve = property->curve;
        const float value = curve.GetKeyCount() == 1 ? curve.GetKey(0).value : curve.Evaluate(time);
        WriteAnimatedFieldValue(property->binding, object, value);
    }
}

AnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(const AnimatedFloatCurveSource* curves, size_t count, ScriptingObjectRef object)
{
    if (curves == nullptr)
        return nullptr;
    AnimatedPropertyEvaluator* evaluator = ORVAN_NEW(AnimatedPropertyEvaluator, kMemAnimation);
    if (evaluator == nullptr || object == nullptr)
        return evaluator;
    for (size_t i = 0; i < count; ++i)
    {
        ManagedFieldBinding binding;
        InitFieldBinding(binding);
        // A curve that fails here is skipped before its property is allocated, and the remaining
        // curves still bind.
        if (curves[i].attribute == nullptr || curves[i].curve == nullptr || !ResolveManagedFieldPath(curves[i].attribute, object, binding))
            continue;
        AnimatedProperty* property = ORVAN_NEW(AnimatedProperty, kMemAnimation);
        if (property == nullptr)
            continue;
        property->binding = binding;
        property->curve = *curves[i].curve;
        evaluator->GetProperties().push_back(property);
    }
    return evaluator;
}

void DestroyAnimatedPropertyEvaluator(AnimatedPropertyEvaluator** evaluator)
{
    if (evaluator == nullptr)
        return;
    if (*evaluator != nullptr)
        ORVAN_DELETE(*evaluator, kMemAnimation);
    *evaluator = nullptr;
}
