/*
 * Starts a batch of particles from the module's shape: it builds the shape's matrix, gathers the
 * settings into one call record and passes that to the routine for the shape type. Mesh-like types
 * take their own branch and emit nothing unless their source is prepared and has records. The
 * other helpers place particles along an arc or length. MakeShapeSpread fixes the values for a
 * batch, and ShapeSpreadPositions4 then turns them into positions, four particles at a time.
 */
#include "Runtime/ParticleSystem/Shape/ShapeEmit.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/Shape/ShapeEmissionMath.h"
#include "Runtime/ParticleSystem/Shape/ShapeMeshEmission.h"
#include "Runtime/ParticleSystem/Shape/ShapePrimitives.h"

Quaternionf ShapeRotationQuaternion(const Vector3f& eulerDegrees)
{
    // Half angles in turns.
    const float hx = eulerDegrees.x * shape_math::kDegreesToRadians * 0.5f * shape_math::kRadiansToTurns;
    // For example, 90 degrees has a half angle of 45 degrees, which is 0.125 of a turn.
    const float hy = eulerDegrees.y * shape_math::kDegreesToRadians * 0.5f * shape_math::kRadiansToTurns;
    const float hz = eulerDegrees.z * shape_math::kDegreesToRadians * 0.5f * shape_math::kRadiansToTurns;
    const float sx = shape_math::FastSinTurns(hx), cx = shape_math::FastCosTurns(hx);
    const float sy = shape_math::FastSinTurns(hy), cy = shape_math::FastCosTurns(hy);
    const float sz = shape_math::FastSinTurns(hz), cz = shape_math::FastCosTurns(hz);
    // The product of the three axis rotations, applied about z first, then x, then y. Angles of
    // (0, 90, 0) give about (0, 0.707, 0, 0.707).
    return Quaternionf(cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz, cy * cx * cz + sy * sx * sz);
}

ShapeMatrix BuildShapeMatrix(const ShapeModule& module, const Vector3f& emitterScale)
{
    const Quaternionf q = ShapeRotationQuaternion(module.m_Rotation);
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    // The usual matrix of a unit quaternion, written as the images of the x, y and z axes; another
    // length would distort the shape.
    const Vector3f columns[3] = {Vector3f(1.0f - (yy + zz), xy + wz, xz - wy), Vector3f(xy - wz, 1.0f - (xx + zz), yz + wx),
        Vector3f(xz + wy, yz - wx, 1.0f - (xx + yy))};
    // Each factor multiplies a whole column, so scaling acts along the shape's own axes before the
    // rotation. The translation below is not scaled.
    const float scale[3] = {module.m_Scale.x * emitterScale.x, module.m_Scale.y * emitterScale.y, module.m_Scale.z * emitterScale.z};
    ShapeMatrix m;
    for (int c = 0; c < 3; ++c)
        m.basis.columns[c] = Vector3f(columns[c].x * scale[c], columns[c].y * scale[c], columns[c].z * scale[c]);
    m.translation = module.m_Position;
    return m;
}

// Places particle i within the step as a fraction from 0 to 1: with 0.25 per particle and a
// remainder of 0.5, particle 2 lies at 0.625.
float ShapeSubstepTime(float timePerParticle, float remainder, size_t i)
{
    return std::clamp(timePerParticle * (remainder + static_cast<float>(i)), 0.0f, 1.0f);
}

float ShapeQuantise(float x, float step)
{
    // Snaps x down to a multiple of step: 0.7 with step 0.25 gives 0.5. A step of zero leaves x
    // alone, which also avoids the division.
    return step > 0.0f ? step * shape_math::TruncFloor(x / step) : x;
}

ShapeSpread MakeShapeSpread(const MultiModeParameter& parameter, const ShapePhase& phase, float range, bool arc, const EmissionSubstep& substep,
    size_t first, size_t count)
{
    ShapeSpread s;
    s.mode = parameter.mode;
    s.range = range;
    // The spread is a fraction of the range, so 0.25 over a range of 8 makes steps of 2.
    s.step = parameter.spread * range;
    // For an arc the phase counts turns and becomes radians here; otherwise it is used unchanged.
    const float phaseScale = arc ? 3.1415927f * 2.0f : 1.0f;
    s.phaseCurrent = phase.current * phaseScale;
    s.phasePrevious = phase.previous * phaseScale;
    s.timePerParticle = substep.timePerParticle;
    s.remainder = substep.remainder;
    s.first = first;
    // On a full circle both ends meet, so four particles sit at 0, 1/4, 1/2 and 3/4. On an open
    // range they sit at 0, 1/3, 2/3 and 1 to reach both ends. A single particle divides by 1 and
    // lands at 0.
    const bool fullCircle = arc && parameter.value == 360.0f;
    size_t n = count;
    if (!fullCircle)
        n = count > 1 ? count - 1 : 1;
    s.burstScale = n > 0 ? 1.0f / static_cast<float>(n) : 0.0f;
    return s;
}

void ShapeRandomSpreadValue(RandomGenerator4& random, float range, float step, float out[4])
{
    float r[4];
    shape_math::Uniform4(random, r);
    shape_math::SpreadFromUniform4(range, step, r, out);
}

void ShapeSpreadPositions4(const ShapeSpread& s, RandomGenerator4& random, size_t blockStart, float p[4])
{
    const float R = s.range;
    switch (s.mode)
    {
    case kMultiModeRandom: ShapeRandomSpreadValue(random, R, s.step, p); return;
    case kMultiModeLoop:
    case kMultiModePingPong:
        for (int j = 0; j < 4; ++j)
        {
            // An empty range has one position; dividing by it would give NaN.
            if (!(R > 0.0f))
            {
                p[j] = 0.0f;
                continue;
            }
            // Counted from the batch's first particle, not from the block: with first 6 and
            // blockStart 8, lane 0 is particle 2.
            const size_t i = blockStart + static_cast<size_t>(j) - s.first;
            const float t = ShapeSubstepTime(s.timePerParticle, s.remainder, i);
            // t = 0 gives the current phase and t = 1 the previous one, so higher indices lie
            // further back in time.
            const float x = ShapeQuantise(s.phaseCurrent + (s.phasePrevious - s.phaseCurrent) * t, s.step);
            if (s.mode == kMultiModeLoop)
            {
                // trunc keeps the sign, so a negative remainder needs R added: with R = 2, x = 5
                // gives 1, while x = -0.5 stays -0.5 and then becomes 1.5.
                float wrapped = x - R * std::trunc(x / R);
                if (wrapped < 0.0f)
                    wrapped += R;
                p[j] = wrapped;
            }
            else
            {
                const float y = x * (1.0f / R);
                float m = std::fabs(y - 2.0f * std::trunc(y / 2.0f));
                // The second half of the period runs backwards. The tiny offset keeps m below 1 at
                // the turning point; without it the fraction taken below would jump from the far
                // end to 0.
                if (m >= 1.0f)
                    m = 2.0f - m + (-0.000001f);
                p[j] = R * (m - shape_math::TruncFloor(m));
            }
        }
        return;
    default:
        for (int j = 0; j < 4; ++j)
        {
            const size_t k = blockStart + static_cast<size_t>(j) - s.first;
            // Spaces the batch evenly by index: a range of 9 and four particles on an open range
            // give 0, 3, 6 and 9 before snapping.
            p[j] = ShapeQuantise(R * (s.burstScale * static_cast<float>(k)), s.step);
        }
        return;
    }
}

void ShapeModuleEmit(ShapeModule& module, const ParticleSystemState& state, ParticleBuffer& particles, const EmissionSubstep& substep,
    const ShapeBasis& emitterRotation, size_t first, bool axisFlag, size_t count)
{
    ShapeEmitCall call;
    call.module = &module;
    call.particles = &particles;
    call.emitterRotation = emitterRotation;
    call.shape = BuildShapeMatrix(module, state.emitterScale);
    call.substep = substep;
    call.first = first;
    call.count = count;
    call.finish.randomDirection = module.randomDirectionAmount;
    call.finish.sphericalDirection = module.sphericalDirectionAmount;
    call.finish.randomPosition = module.randomPositionAmount;
    call.finish.alignToDirection = module.alignToDirection;
    call.finish.axisFlag = axisFlag;
    if (IsMeshLikeShapeType(module.type))
    {
        // Relies on ShapeModulePrepareSource having run. Without data or records the particles
        // keep their other start values and the sequence does not advance.
        if (module.source.data != nullptr && !module.source.primitives.empty())
        {
            ShapeEmitMesh(call);
            // Advanced by the whole batch, so the next call carries on from where this one ended.
            module.meshSequenceIndex += static_cast<uint32_t>(count);
        }
        return;
    }
    ShapeTextureSamplerInit(call.texture, module);
    // A batch that starts past the last particle has nothing to write.
    if (first >= particles.GetParticleCount())
        return;
    switch (module.type)
    {
    case kShapeSphere: ShapeEmitSphere(call); break;
    case kShapeHemisphere: ShapeEmitHemisphere(call); break;
    case kShapeCone: ShapeEmitCone(call); break;
    case kShapeBox: ShapeEmitBox(call); break;
    case kShapeConeVolume: ShapeEmitConeVolume(call); break;
    case kShapeCircle: ShapeEmitCircle(call); break;
    case kShapeSingleSidedEdge: ShapeEmitSingleSidedEdge(call); break;
    case kShapeBoxShell: ShapeEmitBoxShell(call); break;
    case kShapeBoxEdge: ShapeEmitBoxEdge(call); break;
    case kShapeDonut: ShapeEmitDonut(call); break;
    case kShapeRectangle: ShapeEmitRectangle(call); break;
    default: break; // the legacy types keep the other start values
    }
}
