// The stored form of a particle system: the component's reference, then its main settings flat in
// the system's own node (layout 6), then the 22 module nodes in their stored order.
#include <algorithm>

#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/ParticleSystem/ParticleParameterTransfer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace
{
constexpr int kParticleSystemVersion = 6;
// Each module is one node named by its class. The stream puts the trail module after lights,
// unlike the block's memory order.
template<class TTransfer>
void TransferModules(TTransfer& transfer, ParticleSystemModules& m)
{
    transfer.Transfer(m.initial, "InitialModule");
    transfer.Transfer(m.shape, "ShapeModule");
    transfer.Transfer(m.emission, "EmissionModule");
    transfer.Transfer(m.size, "SizeModule");
    transfer.Transfer(m.rotation, "RotationModule");
    transfer.Transfer(m.color, "ColorModule");
    transfer.Transfer(m.uv, "UVModule");
    transfer.Transfer(m.velocity, "VelocityModule");
    transfer.Transfer(m.inheritVelocity, "InheritVelocityModule");
    transfer.Transfer(m.force, "ForceModule");
    transfer.Transfer(m.externalForces, "ExternalForcesModule");
    transfer.Transfer(m.clampVelocity, "ClampVelocityModule");
    transfer.Transfer(m.noise, "NoiseModule");
    transfer.Transfer(m.sizeBySpeed, "SizeBySpeedModule");
    transfer.Transfer(m.rotationBySpeed, "RotationBySpeedModule");
    transfer.Transfer(m.colorBySpeed, "ColorBySpeedModule");
    transfer.Transfer(m.collision, "CollisionModule");
    transfer.Transfer(m.trigger, "TriggerModule");
    transfer.Transfer(m.sub, "SubModule");
    transfer.Transfer(m.lights, "LightsModule");
    transfer.Transfer(m.trail, "TrailModule");
    transfer.Transfer(m.customData, "CustomDataModule");
}
}

// A read of the settings, then what a load changes: the procedural data must be rebuilt, a
// changed space or scaling refreshes the renderer's transform, and a system that can no longer
// be culled leaves the culled state.
template<class TRead>
static void ReadSettings(ParticleSystem& system, TRead&& read)
{
    const ParticleSystemReadOnlyState& ro = *system.readOnlyState;
    const int32_t space = ro.moveWithTransform, scaling = ro.scalingMode, culling = ro.cullingMode;
    read();
    ParticleSystemState& state = *system.state;
    state.isProcedural = IsProcedural(system);
    state.proceduralInvalid = true;
    if (space != ro.moveWithTransform || scaling != ro.scalingMode)
        state.needsRendererRefresh = true;
    if (culling != kNeverCull && ro.cullingMode == kNeverCull)
        state.isCulled = false;
}

void ParticleSystem::TransferWrite(StreamWriteTransfer& transfer)
{
    Orvan::Component::TransferWrite(transfer);
    transfer.SetVersion(kParticleSystemVersion);
    readOnlyState->Transfer(transfer);
    TransferModules(transfer, *modules);
}

void ParticleSystem::TransferRead(StreamReadTransfer& transfer)
{
    Orvan::Component::TransferRead(transfer);
    transfer.SetVersion(kParticleSystemVersion);
    ReadSettings(*this, [&] {
        readOnlyState->Transfer(transfer);
        TransferModules(transfer, *modules);
    });
}

void ParticleSystem::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Orvan::Component::TransferRemap(transfer);
    readOnlyState->Transfer(transfer);
    TransferModules(transfer, *modules);
}

void ParticleSystem::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Orvan::Component::TransferTypeTree(transfer);
    transfer.SetVersion(kParticleSystemVersion);
    readOnlyState->Transfer(transfer);
    TransferModules(transfer, *modules);
}

void ParticleSystem::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Orvan::Component::TransferConvertingRead(transfer);
    transfer.SetVersion(kParticleSystemVersion);
    ReadSettings(*this, [&] {
        readOnlyState->Transfer(transfer);
        TransferModules(transfer, *modules);
        // The initial module of the oldest data carried the inherited velocity share.
        const float inherit = modules->initial.oldInheritVelocity;
        if (transfer.StoredVersionAtMost(1) && inherit > 0.0f)
        {
            modules->inheritVelocity.enabled = true;
            MinMaxCurveReset(modules->inheritVelocity.m_Curve, kMinMaxStateConstant, inherit);
        }
        // Older data chose no culling mode: procedural systems catch up, the others never cull.
        if (transfer.StoredVersionAtMost(5))
            readOnlyState->cullingMode = IsProcedural(*this) ? kCullAndCatchUp : kNeverCull;
    });
}
