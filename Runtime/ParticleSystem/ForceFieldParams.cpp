/*
 * Creates, copies, shares and frees the reference-counted settings record of a force field.
 * ForceFieldParamsCreate hands out a record with one reference, Retain and Release move the count,
 * and the drop from 1 to 0 destroys the record. A holder about to change a record first passes it
 * to ForceFieldParamsMakeUnique, which copies it while others still hold it.
 */
#include "Runtime/ParticleSystem/ForceFieldParams.h"

#include "Runtime/Memory/MemoryManager.h"

ForceFieldParams::ForceFieldParams(MemLabelId memLabel)
    : label(memLabel)
    , directionX(memLabel)
    , directionY(memLabel)
    , directionZ(memLabel)
    , gravity(memLabel)
    , rotationSpeed(memLabel)
    , rotationAttraction(memLabel)
    , drag(memLabel)
    , vectorFieldSpeed(memLabel)
    , vectorFieldAttraction(memLabel)
    , cachedTexels(memLabel)
{
    for (int i = 0; i < kCurveCount; ++i)
        MinMaxCurveReset(*Curves(i), kMinMaxStateConstant, 0.0f);
}

ForceFieldParams::~ForceFieldParams()
{
    for (int i = 0; i < kCurveCount; ++i)
        MinMaxCurveDestroy(*Curves(i));
    cachedTexels.clear_dealloc();
}

MinMaxCurve* ForceFieldParams::Curves(int index)
{
    // A curve left out of this list is skipped by the reset, copy and destroy loops. The index is
    // not checked and must be 0 to 8.
    MinMaxCurve* const all[kCurveCount] = {&directionX, &directionY, &directionZ, &gravity, &rotationSpeed, &rotationAttraction, &drag,
        &vectorFieldSpeed, &vectorFieldAttraction};
    return all[index];
}

ForceFieldParams* ForceFieldParamsCreate(MemLabelId label)
{
    return ORVAN_NEW(ForceFieldParams, label, label);
}

void ForceFieldParamsCopy(ForceFieldParams& dst, const ForceFieldParams& src)
{
    dst.shape = src.shape;
    dst.startRange = src.startRange;
    dst.endRange = src.endRange;
    dst.length = src.length;
    dst.gravityFocus = src.gravityFocus;
    dst.rotationRandomness[0] = src.rotationRandomness[0];
    dst.rotationRandomness[1] = src.rotationRandomness[1];
    for (int i = 0; i < ForceFieldParams::kCurveCount; ++i)
        MinMaxCurveCopy(*dst.Curves(i), *const_cast<ForceFieldParams&>(src).Curves(i));
    dst.dragBySize = src.dragBySize;
    dst.dragByVelocity = src.dragByVelocity;
    dst.vectorField = src.vectorField;
    dst.cachedTextureID = src.cachedTextureID;
    // The old texels go before src's are read, so dst and src must be different records.
    dst.cachedTexels.clear();
    if (dst.cachedTexels.reserve(src.cachedTexels.size()))
    {
        for (const Vector4f& texel : src.cachedTexels)
            dst.cachedTexels.push_back(texel);
        dst.cachedWidth = src.cachedWidth;
        dst.cachedHeight = src.cachedHeight;
        dst.cachedDepth = src.cachedDepth;
    }
    else
    {
        // No room for the texels: the copy has no vector field rather than a short one.
        dst.cachedWidth = dst.cachedHeight = dst.cachedDepth = 0;
    }
}

ForceFieldParams* ForceFieldParamsMakeUnique(ForceFieldParams* record)
{
    // The acquire pairs with the release half of the decrement in ForceFieldParamsRelease: reading
    // 1 means the former holders are done with the record before the caller writes to it.
    if (record == nullptr || record->referenceCount.load(std::memory_order_acquire) == 1)
        return record;
    ForceFieldParams* copy = ForceFieldParamsCreate(record->label);
    if (copy == nullptr)
        return nullptr;
    ForceFieldParamsCopy(*copy, *record);
    // Other holders may have let go since the count was read, so this can free the original; the
    // copy is complete by then.
    ForceFieldParamsRelease(record);
    return copy;
}

void ForceFieldParamsRetain(ForceFieldParams* record)
{
    // Relaxed is enough because the caller already holds a reference, so the count cannot reach
    // zero meanwhile.
    if (record != nullptr)
        record->referenceCount.fetch_add(1, std::memory_order_relaxed);
}

void ForceFieldParamsRelease(ForceFieldParams* record)
{
    if (record == nullptr || record->referenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // The label lives inside the record, so it is read out before the record is destroyed.
    const MemLabelId label = record->label;
    ORVAN_DELETE(record, label);
}
