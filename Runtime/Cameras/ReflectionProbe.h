#pragma once
// A reflection probe: the cubemap (or, for the card type, the 2D texture) the renderers around it
// reflect, with its influence box. Enabled probes are listed in the process's reflection-probe
// registry, whose data arrays the per-object probe lists and the render paths read.
#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Objects/Behaviour.h"

class ReflectionProbe : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(ReflectionProbe)
public:
    enum Type : int32_t
    {
        kTypeCube = 0,
        kTypeCard = 1,
    };
    enum Mode : int32_t
    {
        kModeBaked = 0,
        kModeRealtime = 1,
        kModeCustom = 2,
    };

    ReflectionProbe(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    // Resolution at least 2, near clip at least 0.01, far clip beyond it, and the listed values
    // not below 0.
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // The texture instance ID the probe shows now (0 none); an unknown mode is an error and 0.
    int32_t GetCurrentTexture() const;
    Vector4f GetTextureHDRDecode() const;
    Vector3f GetWorldCenter() const;
    // Centre at the world centre, extents |box size| / 2 (not rotated).
    AABB GetWorldBounds() const;
    Vector3f GetBoxExtents() const;

    int32_t m_Type = kTypeCube;
    int32_t m_Mode = kModeBaked;
    int32_t m_RefreshMode = 0;
    int32_t m_TimeSlicingMode = 0;
    int32_t m_Resolution = 128;
    int32_t m_UpdateFrequency = 0;
    int16_t m_Importance = 1;
    Vector3f m_BoxSize = Vector3f(10, 10, 10);
    Vector3f m_BoxOffset = Vector3f(0, 0, 0);
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    float m_ShadowDistance = 100.0f;
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    uint32_t m_ClearFlags = 1;
    ColorRGBAf m_BackGroundColor;
    int32_t m_BakedTexture = 0;
    int32_t m_CustomBakedTexture = 0;
    float m_IntensityMultiplier = 1.0f;
    float m_BlendDistance = 1.0f;
    bool m_HDR = true;
    bool m_BoxProjection = false;
    bool m_RenderDynamicObjects = false;
    bool m_UseOcclusionCulling = true;

    // Run-time state, not stored.
    int32_t m_DataIndex = -1;
    bool m_DataDirty = true;
    // A script-assigned target texture, and the probe's own realtime texture while valid.
    int32_t m_TargetTexture = 0;
    int32_t m_RealtimeTexture = 0;
    bool m_RealtimeTextureValid = false;

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
};

// The decode values of a texture (0 none: those of encoding 0) with an intensity.
Vector4f GetReflectionTextureHDRDecode(int32_t textureInstanceID, float intensity);
inline constexpr int32_t GetReflectionProbeMinResolution() { return 16; }
inline constexpr int32_t GetReflectionProbeMaxResolution() { return 2048; }
