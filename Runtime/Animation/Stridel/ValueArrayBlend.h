#pragma once
// Combining value arrays: weighted sums completed by defaults (mixers, blend trees), layers put over what lies
// below them (override or additive), additive clips made relative to a reference pose, and a weighted difference of
// two poses added on. Quaternions are kept in one hemisphere while summed, so q and -q reinforce each other. Each
// kernel exists for the whole array, for the float group alone and for one skeleton node (three indices, -1 when
// the node lacks that value). They keep no state and allocate nothing.
#include <cstdint>

#include "Runtime/Animation/Stridel/ValueArray.h"
#include "Runtime/Animation/Stridel/Xform.h"

namespace stridel
{
// Adds one weighted input. A value seen for the first time starts from zero (ints from the weight -1).
void ValueArrayBlendWeighted(const ValueArray* source, const ValueArrayMask* inputMask, ValueArray* output, ValueArrayMask* outputMask,
    ValueArrayWeight* weights, float w);
void FloatValuesBlendWeighted(const ValueArray* source, const ValueArrayMask* inputMask, ValueArray* output, ValueArrayMask* outputMask,
    ValueArrayWeight* weights, float w);
// Fills missing weight from the defaults (none: nothing added) and normalises quaternions.
void ValueArrayBlendDefaults(const ValueArray* defaults, const ValueArrayMask* mask, const ValueArrayWeight* weights, ValueArray* output);
void FloatValuesBlendDefaults(const ValueArray* defaults, const ValueArrayMask* mask, const ValueArrayWeight* weights, ValueArray* output);
// One layer over the values below it: the output's own value where its mask is set, else the base value.
void ValueArrayBlendLayer(const ValueArray* base, const ValueArray* source, const ValueArrayMask* inputMask, bool additive, ValueArray* output,
    ValueArrayMask* outputMask, float w);
void FloatValuesBlendLayer(const ValueArray* base, const ValueArray* source, const ValueArrayMask* inputMask, bool additive, ValueArray* output,
    ValueArrayMask* outputMask, float w);
void ValueArraySubtractReference(const ValueArray* reference, const ValueArrayMask* inputMask, ValueArray* output);
void FloatValuesSubtractReference(const ValueArray* reference, const ValueArrayMask* inputMask, ValueArray* output);
// output += w (A - B), rotations by the weighted relative rotation of A to B.
void ValueArrayAddDifference(const ValueArray* a, const ValueArray* b, const ValueArrayMask* inputMask, ValueArray* output, float w);
void FloatValuesAddDifference(const ValueArray* a, const ValueArray* b, const ValueArrayMask* inputMask, ValueArray* output, float w);

void TransformBlendWeighted(int32_t positionIndex, int32_t quaternionIndex, int32_t scaleIndex, const ValueArray* source,
    const ValueArrayMask* inputMask, ValueArray* output, ValueArrayMask* outputMask, ValueArrayWeight* weights, float w);
void TransformBlendDefaults(int32_t positionIndex, int32_t quaternionIndex, int32_t scaleIndex, const ValueArray* defaults,
    const ValueArrayMask* mask, const ValueArrayWeight* weights, ValueArray* output);
void TransformBlendLayer(int32_t positionIndex, int32_t quaternionIndex, int32_t scaleIndex, const ValueArray* base, const ValueArray* source,
    const ValueArrayMask* inputMask, bool additive, ValueArray* output, float w, ValueArrayMask* outputMask);
void TransformSubtractReference(int32_t positionIndex, int32_t quaternionIndex, int32_t scaleIndex, const xform& reference, ValueArray* output);
void TransformAddDifference(int32_t positionIndex, int32_t quaternionIndex, int32_t scaleIndex, const xform& a, const xform& b,
    ValueArray* output, float w);

}
