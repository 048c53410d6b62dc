#pragma once
// The managed classes the list builder compares fields against, looked up once the script assemblies are open.
// A class that is absent stays null and the rule that needs it never applies.
#include "Runtime/Scripting/ScriptingTypes.h"

struct SerializationClasses
{
    ScriptingClassPtr engineObject = nullptr;
    ScriptingClassPtr monoBehaviour = nullptr;
    ScriptingClassPtr scriptableObject = nullptr;
    ScriptingClassPtr callbackReceiver = nullptr;
    ScriptingMethodPtr onBeforeSerialize = nullptr;
    ScriptingMethodPtr onAfterDeserialize = nullptr;
    ScriptingClassPtr serializeField = nullptr;
    ScriptingClassPtr formerlySerializedAs = nullptr;
    ScriptingClassPtr serializePrivateVariables = nullptr;
    ScriptingClassPtr exposedReference = nullptr;
    ScriptingClassPtr multicastDelegate = nullptr;
    ScriptingClassPtr fixedBufferAttribute = nullptr;
};

// Fills the classes from the engine image and the core library.
void LookUpSerializationClasses(SerializationClasses& classes);
// The classes of the last table build (all null before it).
const SerializationClasses& GetSerializationClasses();
