#pragma once
// Drives fields of a managed object from float curves: each curve whose attribute names a float or bool field
// (a "."-separated path) of the object becomes an AnimatedProperty holding the field's binding and a copy of
// the curve; evaluating at a time writes every curve's value into its field. A playable owns at most one as its
// field evaluator: it evaluates it with its local time on its behaviour and releases (frees) it when destroyed.
#include <cstddef>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Playables/BehaviourCallbacks.h"
#include "Runtime/Playables/Playable.h"

// One float curve of a clip with the attribute it animates.
struct AnimatedFloatCurveSource
{
    const char* attribute;
    const AnimationCurve* curve;
};

struct AnimatedProperty
{
    ManagedFieldBinding binding;
    AnimationCurve curve;
};

class AnimatedPropertyEvaluator final : public PlayableFieldEvaluator
{
public:
    AnimatedPropertyEvaluator() = default;
    ~AnimatedPropertyEvaluator();
    AnimatedPropertyEvaluator(const AnimatedPropertyEvaluator&) = delete;
    AnimatedPropertyEvaluator& operator=(const AnimatedPropertyEvaluator&) = delete;

    // Nothing for a null object. A curve of exactly one key writes that key's value at every time.
    void Evaluate(ScriptingObjectRef object, float time);
    void WriteFields(ScriptingObjectRef behaviour, float time) override { Evaluate(behaviour, time); }
    void Release() override;

    dynamic_array<AnimatedProperty*>& GetProperties() { return m_Properties; }

private:
    dynamic_array<AnimatedProperty*> m_Properties{kMemAnimation};
};

// Null for a null curve list; otherwise an evaluator (empty when the object is null or no attribute resolves).
AnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(const AnimatedFloatCurveSource* curves, size_t count, ScriptingObjectRef object);
// Frees the evaluator and sets the pointer to null (a null pointer stays null).
void DestroyAnimatedPropertyEvaluator(AnimatedPropertyEvaluator** evaluator);
