/*
 * Keeps declared markers in a global singly linked list, newest first, and passes each new one to
 * the profiler if there is one.
 */
#include "Runtime/Profiler/ProfilerMarker.h"

#include "Runtime/Profiler/ProfilerCategories.h"

namespace
{
// Constant-initialised, so declarations from any static initialiser find them ready.
ProfilerMarker* g_MarkerListHead = nullptr;
Profiler* g_Profiler = nullptr;
}

Profiler* GetProfiler()
{
    return g_Profiler;
}

void DeclareProfilerMarker(ProfilerMarker* marker, uint16_t category, const char* name, uint16_t flags)
{
    marker->reserved = 0;
    marker->id = -1;
    marker->flags = flags;
    marker->category = category;
    // The pointer is kept without copying the text, so the name must outlive the marker.
    marker->name = name != nullptr ? name : "";
    marker->data = 0;
    // Declaring A and then B gives B, A. Declaring the head marker again would link it to itself
    // and make the list endless.
    marker->next = g_MarkerListHead;
    g_MarkerListHead = marker;
    if (Profiler* profiler = GetProfiler())
        profiler->RegisterMarker(marker);
}

ProfilerMarker* GetProfilerMarkerListHead()
{
    return g_MarkerListHead;
}
