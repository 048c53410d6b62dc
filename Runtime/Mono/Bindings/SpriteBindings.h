#pragma once
// The managed Sprite's accessors of its render data: new managed arrays copied from the mesh.

#include "Runtime/Mono/ScriptingTypes.h"

// Vector2[] of the positions' x and y; empty for data without positions.
ScriptingObjectRef Sprite_get_vertices(ScriptingObjectRef self);
// UInt16[] of the indices.
ScriptingObjectRef Sprite_get_triangles(ScriptingObjectRef self);
// Vector2[] of the first texture coordinates, generated (unforced) and uploaded first.
ScriptingObjectRef Sprite_get_uv(ScriptingObjectRef self);

void RegisterSpriteBindings();
