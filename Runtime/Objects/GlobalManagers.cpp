#include "Runtime/Objects/GlobalManagers.h"

#include "Runtime/Objects/TypeRegistry.h"

namespace
{
GlobalManagerRegistry gManagers = {};

constexpr const char* kManagerClassNames[kManagerCount] = {
    "PlayerSettings", "InputManager", "TagManager", "AudioManager", "ScriptMapper", "MonoManager",
    "GraphicsSettings", "TimeManager", "DelayedCallManager", "PhysicsManager", "BuildSettings", "QualitySettings",
    "ResourceManager", "NavMeshProjectSettings", "Physics2DSettings", "ClusterInputManager",
    "RuntimeInitializeOnLoadManager", "OrvanConnectSettings", "StreamingManager", "VFXManager",
    "OcclusionCullingSettings", "RenderSettings", "LightmapSettings", "NavMeshSettings",
};

bool ValidIndex(int index)
{
    return index >= 0 && index < kManagerCount;
}
}

const char* GetGlobalManagerClassName(int index)
{
    return ValidIndex(index) ? kManagerClassNames[index] : "";
}

GameManager* GetGlobalManager(int index)
{
    return ValidIndex(index) ? gManagers.managers[index] : nullptr;
}

bool HasGlobalManager(int index)
{
    return GetGlobalManager(index) != nullptr;
}

void SetGlobalManager(int index, GameManager* manager)
{
    if (ValidIndex(index))
        gManagers.managers[index] = manager;
}

GlobalManagerRegistry& GetGlobalManagerTable()
{
    return gManagers;
}

void FillGlobalManagerTypes()
{
    for (int i = 0; i < kManagerCount; ++i)
        gManagers.types[i] = FindTypeByName(kManagerClassNames[i]);
}
