#pragma once
// The step every shape sampler ends a block of four with: direction clean-up and blending,
// position randomisation, the shape and emitter transforms, and the writes of position, velocity,
// rotation and rotation axis.
#include <cstddef>

#include "Runtime/ParticleSystem/Shape/ShapeEmit.h"

struct ShapeBlock
{
    float px[4], py[4], pz[4];
    float dx[4], dy[4], dz[4];
};

struct ShapeFinishSettings
{
    float randomDirection = 0.0f;
    float sphericalDirection = 0.0f;
    float randomPosition = 0.0f;
    bool alignToDirection = false;
    bool axisFlag = false;
};

void ShapeFinishBlock(const ShapeBasis& emitterRotation, const ShapeMatrix& shape, ParticleBuffer& particles, size_t blockStart,
    ShapeBlock& block, RandomGenerator4& random, const ShapeFinishSettings& settings);
