#pragma once
// The per-source processing of a camera's visible renderer lists: after the renderer culling, each
// node source that registered a processor is handed its visible list, one job per source after the
// culling jobs. The camera's light step waits for these jobs before the scene-culling callbacks,
// and the visible-list post-processing follows them. Processors read the list; the culling scene's
// own sources register none, so their lists are used as culled.
#include <cstdint>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Jobs/JobGroupHandle.h"

// Called on a job thread with the source's visible positions into results.visibleNodeSources[source].
using VisibleListProcessor = void (*)(const CullResults& results, int32_t source, const IndexList& visible, void* userData);

// One processor per source; false (with an error) for a source outside the six lists or one that
// has a processor already.
bool RegisterVisibleListProcessor(int32_t source, VisibleListProcessor processor, void* userData);
// Removes the source's processor when it is this one.
void UnregisterVisibleListProcessor(int32_t source, VisibleListProcessor processor, void* userData);

// The light step's hook: a job per culled source with a processor, joined into out (left empty
// when there is none); a processor is not called when its source has no visible node.
void ScheduleVisibleListProcessing(CullResults& results, JobGroupHandle& out);
