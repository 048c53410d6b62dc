/*
 * Turns the rotation curves into angular velocity, or directly into a rotation angle. The two
 * update functions collect the active axes with AxesOf and run one kernel per axis over a range of
 * particles. RotationModuleIntegrate works on the whole buffer instead and adds to the rotation
 * channels, using the integral of the same curves. Both paths of RotationModule share a random
 * offset and a direction sign, so they must be changed together.
 */
#include "Runtime/ParticleSystem/Modules/RotationModule.h"

#include "Runtime/ParticleSystem/Kernels/AngularVelocityKernels.h"
#include "Runtime/ParticleSystem/Kernels/ParticleCurveIntegrals.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"

namespace rotation_module_detail
{
void ResetRotationCurves(MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& z)
{
    MinMaxCurveReset(x, kMinMaxStateConstant, 0.0f);
    MinMaxCurveReset(y, kMinMaxStateConstant, 0.0f);
    MinMaxCurveReset(z, kMinMaxStateConstant, kDefaultRotationSpeed);
}

struct RotationAxes
{
    // Holds pointers to the module's curve and the buffer's channel data, so an entry must not
    // outlive either of them or a resize of the buffer.
    AngularVelocityAxis axis[3];
    int count;
};

// z alone unless the axes are separate and the buffer turns in 3D; x and y then come first.
template<class TModule>
RotationAxes AxesOf(const TModule& module, ParticleBuffer& buffer, uint32_t offset)
{
    // Value initialisation zeroes count, which then serves as the write index and ends at 1 or 3.
    RotationAxes axes{};
    if (module.separateAxes && buffer.uses3DRotation)
    {
        axes.axis[axes.count++] = {&module.x, buffer.angularVelocity.x.data(), offset};
        axes.axis[axes.count++] = {&module.y, buffer.angularVelocity.y.data(), offset};
    }
    axes.axis[axes.count++] = {&module.z, buffer.angularVelocity.z.data(), offset};
    return axes;
}
}

RotationModule::RotationModule(MemLabelId label) : x(label), y(label), z(label)
{
    ResetModuleCurves({&x, &y, &z});
    Reset();
}

void RotationModule::Reset()
{
    enabled = false;
    separateAxes = false;
    rotation_module_detail::ResetRotationCurves(x, y, z);
}

RotationBySpeedModule::RotationBySpeedModule(MemLabelId label) : x(label), y(label), z(label)
{
    ResetModuleCurves({&x, &y, &z});
    Reset();
}

void RotationBySpeedModule::Reset()
{
    enabled = false;
    separateAxes = false;
    range = Vector2f(0.0f, 1.0f);
    rotation_module_detail::ResetRotationCurves(x, y, z);
}

void RotationModuleUpdate(const RotationModule& module, ParticleBuffer& buffer, const Lane4& direction, size_t first, size_t end)
{
    if (first >= end || !buffer.usesAngularVelocity)
        return;
    const rotation_module_detail::RotationAxes axes = rotation_module_detail::AxesOf(module, buffer, kRotationRandomOffset);
    for (int a = 0; a < axes.count; ++a)
        AngularVelocityByAgeKernel(axes.axis[a], buffer, direction, first, end);
}

void RotationBySpeedModuleUpdate(const RotationBySpeedModule& module, ParticleBuffer& buffer, const Lane4& direction, size_t first, size_t end)
{
    if (first >= end || !buffer.usesAngularVelocity)
        return;
    // The scale and offset depend only on the module, so they are worked out once and shared by
    // the axes.
    const SpeedRangeMap map = RangeToScaleOffset(module.range);
    const rotation_module_detail::RotationAxes axes = rotation_module_detail::AxesOf(module, buffer, kRotationBySpeedRandomOffset);
    for (int a = 0; a < axes.count; ++a)
        AngularVelocityBySpeedKernel(axes.axis[a], buffer, direction, {map.scale, map.offset}, first, end);
}

void RotationModuleIntegrate(const RotationModule& module, ParticleBuffer& buffer, const Lane4& direction)
{
    const size_t count = buffer.GetParticleCount();
    if (count == 0)
        return;
    const bool threeAxes = module.separateAxes && buffer.uses3DRotation;
    const MinMaxCurve* curves[3] = {&module.x, &module.y, &module.z};
    float* rotation[3] = {buffer.rotation.x.data(), buffer.rotation.y.data(), buffer.rotation.z.data()};
    // Starting at 2 leaves z alone, the same choice of axes that AxesOf makes.
    for (int a = threeAxes ? 0 : 2; a < 3; ++a)
    {
        const CurveAgeIntegral integral(*curves[a]);
        // Whole groups of four are loaded and stored: 6 particles touch slots 0 to 7, so the
        // channels need room up to the next multiple of four.
        for (size_t i = 0; i < count; i += 4)
        {
            const UInt4 seeds = UInt4::Load(buffer.randomSeed.data() + i);
            const Lane4 u = LoadParticleTime4(buffer.lifePercent.data(), i);
            const Lane4 lifetime = RcpRefined4(Lane4::Load(buffer.startLifetimeReciprocal.data() + i));
            // The offset is the one RotationModuleUpdate passes, which keeps a particle's random
            // pick between two curves the same in both paths.
            const Lane4 r = ParticleRandomFirst4(seeds, kRotationRandomOffset);
            // The integral runs over normalised age, so the lifetime in seconds scales it to
            // radians. At a constant π/4 per second, a lifetime of 4 s and half the age gone, 4 ×
            // π/8 gives π/2, which is 45 degrees per second for 2 s.
            const Lane4 turned = lifetime * RotationDirectionSign4(seeds, direction) * integral.Once(u, r);
            (Lane4::Load(rotation[a] + i) + turned).Store(rotation[a] + i);
        }
    }
}
