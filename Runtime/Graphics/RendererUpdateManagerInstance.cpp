// The process's renderer update manager and the renderer types registered for it.
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Graphics/RendererUpdateManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

namespace
{
// A remembered registration, so that a type announced before the manager exists is not lost.
struct RegisteredRendererType
{
    bool registered = false;
    uint64_t extraMask = 0;
    RendererUpdateCallbacks callbacks;
};

RegisteredRendererType s_RegisteredTypes[kRendererTypeCount];
RendererUpdateManager* s_Manager = nullptr;

void CreateRendererUpdateManager(void*)
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    // Without a dispatch no manager is made and the table just keeps its entries. An existing
    // manager is left in place rather than replaced.
    if (dispatch == nullptr || s_Manager != nullptr)
        return;
    s_Manager = ORVAN_NEW(RendererUpdateManager, kMemRenderer, *dispatch);
    if (s_Manager == nullptr)
        return;
    // Replays the table in type order, whatever order the types registered in.
    for (int32_t type = 0; type < kRendererTypeCount; ++type)
        if (s_RegisteredTypes[type].registered)
            s_Manager->RegisterRendererType(type, s_RegisteredTypes[type].extraMask, s_RegisteredTypes[type].callbacks);
}

void DestroyRendererUpdateManager(void*)
{
    ORVAN_DELETE(s_Manager, kMemRenderer);
    // Null sends later registrations to the table alone, and lets the create callback, which gives
    // up on a non-null pointer, make a manager again.
    s_Manager = nullptr;
}

// After the transform change dispatch (order -2), whose systems the manager registers.
RuntimeInitRegistration s_ManagerRegistration(&CreateRendererUpdateManager, &DestroyRendererUpdateManager, -1);
}

RendererUpdateManager* GetRendererUpdateManager()
{
    return s_Manager;
}

void RegisterRendererUpdateType(int32_t type, uint64_t extraMask, const RendererUpdateCallbacks& callbacks)
{
    if (type < 0 || type >= kRendererTypeCount)
        return;
    // Recorded even when a manager is live, so one made later gets this type too. Registering a
    // type again overwrites its entry.
    s_RegisteredTypes[type] = RegisteredRendererType{true, extraMask, callbacks};
    if (s_Manager != nullptr)
        s_Manager->RegisterRendererType(type, extraMask, callbacks);
}
