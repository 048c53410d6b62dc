/*
 * Holds a probe's settings, keeps them in range and answers which texture it shows and which world
 * box it covers. Construction and Reset give the defaults, CheckConsistency clamps the values, and
 * AwakeAfterLoad marks the probe's data dirty so that the camera culling has the registry rebuild
 * it. While the probe is in the update lists it is entered in the reflection-probe registry, if
 * there is one. The texture getters work from the mode and the run-time texture IDs, and the
 * bounds getters from the transform and the box fields.
 */
#include "Runtime/Cameras/ReflectionProbe.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Cameras/ReflectionProbeRegistry.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Math/HDRDecodeValues.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"

ORVAN_IMPLEMENT_CLASS(ReflectionProbe, nullptr, nullptr, nullptr)

ReflectionProbe::ReflectionProbe(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    Reset();
}

// Only the stored settings go back to defaults; the registry index, the dirty flag and the target
// and realtime texture IDs keep their values.
void ReflectionProbe::Reset()
{
    Behaviour::Reset();
    m_Type = kTypeCube;
    m_Mode = kModeBaked;
    m_RefreshMode = 0;
    m_TimeSlicingMode = 0;
    m_Resolution = 128;
    m_UpdateFrequency = 0;
    m_Importance = 1;
    m_BoxSize = Vector3f(10, 10, 10);
    m_BoxOffset = Vector3f(0, 0, 0);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_ShadowDistance = 100.0f;
    m_CullingMask = 0xFFFFFFFFu;
    m_ClearFlags = 1;
    m_BackGroundColor = ColorRGBAf(0.19215687f, 0.3019608f, 0.4745098f, 0.0f);
    m_BakedTexture = 0;
    m_CustomBakedTexture = 0;
    m_IntensityMultiplier = 1.0f;
    m_BlendDistance = 1.0f;
    m_HDR = true;
    m_BoxProjection = false;
    m_RenderDynamicObjects = false;
    m_UseOcclusionCulling = true;
}

void ReflectionProbe::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_Resolution = std::max(m_Resolution, 2);
    m_UpdateFrequency = std::max(m_UpdateFrequency, 0);
    // The template argument is spelled out because int16_t and the int literal 0 would not deduce
    // to one type.
    m_Importance = std::max<int16_t>(m_Importance, 0);
    m_NearClip = std::max(m_NearClip, 0.01f);
    // Must follow the near clip clamp, since it builds on the result: near -1 and far 0 become
    // 0.01 and about 0.01001.
    m_FarClip = std::max(m_FarClip, m_NearClip + 0.00001f);
    m_ShadowDistance = std::max(m_ShadowDistance, 0.0f);
    m_IntensityMultiplier = std::max(m_IntensityMultiplier, 0.0f);
    m_BlendDistance = std::max(m_BlendDistance, 0.0f);
}

void ReflectionProbe::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    // Realtime rendering of probes is not part of this player; the data are rebuilt on demand.
    m_DataDirty = true;
    // Only a realtime probe needs a renderable HDR format, so baked and custom probes keep their
    // HDR flag whatever the device supports.
    if (m_Mode != kModeRealtime || !m_HDR)
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!IsGraphicsFormatUsageSupported(caps, caps.defaultFormats[kDefaultFormatHDRRenderTexture], kUsageRender))
    {
        WarningString("HDR Render Texture not supported, disabling HDR on reflection probe.");
        m_HDR = false;
    }
}

void ReflectionProbe::EnterUpdateLists()
{
    if (ReflectionProbeRegistry* registry = GetReflectionProbeRegistry())
        registry->AddProbe(*this);
}

void ReflectionProbe::LeaveUpdateLists()
{
    if (ReflectionProbeRegistry* registry = GetReflectionProbeRegistry())
        registry->RemoveProbe(*this);
}

int32_t ReflectionProbe::GetCurrentTexture() const
{
    switch (m_Mode)
    {
        case kModeCustom:
            return m_CustomBakedTexture;
        case kModeRealtime:
            // A target whose object is no longer live is passed over, so the probe falls back to
            // its own realtime texture while that is valid, and then to the baked one.
            if (m_TargetTexture != 0 && FindLiveObject(m_TargetTexture) != nullptr)
                return m_TargetTexture;
            if (m_RealtimeTexture != 0 && m_RealtimeTextureValid)
                return m_RealtimeTexture;
            return m_BakedTexture;
        case kModeBaked:
            return m_BakedTexture;
        default:
            ErrorString(FormatString("Unknown probe mode: %d", m_Mode).c_str());
            return 0;
    }
}

Vector4f ReflectionProbe::GetTextureHDRDecode() const
{
    return GetReflectionTextureHDRDecode(GetCurrentTexture(), m_IntensityMultiplier);
}

// The offset is added in world axes, without the transform's rotation or scale: position (1, 2, 3)
// and offset (0, 1, 0) give (1, 3, 3). Without a game object or transform the position counts as
// the origin.
Vector3f ReflectionProbe::GetWorldCenter() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr<Transform>() : nullptr;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    return position + m_BoxOffset;
}

Vector3f ReflectionProbe::GetBoxExtents() const
{
    // The absolute value keeps extents non-negative for a negative box size: (-10, 4, 6) gives (5,
    // 2, 3).
    return Vector3f(std::fabs(m_BoxSize.x) * 0.5f, std::fabs(m_BoxSize.y) * 0.5f, std::fabs(m_BoxSize.z) * 0.5f);
}

AABB ReflectionProbe::GetWorldBounds() const
{
    return AABB(GetWorldCenter(), GetBoxExtents());
}

Vector4f GetReflectionTextureHDRDecode(int32_t textureInstanceID, float intensity)
{
    // ID 0 skips the lookup, and an object that is not a Texture casts to null; both end up with
    // usage mode 0.
    const Texture* texture = textureInstanceID != 0 ? dynamic_object_cast<Texture>(InstanceIdToObject(textureInstanceID)) : nullptr;
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    return GetHDRDecodeValuesWithIntensity(texture != nullptr ? texture->GetUsageMode() : 0, linear, false, intensity);
}
