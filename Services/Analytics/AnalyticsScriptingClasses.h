#pragma once
// The managed classes and methods of "OrvanEngine.OrvanAnalyticsModule.dll" that the engine calls: the session
// notification and the remote-settings events, looked up once per domain load.
#include "Runtime/Scripting/ScriptingTypes.h"

struct AnalyticsScriptingClasses
{
    ScriptingClassPtr analyticsSessionInfo;
    ScriptingMethodPtr analyticsSessionInfo_CallSessionStateChanged;
    ScriptingClassPtr analyticsSessionState;
    ScriptingClassPtr continuousEvent;
    ScriptingMethodPtr remoteConfigSettings_RemoteConfigSettingsUpdated;
    ScriptingMethodPtr remoteSettings_RemoteSettingsBeforeFetchFromServer;
    ScriptingMethodPtr remoteSettings_RemoteSettingsUpdateCompleted;
    ScriptingMethodPtr remoteSettings_RemoteSettingsUpdated;
};

// Null without a scripting manager.
const AnalyticsScriptingClasses* GetAnalyticsScriptingClasses();
