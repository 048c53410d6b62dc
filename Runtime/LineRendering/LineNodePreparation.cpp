/*
 * Connects the shared strip preparation template to the line and trail renderer types. The
 * wrappers give each type a main-thread and a job version as plain functions, and registration
 * hands both over under that renderer type.
 */
#include "Runtime/LineRendering/LineNodePreparation.h"

#include "Runtime/LineRendering/LineRenderer.h"
#include "Runtime/LineRendering/TrailRenderer.h"

namespace line_node_preparation_detail
{
// The class and the type constant must match, because the template casts to the class after
// checking just the type.
void PrepareLineNodesMainThread(RenderNodePreparationContext& context) { PrepareStripNodes<LineRenderer>(context, kRendererLine, true); }
void PrepareLineNodesJob(RenderNodePreparationContext& context) { PrepareStripNodes<LineRenderer>(context, kRendererLine, false); }
void PrepareTrailNodesMainThread(RenderNodePreparationContext& context) { PrepareStripNodes<TrailRenderer>(context, kRendererTrail, true); }
void PrepareTrailNodesJob(RenderNodePreparationContext& context) { PrepareStripNodes<TrailRenderer>(context, kRendererTrail, false); }
}

void RegisterLineNodePreparation()
{
    using namespace line_node_preparation_detail;
    RegisterRenderNodePreparation(kRendererLine, &PrepareLineNodesMainThread, &PrepareLineNodesJob, nullptr, 0);
}

void RegisterTrailNodePreparation()
{
    using namespace line_node_preparation_detail;
    RegisterRenderNodePreparation(kRendererTrail, &PrepareTrailNodesMainThread, &PrepareTrailNodesJob, nullptr, 0);
}
