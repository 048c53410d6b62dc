#pragma once
// The native side of the managed Mesh: creation, index lists, channel arrays, clearing,
// recalculation and upload. The platform registers them with the other engine bindings.
void RegisterMeshBindings();
