/*
 * Fills two performance events and writes their fields as JSON after those of the base event. The
 * start-up event leaves out marks that are zero, while the scene event writes all its fields.
 */
#include "Services/Analytics/PerformanceEvents.h"

namespace OrvanEngine::Analytics
{
namespace
{
// Matched to startupTimes by position, so a new mark needs its name at the same index.
const char* const kStartupFieldNames[kStartupMarkCount] = {"gfx_before_init", "gfx_initialized", "gfx_done",
    "assemblies_done", "domain_done", "first_scene", "scene_init", "scene_done", "splash_begin", "splash_fading_out",
    "splash_done"};
}

StartupTimeEvent::StartupTimeEvent(const uint64_t (&times)[kStartupMarkCount])
    : BaseAnalyticsEvent("startupTime", 1)
{
    for (int32_t i = 0; i < kStartupMarkCount; ++i)
        startupTimes[i] = times[i];
}

void StartupTimeEvent::WriteFields(JsonWriteTransfer& writer)
{
    BaseAnalyticsEvent::WriteFields(writer);
    for (int32_t i = 0; i < kStartupMarkCount; ++i)
        if (startupTimes[i] != 0)
            JsonWriteUInt64Field(writer, &startupTimes[i], kStartupFieldNames[i], 0);
}

// Takes only the scene's name and index; the four times have to be set on the object before it is
// written.
SceneLoadTimeEvent::SceneLoadTimeEvent(const core::string& scene, int32_t index)
    : BaseAnalyticsEvent("sceneLoadingTime", 0), sceneName(scene), sceneIndex(index)
{
}

void SceneLoadTimeEvent::WriteFields(JsonWriteTransfer& writer)
{
    BaseAnalyticsEvent::WriteFields(writer);
    JsonWriteStringField(writer, &sceneName, "scene_name", 0);
    JsonWriteInt32Field(writer, &sceneIndex, "scene_index", 0);
    JsonWriteUInt64Field(writer, &backgroundTime, "background_time", 0);
    JsonWriteUInt64Field(writer, &integrateTime, "integrate_time", 0);
    JsonWriteUInt64Field(writer, &tsIntegrateTime, "ts_integrate_time", 0);
    JsonWriteUInt64Field(writer, &totalTime, "total_time", 0);
}
}
