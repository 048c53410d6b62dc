#pragma once
// The native side of the managed Resources class's built-in resource lookup.
#include "Runtime/Scripting/ScriptingTypes.h"

// The wrapper of the built-in resource named path whose class is the given managed class or
// derives from it, else null. A null type raises ArgumentNullException "type"; an empty path raises
// ArgumentException "Invalid path".
ScriptingObjectRef Resources_GetBuiltinResource(ScriptingObjectRef systemType, ScriptingStringPtr path);
