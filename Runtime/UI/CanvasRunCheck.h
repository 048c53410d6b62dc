#pragma once
// The test of whether a drawn record joins a run of one batch key, shared by the depth sort and the gather
// (which checks each record as it writes it, while the record is at hand).
#include <cstring>

#include "Runtime/UI/CanvasBatches.h"

namespace UI
{
// Whether later may join a run of key's batch key: a flat, non-nested record of the same material, texture
// and flags whose clip rectangle, when clipping, has the same bits and is within the tolerance.
template<class Key, class Record>
inline bool JoinsKeyRun(const Key& key, const Record& later)
{
    if (!later.isFlat || later.isNestedCanvas)
        return false;
    if (key.materialId != later.materialId || key.clipEnabled != later.clipEnabled || key.textureId != later.textureId ||
        key.alphaOnlyTexture != later.alphaOnlyTexture)
        return false;
    return !key.clipEnabled || (std::memcmp(&key.clipRect, &later.clipRect, sizeof(Rectf)) == 0 && ClipRectsEqual(key.clipRect, later.clipRect));
}
}
