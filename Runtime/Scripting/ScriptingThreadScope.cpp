/*
 * Attaches the calling thread on demand; nested scopes find it already attached.
 */
#include "Runtime/Scripting/ScriptingThreadScope.h"

#include "Runtime/Threads/CurrentThread.h"

ScriptingThreadScope::ScriptingThreadScope(ScriptingDomainPtr domain)
{
    if (!IsMainThread() && zorbel::CurrentThread() == nullptr)
        zorbel::AttachThread(domain);
}
