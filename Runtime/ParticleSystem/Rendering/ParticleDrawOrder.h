#pragma once
// The order particles are drawn in: one key per particle by the renderer's sort mode, sorted
// with the keys' bit patterns compared as unsigned numbers, then padded to a multiple of four by
// repeating the last record (the vertex writers take four particles per step).
#include <cstdint>

#include "Runtime/ParticleSystem/Geometry/ParticleRenderTypes.h"

// Quick sort with a budget (starting at the count, shrinking to budget/2 + budget/4 per level)
// that hands a range to a heap sort when it runs out; ranges of 31 or fewer go to insertion
// sort. Not stable. descending: largest key bits first.
void SortParticleDrawOrder(ParticleSortEntry* entries, uint32_t count, bool descending);

// Keys for sort modes 1-3 (0 leaves the entries alone), the sort, and the padding; the array
// holds the count rounded up to four. data gives the camera and the simulation space.
void PrepareParticleDrawOrder(ParticleSortEntry* entries, const ParticleBuffer& buffer, const ParticleRenderData& data, uint16_t sortMode);
