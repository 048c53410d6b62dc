/*
 * Connects a particle system to its shape module: one call places newly emitted particles, and a
 * prepare and release pair brackets the update that emits them.
 */
#include "Runtime/ParticleSystem/Shape/ShapeSystemEmission.h"

#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

ShapeBasis ShapeBasisFromMatrix(const Matrix4x4f& emission)
{
    ShapeBasis basis;
    // Copies the upper-left 3x3 without normalising, so scale in the matrix stays in the columns.
    for (int c = 0; c < 3; ++c)
        basis.columns[c] = Vector3f(emission.Get(0, c), emission.Get(1, c), emission.Get(2, c));
    return basis;
}

void ShapeEmitForSystem(ParticleSystem& system, const Matrix4x4f& emission, size_t first, size_t count, const EmissionSubstep& substep,
    bool axisFlag)
{
    ShapeModule& shape = system.modules->shape;
    if (!shape.enabled || count == 0)
        return;
    ShapeModuleEmit(shape, *system.state, *system.particles, substep, ShapeBasisFromMatrix(emission), first, axisFlag, count);
}

void ShapePrepareForUpdate(ParticleSystem& system, const ParticleUpdateContext* context)
{
    ShapeModule& shape = system.modules->shape;
    if (shape.enabled)
        ShapeModulePrepareSource(shape, &system, context);
}

void ShapeReleaseAfterUpdate(ParticleSystem& system)
{
    // Runs even with the module off, so a source prepared before it was switched off is still
    // released.
    ShapeModuleReleaseSource(system.modules->shape);
}
