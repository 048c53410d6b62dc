// Scene files: the input as a level file, every object of it read into live objects by a fresh
// persistent manager and woken, as a first scene load does; then everything read is destroyed as
// the player destroys a scene.
#include <cstdint>

#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Tests/Fuzz/FuzzEnvironment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    orvan::fuzz::StartObjectModelOnce();
    const std::string& path = orvan::fuzz::WriteScratchFile(data, size);

    orvan::fuzz::QuietLog quiet;
    PathNamePersistentManager* manager = CreatePersistentManager();
    manager->LoadFileCompletely(path.c_str());
    orvan::fuzz::DestroyLoadedObjects();
    DestroyPersistentManager();
    return 0;
}
