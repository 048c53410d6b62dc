#pragma once
// The build the player runs: the ordered scene list (a scene's build index is its position), the
// level file name of each scene, build-wide flags, the engine version that wrote the data and
// hashes of the runtime classes and scripts. Loaded with the global managers, read-only after.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/PlayerLoop/SerializedGUID.h"
#include "Runtime/Serialize/Hash128.h"

struct TypeDescriptor;

inline constexpr const char* kDefaultBuildSettingsVersion = "1.6.0";
// Data written by an engine older than this is refused.
inline constexpr const char* kOldestCompatibleBuildVersion = "5.0.0a1";
inline constexpr const char* kIncompatibleBuildSettingsMessage = "Incompatible build settings.";

struct RuntimeClassHash
{
    const TypeDescriptor* type = nullptr;
    Hash128 hash;
};

struct ScriptHash
{
    Hash128 first;
    Hash128 second;

    static const char* GetTypeString() { return "pair"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

using SceneList = dynamic_array<core::string>;

class BuildSettings : public GlobalGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(BuildSettings)
public:
    BuildSettings(MemLabelId label, ObjectCreationMode mode);

    // Fills the level names, one "level%d" per scene.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // The build index of the scene the name or path names, or -1. A name without "/" matches a
    // scene's file name without extension; a path matches a full scene path, else the path
    // without extension and without a leading "Assets/". Comparisons ignore ASCII case; the first
    // match in list order wins.
    int FindSceneIndex(const core::string& name) const;
    // "level<index>", or "" outside the list.
    core::string GetLevelName(int index) const;

    // False once stored data from too old an engine (or without a version) was read: the player
    // must not start with it.
    bool IsCompatible() const { return m_Compatible; }

    const SceneList& GetScenes() const { return m_Scenes; }
    const SceneList& GetLevelNames() const { return m_LevelNames; }
    const SceneList& GetPreloadedPlugins() const { return m_PreloadedPlugins; }
    const SceneList& GetEnabledVRDevices() const { return m_EnabledVRDevices; }
    const SceneList& GetBuildTags() const { return m_BuildTags; }
    const SerializedGUID& GetBuildGUID() const { return m_BuildGUID; }
    const dynamic_array<RuntimeClassHash>& GetRuntimeClassHashes() const { return m_RuntimeClassHashes; }
    const dynamic_array<ScriptHash>& GetScriptHashes() const { return m_ScriptHashes; }
    bool GetEnableDynamicBatching() const { return m_EnableDynamicBatching; }
    bool GetHasShadows() const { return m_HasShadows; }
    bool GetHasSoftShadows() const { return m_HasSoftShadows; }
    bool GetHasLocalLightShadows() const { return m_HasLocalLightShadows; }
    bool GetIsDebugBuild() const { return m_IsDebugBuild; }
    bool GetUsesOnMouseEvents() const { return m_UsesOnMouseEvents; }
    bool GetHasClusterRendering() const { return m_HasClusterRendering; }
    const core::string& GetAuthToken() const { return m_AuthToken; }
    const core::string& GetVersion() const { return m_Version; }
    const dynamic_array<int32_t>& GetGraphicsAPIs() const { return m_GraphicsAPIs; }

    // For the data builder: the stored content before a write.
    void SetScenes(const SceneList& scenes) { m_Scenes = scenes; }
    void SetBuildTags(const SceneList& tags) { m_BuildTags = tags; }
    void SetBuildGUID(const SerializedGUID& guid) { m_BuildGUID = guid; }
    void SetVersion(const char* version) { m_Version = version; }
    void SetIsDebugBuild(bool debug) { m_IsDebugBuild = debug; }
    void SetRuntimeClassHashes(const dynamic_array<RuntimeClassHash>& hashes) { m_RuntimeClassHashes = hashes; }
    void SetScriptHashes(const dynamic_array<ScriptHash>& hashes) { m_ScriptHashes = hashes; }
    void SetGraphicsAPIs(const dynamic_array<int32_t>& apis) { m_GraphicsAPIs = apis; }

private:
    template<class TTransfer>
    void TransferFlagsAndVersion(TTransfer& transfer);
    void CheckVersion();
    void SortRuntimeClassHashes();

    SceneList m_Scenes;
    SceneList m_LevelNames;
    SceneList m_PreloadedPlugins;
    SceneList m_EnabledVRDevices;
    SceneList m_BuildTags;
    SerializedGUID m_BuildGUID;
    dynamic_array<RuntimeClassHash> m_RuntimeClassHashes;
    dynamic_array<ScriptHash> m_ScriptHashes;
    bool m_EnableDynamicBatching = true;
    bool m_HasShadows = true;
    bool m_HasSoftShadows = true;
    bool m_HasLocalLightShadows = true;
    bool m_IsDebugBuild = true;
    bool m_UsesOnMouseEvents = true;
    bool m_HasClusterRendering = false;
    bool m_Compatible = true;
    core::string m_AuthToken;
    core::string m_Version;
    dynamic_array<int32_t> m_GraphicsAPIs;
};

// The loaded build settings, or null before the global managers are loaded.
BuildSettings* GetBuildSettingsPtr();
// A scene path without its extension and, inside the "Assets/" folder (any case), without that
// first folder: Assets/Levels/Start.scene gives Levels/Start.
core::string GetSceneMatchPath(const core::string& path);
