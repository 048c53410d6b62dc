#include "Runtime/ParticleSystem/Geometry/MeshParticleTransform.h"

#include "Runtime/ParticleSystem/Geometry/BillboardVertexWriters.h"
#include "Runtime/ParticleSystem/Geometry/ParticleRenderTypes.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

namespace
{
// A shape that aligns its particles to their starting direction flips the copies' Euler angles.
bool ShapeAlignsToDirection(const ParticleSystemModules* modules)
{
    return modules->shape.alignToDirection;
}
}

MeshParticleAlignmentBody MeshParticleBodyFor(int32_t alignment, uint32_t parameterWord)
{
    switch (alignment)
    {
    case kAlignVelocity: return kMeshAlignVelocity;
    case kAlignFacing: return (parameterWord & kParticleFlagShadowCaster) == 0 ? kMeshAlignFacing : kMeshAlignShared;
    default: return kMeshAlignShared;
    }
}

MeshParticlePassValues MakeMeshParticlePassValues(const ParticleRenderData& data, const ParticleRenderSettings& settings, const ParticleSystemModules* modules,
    int32_t alignment, const Vector3f& meshBoundsMin, const Vector3f& meshBoundsMax)
{
    MeshParticlePassValues pass;
    const Vector3f extent = meshBoundsMax - meshBoundsMin;
    pass.pivotOffset = Vector3f(settings.m_Pivot.x * extent.x, settings.m_Pivot.y * extent.y, -settings.m_Pivot.z * extent.z);
    pass.flip = settings.m_Flip;
    pass.simulationToWorld = data.systemMatrix;
    pass.emitterScale = data.emitterScale;
    pass.negateEuler = modules != nullptr && modules->shape.enabled && ShapeAlignsToDirection(modules);
    pass.cameraUp = data.cameraToWorld.GetAxisY();
    pass.cameraPosition = data.cameraToWorld.GetPosition();
    const MeshParticleAlignmentBody body = MeshParticleBodyFor(alignment, data.flags);
    if (alignment == kAlignWorld)
        pass.basis = MeshParticleBasis();
    else if (alignment == kAlignLocal)
    {
        if ((data.flags & kParticleFlagScaledLocal) != 0)
        {
            // Hierarchy scaling acts once, through the matrix's columns.
            pass.basis = {data.systemMatrix.GetAxisX(), data.systemMatrix.GetAxisY(), data.systemMatrix.GetAxisZ()};
            pass.emitterScale = Vector3f(1.0f, 1.0f, 1.0f);
        }
        else
            pass.basis = {RotateVectorByQuat(data.systemRotation, Vector3f(1.0f, 0.0f, 0.0f)), RotateVectorByQuat(data.systemRotation, Vector3f(0.0f, 1.0f, 0.0f)),
                RotateVectorByQuat(data.systemRotation, Vector3f(0.0f, 0.0f, 1.0f))};
    }
    else if (body == kMeshAlignShared)
    {
        // b2 is the viewing direction: the opposite of the camera's back axis.
        pass.basis = {data.cameraToWorld.GetAxisX(), data.cameraToWorld.GetAxisY(), -data.cameraToWorld.GetAxisZ()};
    }
    const bool rolls = alignment != kAlignWorld && alignment != kAlignLocal && alignment != kAlignVelocity;
    pass.roll = rolls && settings.m_AllowRoll == 0 ? ComputeCameraRoll(data.cameraRotation) : 0.0f;
    return pass;
}

void MeshParticleTransformFor(MeshParticleAlignmentBody body, uint32_t i, const MeshParticlePassValues& pass, const ParticleBuffer& buffer, MeshParticleMatrices& out)
{
    switch (body)
    {
    case kMeshAlignFacing: MeshParticleTransform<kMeshAlignFacing>(i, pass, buffer, out); break;
    case kMeshAlignVelocity: MeshParticleTransform<kMeshAlignVelocity>(i, pass, buffer, out); break;
    default: MeshParticleTransform<kMeshAlignShared>(i, pass, buffer, out); break;
    }
}
