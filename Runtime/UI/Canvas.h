#pragma once
// The component at the root of every piece of UI: how its subtree is drawn (render mode, camera,
// plane distance, pixel snapping, sorting, target display, extra vertex channels), the element
// store its canvas renderers write into, and its place among the canvases above and below it.
// Settings that make sense once per tree live on the root; sorting and pixel snapping come from
// the nearest canvas that overrides them.
#include "Runtime/Geometry/MinMaxBox.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/UI/CanvasAssetUsers.h"
#include "Runtime/UI/CanvasBatches.h"
#include "Runtime/UI/CanvasElementStore.h"

class Camera;
class Material;
class Transform;

namespace UI
{
class RectTransform;

enum CanvasRenderMode : int32_t
{
    kCanvasScreenSpaceOverlay = 0,
    kCanvasScreenSpaceCamera = 1,
    kCanvasWorldSpace = 2,
};

class Canvas : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(Canvas)
public:
    static constexpr int16_t kVersion = 3;

    Canvas(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ~Canvas() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Deactivate(DeactivateReason reason) override;
    // The GameObject (or this component) is about to be destroyed.
    void NotifyDestroying() override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;
    // The batches go and both element-store flags are set.
    void ClearBatches();

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // Settings.
    int32_t GetRenderMode() const { return m_RenderMode; }
    int32_t GetEffectiveRenderMode() const;
    void SetRenderMode(int32_t mode);
    bool IsRootCanvas() const { return m_ParentCanvas == nullptr; }
    Canvas* GetRootCanvas();
    const Canvas* GetRootCanvas() const;
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    Canvas* GetSortingCanvas();
    const Canvas* GetSortingCanvas() const;
    Canvas* GetPixelPerfectCanvas();
    float GetScaleFactor() const;
    void SetScaleFactor(float value);
    bool IsScaleFactorSet() const { return GetRootCanvas()->m_ScaleFactorSet != 0; }
    float GetReferencePixelsPerUnit() const;
    void SetReferencePixelsPerUnit(float value);
    bool GetPixelPerfect();
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool value);
    int32_t GetSortingOrder() const;
    void SetSortingOrder(int32_t value);
    int32_t GetSortingLayerID() const;
    void SetSortingLayerID(int32_t id);
    int16_t GetSortingLayerValue() const { return m_SortingLayerValue; }
    int32_t GetTargetDisplay() const;
    Camera* GetWorldCamera() const;
    void SetWorldCamera(Camera* camera);
    float GetPlaneDistance() const { return m_PlaneDistance; }
    // A NaN distance is refused.
    void SetPlaneDistance(float value);
    float GetSortingBucketNormalizedSize() const { return m_SortingBucketNormalizedSize; }
    int32_t GetAdditionalShaderChannelsFlag() const { return m_AdditionalShaderChannelsFlag; }
    bool GetReceivesEvents() const { return m_ReceivesEvents; }
    int32_t GetRenderOrder() const;
    Matrix4x4f GetRootWorldToLocal() const;
    Matrix4x4f GetRootLocalToWorld() const;
    int32_t GetInstanceIDForSort() const { return GetInstanceID(); }
    bool IsBeingDestroyed() const { return m_BeingDestroyed != 0; }

    // The stored fields as a data file gives them, without the setters' rules (data building).
    struct StoredSettings
    {
        int32_t renderMode = kCanvasWorldSpace;
        int32_t cameraInstanceID = 0;
        float planeDistance = 100.0f;
        bool pixelPerfect = false;
        bool overrideSorting = false;
        bool overridePixelPerfect = false;
        int16_t sortingOrder = 0;
        int8_t targetDisplay = 0;
    };
    void SetStoredSettings(const StoredSettings& settings);

    // Hierarchy.
    void UpdateParentCanvas();
    void ApplyOverrideSorting();
    static void AddNestedCanvas(Canvas& parent, Canvas& child);
    static void RemoveNestedCanvas(Canvas& parent, Canvas& child);
    const dynamic_array<Canvas*>& GetNestedCanvases() const { return m_NestedCanvases; }
    // "OnCanvasHierarchyChanged" to the canvas's GameObject and every descendant.
    void BroadcastHierarchyChanged();
    void BroadcastDimensionsChanged();

    // Placement and element collection.
    void UpdateCanvasRectTransform(bool alignToCamera);
    void AlignToCamera();
    Matrix4x4f GetOverlayProjection() const;
    void RefreshCanvasMatrix();
    void RebuildElementsIfNeeded();
    void ClearElementStore();
    MinMaxBox GetHierarchyBounds();
    // The inherited canvas-group alpha: the parent's times the groups between them.
    float ComputeCanvasAlpha();
    CanvasElementStore& GetElementStore() { return m_ElementStore; }
    const CanvasElementStore& GetElementStore() const { return m_ElementStore; }
    float GetNestedOrder() const { return m_NestedOrder; }
    bool IsHierarchyBoundsDirty() const { return m_HierarchyBoundsDirty != 0; }
    void SetHierarchyBoundsDirtyUpwards();
    // The bounds of this canvas's own batches (filled by batch building).
    MinMaxBox& GetBatchBounds() { return m_BatchSet.bounds; }
    CanvasBatchSet& GetBatchSet() { return m_BatchSet; }
    // The batch renderers drawing from this canvas's batches this frame.
    CanvasAssetUserList& GetBatchUsers() { return m_BatchUsers; }

    Transform* GetCanvasTransform() const;
    RectTransform* GetCanvasRectTransform() const;
    // The root's world-to-local matrix into the store; both store flags.
    void RefreshRootMatrixAndFlags();

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    void CollectElements(Transform& transform, float& counter);
    void AssignDepths(int32_t& depth);
    void SetStoreFlagsAndParents();
    void ForgetDestroyedCanvas();
    void ClearElementStoreAndFree();

    int32_t m_RenderMode = kCanvasWorldSpace;
    int32_t m_Camera = 0;
    CanvasElementStore m_ElementStore;
    CanvasBatchSet m_BatchSet;
    CanvasAssetUserList m_BatchUsers;
    Canvas* m_ParentCanvas = nullptr;
    float m_NestedOrder = 0.0f;
    float m_ScaleFactor = 1.0f;
    uint8_t m_ScaleFactorSet = 0;
    float m_ReferencePixelsPerUnit = 100.0f;
    bool m_PixelPerfect = false;
    bool m_OverridePixelPerfect = false;
    bool m_ReceivesEvents = true;
    float m_PlaneDistance = 100.0f;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int8_t m_TargetDisplay = 0;
    bool m_OverrideSorting = false;
    MinMaxBox m_HierarchyBounds = MinMaxBox::Empty();
    uint8_t m_HierarchyBoundsDirty = 1;
    float m_SortingBucketNormalizedSize = 0.0f;
    uint8_t m_BeingDestroyed = 0;
    int32_t m_AdditionalShaderChannelsFlag = 0;
    float m_LastPlaneDistance = 100.0f;
    bool m_LastPixelPerfect = false;
    bool m_LastOverrideSorting = false;
    float m_LastSortingBucketSize = 0.0f;
    int16_t m_SortingLayerValue = 0;
    dynamic_array<Canvas*> m_NestedCanvases{kMemDynamicArray};
};

// The nested-canvas order: sorting layer (outside overlay), sorting order, then the place met
// during collection (-1 last).
bool NestedCanvasLess(const Canvas* a, const Canvas* b);

// The process's default UI materials, made on first request.
Material* GetDefaultCanvasMaterial();
Material* GetETC1SupportedCanvasMaterial();

// The rendering size of a display (the screen's for this platform's one display).
void DisplayRenderSize(int display, float& width, float& height);
}
