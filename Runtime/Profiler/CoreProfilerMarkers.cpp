// The markers of the engine's core frame and statistics work.
#include "Runtime/Profiler/CoreProfilerMarkers.h"

// Each marker is defined once here, and the units that include the header share that object.
StaticProfilerMarker gFrameTimeMarker(kProfilerCategoryInternal, "FrameTime", kProfilerMarkerFlagInternalStatistics);
StaticProfilerMarker gCollectGlobalStatsMarker(kProfilerCategoryOverhead, "Profiler.CollectGlobalStats", kProfilerMarkerFlagInternalStatistics);
StaticProfilerMarker gCollectAudioStatsMarker(kProfilerCategoryOverhead, "Profiler.CollectAudioStats", kProfilerMarkerFlagInternalStatistics);
StaticProfilerMarker gCollectGPUSamplesMarker(kProfilerCategoryOverhead, "CollectGPUSamples", kProfilerMarkerFlagInternalStatistics);
// Unlike the markers above, this one passes no flags, so it is not tagged as internal statistics.
StaticProfilerMarker gRenderLoopDeviceIdleMarker(kProfilerCategoryRender, "RenderLoopDevice.Idle");
