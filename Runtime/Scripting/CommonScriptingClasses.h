#pragma once
// The engine image and the core-library classes and methods the host uses everywhere, looked up once per domain
// load. Every slot is null until the assemblies are opened and after the scripting manager is torn down.
#include "Runtime/Scripting/ScriptingTypes.h"

struct CommonScriptingClasses
{
    ScriptingImagePtr engineImage = nullptr;
    ScriptingClassPtr enumClass = nullptr;
    ScriptingClassPtr iEnumerator = nullptr;
    ScriptingClassPtr systemObject = nullptr;
    ScriptingClassPtr systemType = nullptr;
    ScriptingClassPtr valueType = nullptr;
    ScriptingClassPtr attribute = nullptr;
    ScriptingClassPtr fixedBufferAttribute = nullptr;
    ScriptingClassPtr intptr = nullptr;
    ScriptingClassPtr uInt16 = nullptr;
    ScriptingClassPtr uInt32 = nullptr;
    ScriptingClassPtr uInt64 = nullptr;
    ScriptingClassPtr int16 = nullptr;
    ScriptingClassPtr int32 = nullptr;
    ScriptingClassPtr int64 = nullptr;
    ScriptingClassPtr boolean = nullptr;
    ScriptingClassPtr multicastDelegate = nullptr;
    ScriptingClassPtr attributeUsage = nullptr;
    ScriptingClassPtr hashtable = nullptr;
    ScriptingClassPtr arrayList = nullptr;
    ScriptingClassPtr dateTime = nullptr;
    ScriptingClassPtr iDictionary = nullptr;
    ScriptingClassPtr iList = nullptr;
    ScriptingClassPtr sByte = nullptr;
    ScriptingClassPtr byte = nullptr;
    ScriptingClassPtr charClass = nullptr;
    ScriptingClassPtr string = nullptr;
    ScriptingClassPtr floatSingle = nullptr;
    ScriptingClassPtr floatSingleArray = nullptr;
    ScriptingClassPtr floatDouble = nullptr;
    ScriptingMethodPtr iEnumeratorMoveNext = nullptr;
    ScriptingMethodPtr iEnumeratorCurrent = nullptr;
    ScriptingMethodPtr iDisposableDispose = nullptr;
};

// Looks the core-library entries up in their fixed order (each missing one posts its error), keeping the engine
// image as it is.
void FillCommonScriptingClasses(CommonScriptingClasses& classes);
