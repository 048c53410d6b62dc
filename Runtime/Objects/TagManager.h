#pragma once
// The project's tags, its 32 layers and its sorting layers (global manager 2). Built-in tags and
// layers are always present; the project's own come from the player data. Main thread only.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/GameManager.h"

struct SortingLayerEntry
{
    core::string name{kMemResource};
    uint32_t uniqueID = 1;
    bool locked = false; // not stored in files
};

enum : int32_t
{
    kUntagged = 0,
    kRespawnTag = 1,
    kFinishTag = 2,
    kEditorOnlyTag = 3,
    kMainCameraTag = 5,
    kPlayerTag = 6,
    kGameControllerTag = 7,
    kFirstUserTag = 20000,
    kLastUserTag = 30000,
};
inline constexpr uint32_t kLayerCount = 32;
inline constexpr uint32_t kFirstUserLayer = 8;

class TagManager : public GlobalGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(TagManager)
public:
    TagManager(MemLabelId label, ObjectCreationMode mode);

    // Clears everything, then creates the built-in sorting layer, tags and layers.
    void Reset() override;
    bool QueryClassFlag() const override { return true; }
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // Duplicates are reported and ignored: the earlier number or name stays.
    void RegisterTag(int32_t number, const char* name);
    void RegisterLayer(uint32_t index, const char* name);

    int32_t TagFromName(const char* name) const;   // -1 when unknown
    core::string NameFromTag(int32_t number) const; // empty when unknown
    // Logs "Layer index out of bounds" for an index of 32 or more (as unsigned).
    core::string LayerToName(uint32_t index) const;

    uint32_t GetSortingLayerUniqueIDFromName(const char* name) const;
    uint32_t GetSortingLayerUniqueIDFromValue(int32_t value) const;
    int32_t GetSortingLayerValueFromUniqueID(uint32_t uniqueID) const;
    int32_t GetSortingLayerValueFromName(const char* name) const;
    bool IsValidSortingLayerID(uint32_t uniqueID) const;
    size_t GetSortingLayerCount() const { return m_SortingLayers.size(); }
    const SortingLayerEntry& GetSortingLayer(size_t position) const { return m_SortingLayers[position]; }

    // What a read of the stored form hands over: the user tags (numbered from 20000 in order), the
    // stored layer names (only indices 8 and up are used) and the sorting layers.
    void ApplyStoredContent(const core::string* tags, size_t tagCount, const core::string* layers, size_t layerCount,
        const SortingLayerEntry* sortingLayers, size_t sortingLayerCount);
    // The user tag names (20000 to 30000) in ascending number order; empty names left out when asked.
    dynamic_array<const core::string*> GetUserTagsForWriting(bool skipEmpty) const;

private:
    struct NamedNumber
    {
        core::string name{kMemResource};
        int32_t number = 0;
    };

    void EnsureDefaultSortingLayer();
    const NamedNumber* FindName(const dynamic_array<NamedNumber>& map, const char* name) const;
    void PostDuplicate(const char* prefix, const char* name) const;

    dynamic_array<NamedNumber> m_NameToTag{kMemPermanent};
    dynamic_array<NamedNumber> m_TagToName{kMemPermanent};
    dynamic_array<NamedNumber> m_LayerNames{kMemPermanent};
    core::string m_Layers[kLayerCount];
    dynamic_array<SortingLayerEntry> m_SortingLayers{kMemResource};
    int32_t m_DefaultSortingLayerIndex = 0;
};

// Global manager slot 2.
TagManager* GetTagManager();
