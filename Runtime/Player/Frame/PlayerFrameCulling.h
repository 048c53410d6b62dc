#pragma once
// Fills the camera culling's hooks the player can serve: the visible-list post-processing as the
// light step's post-processing group, "OnWillRenderObject" to the visible renderers that want it,
// the renderers' pending transform changes and the managed pre-cull callback; the steps this build
// does not have report once that they are not supported. Called by InstallCameraFrameServices.
#include "Runtime/Jobs/JobGroupHandle.h"

struct CullResults;

void InstallCullingFrameServices();

// The hooks themselves, for the tests.
void HandOverVisibleRendererLists(CullResults& results, JobGroupHandle dependency, JobGroupHandle& out);
void SendWillRenderObjectToVisibleRenderers(CullResults& results);
void ApplyPendingRendererTransformChanges();
void ReportListProcessingUnsupported(CullResults& results, JobGroupHandle& out);
