/*
 * Gives the inline finishing body one ordinary function for generators held in memory, so a caller
 * such as the mesh loop need not expand it.
 */
#include "Runtime/ParticleSystem/Shape/ShapeFinishBlock.h"

#include "Runtime/ParticleSystem/Shape/ShapeFinishBlockInline.h"

void ShapeFinishBlock(const ShapeBasis& emitterRotation, const ShapeMatrix& shape, ParticleBuffer& particles, size_t blockStart,
    ShapeBlock& b, RandomGenerator4& random, const ShapeFinishSettings& settings)
{
    ShapeFinishBlockInline(emitterRotation, shape, particles, blockStart, b, random, settings);
}
