#pragma once
// Fills the camera culling's hooks: the per-source processing of the visible lists, the visible-list
// post-processing as the light step's post-processing group, "OnWillRenderObject" to the visible
// renderers that want it, the renderers' pending transform changes, the shadow-caster culling and
// the managed pre-cull callback. Called by InstallCameraFrameServices.
#include "Runtime/Jobs/JobGroupHandle.h"

struct CullResults;

void InstallCullingFrameServices();

// The hooks themselves, for the tests.
void HandOverVisibleRendererLists(CullResults& results, JobGroupHandle dependency, JobGroupHandle& out);
void SendWillRenderObjectToVisibleRenderers(CullResults& results);
void ApplyPendingRendererTransformChanges();
