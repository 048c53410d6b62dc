#pragma once
// The managed classes and methods of "OrvanEngine.OrvanWebRequestModule.dll" that the engine needs: the managed
// operation a sent request answers with and the scripts' redirect resolution, looked up once per domain load.
#include "Runtime/Scripting/ScriptingTypes.h"

struct WebRequestScriptingClasses
{
    ScriptingMethodPtr certificateHandler_ValidateCertificateNative;
    ScriptingMethodPtr downloadHandler_ReceiveData;
    ScriptingMethodPtr downloadHandler_GetProgress;
    ScriptingMethodPtr downloadHandler_CompleteContent;
    ScriptingMethodPtr downloadHandler_ReceiveContentLength;
    ScriptingClassPtr orvanWebRequestAsyncOperation;
    ScriptingMethodPtr webRequestUtils_RedirectTo;
};

// Null without a scripting manager.
const WebRequestScriptingClasses* GetWebRequestScriptingClasses();
