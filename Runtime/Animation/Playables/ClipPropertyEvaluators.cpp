/*
 * Builds a property evaluator from a clip's float curves and publishes that builder, paired with
 * its destroy function, as the factory that Install sets and Remove clears.
 */
#include "Runtime/Animation/Playables/ClipPropertyEvaluators.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationInterface.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Playables/AnimatedPropertyEvaluator.h"

namespace
{
AnimatedPropertyEvaluator* CreateClipPropertyEvaluator(AnimationClip& clip, ScriptingObjectRef object)
{
    dynamic_array<FloatCurve>& curves = clip.GetFloatCurves();
    // The entries point into the clip's own names and curves; only this list is temporary.
    dynamic_array<AnimatedFloatCurveSource> sources(kMemTempAlloc);
    sources.reserve(curves.size() + 1);
    for (const FloatCurve& curve : curves)
        sources.push_back(AnimatedFloatCurveSource{curve.attribute.c_str(), &curve.curve});
    // A clip without float curves still gets its (empty) evaluator.
    sources.push_back(AnimatedFloatCurveSource{nullptr, nullptr});
    // The count leaves out the trailing null entry.
    return CreateAnimatedPropertyEvaluator(sources.data(), curves.size(), object);
}

const AnimatedPropertyEvaluatorFactory kClipPropertyEvaluators{&CreateClipPropertyEvaluator, &DestroyAnimatedPropertyEvaluator};
}

void InstallClipPropertyEvaluators()
{
    SetAnimatedPropertyEvaluatorFactory(&kClipPropertyEvaluators);
}

void RemoveClipPropertyEvaluators()
{
    // A factory that someone else has installed since then stays in place.
    if (GetAnimatedPropertyEvaluatorFactory() == &kClipPropertyEvaluators)
        SetAnimatedPropertyEvaluatorFactory(nullptr);
}
