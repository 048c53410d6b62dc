#pragma once
// The native side of the managed MeshFilter: its per-filter mesh. The platform registers it with the
// other engine bindings.
void RegisterMeshFilterBindings();
