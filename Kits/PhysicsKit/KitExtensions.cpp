// The extensions, the cooking object, height-field registration and controller managers.
#include <new>

#include "Kits/PhysicsKit/PhysicsKitExtensions.h"

namespace physkit
{
Pvd* CreatePvd(Foundation&)
{
    return nullptr;
}

bool InitExtensions(Physics&, Pvd*)
{
    return true;
}

void CloseExtensions()
{
}

void RegisterHeightFields(Physics&)
{
}

void RegisterUnifiedHeightFields(Physics&)
{
}

Cooking* CreateCooking(uint32_t version, Foundation& foundation, const CookingParams& params)
{
    if (version != kPhysicsVersion)
    {
        foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "the cooking version does not match the kit");
        return nullptr;
    }
    void* block = foundation.allocate(sizeof(Cooking), "Cooking", __FILE__, __LINE__);
    return block != nullptr ? new (block) Cooking(foundation, params) : nullptr;
}

void Cooking::release()
{
    Foundation& foundation = m_Foundation;
    this->~Cooking();
    foundation.deallocate(this);
}

ControllerManager* CreateControllerManager(Scene& scene, bool)
{
    void* block = scene.getPhysics().getFoundation().allocate(sizeof(ControllerManager), "ControllerManager", __FILE__, __LINE__);
    return block != nullptr ? new (block) ControllerManager(scene) : nullptr;
}

void ControllerManager::release()
{
    Foundation& foundation = m_Scene.getPhysics().getFoundation();
    this->~ControllerManager();
    foundation.deallocate(this);
}
}
