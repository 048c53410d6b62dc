#pragma once
// The performance service's own events: the engine's start-up times and one scene load's times.
#include <cstdint>

#include "Services/Analytics/AnalyticsEvents.h"

namespace OrvanEngine::Analytics
{
enum StartupMark : int32_t
{
    kStartupGfxBeforeInit,
    kStartupGfxInitialized,
    kStartupGfxDone,
    kStartupAssembliesDone,
    kStartupDomainDone,
    kStartupFirstScene,
    kStartupSceneInit,
    kStartupSceneDone,
    kStartupSplashBegin,
    kStartupSplashFadingOut,
    kStartupSplashDone,
    kStartupMarkCount
};

class StartupTimeEvent final : public BaseAnalyticsEvent
{
public:
    explicit StartupTimeEvent(const uint64_t (&times)[kStartupMarkCount]);
    // The base fields, then each mark that was recorded (not 0).
    void WriteFields(JsonWriteTransfer& writer) override;

    uint64_t startupTimes[kStartupMarkCount];
};

class SceneLoadTimeEvent final : public BaseAnalyticsEvent
{
public:
    SceneLoadTimeEvent(const core::string& scene, int32_t index);
    void WriteFields(JsonWriteTransfer& writer) override;

    core::string sceneName;
    int32_t sceneIndex;
    uint64_t backgroundTime = 0;
    uint64_t integrateTime = 0;
    uint64_t tsIntegrateTime = 0;
    uint64_t totalTime = 0;
};
}
