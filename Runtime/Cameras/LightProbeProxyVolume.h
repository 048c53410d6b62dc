#pragma once
// A light-probe proxy volume: the component that has the light probes sampled on a 3D grid over a box (around the
// renderers of its hierarchy, or a custom one) into 3D textures, so large renderers whose light-probe usage is 2 are
// lit per pixel. The manager (LightProbeProxyVolumeManager.h) keeps the enabled volumes and refreshes them.
//
// Stored form, after the behaviour's fields: "m_BoundingBoxMode", "m_ResolutionMode", "m_RefreshMode",
// "m_QualityMode" (int each), "m_ResolutionX", "m_ResolutionY", "m_ResolutionZ" (int each), "m_ProbeDensity"
// (float), "m_BoundingBoxSize", "m_BoundingBoxOrigin" (Vector3f). A stored custom size with a negative axis is
// the unset marker: the automatic local box replaces it on the first update.
#include <cstdint>

#include "Runtime/Cameras/LightProbeProxyVolumeGrid.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/Behaviour.h"

class LightProbeProxyVolume : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(LightProbeProxyVolume)
public:
    enum BoundingBoxMode : int32_t
    {
        kAutomaticLocal = 0,
        kAutomaticWorld = 1,
        kCustom = 2,
    };
    enum RefreshMode : int32_t
    {
        kRefreshAutomatic = 0,
        kRefreshEveryFrame = 1,
        kRefreshViaScripting = 2,
    };

    LightProbeProxyVolume(MemLabelId label, ObjectCreationMode mode);
    ~LightProbeProxyVolume() override;

    void Reset() override;
    // Custom resolutions at least 1, density not negative.
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    bool HasUnsetCustomSize() const { return m_BoundingBoxSize.x < 0.0f || m_BoundingBoxSize.y < 0.0f || m_BoundingBoxSize.z < 0.0f; }

    int32_t m_BoundingBoxMode = kAutomaticLocal;
    int32_t m_ResolutionMode = 0;
    int32_t m_RefreshMode = kRefreshAutomatic;
    int32_t m_QualityMode = 0;
    int32_t m_Resolution[3] = {4, 4, 4};
    float m_ProbeDensity = 0.5f;
    Vector3f m_BoundingBoxSize = Vector3f(-1.0f, -1.0f, -1.0f);
    Vector3f m_BoundingBoxOrigin = Vector3f(0, 0, 0);

    // Run-time state, kept by the manager.
    bool m_NoBorder = false;
    AABB m_LocalBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    AABB m_LastWorldBounds = AABB(Vector3f(0, 0, 0), Vector3f(-1, -1, -1));
    Matrix4x4f m_LocalToWorld;
    ProxyVolumeResolution m_GridResolution;
    ProxyVolumeResolution m_UncappedResolution;
    int16_t m_Index = -1;
    bool m_Dirty = true;
    // The combined and the realtime pair of 3D textures (instance IDs, 0 none); the buffer bit picks the current one.
    int32_t m_CombinedTextures[2] = {0, 0};
    int32_t m_RealtimeTextures[2] = {0, 0};
    uint32_t m_BufferBit = 0;

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
};
