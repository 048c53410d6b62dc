#pragma once
// The native side of the managed Renderer: materials (shared and the renderer's own copies),
// visibility, shadows and sorting. The platform registers them with the other engine bindings.
void RegisterRendererBindings();
