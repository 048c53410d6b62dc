/*
 * Converts a managed property name to UTF-8 and looks up its shader property ID.
 */
#include "Runtime/Mono/ShaderPropertyBindings.h"

#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/PlayerLoop/ApplicationState.h"

int32_t Shader_PropertyToID(ScriptingStringPtr name)
{
    if (name == nullptr)
        return -1;
    return PropertyNameToID(ManagedStringToUtf8(name).c_str());
}
