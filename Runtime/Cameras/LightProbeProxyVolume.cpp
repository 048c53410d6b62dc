/*
 * Carries the component's life cycle and stored form, while the manager does the sampling. Joining
 * the update lists puts the volume into the manager's list, and leaving them or being destroyed
 * takes it out. In between, this code only changes settings and the dirty flag, which the manager
 * reads on its next update. The transfer entry points share one field list, so their names and
 * order cannot drift apart.
 */
#include "Runtime/Cameras/LightProbeProxyVolume.h"

#include <algorithm>

#include "Runtime/Cameras/LightProbeProxyVolumeManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

ORVAN_IMPLEMENT_CLASS(LightProbeProxyVolume, nullptr, nullptr, nullptr)

LightProbeProxyVolume::LightProbeProxyVolume(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
    m_LocalToWorld.SetIdentity();
}

// Its textures go with it; a volume deleted without leaving the update lists leaves the manager too.
LightProbeProxyVolume::~LightProbeProxyVolume()
{
    // The pointer accessor does not create a manager, so a volume destroyed after the manager's
    // clean-up does not bring a new one into being.
    if (LightProbeProxyVolumeManager* manager = GetLightProbeProxyVolumeManagerPtr())
        manager->Remove(*this);
    for (int32_t* pair : {m_CombinedTextures, m_RealtimeTextures})
        for (int i = 0; i < 2; ++i)
            if (Object* texture = pair[i] != 0 ? FindLiveObject(pair[i]) : nullptr)
                DeleteObject(texture);
}

void LightProbeProxyVolume::Reset()
{
    Behaviour::Reset();
    m_BoundingBoxMode = kAutomaticLocal;
    m_ResolutionMode = 0;
    m_RefreshMode = kRefreshAutomatic;
    m_QualityMode = 0;
    std::fill(std::begin(m_Resolution), std::end(m_Resolution), 4);
    m_ProbeDensity = 0.5f;
    m_BoundingBoxSize = Vector3f(-1.0f, -1.0f, -1.0f);
    m_BoundingBoxOrigin = Vector3f(0, 0, 0);
}

void LightProbeProxyVolume::CheckConsistency()
{
    Behaviour::CheckConsistency();
    for (int32_t& axis : m_Resolution)
        axis = std::max(axis, 1);
    // Zero passes here; the grid computation raises it to its own minimum of 0.01.
    m_ProbeDensity = std::max(m_ProbeDensity, 0.0f);
}

void LightProbeProxyVolume::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    // Gives a loaded volume one fill in any refresh mode, even where later changes would not mark
    // it.
    m_Dirty = true;
}

void LightProbeProxyVolume::EnterUpdateLists()
{
    // This accessor creates the manager if needed, so a volume can be enabled before the start-up
    // callback has run.
    GetLightProbeProxyVolumeManager().Add(*this);
}

void LightProbeProxyVolume::LeaveUpdateLists()
{
    if (LightProbeProxyVolumeManager* manager = GetLightProbeProxyVolumeManagerPtr())
        manager->Remove(*this);
}

template<class TTransfer>
void LightProbeProxyVolume::TransferFields(TTransfer& transfer)
{
    // Values are taken as stored; clamping is left to CheckConsistency.
    transfer.Transfer(m_BoundingBoxMode, "m_BoundingBoxMode");
    transfer.Transfer(m_ResolutionMode, "m_ResolutionMode");
    transfer.Transfer(m_RefreshMode, "m_RefreshMode");
    transfer.Transfer(m_QualityMode, "m_QualityMode");
    transfer.Transfer(m_Resolution[0], "m_ResolutionX");
    transfer.Transfer(m_Resolution[1], "m_ResolutionY");
    transfer.Transfer(m_Resolution[2], "m_ResolutionZ");
    transfer.Transfer(m_ProbeDensity, "m_ProbeDensity");
    TransferVector3f(transfer, m_BoundingBoxSize, "m_BoundingBoxSize");
    TransferVector3f(transfer, m_BoundingBoxOrigin, "m_BoundingBoxOrigin");
}

void LightProbeProxyVolume::TransferWrite(StreamWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void LightProbeProxyVolume::TransferRead(StreamReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void LightProbeProxyVolume::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void LightProbeProxyVolume::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Behaviour::TransferConvertingRead(transfer);
    TransferFields(transfer);
}
