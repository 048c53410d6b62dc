/*
 * Gives the fuzz targets one process-wide engine environment, a scratch file inside its temporary
 * folder, and the clean-up of loaded objects. The environment is built by whichever call needs it
 * first and then reused, so start-up can be requested again for each input. Starting the object
 * model starts the engine first.
 */
#include "Tests/Fuzz/FuzzEnvironment.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tests/Support/FakePlatformFileServices.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/TempFolder.h"

namespace orvan::fuzz
{
namespace
{
// Live for the whole fuzzing process; the file system keeps a pointer to the platform services.
struct Environment
{
    Environment()
    {
        SetCurrentThreadAsMainThread();
        InitializeMainThreadAllocators();
        // Members are constructed before this body runs, so platform is complete when its address
        // is handed over.
        CreateFileSystem(&platform);
        scratchPath = (folder / "input").string();
    }

    test::FakePlatformFileServices platform;
    test::TempFolder folder;
    std::string scratchPath;
};

Environment& GetEnvironment()
{
    // The object is never deleted, so the file system's platform pointer stays valid until the
    // process ends.
    static Environment* environment = new Environment();
    return *environment;
}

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
}

void StartEngineOnce()
{
    GetEnvironment();
}

void StartObjectModelOnce()
{
    StartEngineOnce();
    EnsureObjectSystemStarted();
}

const std::string& WriteScratchFile(const uint8_t* data, size_t size)
{
    const std::string& path = GetEnvironment().scratchPath;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size))
        std::abort();
    std::fclose(file);
    return path;
}

// IDs are collected first and looked up again one by one, because destroying an object can also
// destroy others on the list. The second list is built after the first pass.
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
