// "OrvanEngine.UIModule.dll": the canvas module's managed API. Canvas, canvas group and canvas renderer wrap the
// native components; the rect transform utility tests and snaps screen points; the UI profiler calls do nothing.
#pragma once
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Geometry.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/PendingEngineTypes.h"
#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Managed/Engine/TextRenderingModule/TextGenerator.h"
#include "Zorbel/Corlib/Delegate.h"
#include "Zorbel/Corlib/List.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {


// Whether a screen point may hit what lies under the filter; graphics ask every filter on their way up.
class RaycastHitFilter {
    ZORBEL_INTERFACE(RaycastHitFilter)
    virtual bool IsHitLocationValid(Vector2 screenPoint, Ref<Camera> eventCamera) = 0;
};

class Canvas final : public Behaviour {
    ZORBEL_CLASS(Canvas, Behaviour)
    class CanvasRenderCallback final : public System::TypedDelegate<CanvasRenderCallback, void> {
        ZORBEL_CLASS(CanvasRenderCallback, System::MulticastDelegate)
    };

    int32_t get_renderMode();
    void set_renderMode(int32_t value);
    bool get_isRootCanvas();
    float get_scaleFactor();
    void set_scaleFactor(float value);
    float get_referencePixelsPerUnit();
    void set_referencePixelsPerUnit(float value);
    bool get_pixelPerfect();
    int32_t get_renderOrder();
    bool get_overrideSorting();
    void set_overrideSorting(bool value);
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
    int32_t get_targetDisplay();
    int32_t get_sortingLayerID();
    void set_sortingLayerID(int32_t value);
    Ref<Canvas> get_rootCanvas();
    Ref<Camera> get_worldCamera();
    void set_worldCamera(Ref<Camera> value);
    static Ref<Material> GetDefaultCanvasMaterial();
    static Ref<Material> GetETC1SupportedCanvasMaterial();

    // Lock-free: the handler list is swapped in only if no one changed it since it was read.
    static void add_beforeCanvasRender(Ref<CanvasRenderCallback> handler);
    static void remove_beforeCanvasRender(Ref<CanvasRenderCallback> handler);
    // Called by the canvas manager by name once a frame, before batches are rebuilt.
    static void SendWillRenderCanvases();
    static void UpdateCanvasesNow() { SendWillRenderCanvases(); }

    static inline Ref<CanvasRenderCallback> beforeCanvasRender;
};

class CanvasGroup final : public Behaviour, public RaycastHitFilter {
    ZORBEL_CLASS(CanvasGroup, Behaviour)
    float get_alpha();
    void set_alpha(float value);
    bool get_interactable();
    bool get_blocksRaycasts();
    bool get_ignoreParentGroups();
    bool IsHitLocationValid(Vector2 screenPoint, Ref<Camera> eventCamera) override;
};

class CanvasRenderer final : public Component {
    ZORBEL_CLASS(CanvasRenderer, Component)
    using Vector3List = System::Collections::Generic::List<Vector3>;
    using Vector4List = System::Collections::Generic::List<Vector4>;
    using Vector2List = System::Collections::Generic::List<Vector2>;
    using Color32List = System::Collections::Generic::List<Color32>;
    using IntList = System::Collections::Generic::List<int32_t>;
    using VertexList = System::Collections::Generic::List<UIVertex>;

    void set_hasPopInstruction(bool value);
    int32_t get_materialCount();
    void set_materialCount(int32_t value);
    void set_popMaterialCount(int32_t value);
    int32_t get_absoluteDepth();
    bool get_hasMoved();
    bool get_cull();
    void set_cull(bool value);
    void SetColor(Color color);
    Color GetColor();
    void EnableRectClipping(Rect rect);
    void DisableRectClipping();
    void SetMaterial(Ref<Material> material, int32_t index);
    void SetPopMaterial(Ref<Material> material, int32_t index);
    void SetTexture(Ref<Texture> texture);
    void SetAlphaTexture(Ref<Texture> texture);
    void SetMesh(Ref<Mesh> mesh);
    void Clear();
    // At least one material slot; the first takes the material, the texture goes with it.
    void SetMaterialAndTexture(Ref<Material> material, Ref<Texture> texture);

    // One vertex per triangle corner, split into channel lists and indices 0..n-1.
    static void SplitUIVertexStreams(Ref<VertexList> verts, Ref<Vector3List> positions, Ref<Color32List> colors,
        Ref<Vector2List> uv0S, Ref<Vector2List> uv1S, Ref<Vector2List> uv2S, Ref<Vector2List> uv3S, Ref<Vector3List> normals,
        Ref<Vector4List> tangents, Ref<IntList> indices);
    // One vertex record per index, read from the channel lists.
    static void CreateUIVertexStream(Ref<VertexList> verts, Ref<Vector3List> positions, Ref<Color32List> colors,
        Ref<Vector2List> uv0S, Ref<Vector2List> uv1S, Ref<Vector2List> uv2S, Ref<Vector2List> uv3S, Ref<Vector3List> normals,
        Ref<Vector4List> tangents, Ref<IntList> indices);
};

class RectTransformUtility final : public System::Object {
    ZORBEL_CLASS(RectTransformUtility, System::Object)
    static bool ScreenPointInRect(Vector2 screenPoint, Ref<RectTransform> rect, Ref<Camera> cam);
    static bool ContainsScreenPoint(Ref<RectTransform> rect, Vector2 screenPoint, Ref<Camera> cam) {
        return ScreenPointInRect(screenPoint, rect, cam);
    }
    static Vector2 SnapPointToPixels(Vector2 point, Ref<Transform> elementTransform, Ref<Canvas> canvas);
    static Rect SnapRectToPixels(Ref<RectTransform> rectTransform, Ref<Canvas> canvas);
    // Through the camera's ray, or without one from 100 units in front of the screen plane straight in.
    static Ray ScreenPointToRayOrForward(Ref<Camera> cam, Vector2 screenPos);
    static bool ScreenPointToWorldOnRectPlane(Ref<RectTransform> rect, Vector2 screenPoint, Ref<Camera> cam, Vector3& worldPoint);
    static bool ScreenPointToLocalOnRectPlane(Ref<RectTransform> rect, Vector2 screenPoint, Ref<Camera> cam, Vector2& localPoint);
    static void MirrorLayoutOnAxis(Ref<RectTransform> rect, int32_t axis, bool keepPositioning, bool recursive);
    static void SwapLayoutAxes(Ref<RectTransform> rect, bool keepPositioning, bool recursive);
    static Vector2 SwapXY(Vector2 v) { return Vector2{v.y, v.x}; }

    // Four corners for callers that ask a rect for them; made on first use.
    static Ref<System::Array<Vector3>> CornerScratch();
    static inline Ref<System::Array<Vector3>> cornerScratch;

private:
    static bool PointInRectangle(Vector2 screenPoint, Ref<RectTransform> rect, Ref<Camera> cam);
    static Vector2 PixelAdjustPoint(Vector2 point, Ref<Transform> elementTransform, Ref<Canvas> canvas);
    static Rect PixelAdjustRect(Ref<RectTransform> rectTransform, Ref<Canvas> canvas);
};

enum class UISampleType : int32_t { Layout = 0, Render = 1 };

class UISystemProfilerApi final : public System::Object {
    ZORBEL_CLASS(UISystemProfilerApi, System::Object)
    static void BeginSample(UISampleType type);
    static void EndSample(UISampleType type);
    static void AddMarker(Ref<System::String> name, Ref<Object> obj);
};

void RegisterUIModuleImage(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::UISampleType)
