#pragma once
// The object model's start-up steps in the player's order: the runtime initialisers, every class
// linked into the program, the numbered type tree, the message tables and the global-manager
// types. Run once per process (callers keep their own once-guard).
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/TypeRegistry.h"

inline void RunObjectSystemStartup()
{
    RunRuntimeInitCallbacks();
    RegisterAllClasses(*GetTypeRegistry());
    GetTypeRegistry()->BuildTypeTree();
    GetMessageHandlers().Initialize(Object::GetClassTypeStatic());
    FillGlobalManagerTypes();
}
