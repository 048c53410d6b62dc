#pragma once
// The one registry of the canvas module: every enabled root canvas and every nested canvas that
// overrides sorting, in draw order, and per canvas the renderers whose data must be copied into
// it before its next update. Main thread only.
#include <map>

#include "Runtime/Core/DynamicArray.h"

namespace UI
{
class Canvas;
class CanvasRenderer;

class CanvasManager
{
public:
    CanvasManager() = default;
    CanvasManager(const CanvasManager&) = delete;
    CanvasManager& operator=(const CanvasManager&) = delete;

    // Nothing when listed. Overlay canvases go after every listed canvas of a sorting order not
    // above theirs; others are appended.
    void AddCanvas(Canvas* canvas);
    // The first occurrence leaves the list, and the canvas's dirty-renderer entry is erased.
    void RemoveCanvas(Canvas* canvas);
    size_t IndexOfCanvas(const Canvas* canvas) const;
    void SortCanvases();
    const dynamic_array<Canvas*>& GetCanvases() const { return m_Canvases; }

    // Ignored for a null canvas or one whose GameObject is inactive in the hierarchy.
    void AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    // Ignored for a null canvas; leaves an (empty) entry behind.
    void RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveCanvasEntry(Canvas* canvas);
    // Every dirty renderer of the canvas writes its elements; the list empties.
    void FlushDirtyRenderers(Canvas* canvas);
    bool HasDirtyEntry(const Canvas* canvas) const { return m_DirtyRenderers.count(const_cast<Canvas*>(canvas)) != 0; }
    size_t DirtyRendererCount(const Canvas* canvas) const;

    // The overlay-in-VR warning is logged once until play ends.
    bool IsOverlayVrWarningShown() const { return m_OverlayVrWarningShown; }
    void SetOverlayVrWarningShown(bool shown) { m_OverlayVrWarningShown = shown; }

    // Emissions for cameras rendered outside the frame loop are numbered from 1, so each such
    // render draws the batches emitted for it and no earlier ones. Emitting() is the number of
    // the emission running now, 0 outside one (the frame loop's emission).
    uint32_t BeginOutOfLoopEmission() { return m_Emitting = ++m_LastOutOfLoopEmission; }
    void EndOutOfLoopEmission() { m_Emitting = 0; }
    uint32_t Emitting() const { return m_Emitting; }
    uint32_t LastOutOfLoopEmission() const { return m_LastOutOfLoopEmission; }

private:
    // Each canvas's dirty renderers, unique (a renderer knows whether a list holds it): marking
    // costs one append, not a tree insertion.
    struct DirtyList
    {
        dynamic_array<CanvasRenderer*> renderers{kMemDynamicArray};
    };
    void Unlist(DirtyList& list);

    DirtyList& ListFor(Canvas* canvas);

    dynamic_array<Canvas*> m_Canvases{kMemDynamicArray};
    std::map<Canvas*, DirtyList> m_DirtyRenderers;
    // The entry marked last: setters on many renderers of one canvas skip the map. Map nodes stay
    // where they are until erased, and erasing clears this.
    Canvas* m_LastCanvas = nullptr;
    DirtyList* m_LastList = nullptr;
    bool m_OverlayVrWarningShown = false;
    uint32_t m_LastOutOfLoopEmission = 0;
    uint32_t m_Emitting = 0;
};

// The draw order: render mode (overlay, camera, world); camera canvases by plane distance, the
// greater first; overlay canvases by their sorting canvases' orders; then the instance ID.
// NaN plane distances sort as the smallest, so the order stays total.
bool CanvasDrawOrderLess(const Canvas* a, const Canvas* b);

// Null outside the module's span.
CanvasManager* GetCanvasManagerPtr();
void CreateCanvasManager();
void DestroyCanvasManager();

// The per-frame flow.
void UpdateCanvasRectTransforms();
void PlaceCameraCanvases();
void UpdateCanvases();
// The canvas's own update up to its batch rebuild, then its nested canvases.
void UpdateCanvasBatches(Canvas& canvas, bool placeCamera);
// The smallest depth-grid cell of the canvas: a share of its rect's larger side, at least 1.
int32_t MinimumSortCell(const Canvas& canvas);
// Waits for the batch building of the canvas and its nested canvases.
void WaitForCanvasBatchBuilds(Canvas& canvas);
}
