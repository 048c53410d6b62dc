#pragma once
// The transform job of mesh renderers: world matrices and bounds of the renderers whose transforms
// changed. A statically batched renderer is drawn with its batch root's matrix; when that root is
// in another hierarchy than the job's, the renderer waits for the main thread.
struct RendererUpdateCallbacks;

const RendererUpdateCallbacks& GetMeshRendererUpdateCallbacks();
