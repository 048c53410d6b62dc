#include "Tests/Support/Objects/ObjectTestEnvironment.h"

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"

void EnsureObjectSystemStarted()
{
    static bool started = [] {
        RunRuntimeInitCallbacks();
        RegisterAllClasses(*GetTypeRegistry());
        GetTypeRegistry()->BuildTypeTree();
        GetMessageHandlers().Initialize(Object::GetClassTypeStatic());
        FillGlobalManagerTypes();
        return true;
    }();
    (void)started;
}
