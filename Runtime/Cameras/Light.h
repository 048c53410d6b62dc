#pragma once
// The light-source component. Its settings live in a reference-counted record so that culling and
// the render paths keep a consistent copy for the rest of a frame while scripts change the light:
// every change first makes the record private (copy on write). The light is in the light manager
// while it is enabled and its game object active, and owns an optional halo and lens flare entry.
#include <cstdint>

#include "Runtime/Cameras/LightManager.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Objects/Behaviour.h"

class Transform;
class Light;

// The halo and flare managers the light talks to. A null hook is a manager this player does not
// have: no halo or flare is made.
struct LightHaloFlareServices
{
    // A new halo handle, 0 when none is available.
    uint32_t (*addHalo)() = nullptr;
    void (*updateHalo)(uint32_t handle, Transform& transform, ColorRGBA32 color, uint32_t layerBit, Light& light, float size) = nullptr;
    void (*removeHalo)(uint32_t handle) = nullptr;
    // True when the instance ID names a flare asset (loading it when needed).
    bool (*resolveFlare)(int32_t flareInstanceID) = nullptr;
    // A new flare entry, -1 when none.
    int32_t (*allocateFlare)() = nullptr;
    void (*updateFlare)(int32_t handle, int32_t flareInstanceID, Transform& transform, bool directional, const ColorRGBAf& color,
        uint32_t layerBit, uint32_t ignoreLayers, float brightness, float fadeSpeed) = nullptr;
    // Detaches the entry's transform and marks it free.
    void (*releaseFlare)(int32_t handle) = nullptr;
};
LightHaloFlareServices& GetLightHaloFlareServices();

// Linear to sRGB: <= 0 gives 0, <= 0.0031308 gives 12.92 x, below 1 the sRGB curve, 1 stays 1,
// above 1 x^(1/2.2).
float LightLinearToSRGB(float value);

class Light : public Behaviour, public LightManagerEntry
{
    ORVAN_DECLARE_OBJECT_CLASS(Light)
public:
    static constexpr int kVersion = 8;
    static void InitializeClass();
    static void CleanupClass();

    Light(MemLabelId label, ObjectCreationMode mode);
    ~Light() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // LightManagerEntry.
    Transform* GetLightTransform() const override;
    LightSharedSettings* GetLightSettings() const override { return m_Settings; }
    void OnLightTransformChanged() override;

    const LightSharedSettings& GetSettings() const { return *m_Settings; }
    // The record after making it private; the caller changes it and then calls Recompute.
    LightSharedSettings& GetWritableSettings();

    void SetColor(const ColorRGBAf& color);
    // Negative becomes 0.
    void SetIntensity(float intensity);
    // Values not above 0 become 0.
    void SetRange(float range);
    // The layers the light lights.
    void SetCullingMask(uint32_t mask);
    void SetSpotAngle(float angle);
    void SetCookieSize(float size);
    void SetType(int32_t type);
    void SetShadowType(int32_t type);
    void SetShadowStrength(float strength);
    void SetShadowBias(float bias);
    void SetShadowNormalBias(float bias);
    void SetShadowNearPlane(float nearPlane);
    void SetColorTemperature(float kelvin);
    void SetDrawHalo(bool draw);
    void SetCookie(int32_t textureInstanceID);
    void SetFlare(int32_t flareInstanceID);

    const ColorRGBAf& GetColor() const { return m_Settings->color; }
    float GetIntensity() const { return m_Settings->intensity; }
    float GetRange() const { return m_Settings->range; }
    float GetSpotAngle() const { return m_Settings->spotAngle; }
    float GetCookieSize() const { return m_Settings->cookieSize; }
    int32_t GetType() const { return m_Settings->type; }
    bool GetDrawHalo() const { return m_Settings->drawHalo; }
    int32_t GetFlare() const { return m_Flare; }
    // The area range for area lights, the range otherwise (the animated "m_Range").
    float GetAnimatedRange() const { return m_Settings->GetEffectiveRange(); }

    uint32_t GetHaloHandle() const { return m_HaloHandle; }
    int32_t GetFlareHandle() const { return m_FlareHandle; }

    // Cookie presence, derived values, then halo and flare.
    void Recompute();
    void UpdateHalo();
    void UpdateFlare();

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    void UpgradeStoredData(ConvertingReadTransfer& transfer, int lastGammaVersion);
    void MakeSettingsPrivate();
    void TakeWorldMatrices();
    bool IsLitAndActive() const;

    LightSharedSettings* m_Settings = nullptr;
    int32_t m_Flare = 0;
    uint32_t m_HaloHandle = 0;
    int32_t m_FlareHandle = -1;
};

// The scripting layer's checks before the setters: false after logging "Invalid value for shadows"
// for a type outside 0-2; the strength is clamped to 0..1 (NaN becomes 1) with a warning when it
// changed.
bool SetLightShadowTypeFromScript(Light& light, int32_t type);
void SetLightShadowStrengthFromScript(Light& light, float strength);
