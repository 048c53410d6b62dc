// The stored form of a particle system: the component's reference, then its main settings flat in
// the system's own node (layout 6), then the 22 module nodes in their stored order.
#include <algorithm>

#include "Runtime/Core/ConvertingFieldRead.h"
#include "Runtime/ParticleSystem/ParticleParameterTransfer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace
{
constexpr int kParticleSystemVersion = 6;
constexpr uint32_t kVector2fNodeFlag = 0x200000;

void ClampSettings(ParticleSystemReadOnlyState& ro)
{
    ro.lengthInSec = std::clamp(ro.lengthInSec, 0.05f, 100000.0f);
    ro.simulationSpeed = std::clamp(ro.simulationSpeed, 0.0f, 100.0f);
    ro.stopAction = std::clamp(ro.stopAction, 0, 3);
    ro.cullingMode = std::clamp(ro.cullingMode, 0, 3);
    ro.ringBufferMode = std::clamp(ro.ringBufferMode, 0, 2);
    ro.ringBufferLoopRange.x = std::clamp(ro.ringBufferLoopRange.x, 0.0f, 1.0f);
    ro.ringBufferLoopRange.y = std::clamp(ro.ringBufferLoopRange.y, 0.0f, 1.0f);
    ro.moveWithTransform = std::clamp(ro.moveWithTransform, 0, 2);
    ro.scalingMode = std::clamp(ro.scalingMode, 0, 2);
}

// The fields up to the start delay: the same in every kind but the converting read.
template<class TTransfer>
void TransferLeadingSettings(TTransfer& transfer, ParticleSystemReadOnlyState& ro)
{
    transfer.Transfer(ro.lengthInSec, "lengthInSec");
    transfer.Transfer(ro.simulationSpeed, "simulationSpeed");
    transfer.Transfer(ro.stopAction, "stopAction");
    transfer.Transfer(ro.cullingMode, "cullingMode");
    transfer.Transfer(ro.ringBufferMode, "ringBufferMode");
    TransferVector2f(transfer, ro.ringBufferLoopRange, "ringBufferLoopRange", kVector2fNodeFlag);
    transfer.Transfer(ro.looping, "looping");
    transfer.Transfer(ro.prewarm, "prewarm");
    transfer.Transfer(ro.playOnAwake, "playOnAwake");
    transfer.Transfer(ro.useUnscaledTime, "useUnscaledTime");
    transfer.Transfer(ro.autoRandomSeed, "autoRandomSeed");
    transfer.Transfer(ro.useRigidbodyForVelocity, "useRigidbodyForVelocity");
    transfer.Align();
}

// Write, binary read and type tree: the stored order with its alignment points. The seed is
// stored as 0 under an automatic seed, and a stored one is then read and dropped.
template<class TTransfer>
void TransferSettings(TTransfer& transfer, ParticleSystemReadOnlyState& ro)
{
    TransferLeadingSettings(transfer, ro);
    TransferMinMaxCurveField(ro.startDelay, "startDelay", transfer);
    transfer.Align();
    transfer.Transfer(ro.moveWithTransform, "moveWithTransform");
    transfer.Align();
    TransferPPtr(transfer, ro.moveWithCustomTransform, "moveWithCustomTransform", "PPtr<Transform>");
    transfer.Transfer(ro.scalingMode, "scalingMode");
    int32_t seed = ro.autoRandomSeed ? 0 : ro.randomSeed;
    transfer.Transfer(seed, "randomSeed");
    if (TTransfer::IsReading() && !ro.autoRandomSeed)
        ro.randomSeed = seed;
    ClampSettings(ro);
}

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

void ConvertSettings(ConvertingReadTransfer& transfer, ParticleSystemReadOnlyState& ro)
{
    using transfer_detail::ReadStoredValue;
    TransferLeadingSettings(transfer, ro);
    if (transfer.StoredVersionAtMost(1))
    {
        float delay = 0.0f;
        bool stored = false;
        ReadStoredValue(transfer, "startDelay", "float", delay, &stored);
        if (stored)
            MinMaxCurveReset(ro.startDelay, kMinMaxStateConstant, delay);
    }
    else
        TransferMinMaxCurveField(ro.startDelay, "startDelay", transfer);
    if (transfer.StoredVersionAtMost(4))
    {
        uint8_t moveWithTransform = 0;
        bool stored = false;
        ReadStoredValue(transfer, "moveWithTransform", "bool", moveWithTransform, &stored);
        if (stored)
            ro.moveWithTransform = moveWithTransform != 0 ? 0 : 1;
    }
    else
        ReadStoredValue(transfer, "moveWithTransform", "int", ro.moveWithTransform);
    TransferPPtr(transfer, ro.moveWithCustomTransform, "moveWithCustomTransform", "PPtr<Transform>");
    if (transfer.StoredVersionAtMost(1))
        ro.scalingMode = 2;
    else
        ReadStoredValue(transfer, "scalingMode", "int", ro.scalingMode);
    int32_t seed = 0;
    bool storedSeed = false;
    ReadStoredValue(transfer, "randomSeed", "int", seed, &storedSeed);
    if (transfer.StoredVersionAtMost(3))
    {
        ro.randomSeed = storedSeed ? seed : 0;
        ro.autoRandomSeed = ro.randomSeed == 0;
    }
    else if (storedSeed && !ro.autoRandomSeed)
        ro.randomSeed = seed;
    ClampSettings(ro);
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
    TransferSettings(transfer, *readOnlyState);
    TransferModules(transfer, *modules);
}

void ParticleSystem::TransferRead(StreamReadTransfer& transfer)
{
    Orvan::Component::TransferRead(transfer);
    transfer.SetVersion(kParticleSystemVersion);
    ReadSettings(*this, [&] {
        TransferSettings(transfer, *readOnlyState);
        TransferModules(transfer, *modules);
    });
}

void ParticleSystem::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Orvan::Component::TransferRemap(transfer);
    ClampSettings(*readOnlyState);
    TransferPPtr(transfer, readOnlyState->moveWithCustomTransform, "moveWithCustomTransform", "PPtr<Transform>");
    TransferModules(transfer, *modules);
}

void ParticleSystem::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Orvan::Component::TransferTypeTree(transfer);
    transfer.SetVersion(kParticleSystemVersion);
    TransferSettings(transfer, *readOnlyState);
    TransferModules(transfer, *modules);
}

void ParticleSystem::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Orvan::Component::TransferConvertingRead(transfer);
    transfer.SetVersion(kParticleSystemVersion);
    ReadSettings(*this, [&] {
        ConvertSettings(transfer, *readOnlyState);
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
