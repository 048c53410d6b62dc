#pragma once
// The table of engine-wide managers: 24 slots, each with the descriptor of its class, looked up by
// name at engine initialisation. Written on the main thread only (start-up, scene activation and
// clearing, manager destruction); read without a lock from any thread after start-up.
#include <cstdint>

class GameManager;
struct TypeDescriptor;

enum ManagerIndex : int
{
    kPlayerSettingsIndex = 0,
    kInputManagerIndex = 1,
    kTagManagerIndex = 2,
    kAudioManagerIndex = 3,
    kScriptMapperIndex = 4,
    kMonoManagerIndex = 5,
    kGraphicsSettingsIndex = 6,
    kTimeManagerIndex = 7,
    kDelayedCallManagerIndex = 8,
    kPhysicsManagerIndex = 9,
    kBuildSettingsIndex = 10,
    kQualitySettingsIndex = 11,
    kResourceManagerIndex = 12,
    kNavMeshProjectSettingsIndex = 13,
    kPhysics2DSettingsIndex = 14,
    kClusterInputManagerIndex = 15,
    kRuntimeInitializeOnLoadManagerIndex = 16,
    kOrvanConnectSettingsIndex = 17,
    kStreamingManagerIndex = 18,
    kVFXManagerIndex = 19,
    kFirstLevelManagerIndex = 20,
    kOcclusionCullingSettingsIndex = 20,
    kRenderSettingsIndex = 21,
    kLightmapSettingsIndex = 22,
    kNavMeshSettingsIndex = 23,
    kManagerCount = 24,
};

struct GlobalManagerRegistry
{
    GameManager* managers[kManagerCount];
    const TypeDescriptor* types[kManagerCount];
};

// The class name of each slot (exact names, looked up with FindTypeByName).
const char* GetGlobalManagerClassName(int index);

GameManager* GetGlobalManager(int index);
inline GameManager* GetGlobalManagerPtr(int index) { return GetGlobalManager(index); }
bool HasGlobalManager(int index);
// Stores the pointer without a check.
void SetGlobalManager(int index, GameManager* manager);
GlobalManagerRegistry& GetGlobalManagerTable();
// Clears the descriptors, then looks each slot's class up by name; a class the build lacks leaves
// its descriptor null and the slot is never loaded.
void FillGlobalManagerTypes();
