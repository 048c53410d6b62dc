/*
 * Binds canvases, canvas groups, canvas renderers, rect helpers and UI profiler calls to the
 * engine's native entry points, each named by a string holding its managed signature. Object
 * references go out as raw pointers through Raw and come back as typed references through Result,
 * while small structs such as Color and Rect travel by address. On top of these thin calls sit the
 * render callback, the ray and plane maths that turns screen points into points on a rect, and the
 * recursive mirroring and axis swapping of layouts. The tables near the end list what the managed
 * image exposes, and RegisterUIModuleImage adds those types to it.
 */
#include "Managed/Engine/UIModule/UIModule.h"

#include "Managed/Engine/CoreModule/EventActions.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

using namespace native;

// Defines the image that the class tables below, and the enum table after the namespace closes,
// name as their owner.
ZORBEL_IMAGE(UIModuleImage, "OrvanEngine.UIModule.dll", "OrvanEngine.UIModule")


int32_t Canvas::get_renderMode() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Canvas::get_renderMode()")(this); }
// The signature string names the managed RenderMode enum, but the value crosses as a plain
// int32_t. The C++ function type and the string describe the same call, so a change to one needs
// the matching change to the other.
void Canvas::set_renderMode(int32_t value) {
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.Canvas::set_renderMode(OrvanEngine.RenderMode)")(this, value);
}
bool Canvas::get_isRootCanvas() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.Canvas::get_isRootCanvas()")(this); }
float Canvas::get_scaleFactor() { return ZORBEL_ICALL(float(Obj), "OrvanEngine.Canvas::get_scaleFactor()")(this); }
void Canvas::set_scaleFactor(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.Canvas::set_scaleFactor(System.Single)")(this, value);
}
float Canvas::get_referencePixelsPerUnit() {
    return ZORBEL_ICALL(float(Obj), "OrvanEngine.Canvas::get_referencePixelsPerUnit()")(this);
}
void Canvas::set_referencePixelsPerUnit(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.Canvas::set_referencePixelsPerUnit(System.Single)")(this, value);
}
bool Canvas::get_pixelPerfect() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.Canvas::get_pixelPerfect()")(this); }
int32_t Canvas::get_renderOrder() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Canvas::get_renderOrder()")(this); }
bool Canvas::get_overrideSorting() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.Canvas::get_overrideSorting()")(this); }
void Canvas::set_overrideSorting(bool value) {
    ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.Canvas::set_overrideSorting(System.Boolean)")(this, value);
}
int32_t Canvas::get_sortingOrder() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Canvas::get_sortingOrder()")(this); }
void Canvas::set_sortingOrder(int32_t value) {
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.Canvas::set_sortingOrder(System.Int32)")(this, value);
}
int32_t Canvas::get_targetDisplay() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Canvas::get_targetDisplay()")(this); }
int32_t Canvas::get_sortingLayerID() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Canvas::get_sortingLayerID()")(this); }
void Canvas::set_sortingLayerID(int32_t value) {
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.Canvas::set_sortingLayerID(System.Int32)")(this, value);
}
// The native call returns a bare object pointer; Result gives it the Canvas type that callers work
// with.
Ref<Canvas> Canvas::get_rootCanvas() {
    return Result<Canvas>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Canvas::get_rootCanvas()")(this));
}
Ref<Camera> Canvas::get_worldCamera() {
    return Result<Camera>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Canvas::get_worldCamera()")(this));
}
void Canvas::set_worldCamera(Ref<Camera> value) {
    ZORBEL_ICALL(void(Obj, Obj), "OrvanEngine.Canvas::set_worldCamera(OrvanEngine.Camera)")(this, Raw(value));
}
// Static on the managed side, so the function type takes no object and no this is passed, unlike
// the instance calls above.
Ref<Material> Canvas::GetDefaultCanvasMaterial() {
    return Result<Material>(ZORBEL_ICALL(Obj(), "OrvanEngine.Canvas::GetDefaultCanvasMaterial()")());
}
Ref<Material> Canvas::GetETC1SupportedCanvasMaterial() {
    return Result<Material>(ZORBEL_ICALL(Obj(), "OrvanEngine.Canvas::GetETC1SupportedCanvasMaterial()")());
}

// The static field itself is handed to the helper, which replaces its value. A plain read, combine
// and store here could lose a handler that another thread adds in between.
void Canvas::add_beforeCanvasRender(Ref<CanvasRenderCallback> handler) { Events::AddToDelegateField(beforeCanvasRender, handler); }
void Canvas::remove_beforeCanvasRender(Ref<CanvasRenderCallback> handler) {
    Events::RemoveFromDelegateField(beforeCanvasRender, handler);
}
// The handlers are read once into a local, so the null test and the call see the same list even if
// the field changes meanwhile. With no subscriber the field is null and nothing happens.
// UpdateCanvasesNow takes this same path, so a forced update runs every handler again.
void Canvas::SendWillRenderCanvases() {
    if (Ref<CanvasRenderCallback> handlers = Events::ReadDelegateField(beforeCanvasRender); !zorbel::IsNull(handlers)) handlers->Invoke();
}

float CanvasGroup::get_alpha() { return ZORBEL_ICALL(float(Obj), "OrvanEngine.CanvasGroup::get_alpha()")(this); }
void CanvasGroup::set_alpha(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.CanvasGroup::set_alpha(System.Single)")(this, value);
}
bool CanvasGroup::get_interactable() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.CanvasGroup::get_interactable()")(this); }
bool CanvasGroup::get_blocksRaycasts() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.CanvasGroup::get_blocksRaycasts()")(this); }
bool CanvasGroup::get_ignoreParentGroups() {
    return ZORBEL_ICALL(bool(Obj), "OrvanEngine.CanvasGroup::get_ignoreParentGroups()")(this);
}
// Neither the point nor the camera matters: a group answers for its whole area at once. With
// blocksRaycasts off, the answer is false at every point.
bool CanvasGroup::IsHitLocationValid(Vector2, Ref<Camera>) { return get_blocksRaycasts(); }

void CanvasRenderer::set_hasPopInstruction(bool value) {
    ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.CanvasRenderer::set_hasPopInstruction(System.Boolean)")(this, value);
}
int32_t CanvasRenderer::get_materialCount() {
    return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.CanvasRenderer::get_materialCount()")(this);
}
// Sets how many material slots there are; SetMaterial then fills one by index. The pop materials
// have their own count and their own setter, so changing one count here leaves the other call
// unmade.
void CanvasRenderer::set_materialCount(int32_t value) {
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.CanvasRenderer::set_materialCount(System.Int32)")(this, value);
}
void CanvasRenderer::set_popMaterialCount(int32_t value) {
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.CanvasRenderer::set_popMaterialCount(System.Int32)")(this, value);
}
int32_t CanvasRenderer::get_absoluteDepth() {
    return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.CanvasRenderer::get_absoluteDepth()")(this);
}
bool CanvasRenderer::get_hasMoved() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.CanvasRenderer::get_hasMoved()")(this); }
bool CanvasRenderer::get_cull() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.CanvasRenderer::get_cull()")(this); }
void CanvasRenderer::set_cull(bool value) {
    ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.CanvasRenderer::set_cull(System.Boolean)")(this, value);
}
// The injected entry takes the color by address. It points at this method's own by-value
// parameter, so the pointer is good only until the call returns.
void CanvasRenderer::SetColor(Color color) {
    ZORBEL_ICALL(void(Obj, In), "OrvanEngine.CanvasRenderer::SetColor_Injected(OrvanEngine.Color&)")(this, &color);
}
// The native side writes the color through the pointer instead of returning it, so the local must
// exist, zeroed, before the call and is read only after it.
Color CanvasRenderer::GetColor() {
    Color value{};
    ZORBEL_ICALL(void(Obj, Out), "OrvanEngine.CanvasRenderer::GetColor_Injected(OrvanEngine.Color&)")(this, &value);
    return value;
}
void CanvasRenderer::EnableRectClipping(Rect rect) {
    ZORBEL_ICALL(void(Obj, In), "OrvanEngine.CanvasRenderer::EnableRectClipping_Injected(OrvanEngine.Rect&)")(this, &rect);
}
void CanvasRenderer::DisableRectClipping() {
    ZORBEL_ICALL(void(Obj), "OrvanEngine.CanvasRenderer::DisableRectClipping()")(this);
}
// The index is passed on as given and the slot count is not raised here. A caller that needs a
// further slot sets materialCount first, as SetMaterialAndTexture does for slot 0.
void CanvasRenderer::SetMaterial(Ref<Material> material, int32_t index) {
    ZORBEL_ICALL(void(Obj, Obj, int32_t), "OrvanEngine.CanvasRenderer::SetMaterial(OrvanEngine.Material,System.Int32)")(
        this, Raw(material), index);
}
void CanvasRenderer::SetPopMaterial(Ref<Material> material, int32_t index) {
    ZORBEL_ICALL(void(Obj, Obj, int32_t), "OrvanEngine.CanvasRenderer::SetPopMaterial(OrvanEngine.Material,System.Int32)")(
        this, Raw(material), index);
}
void CanvasRenderer::SetTexture(Ref<Texture> texture) {
    ZORBEL_ICALL(void(Obj, Obj), "OrvanEngine.CanvasRenderer::SetTexture(OrvanEngine.Texture)")(this, Raw(texture));
}
void CanvasRenderer::SetAlphaTexture(Ref<Texture> texture) {
    ZORBEL_ICALL(void(Obj, Obj), "OrvanEngine.CanvasRenderer::SetAlphaTexture(OrvanEngine.Texture)")(this, Raw(texture));
}
void CanvasRenderer::SetMesh(Ref<Mesh> mesh) {
    ZORBEL_ICALL(void(Obj, Obj), "OrvanEngine.CanvasRenderer::SetMesh(OrvanEngine.Mesh)")(this, Raw(mesh));
}
void CanvasRenderer::Clear() { ZORBEL_ICALL(void(Obj), "OrvanEngine.CanvasRenderer::Clear()")(this); }
void CanvasRenderer::SetMaterialAndTexture(Ref<Material> material, Ref<Texture> texture) {
    int32_t count = get_materialCount();
    // Raises the count to one but never lowers it: 0 becomes 1, while 3 stays 3 and slots 1 and 2
    // are not written here. This comes before SetMaterial so that slot 0 exists when it is filled.
    set_materialCount(count > 1 ? count : 1);
    SetMaterial(material, 0);
    SetTexture(texture);
}

// Works in two native calls, both reading the same vertex list: the first fills the channel lists,
// the second only the index list. The lists are the caller's own and receive the results, so verts
// must not change between the calls.
void CanvasRenderer::SplitUIVertexStreams(Ref<VertexList> verts, Ref<Vector3List> positions, Ref<Color32List> colors,
    Ref<Vector2List> uv0S, Ref<Vector2List> uv1S, Ref<Vector2List> uv2S, Ref<Vector2List> uv3S, Ref<Vector3List> normals,
    Ref<Vector4List> tangents, Ref<IntList> indices) {
    using Split = void(Obj, Obj, Obj, Obj, Obj, Obj, Obj, Obj, Obj);
    // Nine untyped objects cross here, so the compiler can't catch a swapped argument. The order
    // is vertices, positions, colors, the four uv sets, normals, tangents, and it differs from the
    // field order of UIVertex, where normal and tangent come before color.
    ZORBEL_ICALL(Split, "OrvanEngine.CanvasRenderer::SplitUIVertexStreamsInternal(System.Object,System.Object,System.Object,"
                        "System.Object,System.Object,System.Object,System.Object,System.Object,System.Object)")(
        Raw(verts), Raw(positions), Raw(colors), Raw(uv0S), Raw(uv1S), Raw(uv2S), Raw(uv3S), Raw(normals), Raw(tangents));
    ZORBEL_ICALL(void(Obj, Obj), "OrvanEngine.CanvasRenderer::SplitIndicesStreamsInternal(System.Object,System.Object)")(
        Raw(verts), Raw(indices));
}

// The reverse direction in a single call: the channel lists and indices are the input and verts
// receives the result. The argument order is that of the split, with the indices added as the
// tenth object.
void CanvasRenderer::CreateUIVertexStream(Ref<VertexList> verts, Ref<Vector3List> positions, Ref<Color32List> colors,
    Ref<Vector2List> uv0S, Ref<Vector2List> uv1S, Ref<Vector2List> uv2S, Ref<Vector2List> uv3S, Ref<Vector3List> normals,
    Ref<Vector4List> tangents, Ref<IntList> indices) {
    using Create = void(Obj, Obj, Obj, Obj, Obj, Obj, Obj, Obj, Obj, Obj);
    ZORBEL_ICALL(Create, "OrvanEngine.CanvasRenderer::CreateUIVertexStreamInternal(System.Object,System.Object,System.Object,"
                         "System.Object,System.Object,System.Object,System.Object,System.Object,System.Object,System.Object)")(
        Raw(verts), Raw(positions), Raw(colors), Raw(uv0S), Raw(uv1S), Raw(uv2S), Raw(uv3S), Raw(normals), Raw(tangents),
        Raw(indices));
}

// Each call returns the same four-element array, so a caller must finish with the corners, or copy
// them, before other code fills it again. Keeping the reference does not keep the values.
Ref<System::Array<Vector3>> RectTransformUtility::CornerScratch() {
    if (zorbel::IsNull(cornerScratch)) cornerScratch = System::Array<Vector3>::New(4);
    return cornerScratch;
}

// The point goes by address and the bool comes back directly. The native order is point, rect,
// camera; ContainsScreenPoint offers rect first and reorders its arguments on the way here.
bool RectTransformUtility::PointInRectangle(Vector2 screenPoint, Ref<RectTransform> rect, Ref<Camera> cam) {
    using Native = bool(In, Obj, Obj);
    return ZORBEL_ICALL(Native, "OrvanEngine.RectTransformUtility::PointInRectangle_Injected(OrvanEngine.Vector2&,"
                                "OrvanEngine.RectTransform,OrvanEngine.Camera)")(&screenPoint, Raw(rect), Raw(cam));
}
// The adjusted point comes back through the last pointer, not as a return value. Input and output
// are separate locals, so the native side never writes over the point it is reading.
Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, Ref<Transform> elementTransform, Ref<Canvas> canvas) {
    Vector2 result{};
    using Native = void(In, Obj, Obj, Out);
    ZORBEL_ICALL(Native, "OrvanEngine.RectTransformUtility::PixelAdjustPoint_Injected(OrvanEngine.Vector2&,OrvanEngine.Transform,"
                         "OrvanEngine.Canvas,OrvanEngine.Vector2&)")(&point, Raw(elementTransform), Raw(canvas), &result);
    return result;
}
Rect RectTransformUtility::PixelAdjustRect(Ref<RectTransform> rectTransform, Ref<Canvas> canvas) {
    Rect result{};
    using Native = void(Obj, Obj, Out);
    ZORBEL_ICALL(Native, "OrvanEngine.RectTransformUtility::PixelAdjustRect_Injected(OrvanEngine.RectTransform,OrvanEngine.Canvas,"
                         "OrvanEngine.Rect&)")(Raw(rectTransform), Raw(canvas), &result);
    return result;
}
// The public names for testing and snapping add no logic of their own; they forward to the private
// native wrappers above, which are left out of the class table below.
bool RectTransformUtility::ScreenPointInRect(Vector2 screenPoint, Ref<RectTransform> rect, Ref<Camera> cam) {
    return PointInRectangle(screenPoint, rect, cam);
}
Vector2 RectTransformUtility::SnapPointToPixels(Vector2 point, Ref<Transform> elementTransform, Ref<Canvas> canvas) {
    return PixelAdjustPoint(point, elementTransform, canvas);
}
Rect RectTransformUtility::SnapRectToPixels(Ref<RectTransform> rectTransform, Ref<Canvas> canvas) {
    return PixelAdjustRect(rectTransform, canvas);
}

// With a camera the screen point becomes that camera's mono ray. Without one, screen coordinates
// are taken as world x and y: (30, 40) gives a ray from (30, 40, -100) running along +z.
Ray RectTransformUtility::ScreenPointToRayOrForward(Ref<Camera> cam, Vector2 screenPos) {
    if (cam) return cam->ScreenPointToRay(screenPos, MonoOrStereoscopicEye::Mono);
    Ray ray{};
    ray.ctor(Vector3{screenPos.x, screenPos.y, -100.0f}, Vector3{0.0f, 0.0f, 1.0f});
    return ray;
}

bool RectTransformUtility::ScreenPointToWorldOnRectPlane(Ref<RectTransform> rect, Vector2 screenPoint, Ref<Camera> cam,
    Vector3& worldPoint) {
    // Cleared before anything can fail, so a false return leaves the caller with the zero point
    // and not a stale one. Zero can also be a real hit, so callers must go by the return value.
    worldPoint = Vector3{0.0f, 0.0f, 0.0f};
    Ray ray = ScreenPointToRayOrForward(cam, screenPoint);
    Plane plane{};
    // The plane passes through the rect's position and faces along its rotated -z axis, so a
    // tilted rect is hit on its own surface. The plane has no edges: a point far outside the rect
    // still gives a hit. The rect is used without a null test, so the caller must supply one.
    plane.ctor(Quaternion::RotatePoint(rect->get_rotation(), Vector3{0.0f, 0.0f, -1.0f}), rect->get_position());
    float enter = 0.0f;
    // Raycast sets enter to the distance along the ray. For the cameraless ray from (30, 40, -100)
    // and an unrotated rect at z 0, enter is 100 and the hit is (30, 40, 0).
    if (!plane.Raycast(ray, enter)) return false;
    worldPoint = ray.GetPoint(enter);
    return true;
}

// Finds the world hit first, then expresses it in the rect's own space, where the origin is the
// rect's position. A failed hit returns false with localPoint at zero.
bool RectTransformUtility::ScreenPointToLocalOnRectPlane(Ref<RectTransform> rect, Vector2 screenPoint, Ref<Camera> cam,
    Vector2& localPoint) {
    localPoint = Vector2{0.0f, 0.0f};
    Vector3 world{};
    if (!ScreenPointToWorldOnRectPlane(rect, screenPoint, cam, world)) return false;
    // The hit lies on the plane through the rect's origin, so its local z is zero apart from
    // rounding and can be dropped. For a world hit at (30, 40, 0) and an unrotated, unscaled rect
    // at (10, 10, 0), the result is (20, 30).
    Vector3 local = rect->InverseTransformPoint(world);
    localPoint = Vector2{local.x, local.y};
    return true;
}

namespace {
// Returns a reference into the vector, so callers can assign through it as well as read. Axis 0 is
// x; every other value means y.
float& AxisOf(Vector2& v, int32_t axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

// Flips a rect's layout along one axis and leaves the other alone. Children come first, and they
// are always mirrored in full: keepPositioning spares only the rect passed in, not its
// descendants. A child that is not a RectTransform is skipped along with everything below it.
void RectTransformUtility::MirrorLayoutOnAxis(Ref<RectTransform> rect, int32_t axis, bool keepPositioning, bool recursive) {
    if (!rect) return;
    if (recursive) {
        int32_t count = rect->get_childCount();
        for (int32_t i = 0; i < count; ++i)
            if (Ref<RectTransform> child = zorbel::As<RectTransform>(Ref<System::Object>(rect->GetChild(i))); child)
                MirrorLayoutOnAxis(child, axis, false, true);
    }
    Vector2 pivot = rect->get_pivot();
    // A pivot of 0.25 becomes 0.75 and a centred 0.5 stays put. This happens even with
    // keepPositioning, which holds back only the position and anchors below.
    AxisOf(pivot, axis) = 1.0f - AxisOf(pivot, axis);
    rect->set_pivot(pivot);
    if (keepPositioning) return;
    Vector2 position = rect->get_anchoredPosition();
    AxisOf(position, axis) = -AxisOf(position, axis);
    rect->set_anchoredPosition(position);
    Vector2 anchorMin = rect->get_anchorMin();
    Vector2 anchorMax = rect->get_anchorMax();
    // Both anchors are copied out before either is overwritten, since each new value comes from
    // the opposite old one. Anchors 0.1 and 0.4 become 0.6 and 0.9; crossing them over keeps the
    // minimum below the maximum, which mirroring each in place would reverse.
    const float m = AxisOf(anchorMin, axis);
    const float M = AxisOf(anchorMax, axis);
    AxisOf(anchorMin, axis) = 1.0f - M;
    AxisOf(anchorMax, axis) = 1.0f - m;
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
}

// Turns a horizontal layout into a vertical one, or back, by exchanging x and y in each layout
// value. Recursion follows the same rule as mirroring: children first, with their positions and
// anchors swapped even when the top rect keeps its own.
void RectTransformUtility::SwapLayoutAxes(Ref<RectTransform> rect, bool keepPositioning, bool recursive) {
    if (!rect) return;
    if (recursive) {
        int32_t count = rect->get_childCount();
        for (int32_t i = 0; i < count; ++i)
            if (Ref<RectTransform> child = zorbel::As<RectTransform>(Ref<System::Object>(rect->GetChild(i))); child)
                SwapLayoutAxes(child, false, true);
    }
    rect->set_pivot(SwapXY(rect->get_pivot()));
    // Size is swapped together with the pivot ahead of the early return, so keepPositioning still
    // turns a size delta of (200, 50) into (50, 200).
    rect->set_sizeDelta(SwapXY(rect->get_sizeDelta()));
    if (keepPositioning) return;
    rect->set_anchoredPosition(SwapXY(rect->get_anchoredPosition()));
    rect->set_anchorMin(SwapXY(rect->get_anchorMin()));
    rect->set_anchorMax(SwapXY(rect->get_anchorMax()));
}

// The enum is sent as its int32_t value, 0 for Layout and 1 for Render. BeginSample and EndSample
// each take the type, so a caller closes a sample with the type it opened.
void UISystemProfilerApi::BeginSample(UISampleType type) {
    ZORBEL_ICALL(void(int32_t), "OrvanEngine.UISystemProfilerApi::BeginSample(OrvanEngine.UISystemProfilerApi/SampleType)")(
        static_cast<int32_t>(type));
}
void UISystemProfilerApi::EndSample(UISampleType type) {
    ZORBEL_ICALL(void(int32_t), "OrvanEngine.UISystemProfilerApi::EndSample(OrvanEngine.UISystemProfilerApi/SampleType)")(
        static_cast<int32_t>(type));
}
void UISystemProfilerApi::AddMarker(Ref<System::String> name, Ref<Object> obj) {
    ZORBEL_ICALL(void(Str, Obj), "OrvanEngine.UISystemProfilerApi::AddMarker(System.String,OrvanEngine.Object)")(
        name.Get(), Raw(obj));
}

// The canvas manager calls SendWillRenderCanvases by name, so its entry and spelling must stay in
// step with that caller. CanvasRenderCallback is listed as nested here and has its own table just
// below, so it has no separate line in RegisterUIModuleImage.
ZORBEL_CLASS_BEGIN(Canvas, "OrvanEngine", "Canvas", UIModuleImage)
    ZORBEL_METHOD(get_renderMode, zorbel::kPublic)
    ZORBEL_METHOD(set_renderMode, zorbel::kPublic)
    ZORBEL_METHOD(get_isRootCanvas, zorbel::kPublic)
    ZORBEL_METHOD(get_scaleFactor, zorbel::kPublic)
    ZORBEL_METHOD(set_scaleFactor, zorbel::kPublic)
    ZORBEL_METHOD(get_referencePixelsPerUnit, zorbel::kPublic)
    ZORBEL_METHOD(set_referencePixelsPerUnit, zorbel::kPublic)
    ZORBEL_METHOD(get_pixelPerfect, zorbel::kPublic)
    ZORBEL_METHOD(get_renderOrder, zorbel::kPublic)
    ZORBEL_METHOD(get_overrideSorting, zorbel::kPublic)
    ZORBEL_METHOD(set_overrideSorting, zorbel::kPublic)
    ZORBEL_METHOD(get_sortingOrder, zorbel::kPublic)
    ZORBEL_METHOD(set_sortingOrder, zorbel::kPublic)
    ZORBEL_METHOD(get_targetDisplay, zorbel::kPublic)
    ZORBEL_METHOD(get_sortingLayerID, zorbel::kPublic)
    ZORBEL_METHOD(set_sortingLayerID, zorbel::kPublic)
    ZORBEL_METHOD(get_rootCanvas, zorbel::kPublic)
    ZORBEL_METHOD(get_worldCamera, zorbel::kPublic)
    ZORBEL_METHOD(set_worldCamera, zorbel::kPublic)
    ZORBEL_METHOD(GetDefaultCanvasMaterial, zorbel::kPublic)
    ZORBEL_METHOD(GetETC1SupportedCanvasMaterial, zorbel::kPublic)
    ZORBEL_METHOD(add_beforeCanvasRender, zorbel::kPublic)
    ZORBEL_METHOD(remove_beforeCanvasRender, zorbel::kPublic)
    ZORBEL_METHOD(SendWillRenderCanvases, zorbel::kPublic)
    ZORBEL_METHOD(UpdateCanvasesNow, zorbel::kPublic)
    ZORBEL_STATIC_FIELD(beforeCanvasRender, zorbel::kPrivate)
    ZORBEL_NESTED(CanvasRenderCallback)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(Canvas::CanvasRenderCallback, Canvas, "CanvasRenderCallback", UIModuleImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_INTERFACE_BEGIN(RaycastHitFilter, "OrvanEngine", "RaycastHitFilter", UIModuleImage)
    ZORBEL_METHOD(IsHitLocationValid, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(CanvasGroup, "OrvanEngine", "CanvasGroup", UIModuleImage)
    ZORBEL_IMPLEMENTS(RaycastHitFilter)
    ZORBEL_METHOD(get_alpha, zorbel::kPublic)
    ZORBEL_METHOD(set_alpha, zorbel::kPublic)
    ZORBEL_METHOD(get_interactable, zorbel::kPublic)
    ZORBEL_METHOD(get_blocksRaycasts, zorbel::kPublic)
    ZORBEL_METHOD(get_ignoreParentGroups, zorbel::kPublic)
    ZORBEL_METHOD(IsHitLocationValid, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(CanvasRenderer, "OrvanEngine", "CanvasRenderer", UIModuleImage)
    ZORBEL_METHOD(set_hasPopInstruction, zorbel::kPublic)
    ZORBEL_METHOD(get_materialCount, zorbel::kPublic)
    ZORBEL_METHOD(set_materialCount, zorbel::kPublic)
    ZORBEL_METHOD(set_popMaterialCount, zorbel::kPublic)
    ZORBEL_METHOD(get_absoluteDepth, zorbel::kPublic)
    ZORBEL_METHOD(get_hasMoved, zorbel::kPublic)
    ZORBEL_METHOD(get_cull, zorbel::kPublic)
    ZORBEL_METHOD(set_cull, zorbel::kPublic)
    ZORBEL_METHOD(SetColor, zorbel::kPublic)
    ZORBEL_METHOD(GetColor, zorbel::kPublic)
    ZORBEL_METHOD(EnableRectClipping, zorbel::kPublic)
    ZORBEL_METHOD(DisableRectClipping, zorbel::kPublic)
    ZORBEL_METHOD(SetMaterial, zorbel::kPublic)
    ZORBEL_METHOD(SetPopMaterial, zorbel::kPublic)
    ZORBEL_METHOD(SetTexture, zorbel::kPublic)
    ZORBEL_METHOD(SetAlphaTexture, zorbel::kPublic)
    ZORBEL_METHOD(SetMesh, zorbel::kPublic)
    ZORBEL_METHOD(Clear, zorbel::kPublic)
    ZORBEL_METHOD(SetMaterialAndTexture, zorbel::kPublic)
    ZORBEL_METHOD(SplitUIVertexStreams, zorbel::kPublic)
    ZORBEL_METHOD(CreateUIVertexStream, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RectTransformUtility, "OrvanEngine", "RectTransformUtility", UIModuleImage)
    ZORBEL_STATIC_FIELD(cornerScratch, zorbel::kPrivate)
    ZORBEL_METHOD(ScreenPointInRect, zorbel::kPublic)
    ZORBEL_METHOD(ContainsScreenPoint, zorbel::kPublic)
    ZORBEL_METHOD(SnapPointToPixels, zorbel::kPublic)
    ZORBEL_METHOD(SnapRectToPixels, zorbel::kPublic)
    ZORBEL_METHOD(ScreenPointToRayOrForward, zorbel::kPublic)
    ZORBEL_METHOD(ScreenPointToWorldOnRectPlane, zorbel::kPublic)
    ZORBEL_METHOD(ScreenPointToLocalOnRectPlane, zorbel::kPublic)
    ZORBEL_METHOD(MirrorLayoutOnAxis, zorbel::kPublic)
    ZORBEL_METHOD(SwapLayoutAxes, zorbel::kPublic)
    ZORBEL_METHOD(SwapXY, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UISystemProfilerApi, "OrvanEngine", "UISystemProfilerApi", UIModuleImage)
    ZORBEL_METHOD(BeginSample, zorbel::kPublic)
    ZORBEL_METHOD(EndSample, zorbel::kPublic)
    ZORBEL_METHOD(AddMarker, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterUIModuleImage(zorbel::ImageBuilder& b) {
    // The interface is added ahead of CanvasGroup, which implements it. A new top-level type needs
    // both a table above and a line here.
    b.Add<RaycastHitFilter>();
    b.Add<Canvas>();
    b.Add<CanvasGroup>();
    b.Add<CanvasRenderer>();
    b.Add<RectTransformUtility>();
    b.Add<UISampleType>();
    b.Add<UISystemProfilerApi>();
}

}  // namespace Managed::OrvanEngine

// Placed outside the namespace, like its declaration in the header, so both the enum and the image
// need their full names. The entries give names only, so each must match an enumerator of
// UISampleType.
ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UISampleType, "OrvanEngine", "UISampleType", Managed::OrvanEngine::UIModuleImage)
    ZORBEL_ENUM_VALUE(Layout)
    ZORBEL_ENUM_VALUE(Render)
ZORBEL_ENUM_END()
