#include "Runtime/Objects/IPersistentManager.h"

namespace
{
IPersistentManager* gPersistentManager = nullptr;
}

IPersistentManager* GetPersistentManagerInterface()
{
    return gPersistentManager;
}

void SetPersistentManagerInterface(IPersistentManager* manager)
{
    gPersistentManager = manager;
}
