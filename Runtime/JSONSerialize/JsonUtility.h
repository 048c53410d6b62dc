#pragma once
// The managed JSON utility's native side: a managed object to JSON text and JSON text into a managed object.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/JSONSerialize/JsonDocument.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// The object's serialized fields as the members of the root object; an empty text for null.
core::string JsonUtilityToJson(ScriptingObjectRef object, bool pretty);
// Fills objectToOverwrite, or a new instance of klass; on a parse error returns null and stores an
// ArgumentException in exception.
ScriptingObjectRef JsonUtilityFromJson(const core::string& text, ScriptingObjectRef objectToOverwrite,
    ScriptingClassPtr klass, ScriptingExceptionPtr& exception);
// text is parsed in place, up to length when given. Null (error set) when it does not parse or its root is not an
// object.
ScriptingObjectRef JsonUtilityFromJsonNew(char* text, ScriptingClassPtr klass, core::string& error, uint32_t options,
    size_t length = kJsonTextEndsAtZero);
bool JsonUtilityFromJsonOverwrite(char* text, ScriptingObjectRef object, core::string& error, uint32_t options,
    size_t length = kJsonTextEndsAtZero);

// Internal calls "OrvanEngine.JsonUtility::ToJsonInternal" and "OrvanEngine.JsonUtility::FromJsonInternal".
ScriptingStringPtr JsonUtility_ToJsonInternal(ScriptingObjectRef object, bool prettyPrint);
ScriptingObjectRef JsonUtility_FromJsonInternal(ScriptingStringPtr json, ScriptingObjectRef objectToOverwrite,
    ScriptingObjectRef type);
void RegisterJsonUtilityBindings();
