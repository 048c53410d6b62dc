// Scene files: the input as a level file, every object of it read into live objects by a fresh
// persistent manager and woken, as a first scene load does; then everything read goes again.
#include <cstdint>
#include <vector>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Tests/Fuzz/FuzzEnvironment.h"

namespace
{
// Components and GameObjects are unlinked first, so no deletion reaches a deleted object through a
// link a damaged file left. Objects read from files have positive instance IDs.
void DeleteLoadedObjects()
{
    std::vector<Object*> live;
    CollectLiveObjectsOfType(Object::GetClassTypeStatic(), live, true);
    for (Object* object : live)
    {
        if (object->GetInstanceID() <= 0)
            continue;
        if (object->IsDerivedFrom(GameObject::GetClassTypeStatic()))
            static_cast<GameObject*>(object)->GetComponentContainerInternal().clear_dealloc();
        else if (object->IsDerivedFrom(Orvan::Component::GetClassTypeStatic()))
            ComponentAccess::SetGameObjectInternal(*static_cast<Orvan::Component*>(object), nullptr);
    }
    for (Object* object : live)
        if (object->GetInstanceID() > 0)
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
    DeleteLoadedObjects();
    DestroyPersistentManager();
    return 0;
}
