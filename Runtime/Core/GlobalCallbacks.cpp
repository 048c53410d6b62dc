#include "Runtime/Core/GlobalCallbacks.h"

#include <new>

// Every array has the same layout whatever its signature, so the record is exactly its members.
static_assert(sizeof(GlobalCallbacks) == kGlobalCallbacksMemberCount * sizeof(CallbackArray<>));

GlobalCallbacks& GetGlobalCallbacks()
{
    // Built on first use, so modules may register from their own static initialisers, and never
    // destroyed, so listeners that unregister during process exit still find it.
    alignas(GlobalCallbacks) static unsigned char s_Storage[sizeof(GlobalCallbacks)];
    static GlobalCallbacks* s_GlobalCallbacks = new (s_Storage) GlobalCallbacks();
    return *s_GlobalCallbacks;
}
