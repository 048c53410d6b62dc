#include "Runtime/Objects/GameManager.h"

#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/TypeRegistry.h"

ORVAN_IMPLEMENT_ABSTRACT_CLASS(GameManager, nullptr, nullptr, nullptr)
ORVAN_IMPLEMENT_ABSTRACT_CLASS(GlobalGameManager, nullptr, nullptr, nullptr)
ORVAN_IMPLEMENT_ABSTRACT_CLASS(LevelGameManager, nullptr, nullptr, nullptr)

namespace
{
const char* ClassNameFromTypeIndex(const Object& object)
{
    const TypeDescriptor* type = GetTypeByIndex(object.GetCachedTypeIndex());
    return type ? type->className : "";
}
}

void GameManager::CleanupBeforeDestroy()
{
    GlobalManagerRegistry& table = GetGlobalManagerTable();
    for (GameManager*& slot : table.managers)
        if (slot == this)
            slot = nullptr;
    Object::CleanupBeforeDestroy();
}

const char* GlobalGameManager::GetName() const
{
    return ClassNameFromTypeIndex(*this);
}

const char* LevelGameManager::GetName() const
{
    return ClassNameFromTypeIndex(*this);
}
