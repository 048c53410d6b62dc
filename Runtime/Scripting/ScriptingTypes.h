#pragma once
// The runtime's opaque references as the host names them.
#include "Zorbel/Api.h"

using ScriptingClassPtr = const zorbel::Class*;
using ScriptingMethodPtr = const zorbel::Method*;
using ScriptingFieldPtr = const zorbel::Field*;
using ScriptingImagePtr = const zorbel::Image*;
using ScriptingTypePtr = const zorbel::Type*;
using ScriptingDomainPtr = zorbel::Domain*;
using ScriptingObject = zorbel::Object;
using ScriptingObjectRef = zorbel::Object*;
using ScriptingExceptionPtr = zorbel::Object*;
using ScriptingStringPtr = zorbel::String*;
using ScriptingArrayPtr = zorbel::ArrayObject*;

// Managed objects start with a 16-byte header; the first instance field follows it.
inline constexpr int kScriptingObjectHeaderSize = 16;
// Array elements start 32 bytes after the array.
inline constexpr int kScriptingArrayElementsOffset = 32;

// A managed reference known to be a string (strings derive from object at the same address).
inline ScriptingStringPtr AsScriptingString(ScriptingObjectRef object)
{
    return reinterpret_cast<ScriptingStringPtr>(object);
}
