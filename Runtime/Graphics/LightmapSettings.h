#pragma once
// The per-scene baked lighting settings: the lightmaps with their directional and shadow-mask
// companions, the light probes, the lightmaps mode, the global-illumination settings and the
// mapping of renderers to realtime GI systems. Global manager 22 holds the active scene's.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialize/Hash128.h"

class StreamWriteTransfer;
class StreamReadTransfer;
class ReferenceRemapTransfer;
class TypeTreeBuilderTransfer;
class ConvertingReadTransfer;

struct LightmapData
{
    int32_t m_Lightmap = 0;
    int32_t m_DirLightmap = 0;
    int32_t m_ShadowMask = 0;

    static const char* GetTypeString() { return "LightmapData"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

struct GISettings
{
    // Neither of the first two is stored in files: the realtime GI module reads them (its per-frame work
    // budget in milliseconds, and a factor it hands to its updater).
    int32_t m_FrameBudgetMilliseconds = 8;
    float m_UpdaterFactor = 1.0f;
    float m_BounceScale = 1.0f;
    float m_AlbedoBoost = 1.0f;
    uint32_t m_EnvironmentLightingMode = 0;
    float m_IndirectOutputScale = 1.0f;
    bool m_EnableBakedLightmaps = true;
    bool m_EnableRealtimeLightmaps = true;

    static const char* GetTypeString() { return "GISettings"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

struct EnlightenRendererInformation
{
    int32_t renderer = 0;
    Vector4f dynamicLightmapSTInSystem{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t systemId = 0;
    Hash128 instanceHash;

    static const char* GetTypeString() { return "EnlightenRendererInformation"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

struct EnlightenSystemInformation
{
    uint32_t rendererIndex = 0;
    uint32_t rendererSize = 0;
    int32_t atlasIndex = 0;
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;

    static const char* GetTypeString() { return "EnlightenSystemInformation"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

struct EnlightenSystemAtlasInformation
{
    int32_t atlasSize = 0;
    Hash128 atlasHash;
    int32_t firstSystemId = 0;

    static const char* GetTypeString() { return "EnlightenSystemAtlasInformation"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

struct EnlightenTerrainChunksInformation
{
    int32_t firstSystemId = 0;
    int32_t numChunksInX = 0;
    int32_t numChunksInY = 0;

    static const char* GetTypeString() { return "EnlightenTerrainChunksInformation"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

struct EnlightenSceneMapping
{
    dynamic_array<EnlightenRendererInformation> m_Renderers{kMemDynamicArray};
    dynamic_array<EnlightenSystemInformation> m_Systems{kMemDynamicArray};
    dynamic_array<Hash128> m_Probesets{kMemDynamicArray};
    dynamic_array<EnlightenSystemAtlasInformation> m_SystemAtlases{kMemDynamicArray};
    dynamic_array<EnlightenTerrainChunksInformation> m_TerrainChunks{kMemDynamicArray};

    static const char* GetTypeString() { return "EnlightenSceneMapping"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

// The three textures realtime GI publishes for one atlas: irradiance, directionality and the
// systems' RGBX data, as instance IDs.
struct RealtimeLightmapTextures
{
    int32_t instanceIDs[3] = {0, 0, 0};
};

class LightmapSettings : public LevelGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(LightmapSettings)
public:
    static constexpr int kVersion = 11;

    LightmapSettings(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // The HDR decode vector of the first lightmap's encoding (its colour space counting in a
    // linear-space project); zero without a lightmap or its texture.
    Vector4f GetLightmapDecodeValues() const;
    // (x, y, 0, 0): x 1 for shared-exponent realtime lightmaps, else 5 (8-bit RGBA); y 0.45454547 in
    // a gamma-space project, else 1.
    Vector4f GetRealtimeLightmapDecodeValues() const;

    // Made at run time by realtime GI, one entry per atlas; never stored.
    void SetRealtimeLightmaps(const dynamic_array<RealtimeLightmapTextures>& lightmaps) { m_RealtimeLightmaps = lightmaps; }
    const dynamic_array<RealtimeLightmapTextures>& GetRealtimeLightmaps() const { return m_RealtimeLightmaps; }

    EnlightenSceneMapping m_EnlightenSceneMapping;
    int32_t m_LightProbes = 0;
    dynamic_array<LightmapData> m_Lightmaps{kMemDynamicArray};
    int32_t m_LightmapsMode = 1;
    GISettings m_GISettings;
    bool m_UseShadowmask = true;

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);

    dynamic_array<RealtimeLightmapTextures> m_RealtimeLightmaps{kMemDynamicArray};
    void UpgradeStoredData(ConvertingReadTransfer& transfer);
};

LightmapSettings* GetLightmapSettingsPtr();
