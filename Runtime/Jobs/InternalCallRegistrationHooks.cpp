/*
 * Keeps a fixed, mutex-guarded array of callbacks and calls them in the order they were added.
 * Notification works on a copy taken under the mutex, so the callbacks themselves run unlocked.
 */
#include "Runtime/Jobs/InternalCallRegistrationHooks.h"


#include "Runtime/Threads/Mutex.h"

namespace
{
Mutex g_HooksMutex;
InternalCallRegistrationHook g_Hooks[kMaxInternalCallRegistrationHooks];
int g_HookCount = 0;
}

bool AddInternalCallRegistrationHook(InternalCallRegistrationHook hook)
{
    g_HooksMutex.Lock();
    // Duplicates are not filtered: a hook added twice is called twice, and each removal drops one
    // entry.
    bool added = g_HookCount < kMaxInternalCallRegistrationHooks;
    if (added)
        g_Hooks[g_HookCount++] = hook;
    g_HooksMutex.Unlock();
    return added;
}

void RemoveInternalCallRegistrationHook(InternalCallRegistrationHook hook)
{
    g_HooksMutex.Lock();
    for (int i = 0; i < g_HookCount; ++i)
    {
        if (g_Hooks[i] != hook)
            continue;
        // Closing the gap by shifting keeps the call order of the remaining hooks.
        for (int j = i + 1; j < g_HookCount; ++j)
            g_Hooks[j - 1] = g_Hooks[j];
        --g_HookCount;
        break;
    }
    g_HooksMutex.Unlock();
}

void NotifyInternalCallRegistered(const char* fullName, const void* function)
{
    // The mutex is recursive, so a hook may add or remove hooks; it sees the list as it was.
    g_HooksMutex.Lock();
    InternalCallRegistrationHook hooks[kMaxInternalCallRegistrationHooks];
    int count = g_HookCount;
    for (int i = 0; i < count; ++i)
        hooks[i] = g_Hooks[i];
    g_HooksMutex.Unlock();
    // A hook that another thread removes after the copy can still receive this call.
    for (int i = 0; i < count; ++i)
        hooks[i](fullName, function);
}
