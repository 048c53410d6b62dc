#pragma once
// Drawing the batches of canvases: overlay canvases directly after the cameras, and the
// "ORVAN_UI_CLIP_RECT" keyword switched on a material only for the span of a draw.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Material;

namespace UI
{
class Canvas;

// The values of "orvan_GUIZTestMode": less-or-equal while emitting into cameras, always for overlays.
inline constexpr float kCanvasZTestLessEqual = 4.0f;
inline constexpr float kCanvasZTestAlways = 8.0f;
void SetGlobalCanvasZTestMode(float mode);

// Makes the material's clip keyword match, and puts it back as it was.
class ScopedClipRectKeyword
{
public:
    ScopedClipRectKeyword(Material& material, bool clipping);
    ~ScopedClipRectKeyword();
    ScopedClipRectKeyword(const ScopedClipRectKeyword&) = delete;
    ScopedClipRectKeyword& operator=(const ScopedClipRectKeyword&) = delete;

private:
    Material& m_Material;
    bool m_WasEnabled = false;
};

struct CanvasBatch;
struct CanvasBatchSet;
// Some draw call of the batch clips to its rectangle.
bool BatchUsesClipRect(const CanvasBatchSet& set, const CanvasBatch& batch);

// The vertex layout of the canvas buffers for the extra channel flags.
VertexChannelsInfo CanvasVertexLayout(int32_t channelFlags);

void DrawOverlayCanvas(Canvas& canvas);
// Every listed overlay canvas of the display, in list order.
void RenderOverlayCanvases(int display);
}
