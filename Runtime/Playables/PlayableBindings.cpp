/*
 * Answers two managed queries about a playable handle, its validity and its node's type, by
 * copying the handle out of the pointer passed in and asking the native side.
 */
#include "Runtime/Playables/PlayableBindings.h"

#include <cstring>

#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Playables/Playable.h"

namespace
{
PlayableHandle ReadHandle(const void* managedHandle)
{
    PlayableHandle handle;
    std::memcpy(&handle, managedHandle, sizeof handle);
    return handle;
}

bool PlayableHandle_IsValid(const void* self)
{
    return ReadHandle(self).IsValid();
}

ScriptingObjectRef PlayableHandle_GetPlayableType(const void* self)
{
    const PlayableHandle handle = ReadHandle(self);
    ScriptingExceptionPtr exception = nullptr;
    // The check comes first because the resolved node is used below without a null test; a failure
    // that sets no exception just returns null.
    if (!CheckPlayableHandleNotNull(handle, &exception))
    {
        if (exception != nullptr)
            RaiseManagedException(exception);
        return nullptr;
    }
    ScriptingClassPtr klass = ResolvePlayable(handle)->GetScriptingClass();
    return klass != nullptr ? zorbel::TypeObjectOf(klass) : nullptr;
}
}

void RegisterPlayableBindings()
{
    RegisterInternalCall("OrvanEngine.Playables.PlayableHandle::IsValid_Injected", &PlayableHandle_IsValid);
    RegisterInternalCall("OrvanEngine.Playables.PlayableHandle::GetPlayableType_Injected", &PlayableHandle_GetPlayableType);
}
