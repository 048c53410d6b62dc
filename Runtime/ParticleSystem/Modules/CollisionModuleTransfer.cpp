/*
 * Carries the collision module's settings through one field walk that serves type tree building,
 * converting reads, streamed reads and writes, and reference remapping. Overloads picked by
 * transfer type handle the layer mask and the flags, whose form differs between those passes. On a
 * converting read, data of an older version is upgraded once the fields are in, and each pass ends
 * by clamping the settings.
 */
#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace collision_transfer_detail
{
constexpr int kCollisionModuleVersion = 3;
constexpr int kCollisionLayerMaskVersion = 2;
constexpr const char* kPlaneNames[6] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};

// Passes the bare bits and ignores the name. The two overloads below add a named wrapper and win
// overload resolution for their types, so they have to stay declared ahead of
// CollisionModule::Transfer.
template<class TTransfer>
void TransferCollisionLayerMask(TTransfer& transfer, uint32_t& bits, const char*)
{
    transfer.Transfer(bits, "m_Bits");
}

void TransferCollisionLayerMask(TypeTreeBuilderTransfer& transfer, uint32_t& bits, const char* name)
{
    transfer.BeginField(name, "BitField", &bits, 0);
    // Set between BeginField and EndField, so this version belongs to the mask field and not to
    // the module.
    transfer.SetVersion(kCollisionLayerMaskVersion);
    transfer.Transfer(bits, "m_Bits");
    transfer.EndField();
}

void TransferCollisionLayerMask(ConvertingReadTransfer& transfer, uint32_t& bits, const char* name)
{
    // An absent mask returns before EndField, which pairs with a field that was entered, and
    // leaves bits at its current value.
    if (transfer.BeginField(name, "BitField", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    transfer.Transfer(bits, "m_Bits");
    transfer.EndField();
}

template<class TTransfer>
void TransferCollisionFlag(TTransfer& transfer, bool& value, const char* name)
{
    if constexpr (kIsConvertingRead<TTransfer>)
        TransferBoolConvertingRead(transfer, name, value);
    else
        transfer.Transfer(value, name);
}

// Older data kept plain factors where the curves are now; each one found becomes its curve's
// constant.
void UpgradeCollisionFactors(ConvertingReadTransfer& transfer, CollisionModule& module)
{
    const struct
    {
        const char* name;
        MinMaxCurve* curve;
    } olds[] = {{"dampen", &module.m_Dampen}, {"bounce", &module.m_Bounce}, {"energyLossOnCollision", &module.m_EnergyLossOnCollision}};
    for (const auto& old : olds)
    {
        float value = 0.0f;
        // Tells an absent factor from a stored zero: a stored 0 overwrites the curve's scalar, an
        // absent one leaves the curve alone.
        bool stored = false;
        transfer_detail::ReadStoredValue(transfer, old.name, "float", value, &stored);
        if (!stored)
            continue;
        old.curve->scalar = value;
        // The scalar was written directly, so the curve's polynomial bit has to be brought up to
        // date with it.
        MinMaxCurveRefreshPolynomialBit(*old.curve);
    }
}
}

// Streamed data carries no names to match by, so the order of the calls and the Align points are
// the layout; reading and writing agree because they share this body.
template<class TTransfer>
void CollisionModule::Transfer(TTransfer& transfer)
{
    using namespace collision_transfer_detail;
    TransferEnabled(enabled, transfer);
    transfer.SetVersion(kCollisionModuleVersion);
    transfer.Transfer(type, "type");
    transfer.Transfer(collisionMode, "collisionMode");
    transfer.Transfer(colliderForce, "colliderForce");
    TransferCollisionFlag(transfer, multiplyColliderForceByParticleSize, "multiplyColliderForceByParticleSize");
    TransferCollisionFlag(transfer, multiplyColliderForceByParticleSpeed, "multiplyColliderForceByParticleSpeed");
    TransferCollisionFlag(transfer, multiplyColliderForceByCollisionAngle, "multiplyColliderForceByCollisionAngle");
    transfer.Align();
    for (int k = 0; k < 6; ++k)
        TransferPPtr(transfer, planes[k], kPlaneNames[k], "PPtr<Transform>");
    TransferModuleCurve(m_Dampen, "m_Dampen", transfer);
    TransferModuleCurve(m_Bounce, "m_Bounce", transfer);
    TransferModuleCurve(m_EnergyLossOnCollision, "m_EnergyLossOnCollision", transfer);
    transfer.Transfer(minKillSpeed, "minKillSpeed");
    transfer.Transfer(maxKillSpeed, "maxKillSpeed");
    transfer.Transfer(radiusScale, "radiusScale");
    TransferCollisionLayerMask(transfer, collidesWith, "collidesWith");
    transfer.Transfer(maxCollisionShapes, "maxCollisionShapes");
    transfer.Transfer(quality, "quality");
    transfer.Transfer(voxelSize, "voxelSize");
    TransferCollisionFlag(transfer, collisionMessages, "collisionMessages");
    TransferCollisionFlag(transfer, collidesWithDynamic, "collidesWithDynamic");
    TransferCollisionFlag(transfer, interiorCollisions, "interiorCollisions");
    transfer.Align();
    // Upgrades wait until the fields are read: the radius rule tests type and collisionMode, and
    // its 0.01 would be overwritten if radiusScale were read later. The checks are cumulative, so
    // version 1 data in 3D world mode gets both the curve constants and the new radius scale.
    if constexpr (kIsConvertingRead<TTransfer>)
    {
        if (transfer.StoredVersionAtMost(1))
            UpgradeCollisionFactors(transfer, *this);
        // World 3D collisions of then measured the radius differently.
        if (transfer.StoredVersionAtMost(2) && type == kCollisionTypeWorld && collisionMode == kCollisionMode3D)
            radiusScale = 0.01f;
    }
    ClampSettings();
}

// The template's body is in this source file, so a transfer type missing from this list fails to
// link.
template void CollisionModule::Transfer(TypeTreeBuilderTransfer&);
template void CollisionModule::Transfer(ConvertingReadTransfer&);
template void CollisionModule::Transfer(StreamReadTransfer&);
template void CollisionModule::Transfer(StreamWriteTransfer&);
template void CollisionModule::Transfer(ReferenceRemapTransfer&);
