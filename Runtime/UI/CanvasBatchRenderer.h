#pragma once
// Camera-space and world-space canvases reach cameras as one intermediate renderer per batch:
// the camera's render path culls, sorts and draws them like any other renderer.
#include <cstdint>

#include "Runtime/Cameras/IntermediateRenderer.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/UI/CanvasAssetUsers.h"

class Camera;
class ShaderPropertySheet;

namespace UI
{
class Canvas;
struct CanvasGeometry;

class CanvasBatchIntermediateRenderer final : public IntermediateRenderer, public CanvasAssetUser
{
public:
    struct DrawCall
    {
        DrawRangeRecord range;
        ShaderPropertySheet* sheet = nullptr;
    };

    CanvasBatchIntermediateRenderer() = default;
    ~CanvasBatchIntermediateRenderer() override;

    uint32_t BuildRenderNode(RenderNode* nodes, const RenderNodePrepareContext& context) override;
    void ReleaseAssetResources() override { ReleaseBatchResources(); }
    void* GetAssetUserObject() override { return this; }

    // Sheets and the geometry let go.
    void ReleaseBatchResources();
    // The draw call with one reference on its sheet.
    void AddDrawCall(const DrawRangeRecord& range, ShaderPropertySheet* sheet);

    CanvasGeometry* geometry = nullptr;
    uint32_t channelMask = 0;
    int32_t channelFlags = 0;
    uint16_t batchIndex = 0;
    uint8_t usesClipRect = 0;
    // The one camera that draws it (a camera-space canvas's), or 0 for every camera.
    int32_t cameraInstanceID = 0;
    // The out-of-loop emission it belongs to (CanvasManager), 0 for the frame loop's: a canvas
    // emitted both for a script's render and by the loop in one frame draws once in each render.
    uint32_t outOfLoopEmission = 0;
    dynamic_array<DrawCall> drawCalls{kMemDynamicArray};
};

// One renderer into the frame's intermediate renderers, linked to the canvas's batch users.
CanvasBatchIntermediateRenderer* CreateCanvasBatchRenderer(Canvas& canvas, CanvasGeometry* geometry, uint32_t channelMask, int32_t channelFlags,
    const Matrix4x4f& canvasWorldMatrix, uint16_t batchIndex, const AABB& localBounds, int32_t materialId, int32_t layer, Camera* camera,
    bool usesClipRect);

// The canvas's batches as renderers (nested canvases at their markers); a disabled camera gets
// nothing unless forced.
void EmitCanvasBatches(Canvas& canvas, Camera* camera, int32_t& counter, bool force);
// The frame's emission for the first (on-screen) or second (off-screen) camera list.
void EmitCanvasesForCameras(int listSelector);
void EmitCanvasesForOnscreenCameras();
// A camera rendered outside the frame loop: the canvases are updated, then its camera canvases and
// every world canvas are emitted into it, enabled or not.
void EmitCanvasesForCamera(Camera& camera);
void EmitCanvasesForOffscreenCameras();
}
