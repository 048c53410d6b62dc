/*
 * Keeps the process's one persistent manager pointer, which is null until set.
 */
#include "Runtime/Objects/PersistentManager.h"

namespace
{
PersistentManager* gPersistentManager = nullptr;
}

PersistentManager* GetPersistentManagerPtr()
{
    return gPersistentManager;
}

void SetPersistentManager(PersistentManager* manager)
{
    gPersistentManager = manager;
}
