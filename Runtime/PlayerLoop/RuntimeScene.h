#pragma once
// One scene of the running player: its path and files, load state, the four level managers and
// the list of its root transforms. Shared by reference count between the scene manager's lists
// and the operation that loads it.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Objects/ListNode.h"

class Transform;

enum SceneLoadState : int32_t
{
    kSceneNotLoaded = 0,
    kSceneLoading = 1,
    kSceneLoaded = 2,
    kSceneUnloading = 3,
};

enum LoadingMode : int32_t
{
    kLoadSceneSingle = 0,
    kLoadSceneAdditive = 1,
    kLoadSceneFirstScene = 2,
};

constexpr int kLevelManagerCount = 4;
constexpr uint64_t kDefaultSceneCullingMask = 0x8000000000000000ull;

class RuntimeScene
{
public:
    // Reference count 1; the handle is drawn from the run-time instance-ID counter.
    RuntimeScene(MemLabelId contentLabel, const char* path, const char* sharedAssetsFile, int32_t buildIndex);
    ~RuntimeScene();
    RuntimeScene(const RuntimeScene&) = delete;
    RuntimeScene& operator=(const RuntimeScene&) = delete;

    // Created with the scene manager's label; Release frees it with the same label.
    static RuntimeScene* Create(MemLabelId contentLabel, const char* path, const char* sharedAssetsFile, int32_t buildIndex);
    void Retain() { m_ReferenceCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int32_t GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_relaxed); }

    int32_t GetHandle() const { return m_Handle; }
    const core::string& GetPath() const { return m_Path; }
    const core::string& GetName() const { return m_Name; }
    const core::string& GetSharedAssetsFile() const { return m_SharedAssetsFile; }
    int32_t GetBuildIndex() const { return m_BuildIndex; }
    MemLabelId GetContentLabel() const { return m_ContentLabel; }
    SceneLoadState GetLoadState() const { return m_LoadState; }
    void SetLoadState(SceneLoadState state) { m_LoadState = state; }
    bool IsLoaded() const { return m_LoadState == kSceneLoaded; }

    int32_t GetLevelManager(int slot) const { return m_LevelManagers[slot]; }
    void SetLevelManager(int slot, int32_t instanceID) { m_LevelManagers[slot] = instanceID; }

    List<Transform>& GetRoots() { return m_Roots; }
    int GetRootCount();
    uint64_t GetCullingMask() const { return m_CullingMask; }
    int32_t GetPhysicsSceneHandle() const { return m_PhysicsScene; }
    int32_t GetPhysics2DSceneHandle() const { return m_Physics2DScene; }
    void SetPhysicsSceneHandle(int32_t handle) { m_PhysicsScene = handle; }
    void SetPhysics2DSceneHandle(int32_t handle) { m_Physics2DScene = handle; }

private:
    MemLabelId m_ContentLabel;
    std::atomic<int32_t> m_ReferenceCount{1};
    int32_t m_Handle;
    core::string m_Path;
    core::string m_Name;
    core::string m_SharedAssetsFile;
    int32_t m_BuildIndex;
    SceneLoadState m_LoadState = kSceneNotLoaded;
    int32_t m_LevelManagers[kLevelManagerCount] = {};
    List<Transform> m_Roots;
    uint64_t m_CullingMask = kDefaultSceneCullingMask;
    int32_t m_PhysicsScene = 0;
    int32_t m_Physics2DScene = 0;
};

// The scene name of a path: its last component without the extension.
core::string SceneNameFromPath(const char* path);
