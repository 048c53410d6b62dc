#include "Runtime/Objects/GlobalManagerLoading.h"

#include <cstdio>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/IPersistentManager.h"

namespace
{
constexpr int kEarlyManagers[] = {kPlayerSettingsIndex, kInputManagerIndex, kBuildSettingsIndex, kGraphicsSettingsIndex,
    kQualitySettingsIndex, kRuntimeInitializeOnLoadManagerIndex};

PreloadDataAssetsReader gPreloadDataAssetsReader = nullptr;

Object* ResolveStoredObject(const char* path, int64_t localID)
{
    IPersistentManager* manager = GetPersistentManagerInterface();
    if (manager == nullptr)
        return nullptr;
    return InstanceIdToObject(manager->GetInstanceIDFromPathAndFileID(path, localID));
}

// Resolves the manager of a slot (local ID = index + 1) and stores it only when it is of the
// slot's class. Returns the object that was found, whatever its class.
Object* LoadManagerIntoSlot(const char* path, int index, bool* typeMatches)
{
    Object* object = ResolveStoredObject(path, index + 1);
    const TypeDescriptor* slotType = GetGlobalManagerTable().types[index];
    *typeMatches = object != nullptr && slotType != nullptr && object->IsDerivedFrom(slotType);
    SetGlobalManager(index, *typeMatches ? static_cast<GameManager*>(object) : nullptr);
    return object;
}

core::string FailedToLoadText(int index)
{
    char text[512];
    std::snprintf(text, sizeof(text),
        "Failed to load %s (internal index #%i).\r\nMost likely data file is corrupted, or built with mismatching\r\neditor and platform support versions.",
        GetGlobalManagerClassName(index), index);
    return core::string(text, kMemTempAlloc);
}
}

void SetPreloadDataAssetsReader(PreloadDataAssetsReader reader)
{
    gPreloadDataAssetsReader = reader;
}

core::string LoadEarlyGlobalManagers(const char* path)
{
    for (int index : kEarlyManagers)
    {
        bool typeMatches = false;
        LoadManagerIntoSlot(path, index, &typeMatches);
        if (!typeMatches)
            return FailedToLoadText(index);
    }
    return core::string(kMemTempAlloc);
}

core::string LoadGlobalManagersAndPreloadData(const char* managersPath, const char* assetsPath, uint32_t slotMask)
{
    for (int index = 0; index < kFirstLevelManagerIndex; ++index)
    {
        if ((slotMask & (1u << index)) == 0 || GetGlobalManagerTable().types[index] == nullptr)
            continue;
        bool typeMatches = false;
        Object* object = LoadManagerIntoSlot(managersPath, index, &typeMatches);
        if (object != nullptr && !typeMatches)
        {
            const TypeDescriptor* type = object->GetTypeDescriptor();
            char text[512];
            std::snprintf(text, sizeof(text), "Global game manager %s (internal index #%i) has the wrong class (%s); the slot is left empty.",
                GetGlobalManagerClassName(index), index, type ? type->className : "unknown");
            ErrorStringObject(text, object->GetInstanceID());
        }
    }

    IPersistentManager* manager = GetPersistentManagerInterface();
    Object* preload = ResolveStoredObject(assetsPath, 1);
    const int32_t* assets = nullptr;
    size_t assetCount = 0;
    if (preload == nullptr || !preload->IsDerivedFrom(GetClassType(kClassRow_PreloadData)) || gPreloadDataAssetsReader == nullptr ||
        !gPreloadDataAssetsReader(*preload, &assets, &assetCount))
        return core::string("PreloadData is missing. It should always be there.", kMemTempAlloc);

    // The listed objects are read now and wake together with the rest of the assets file.
    manager->LoadObjectsThreaded(assets, static_cast<int>(assetCount));
    if (manager->LoadFileCompletely(assetsPath))
        return core::string("PlayerInitEngineGraphics: Loading game manager assets failed", kMemTempAlloc);
    return core::string(kMemTempAlloc);
}
