#pragma once
// The managed Sprite's accessors of its render data: new managed arrays copied from the mesh.

#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

// Vector2[] of the positions' x and y; empty for data without positions.
ScriptingObjectRef Sprite_get_vertices(ScriptingObjectRef self);
// UInt16[] of the indices.
ScriptingObjectRef Sprite_get_triangles(ScriptingObjectRef self);
// Vector2[] of the first texture coordinates, generated (unforced) and uploaded first.
ScriptingObjectRef Sprite_get_uv(ScriptingObjectRef self);

// The render data's settings bit 0 (packed into an atlas) and bit 1 (packing mode), as 0 or 1.
int32_t Sprite_GetPacked(ScriptingObjectRef self);
int32_t Sprite_GetPackingMode(ScriptingObjectRef self);

void RegisterSpriteBindings();
