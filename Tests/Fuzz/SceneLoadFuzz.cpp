// Scene files: the input as a level file, every object of it read into live objects by a fresh
// persistent manager and woken, as a first scene load does; then everything read is destroyed as
// the player destroys a scene.
#include <cstdint>
#include <vector>

#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Tests/Fuzz/FuzzEnvironment.h"

namespace
{
std::vector<int32_t> LoadedIDs(const TypeDescriptor* type)
{
    std::vector<Object*> live;
    CollectLiveObjectsOfType(type, live, true);
    std::vector<int32_t> ids;
    for (Object* object : live)
        if (object->GetInstanceID() > 0)
            ids.push_back(object->GetInstanceID());
    return ids;
}

// As the player's shutdown destroys a scene: game objects first, each with its components and
// its children, then whatever is left. Objects read from files have positive instance IDs.
void DestroyLoadedObjects()
{
    for (int32_t id : LoadedIDs(GameObject::GetClassTypeStatic()))
        if (Object* object = FindLiveObject(id))
            DestroyObjectChecked(object, true);
    for (int32_t id : LoadedIDs(Object::GetClassTypeStatic()))
        if (Object* object = FindLiveObject(id))
            DeleteObject(object);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    orvan::fuzz::StartObjectModelOnce();
    const std::string& path = orvan::fuzz::WriteScratchFile(data, size);

    orvan::fuzz::QuietLog quiet;
    PathNamePersistentManager* manager = CreatePersistentManager();
    manager->LoadFileCompletely(path.c_str());
    DestroyLoadedObjects();
    DestroyPersistentManager();
    return 0;
}
