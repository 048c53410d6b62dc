/*
 * Describes in one table which managed classes and methods the engine wants, and hands out the
 * structure of resolved pointers. Each entry pairs a managed name with the offset of the field
 * that receives it, and the shared record template works from that table.
 */
#include "Services/Analytics/AnalyticsScriptingClasses.h"

#include <cstddef>
#include <iterator>

#include "Runtime/Scripting/ModuleScriptingClasses.h"

namespace
{
// Class entries pass nullptr as the method. Using offsetof makes a misspelt field a compile error,
// but a wrong field of the right name would go unnoticed, so a new entry needs its own matching
// member in AnalyticsScriptingClasses.
#define ANALYTICS_ENTRY(kind, ns, klass, method, field) {kind, ns, klass, method, offsetof(AnalyticsScriptingClasses, field)}
// The managed continuous-event class belongs to a part of the scripts' analytics not built here, so it is optional.
const ScriptingClassRecordEntry kAnalyticsEntries[] = {
    ANALYTICS_ENTRY(kRequiredClassEntry, "OrvanEngine.Analytics", "AnalyticsSessionInfo", nullptr, analyticsSessionInfo),
    ANALYTICS_ENTRY(kRequiredMethodEntry, "OrvanEngine.Analytics", "AnalyticsSessionInfo", "CallSessionStateChanged",
        analyticsSessionInfo_CallSessionStateChanged),
    ANALYTICS_ENTRY(kRequiredClassEntry, "OrvanEngine.Analytics", "AnalyticsSessionState", nullptr, analyticsSessionState),
    ANALYTICS_ENTRY(kOptionalClassEntry, "OrvanEngine.Analytics", "ContinuousEvent", nullptr, continuousEvent),
    ANALYTICS_ENTRY(kRequiredMethodEntry, "OrvanEngine", "RemoteConfigSettings", "RemoteConfigSettingsUpdated",
        remoteConfigSettings_RemoteConfigSettingsUpdated),
    ANALYTICS_ENTRY(kRequiredMethodEntry, "OrvanEngine", "RemoteSettings", "RemoteSettingsBeforeFetchFromServer",
        remoteSettings_RemoteSettingsBeforeFetchFromServer),
    ANALYTICS_ENTRY(kRequiredMethodEntry, "OrvanEngine", "RemoteSettings", "RemoteSettingsUpdateCompleted",
        remoteSettings_RemoteSettingsUpdateCompleted),
    ANALYTICS_ENTRY(kRequiredMethodEntry, "OrvanEngine", "RemoteSettings", "RemoteSettingsUpdated", remoteSettings_RemoteSettingsUpdated),
};
#undef ANALYTICS_ENTRY

// A named array, because a string literal cannot be a template argument.
constexpr char kAssembly[] = "OrvanEngine.OrvanAnalyticsModule.dll";
using Record = ModuleScriptingClassRecord<AnalyticsScriptingClasses, kAssembly, kAnalyticsEntries, std::size(kAnalyticsEntries)>;
}

const AnalyticsScriptingClasses* GetAnalyticsScriptingClasses()
{
    return Record::Get();
}
