#pragma once
// The per-scene baked lighting settings: the lightmaps with their directional and shadow-mask
// companions, the light probes, the lightmaps mode, the global-illumination settings and the
// mapping of renderers to realtime GI systems. Global manager 22 holds the active scene's.
#include <cstdint>
#include <utility>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/ThreadSharedObject.h"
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

// Which lightmaps (and, for the GI mapping, which second range) a loaded scene contributed.
struct SceneRange
{
    uint8_t reserved[16] = {};
    int32_t sceneHandle = 0;
    int32_t firstIndex = 0;
    int32_t count = 0;
    int32_t secondFirstIndex = 0;
    int32_t secondCount = 0;
};

// How renderer lightmap indices move when a scene's lightmaps leave: indices at or above the
// threshold add the delta. No shift: delta 0, threshold the largest value.
struct LightmapIndexShift
{
    uint32_t threshold = UINT32_MAX;
    int32_t delta = 0;
};

struct EnlightenSceneMapping
{
    dynamic_array<EnlightenRendererInformation> m_Renderers{kMemDynamicArray};
    dynamic_array<EnlightenSystemInformation> m_Systems{kMemDynamicArray};
    dynamic_array<Hash128> m_Probesets{kMemDynamicArray};
    dynamic_array<EnlightenSystemAtlasInformation> m_SystemAtlases{kMemDynamicArray};
    dynamic_array<EnlightenTerrainChunksInformation> m_TerrainChunks{kMemDynamicArray};
    // Not stored: which systems and probe sets each loaded scene brought, and the renderers by
    // instance ID (lowest array index per ID).
    dynamic_array<SceneRange> m_SceneRanges{kMemDynamicArray};
    dynamic_array<std::pair<int32_t, int32_t>> m_RendererIndex{kMemDynamicArray};

    static const char* GetTypeString() { return "EnlightenSceneMapping"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    const EnlightenRendererInformation* FindRenderer(int32_t instanceID) const;
    // Lookups answer null, -1, zero or false when nothing matches.
    Hash128 GetRendererInputSystemHash(int32_t instanceID) const;
    int32_t GetSystemFirstRenderer(int32_t systemIndex) const;
    int32_t GetSystemRendererCount(int32_t systemIndex) const;
    int32_t FindSystemByInputHash(const Hash128& hash) const;
    const EnlightenSystemAtlasInformation* GetSystemAtlas(int32_t systemIndex) const;
    const EnlightenSystemAtlasInformation* FindAtlasByInputHash(const Hash128& hash) const;
    void CollectRadiosityHashes(dynamic_array<Hash128>& out) const;
    void CollectProbeSetHashes(dynamic_array<Hash128>& out) const;
    bool GetTerrainChunkCounts(const Hash128& inputHash, int32_t& chunksX, int32_t& chunksY) const;
    // The terrain entry's index, -1 for none.
    int32_t FindTerrainByRenderer(int32_t instanceID, int32_t& chunksX, int32_t& chunksY) const;
    bool GetTerrainChunkScaleOffset(int32_t terrainInstanceID, const Hash128& inputHash, Vector4f& scaleOffset) const;
    void ResetSceneRanges(int32_t sceneHandle);
    void Merge(int32_t sceneHandle, const EnlightenSceneMapping& other);
    // The shift of realtime lightmap (atlas) indices the removal causes.
    LightmapIndexShift RemoveSceneRange(size_t rangeIndex);
    void RebuildRendererIndex();
    // Every index that leads into another table points inside it; a broken mapping is emptied
    // with an error.
    bool ValidateOrClear();
};

// A renderer's part of its lightmap: the whole is width x height, the part starts at (x, y).
struct LightmapSubRectangle
{
    float width = 1.0f;
    float height = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
};
// The entry's dynamicLightmapSTInSystem, narrowed to the sub-rectangle when one applies (null: none).
Vector4f GetRealtimeLightmapScaleOffset(const LightmapSubRectangle* subRectangle, const EnlightenRendererInformation& entry);

// Index of the first range of the scene, -1 for none.
int32_t FindSceneRange(const dynamic_array<SceneRange>& ranges, int32_t sceneHandle);

// Device texture IDs of a lightmap's colour, directional and shadow-mask textures. A realtime GI
// atlas uses the same three slots for its irradiance, directionality and RGBX textures.
struct LightmapTextureIDs
{
    uint32_t lightmap = 0;
    uint32_t directional = 0;
    uint32_t shadowMask = 0;
};

// The snapshot render jobs read: they keep a reference while the main thread works on a copy.
class LightmapSettingsData : public ThreadSharedObject<LightmapSettingsData>
{
public:
    explicit LightmapSettingsData(MemLabelId label);
    LightmapSettingsData* Clone() const;

    bool m_HasShadowMasks = false;
    dynamic_array<LightmapTextureIDs> m_BakedTextures;
    dynamic_array<LightmapTextureIDs> m_RealtimeTextures;
};

class LightmapSettings : public LevelGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(LightmapSettings)
public:
    static constexpr int kVersion = 11;

    // One below 0xFFFE, which marks a renderer without a lightmap.
    static constexpr int32_t kMaxLightmaps = 0xFFFD;

    LightmapSettings(MemLabelId label, ObjectCreationMode mode);
    ~LightmapSettings() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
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

    // A counted reference for a reader; drop it with ReleaseLightingData.
    LightmapSettingsData* AcquireLightingData() const;
    static void ReleaseLightingData(LightmapSettingsData* data);
    // Every writer calls this first, so a snapshot someone holds is never changed.
    void UnshareLightingData();
    const LightmapSettingsData& GetLightingData() const { return *m_Data; }

    void RebuildTextureTable();
    // Realtime GI's output textures, one entry per system atlas; made at run time, never stored.
    void SetRealtimeTextureTable(const LightmapTextureIDs* entries, size_t count);
    // False (and an error) when the lightmaps would exceed the limit.
    bool AppendLightmaps(int32_t sceneHandle, const dynamic_array<LightmapData>& lightmaps);
    LightmapIndexShift RemoveSceneLightmaps(int32_t sceneHandle);
    void CopyFrom(const LightmapSettings& other);
    const dynamic_array<SceneRange>& GetSceneLightmapRanges() const { return m_SceneLightmapRanges; }
    // After a single load: the scene owns every lightmap (left alone without lightmaps).
    void ResetSceneLightmapRanges(int32_t sceneHandle);

    EnlightenSceneMapping m_EnlightenSceneMapping;
    int32_t m_LightProbes = 0;
    dynamic_array<LightmapData> m_Lightmaps{kMemDynamicArray};
    int32_t m_LightmapsMode = 1;
    GISettings m_GISettings;
    bool m_UseShadowmask = true;

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);

    LightmapSettingsData* m_Data = nullptr;
    dynamic_array<SceneRange> m_SceneLightmapRanges{kMemDynamicArray};
    void UpgradeStoredData(ConvertingReadTransfer& transfer);
};

LightmapSettings* GetLightmapSettingsPtr();
