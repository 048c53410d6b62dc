#pragma once
// Internal calls: managed methods the engine implements, bound by their full managed name
// ("Namespace.Class::method", nested classes joined with "/"). Every registration is offered to the
// hooks, in the order they were added, and then handed to the runtime. Registration happens on the
// main thread before the runtime starts.
#include "Zorbel/Runtime.h"

using InternalCallHook = void (*)(const char* name, const void* function);

// Appends a hook; it sees only registrations made after it was added.
void AddInternalCallHook(InternalCallHook hook);

// The name must stay valid (the registration lists pass literals). The function's C++ type is recorded, so a
// wrapper that declares another signature is refused when it binds.
template<class R, class... A>
void RegisterInternalCall(const char* name, R (*function)(A...));


namespace internalcall_detail
{
void CallHooks(const char* name, const void* function);
}

template<class R, class... A>
void RegisterInternalCall(const char* name, R (*function)(A...))
{
    internalcall_detail::CallHooks(name, reinterpret_cast<const void*>(function));
    zorbel::AddInternalCall(name, function);
}
