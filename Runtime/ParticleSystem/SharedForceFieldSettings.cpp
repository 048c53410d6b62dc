/*
 * Implements copy-on-write for a force-field record: holders share it by count, and one that wants
 * to write first trades its reference for a record of its own. Copy fills an existing record,
 * while MakeUnique and Release decide when one is created or freed.
 */
#include "Runtime/ParticleSystem/SharedForceFieldSettings.h"

#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

SharedForceFieldSettings::SharedForceFieldSettings(MemLabelId memLabel)
    : label(memLabel)
    , curves{MinMaxCurve(memLabel), MinMaxCurve(memLabel), MinMaxCurve(memLabel), MinMaxCurve(memLabel), MinMaxCurve(memLabel),
          MinMaxCurve(memLabel), MinMaxCurve(memLabel), MinMaxCurve(memLabel), MinMaxCurve(memLabel)}
    , vectorField(memLabel)
{
}

void SharedForceFieldSettingsCopy(SharedForceFieldSettings& dst, const SharedForceFieldSettings& src)
{
    // Overwrites the count outright, so dst must not be shared with other holders yet.
    dst.referenceCount.store(1, std::memory_order_relaxed);
    std::memcpy(dst.plain, src.plain, sizeof(dst.plain));
    for (int i = 0; i < SharedForceFieldSettings::kCurveCount; ++i)
        MinMaxCurveCopy(dst.curves[i], src.curves[i]);
    dst.vectorField.clear();
    if (dst.vectorField.reserve(src.vectorField.size()))
        for (const Vector4f& v : src.vectorField)
            dst.vectorField.push_back(v);
    dst.width = src.width;
    dst.height = src.height;
    dst.depth = src.depth;
}

SharedForceFieldSettings* SharedForceFieldSettingsMakeUnique(SharedForceFieldSettings* record)
{
    // The acquire load pairs with the decrement in Release, so a former holder's accesses are
    // complete before the sole holder writes.
    if (record == nullptr || record->referenceCount.load(std::memory_order_acquire) == 1)
        return record;
    SharedForceFieldSettings* copy = ORVAN_NEW(SharedForceFieldSettings, record->label, record->label);
    if (copy == nullptr)
        return record;
    SharedForceFieldSettingsCopy(*copy, *record);
    // Released only after copying, since this may drop the last reference and free the record.
    SharedForceFieldSettingsRelease(record);
    return copy;
}

void SharedForceFieldSettingsRelease(SharedForceFieldSettings* record)
{
    // fetch_sub returns the count before the decrement, so 1 marks the last holder.
    if (record != nullptr && record->referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ORVAN_DELETE(record, record->label);
}
