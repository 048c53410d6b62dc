#pragma once
// The force module's kernels: velocity += (M·f) × dt with f the three force curves at the
// particle's age. Two families of five (the random blends from the particle's seed, or drawn anew
// every step from the module's generator, three draws per group in every kind), and one kernel
// for curves whose states differ, which evaluates each axis by its own kind.
#include <cstddef>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/Kernels/VelocityKernels.h"

class ParticleBuffer;

enum : uint32_t
{
    kForceRandomOffset = 0x12460F3Bu,
};

// The 3×3 map from a module's space into the simulation space: world simulation of a local
// vector → local-to-world; local simulation of a world vector → world-to-local with column j
// scaled by scale[j]; both world → diag(scale); both local → identity.
CurveSpaceTransform ModuleToSimulationMatrix(bool simulationIsWorld, bool moduleIsWorld, const Matrix4x4f& localToWorld,
    const Matrix4x4f& worldToLocal, const Vector3f& scale);

// One draw of every lane of the generator, as a blend in [0, 1].
Lane4 NextGeneratorBlend4(RandomGenerator4& random);

struct ForceCurves
{
    const MinMaxCurve* axis[3];
};

// The kind the three curves share: x's state, the polynomial kinds only with all three forms.
// Curves in different states have no shared kind (mixed is set).
struct ForceKernelChoice
{
    CurveEvalKind kind;
    bool mixed;
};
ForceKernelChoice ChooseForceKernel(const ForceCurves& curves);

// perStep null: blends from the particles' seeds; else from the generator (advanced by three
// draws per group whatever the kind).
void ForceKernel(const ForceKernelChoice& choice, const ForceCurves& curves, const CurveSpaceTransform& M, ParticleBuffer& buffer,
    size_t first, size_t end, const float dt[4], RandomGenerator4* perStep);
