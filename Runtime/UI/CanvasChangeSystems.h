#pragma once
// The transform change systems through which canvases and canvas renderers follow moves, sibling
// reorders and re-parenting below them.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

class Transform;

namespace UI
{
class CanvasRenderer;

struct CanvasChangeSystemIDs
{
    int canvasTRS = -1;
    int canvasSibling = -1;
    int canvasParent = -1;
    int rendererTRS = -1;
    int rendererSibling = -1;
    int rendererParent = -1;
};
const CanvasChangeSystemIDs& GetCanvasChangeSystemIDs();

void RegisterCanvasChangeSystems();
void UnregisterCanvasChangeSystems();
void RegisterCanvasRendererChangeSystems();
void UnregisterCanvasRendererChangeSystems();

// A canvas's transform in all three canvas systems; a renderer's in the TRS and sibling ones.
void SetCanvasTransformInterest(Transform& transform, bool on);
void SetCanvasRendererTransformInterest(Transform& transform, bool on);
// Whether the transform has a change pending for the system.
bool HasPendingChange(Transform& transform, int system);
// Every transform with a change pending for the system; their pending bits are cleared.
void TakeChangedTransforms(int system, dynamic_array<Transform*>& transforms);

// The renderer-change passes: sibling reorders re-collect their canvases; moves mark renderers.
void ProcessRendererSiblingChanges();
void ProcessRendererMoves();
// A renderer leaving the systems first handles what its own transform has pending.
void TakePendingRendererChanges(CanvasRenderer& renderer);
}
