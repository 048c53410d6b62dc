#pragma once
// Render nodes of visible mesh renderers in bulk: on the main thread (uploading dirty meshes) and in
// culling jobs, which hand back to the main thread every renderer whose meshes need an upload or
// whose materials are not ready.
struct RenderNodePreparationContext;

void PrepareMeshNodesMainThread(RenderNodePreparationContext& context);
void PrepareMeshNodesJob(RenderNodePreparationContext& context);
void RegisterMeshNodePreparation();
