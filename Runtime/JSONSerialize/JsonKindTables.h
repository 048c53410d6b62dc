#pragma once
// The JSON kinds of the managed field transfers: kind 9 reads a managed object from a parsed document, kind 8
// writes one into a document.
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Scripting/Serialization/TransferCommands.h"

class JsonReadTransfer;
class JsonWriteTransfer;
struct MonoScriptCache;

void InitJsonReadKindTable(TransferKindTable& table);
void InitJsonWriteKindTable(TransferKindTable& table);

// Null cache: a command list is built for this call and dropped.
void TransferManagedObjectJsonRead(JsonReadTransfer& transfer, ScriptingObjectRef instance, ScriptingClassPtr klass,
    MonoScriptCache* scriptCache);
void TransferManagedObjectJsonWrite(JsonWriteTransfer& transfer, ScriptingObjectRef instance, ScriptingClassPtr klass,
    MonoScriptCache* scriptCache);
