#include "Tests/Support/Objects/ObjectTestEnvironment.h"

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"

void EnsureObjectSystemStarted()
{
    static bool started = [] {
        RunRuntimeInitCallbacks();
        RegisterAllClasses(*GetTypeRegistry());
        GetTypeRegistry()->BuildTypeTree();
        FillGlobalManagerTypes();
        return true;
    }();
    (void)started;
}
