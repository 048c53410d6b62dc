#pragma once
// Static profiler markers. Markers are declared and linked at load; only a running profiler
// numbers them, and this player runs none, so their ids stay -1.
#include <cstdint>

enum ProfilerMarkerFlags : uint16_t
{
    kProfilerMarkerFlagDefault = 0,
    kProfilerMarkerFlagInternalStatistics = 8,
};

struct ProfilerMarker
{
    int64_t reserved = 0;
    int32_t id = -1;
    uint16_t flags = 0;
    uint16_t category = 0;
    const char* name = "";
    int64_t data = 0;
    ProfilerMarker* next = nullptr;
};

// The profiler that numbers markers and collects samples. None exists in this player.
class Profiler
{
public:
    virtual ~Profiler() = default;
    virtual void RegisterMarker(ProfilerMarker* marker) = 0;
};

Profiler* GetProfiler();

// Fills the marker, links it at the head of the static marker list and hands it to the profiler
// when there is one. Called from static initialisers.
void DeclareProfilerMarker(ProfilerMarker* marker, uint16_t category, const char* name, uint16_t flags);
// The most recently declared marker; follow `next` for the others.
ProfilerMarker* GetProfilerMarkerListHead();

// Declares a static marker: static StaticProfilerMarker s_Marker(kProfilerCategoryRender, "Name");
class StaticProfilerMarker : public ProfilerMarker
{
public:
    StaticProfilerMarker(uint16_t category, const char* markerName, uint16_t markerFlags = kProfilerMarkerFlagDefault)
    {
        DeclareProfilerMarker(this, category, markerName, markerFlags);
    }
    StaticProfilerMarker(const StaticProfilerMarker&) = delete;
    StaticProfilerMarker& operator=(const StaticProfilerMarker&) = delete;
};
