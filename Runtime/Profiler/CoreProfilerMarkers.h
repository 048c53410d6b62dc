/*
 * Declares the core markers, so that units across the engine can refer to the same shared objects.
 */
#pragma once
#include "Runtime/Profiler/ProfilerCategories.h"
#include "Runtime/Profiler/ProfilerMarker.h"

extern StaticProfilerMarker gFrameTimeMarker;
extern StaticProfilerMarker gCollectGlobalStatsMarker;
extern StaticProfilerMarker gCollectAudioStatsMarker;
extern StaticProfilerMarker gCollectGPUSamplesMarker;
extern StaticProfilerMarker gRenderLoopDeviceIdleMarker;
