#include "Runtime/Scripting/InternalCallRegistration.h"

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/RuntimeInitialize.h"

namespace
{
dynamic_array<InternalCallHook>& Hooks()
{
    static dynamic_array<InternalCallHook> hooks(kMemDynamicArray);
    return hooks;
}

void ClearHooks(void*)
{
    Hooks().clear_dealloc();
}

RuntimeInitRegistration gHookCleanup(nullptr, &ClearHooks, kRuntimeInitOrderAfterDefault);
}

void AddInternalCallHook(InternalCallHook hook)
{
    Hooks().push_back(hook);
}

void internalcall_detail::CallHooks(const char* name, const void* function)
{
    for (InternalCallHook hook : Hooks())
        hook(name, function);
}
