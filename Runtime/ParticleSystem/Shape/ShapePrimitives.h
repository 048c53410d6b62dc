#pragma once
// The sampling routines of the primitive shape types: per block of four new particles, local start
// positions, directions and texture coordinates, handed to the finishing step.
#include <cstddef>

#include "Runtime/ParticleSystem/Shape/ShapeEmit.h"
#include "Runtime/ParticleSystem/Shape/ShapeFinishBlock.h"
#include "Runtime/ParticleSystem/Shape/ShapeTextureSampler.h"

// What every routine of one call shares.
struct ShapeEmitCall
{
    ShapeModule* module = nullptr;
    ParticleBuffer* particles = nullptr;
    ShapeBasis emitterRotation;
    ShapeMatrix shape;
    ShapeTextureSampler texture;
    ShapeFinishSettings finish;
    EmissionSubstep substep;
    size_t first = 0;
    size_t count = 0;
};

void ShapeEmitSphere(ShapeEmitCall& call);
void ShapeEmitHemisphere(ShapeEmitCall& call);
void ShapeEmitCone(ShapeEmitCall& call);
void ShapeEmitConeVolume(ShapeEmitCall& call);
void ShapeEmitCircle(ShapeEmitCall& call);
void ShapeEmitSingleSidedEdge(ShapeEmitCall& call);
void ShapeEmitDonut(ShapeEmitCall& call);
void ShapeEmitBox(ShapeEmitCall& call);
void ShapeEmitBoxShell(ShapeEmitCall& call);
void ShapeEmitBoxEdge(ShapeEmitCall& call);
void ShapeEmitRectangle(ShapeEmitCall& call);
