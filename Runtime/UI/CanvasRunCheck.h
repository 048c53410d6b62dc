#pragma once
// The quick tests of whether a drawn record joins a run of one batch key in the depth grid, shared by the
// depth sort and the gather (which checks each record as it writes it, while the record is at hand).
#include <emmintrin.h>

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

// Whether the record goes into a depth grid whose cell side has the given reciprocal when that is plain from
// its size: 1 or 0, else -1 (its cell range decides). A finite rectangle well inside the numbered cells
// whose quotient sides, plus the cells two partial ends may add, cover no more than areaLimit is placed.
template<class Record>
inline int QuickPlacedInGrid(const Record& record, double reciprocal, double areaLimit)
{
    if (!record.isFlat || record.isNestedCanvas)
        return 0;
    // xmin, ymin, xmax, ymax in four lanes; a lane minus itself is 0 only when finite.
    const __m128 sides = _mm_xor_ps(_mm_loadu_ps(&record.rectLow.x), _mm_set_ps(-0.0f, -0.0f, 0.0f, 0.0f));
    if (_mm_movemask_ps(_mm_cmpeq_ps(_mm_sub_ps(sides, sides), _mm_setzero_ps())) != 0xF)
        return 0;
    // The quotients in doubles, each exactly as a scalar product: (x0, y0) and (x1, y1).
    const __m128d r = _mm_set1_pd(reciprocal);
    const __m128d low = _mm_mul_pd(_mm_cvtps_pd(sides), r), high = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(sides, sides)), r);
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
    const __m128d limit = _mm_set1_pd(0x1p30);
    const __m128d inside = _mm_and_pd(_mm_cmplt_pd(_mm_and_pd(low, magnitude), limit), _mm_cmplt_pd(_mm_and_pd(high, magnitude), limit));
    if (_mm_movemask_pd(inside) != 3)
        return -1;
    const __m128d size = _mm_sub_pd(high, low);
    if (_mm_movemask_pd(_mm_cmpge_pd(size, _mm_setzero_pd())) != 3)
        return -1;
    const __m128d padded = _mm_add_pd(size, _mm_set1_pd(2.5));
    return _mm_cvtsd_f64(_mm_mul_sd(padded, _mm_unpackhi_pd(padded, padded))) <= areaLimit ? 1 : -1;
}

// Whether the record surely lies in the depth grid at any cell side of at least the one whose reciprocal is
// given, and may join a run of keyRecord's batch key. The size test passes with room to spare at the
// smallest cell, so it passes at any larger one: the quotients only shrink, and their rounding moves the
// padded area by far less than the room left.
inline bool CanvasRecordJoinsRunAtAnyCell(const CanvasDrawRecord& record, const CanvasDrawRecord& keyRecord, double smallestCellReciprocal)
{
    return JoinsKeyRun(keyRecord, record) && QuickPlacedInGrid(record, smallestCellReciprocal, 3999.0) == 1;
}
}
