/*
 * Slows particles in two passes: a speed limit that removes part of the excess, then a drag. The
 * limit runs only for a positive dampen, either on the whole speed or separately per axis, and the
 * drag works on the velocities the limit leaves behind. Per-axis limits may be defined in another
 * space than the simulation's, in which case the kernel gets a transform there and one back.
 */
#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"

#include <cmath>

#include "Runtime/ParticleSystem/Kernels/ClampVelocityKernels.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

ClampVelocityModule::ClampVelocityModule(MemLabelId label) : x(label), y(label), z(label), magnitude(label), drag(label)
{
    // Reset restores only the drag curve, so the constructor has to initialise all five itself.
    ResetModuleCurves({&x, &y, &z, &magnitude, &drag});
    Reset();
}

void ClampVelocityModule::Reset()
{
    enabled = false;
    inWorldSpace = false;
    separateAxis = false;
    multiplyDragByParticleSize = true;
    multiplyDragByParticleVelocity = true;
    dampen = 0.0f;
    MinMaxCurveReset(drag, kMinMaxStateConstant, 0.0f);
}

void ClampVelocityModuleUpdate(const ClampVelocityModule& module, const ParticleSystemReadOnlyState& ro, const ParticleSystemState& state,
    ParticleBuffer& buffer, size_t first, size_t end, const float dt[4])
{
    if (first >= end)
        return;
    // A NaN dampen is not above 0.
    if (module.dampen > 0.0f)
    {
        // One power per lane and update, never per particle.
        Lane4 k;
        // Compounding makes the result independent of the step length. With dampen 0.5, a step of
        // 1/30 s removes 0.5 of the excess; a step of 1/60 s removes about 0.293, and two of those
        // leave 0.5 again.
        for (int i = 0; i < 4; ++i)
            k[i] = 1.0f - std::pow(1.0f - module.dampen, 30.0f * dt[i]);
        if (module.separateAxis)
        {
            const bool worldSimulation = ro.moveWithTransform == 1;
            const AxisLimitCurves curves = {{&module.x, &module.y, &module.z}};
            // When both are world or both are local, velocities can be compared with the limits as
            // they are.
            if (worldSimulation == module.inWorldSpace)
                AxisLimitKernel(curves, nullptr, nullptr, buffer, first, end, k);
            else
            {
                // Turned without the emitter scale: the limits are speeds along the module's axes.
                const CurveSpaceTransform toModule = CurveSpaceFromMatrix(worldSimulation ? state.worldToLocal : state.localToWorld);
                const CurveSpaceTransform toSimulation = CurveSpaceFromMatrix(worldSimulation ? state.localToWorld : state.worldToLocal);
                AxisLimitKernel(curves, &toModule, &toSimulation, buffer, first, end, k);
            }
        }
        else
            MagnitudeLimitKernel(module.magnitude, buffer, first, end, k);
    }
    // Only the scalar decides, whatever the state (a two-constant drag from 3 to 0 does nothing).
    if (module.drag.scalar != 0.0f)
        DragKernel({&module.drag, module.multiplyDragByParticleSize, module.multiplyDragByParticleVelocity}, buffer, first, end, Lane4::Load(dt));
}
