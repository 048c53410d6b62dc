#pragma once
// The canvas renderer's bulk conversions between a list of UI vertices (one per triangle corner)
// and per-channel lists with an index list, written straight into the managed lists.
#include "Runtime/Scripting/ScriptingTypes.h"

void CanvasRenderer_SplitUIVertexStreamsInternal(ScriptingObjectRef vertices, ScriptingObjectRef positions, ScriptingObjectRef colors,
    ScriptingObjectRef uv0s, ScriptingObjectRef uv1s, ScriptingObjectRef uv2s, ScriptingObjectRef uv3s, ScriptingObjectRef normals,
    ScriptingObjectRef tangents);
void CanvasRenderer_SplitIndicesStreamsInternal(ScriptingObjectRef vertices, ScriptingObjectRef indices);
void CanvasRenderer_CreateUIVertexStreamInternal(ScriptingObjectRef vertices, ScriptingObjectRef positions, ScriptingObjectRef colors,
    ScriptingObjectRef uv0s, ScriptingObjectRef uv1s, ScriptingObjectRef uv2s, ScriptingObjectRef uv3s, ScriptingObjectRef normals,
    ScriptingObjectRef tangents, ScriptingObjectRef indices);

void RegisterUIVertexStreamBindings();
