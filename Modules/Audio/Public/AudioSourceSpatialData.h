/*
 * Fixes the byte layout shared by a source and its spatializer, so a plain float pointer can be
 * read as named fields.
 */
#pragma once
// The spatial data block a spatializer instance reads, as a source writes it: 160 bytes the plug-in owns.
#include <cstddef>
#include <cstdint>

struct SourceSpatialData
{
    float listenerMatrix[16];
    float sourceMatrix[16];
    float spatialBlend;
    float reverbZoneMix;
    float spread;
    float stereoPan;
    int (*distanceAttenuation)(void* state, float distanceIn, float attenuationIn, float* attenuationOut);
    float minDistance;
    float maxDistance;
};
// Holds with 8-byte pointers: two matrices take 128 bytes, four floats reach 144, the callback
// 152, and two distances 160.
static_assert(offsetof(SourceSpatialData, sourceMatrix) == 64 && offsetof(SourceSpatialData, spatialBlend) == 128 &&
              offsetof(SourceSpatialData, reverbZoneMix) == 132 && offsetof(SourceSpatialData, spread) == 136 &&
              offsetof(SourceSpatialData, stereoPan) == 140 && offsetof(SourceSpatialData, distanceAttenuation) == 144 &&
              offsetof(SourceSpatialData, minDistance) == 152 && offsetof(SourceSpatialData, maxDistance) == 156 &&
              sizeof(SourceSpatialData) == 160);

// The block must be non-null, aligned to 8 and 160 bytes long.
inline SourceSpatialData& SpatialDataOf(float* block)
{
    return *reinterpret_cast<SourceSpatialData*>(block);
}
