/*
 * Brings a graphic's mesh and material up to date on its canvas renderer, and records which
 * graphics belong to which canvas. Changes raise dirty flags and queue the graphic; the update
 * queue later calls RebuildForStage, which redoes just the flagged half. Geometry goes through one
 * builder and one worker mesh held in statics, so rebuilds have to run one after another. The
 * enable, disable and hierarchy callbacks keep cachedCanvas and CanvasGraphicTable in step, which
 * is why removal from the table comes before the cached canvas is replaced or uses a saved copy of
 * it.
 */
#include "Managed/UI/UiGraphics.h"

#include <string>

#include "Managed/UI/MeshBuilder.h"
#include "Managed/UI/UiColourBytes.h"
#include "Managed/UI/UiImage.h"
#include "Managed/UI/LayoutRebuildHook.h"

namespace Managed::OrvanEngine::UI {

// The builder is reused from one graphic to the next, so its contents hold only until another
// graphic fills it. Don't keep it as storage between rebuilds.
Ref<MeshBuilder> UiGraphic::SharedBuilder() {
    if (zorbel::IsNull(sharedBuilder)) sharedBuilder = zorbel::New<MeshBuilder>();
    return sharedBuilder;
}

void UiGraphic::ctor() {
    // These defaults are set ahead of the base constructor, so code it runs already sees them.
    tint = Color{1.0f, 1.0f, 1.0f, 1.0f};
    hitTestable = true;
    UiBehaviourBase::ctor();
    colourTweenRunner = zorbel::New<TweenRunner<ColorTween>>();
    colourTweenRunner->Init(this);
    // Selects the branch in ApplyGeometry where modifiers receive the finished mesh instead of the
    // builder.
    useLegacyMesh = true;
}

Ref<Mesh> UiGraphic::WorkerMesh() {
    if (!workerMesh) {
        workerMesh = zorbel::New<Mesh>();
        workerMesh->set_name(System::String::FromUtf8(UiStrings::kWorkerMeshName));
        // Hidden and never saved.
        workerMesh->set_hideFlags(61);
    }
    return workerMesh;
}

void UiGraphic::SetTint(Color value) {
    // The comparison is exact: going from 0.5 to 0.5001 in one channel still queues a rebuild. The
    // tint is written into the vertex colours by FillBuilder, so a change dirties vertices and
    // leaves the material alone.
    if (tint.r == value.r && tint.g == value.g && tint.b == value.b && tint.a == value.a) return;
    tint = value;
    MarkVerticesDirty();
}

void UiGraphic::MarkAllDirty() {
    MarkLayoutDirty();
    MarkVerticesDirty();
    MarkMaterialDirty();
}

void UiGraphic::MarkLayoutDirty() {
    // A change made while inactive is not recorded. Nothing is lost, because OnEnable calls
    // MarkAllDirty.
    if (!IsActive()) return;
    LayoutRebuildHook::MarkForRebuild(GetRectTransform());
    if (!zorbel::IsNull(onLayoutDirty)) onLayoutDirty->Invoke();
}

void UiGraphic::MarkVerticesDirty() {
    if (!IsActive()) return;
    verticesDirty = true;
    CanvasUpdateQueue::QueueGraphicRebuild(this);
    // Listeners run after the flag is set and the graphic is queued, so they observe a graphic
    // already waiting for its rebuild.
    if (!zorbel::IsNull(onVerticesDirty)) onVerticesDirty->Invoke();
}

void UiGraphic::MarkMaterialDirty() {
    if (!IsActive()) return;
    materialDirty = true;
    CanvasUpdateQueue::QueueGraphicRebuild(this);
    if (!zorbel::IsNull(onMaterialDirty)) onMaterialDirty->Invoke();
}

Ref<Material> UiGraphic::DefaultMaterial() {
    // Held in a static, so graphics without a custom material share this one object; editing its
    // properties affects them together.
    if (!defaultUiMaterial) defaultUiMaterial = Canvas::GetDefaultCanvasMaterial();
    return defaultUiMaterial;
}

Ref<Material> UiGraphic::CurrentMaterial() { return customMaterial ? customMaterial : DefaultMaterial(); }

void UiGraphic::SetMaterial(Ref<Material> value) {
    // The test is against customMaterial, not CurrentMaterial. Assigning the default material
    // explicitly therefore still stores it and queues a rebuild, while assigning null goes back to
    // the default.
    if (customMaterial == value) return;
    customMaterial = value;
    MarkMaterialDirty();
}

// Gathers every component and then drops those that do not implement I, keeping the rest in
// component order. The list comes from the pool, and the caller has to release it.
template<class I>
Ref<UiList<Ref<Component>>> UiGraphic::ComponentsOf(Ref<GameObject> gameObject) {
    Ref<UiList<Ref<Component>>> components = ListPool<Ref<Component>>::Get();
    gameObject->GetComponents<Component>(Ref<System::Object>(components));
    // Runs backwards because RemoveAt shifts later items down; a forward loop would skip the item
    // after each removal.
    for (int32_t i = components->get_Count() - 1; i >= 0; --i)
        if (!zorbel::Is<I>(components->get_Item(i).Object())) components->RemoveAt(i);
    return components;
}

// Modifiers form a chain: with A before B on the object, the result is B(A(base)). Each return
// value replaces the material outright, so a modifier with nothing to change has to return its
// input. The enabled state is not checked here.
Ref<Material> UiGraphic::RenderMaterial() {
    Ref<Material> material = CurrentMaterial();
    Ref<UiList<Ref<Component>>> modifiers = ComponentsOf<RenderMaterialModifier>(get_gameObject());
    for (int32_t i = 0; i < modifiers->get_Count(); ++i)
        material = Ref<RenderMaterialModifier>::FromObject(modifiers->get_Item(i).Object())->ModifiedMaterial(material);
    ListPool<Ref<Component>>::Release(modifiers);
    return material;
}

// The texture is fetched in OnEnable, so this returns null until some graphic has been enabled.
Ref<Texture> UiGraphic::MainTexture() { return whiteTexture; }

Ref<RectTransform> UiGraphic::GetRectTransform() {
    if (zorbel::IsNull(cachedRectTransform)) cachedRectTransform = GetComponent<RectTransform>();
    return cachedRectTransform;
}

Ref<CanvasRenderer> UiGraphic::GetCanvasRenderer() {
    if (zorbel::IsNull(cachedCanvasRenderer)) cachedCanvasRenderer = GetComponent<CanvasRenderer>();
    return cachedCanvasRenderer;
}

Ref<Canvas> UiGraphic::GetCanvas() {
    // A failed search leaves the cache null, so a graphic outside any canvas searches again on
    // each call.
    if (zorbel::IsNull(cachedCanvas)) FindCanvas();
    return cachedCanvas;
}

// The search begins at the graphic's own object and climbs, so the nearest active and enabled
// canvas wins over those further up.
void UiGraphic::FindCanvas() {
    Ref<UiList<Ref<Canvas>>> canvases = ListPool<Ref<Canvas>>::Get();
    get_gameObject()->GetComponentsInParent<Canvas>(false, Ref<System::Object>(canvases));
    if (canvases->get_Count() == 0) {
        cachedCanvas = nullptr;
    } else {
        for (int32_t i = 0; i < canvases->get_Count(); ++i) {
            Ref<Canvas> canvas = canvases->get_Item(i);
            if (canvas->get_isActiveAndEnabled()) {
                cachedCanvas = canvas;
                break;
            }
        }
    }
    ListPool<Ref<Canvas>>::Release(canvases);
}

namespace {
constexpr int32_t kWorldSpaceRenderMode = 2;

// One rule for SnapPoint and SnappedRect, so points and geometry are snapped under the same
// conditions. The null test must stay first, since the later tests call into the canvas.
bool SnapsToPixels(Ref<Canvas> canvas) {
    return canvas && canvas->get_renderMode() != kWorldSpaceRenderMode && canvas->get_scaleFactor() != 0.0f &&
           canvas->get_pixelPerfect();
}
}  // namespace

Vector2 UiGraphic::SnapPoint(Vector2 point) {
    Ref<Canvas> canvas = GetCanvas();
    if (!SnapsToPixels(canvas)) return point;
    return RectTransformUtility::SnapPointToPixels(point, get_transform(), canvas);
}

Rect UiGraphic::SnappedRect() {
    Ref<Canvas> canvas = GetCanvas();
    if (!SnapsToPixels(canvas)) return GetRectTransform()->get_rect();
    return RectTransformUtility::SnapRectToPixels(GetRectTransform(), canvas);
}

// RebuildForStage skips a culled graphic but leaves its flags raised. Queuing again when culling
// ends is what gets that postponed work done.
void UiGraphic::CullingChanged() {
    if (!GetCanvasRenderer()->get_cull() && (verticesDirty || materialDirty)) CanvasUpdateQueue::QueueGraphicRebuild(this);
}

void UiGraphic::RebuildForStage(RebuildStage stage) {
    // Returns before touching the flags, so CullingChanged can tell later that work is still owed.
    if (GetCanvasRenderer()->get_cull()) return;
    if (stage != RebuildStage::GraphicStageMain) return;
    if (verticesDirty) {
        ApplyGeometry();
        // Cleared after ApplyGeometry returns, so a mark raised by a modifier while the geometry
        // is being built does not outlive this call.
        verticesDirty = false;
    }
    if (materialDirty) {
        ApplyMaterial();
        materialDirty = false;
    }
}

void UiGraphic::ApplyMaterial() {
    // The caller clears materialDirty even when this returns early; the marks made in OnEnable
    // bring the material up to date later.
    if (!IsActive()) return;
    Ref<CanvasRenderer> renderer = GetCanvasRenderer();
    // The slot count is set first so that slot 0 exists when the material is assigned to it.
    renderer->set_materialCount(1);
    renderer->SetMaterial(RenderMaterial(), 0);
    renderer->SetTexture(MainTexture());
}

namespace {
// Only negative sizes are refused; a 0 by 20 rect still passes. Negative sizes come from stretched
// anchors: a parent 100 wide with a sizeDelta of -120 gives a width of -20.
bool HasDrawableRect(Ref<RectTransform> rect) {
    if (!rect) return false;
    const Rect r = rect->get_rect();
    return r.m_Width >= 0.0f && r.m_Height >= 0.0f;
}
}  // namespace

// Both branches fill, let modifiers edit, then hand over the mesh; they differ in whether the
// modifiers see the builder or the mesh.
void UiGraphic::ApplyGeometry() {
    Ref<MeshBuilder> builder = SharedBuilder();
    Ref<Mesh> mesh = WorkerMesh();
    Ref<UiList<Ref<Component>>> modifiers = ComponentsOf<VertexStreamModifier>(get_gameObject());
    if (!useLegacyMesh) {
        // Without a drawable rect the builder must be cleared, since it may still hold the
        // previous graphic's vertices. Modifiers run either way and so have to cope with empty
        // geometry.
        if (HasDrawableRect(GetRectTransform()))
            FillBuilder(builder);
        else
            builder->Clear();
        for (int32_t i = 0; i < modifiers->get_Count(); ++i)
            Ref<VertexStreamModifier>::FromObject(modifiers->get_Item(i).Object())->ModifyBuilder(builder);
        ListPool<Ref<Component>>::Release(modifiers);
        // Converted only after the modifiers have run; any earlier and their edits to the builder
        // would miss the mesh.
        builder->FillMesh(mesh);
    } else {
        if (HasDrawableRect(GetRectTransform()))
            FillLegacyMesh(mesh);
        else
            mesh->Clear();
        for (int32_t i = 0; i < modifiers->get_Count(); ++i)
            Ref<VertexStreamModifier>::FromObject(modifiers->get_Item(i).Object())->ModifyLegacyMesh(mesh);
        ListPool<Ref<Component>>::Release(modifiers);
    }
    GetCanvasRenderer()->SetMesh(mesh);
}

// Goes through FillBuilder, so a subclass that overrides only FillBuilder gets its shape on both
// paths. The shared builder is overwritten on the way.
void UiGraphic::FillLegacyMesh(Ref<Mesh> mesh) {
    FillBuilder(SharedBuilder());
    SharedBuilder()->FillMesh(mesh);
}

// Makes one quad over the snapped rect. With a minimum of (-50, -25) and a size of 100 by 50, the
// corners run from (-50, -25) to (50, 25).
void UiGraphic::FillBuilder(Ref<MeshBuilder> builder) {
    const Rect r = SnappedRect();
    const float left = r.m_XMin;
    const float bottom = r.m_YMin;
    const float right = r.m_XMin + r.m_Width;
    const float top = r.m_YMin + r.m_Height;
    const Color32 c = ColourToBytes(Tint());
    builder->Clear();
    // Vertices go clockwise from bottom left, and the triangle indices below depend on that order:
    // both triangles share the diagonal from vertex 0 to vertex 2 and wind the same way. Texture
    // coordinates cover 0 to 1 on each axis.
    builder->AddVertex(Vector3{left, bottom, 0.0f}, c, Vector2{0.0f, 0.0f});
    builder->AddVertex(Vector3{left, top, 0.0f}, c, Vector2{0.0f, 1.0f});
    builder->AddVertex(Vector3{right, top, 0.0f}, c, Vector2{1.0f, 1.0f});
    builder->AddVertex(Vector3{right, bottom, 0.0f}, c, Vector2{1.0f, 0.0f});
    builder->AddTriangle(0, 1, 2);
    builder->AddTriangle(2, 3, 0);
}

// Climbs from this object through its parents and asks every hit filter that applies; the first
// refusal ends the walk. Neither hitTestable nor the rectangle is consulted here, so true for an
// enabled graphic means that no filter objected.
bool UiGraphic::HitTest(Vector2 screenPoint, Ref<Camera> eventCamera) {
    if (!get_isActiveAndEnabled()) return false;
    Ref<UiList<Ref<Component>>> components = ListPool<Ref<Component>>::Get();
    bool ignoreParentGroups = false;
    bool continueUp = true;
    bool valid = true;
    for (Ref<Transform> t = get_transform(); t && valid;) {
        t->get_gameObject()->GetComponents<Component>(Ref<System::Object>(components));
        for (int32_t i = 0; i < components->get_Count() && valid; ++i) {
            Ref<Component> component = components->get_Item(i);
            // Stops the climb after this object, not at once: its remaining components are still
            // asked.
            if (Ref<Canvas> canvas = zorbel::As<Canvas>(component); canvas && canvas->get_overrideSorting()) continueUp = false;
            if (!zorbel::Is<RaycastHitFilter>(component.Object())) continue;
            if (Ref<CanvasGroup> group = zorbel::As<CanvasGroup>(component); group) {
                // Once a group has asked to ignore its parents, groups found later are skipped,
                // but other kinds of filter still count. The group that sets the flag is itself
                // tested, because the check comes before the assignment.
                if (ignoreParentGroups) continue;
                ignoreParentGroups = group->get_ignoreParentGroups();
            }
            valid = Ref<RaycastHitFilter>::FromObject(component.Object())->IsHitLocationValid(screenPoint, eventCamera);
        }
        t = continueUp ? t->get_parent() : Ref<Transform>();
    }
    ListPool<Ref<Component>>::Release(components);
    return valid;
}

void UiGraphic::FadeToColour(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    FadeToColour(target, duration, ignoreTimeScale, useAlpha, true);
}

// Fades the canvas renderer's own colour. The tint stays as it is, so no mesh rebuild is needed
// during a fade.
void UiGraphic::FadeToColour(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useColour) {
    Ref<CanvasRenderer> renderer = GetCanvasRenderer();
    if (!renderer || (!useColour && !useAlpha)) return;
    const Color current = renderer->GetColor();
    // Already at the target, but an earlier fade may still be running and would carry the colour
    // away, so it is stopped. All four channels are compared even for an alpha-only fade: from
    // white, FadeToAlpha(1) differs from its black target and does start a tween.
    if (current.r == target.r && current.g == target.g && current.b == target.b && current.a == target.a) {
        colourTweenRunner->StopTween();
        return;
    }
    ColorTween tween{};
    tween.startColour = current;
    tween.targetColour = target;
    tween.duration = duration;
    tween.ignoreTimeScale = ignoreTimeScale;
    tween.channels = useAlpha && useColour ? ColourTweenChannels::AllChannels
                     : useColour          ? ColourTweenChannels::ColourOnly
                                          : ColourTweenChannels::AlphaOnly;
    tween.AddOnChangedCallback(Events::EventAction<Color>::Bind<&CanvasRenderer::SetColor>(renderer.Get()));
    colourTweenRunner->StartTween(tween);
}

void UiGraphic::FadeToAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // The black is only a filler: with useColour false the tween works on alpha alone.
    FadeToColour(Color{0.0f, 0.0f, 0.0f, alpha}, duration, ignoreTimeScale, true, false);
}

void UiGraphic::AddLayoutDirtyListener(Ref<Callback> action) {
    // Combine returns a new delegate instead of changing the old one, so the result must be stored
    // back. It accepts a null on either side, which covers the first listener.
    onLayoutDirty = zorbel::Cast<Callback>(Ref<System::Object>(System::Delegate::Combine(onLayoutDirty, action)));
}
void UiGraphic::RemoveLayoutDirtyListener(Ref<Callback> action) {
    // Removing the last listener yields null, which is why the Mark methods test for null before
    // invoking.
    onLayoutDirty = zorbel::Cast<Callback>(Ref<System::Object>(System::Delegate::Remove(onLayoutDirty, action)));
}
void UiGraphic::AddVerticesDirtyListener(Ref<Callback> action) {
    onVerticesDirty = zorbel::Cast<Callback>(Ref<System::Object>(System::Delegate::Combine(onVerticesDirty, action)));
}
void UiGraphic::RemoveVerticesDirtyListener(Ref<Callback> action) {
    onVerticesDirty = zorbel::Cast<Callback>(Ref<System::Object>(System::Delegate::Remove(onVerticesDirty, action)));
}
void UiGraphic::AddMaterialDirtyListener(Ref<Callback> action) {
    onMaterialDirty = zorbel::Cast<Callback>(Ref<System::Object>(System::Delegate::Combine(onMaterialDirty, action)));
}
void UiGraphic::RemoveMaterialDirtyListener(Ref<Callback> action) {
    onMaterialDirty = zorbel::Cast<Callback>(Ref<System::Object>(System::Delegate::Remove(onMaterialDirty, action)));
}

void UiGraphic::OnEnable() {
    UiBehaviourBase::OnEnable();
    // The canvas has to be found before registration, and the white texture fetched before the
    // graphic is queued, because ApplyMaterial uses it.
    FindCanvas();
    CanvasGraphicTable::AddGraphic(GetCanvas(), this);
    if (zorbel::IsNull(whiteTexture)) whiteTexture = Texture2D::get_whiteTexture();
    MarkAllDirty();
}

void UiGraphic::OnDisable() {
    CanvasGraphicTable::RemoveGraphic(GetCanvas(), this);
    // Taken off the queue so that a disabled graphic is not rebuilt, then cleared from the
    // renderer, which would otherwise go on showing the last mesh.
    CanvasUpdateQueue::UnqueueElement(this);
    if (Ref<CanvasRenderer> renderer = GetCanvasRenderer(); renderer) renderer->Clear();
    // Calls the hook directly because MarkLayoutDirty does nothing once the graphic is inactive,
    // yet the surrounding layout must still close the gap.
    LayoutRebuildHook::MarkForRebuild(GetRectTransform());
    UiBehaviourBase::OnDisable();
}

void UiGraphic::OnRectTransformDimensionsChange() {
    if (!get_gameObject()->get_activeInHierarchy()) return;
    MarkVerticesDirty();
    // During the layout pass the size change is usually the result of layout itself, and marking
    // it again would request another pass for its own outcome. Vertices are marked in either case,
    // since the quad follows the rect.
    if (!CanvasUpdateQueue::IsInLayoutPass()) MarkLayoutDirty();
}

// Must run while the old parent is in place: the cached canvas is then the one holding the
// registration, and the rebuild request reaches the layout being left.
void UiGraphic::OnBeforeTransformParentChanged() {
    CanvasGraphicTable::RemoveGraphic(GetCanvas(), this);
    LayoutRebuildHook::MarkForRebuild(GetRectTransform());
}

void UiGraphic::OnTransformParentChanged() {
    // Cleared even when inactive, so that the next lookup searches from the new parent.
    cachedCanvas = nullptr;
    if (!IsActive()) return;
    FindCanvas();
    CanvasGraphicTable::AddGraphic(GetCanvas(), this);
    MarkAllDirty();
}

void UiGraphic::OnCanvasHierarchyChanged() {
    Ref<Canvas> old = cachedCanvas;
    cachedCanvas = nullptr;
    if (!IsActive()) return;
    FindCanvas();
    // Registration moves only if the nearest canvas really changed, for example when a nested
    // canvas is enabled between this graphic and the old one. The saved reference is needed
    // because the cache already holds the new canvas; a null old value is ignored by
    // RemoveGraphic.
    if (!(old == cachedCanvas)) {
        CanvasGraphicTable::RemoveGraphic(old, this);
        if (IsActive()) CanvasGraphicTable::AddGraphic(GetCanvas(), this);
    }
}

void CanvasGraphicTable::ctor() {
    graphicsByCanvas = zorbel::New<System::Collections::Generic::Dictionary<Ref<Canvas>, Ref<GraphicSet>>>();
    System::Object::ctor();
}

Ref<CanvasGraphicTable> CanvasGraphicTable::get_Instance() {
    if (zorbel::IsNull(s_Instance)) s_Instance = zorbel::New<CanvasGraphicTable>();
    return s_Instance;
}

void CanvasGraphicTable::AddGraphic(Ref<Canvas> canvas, Ref<UiGraphic> graphic) {
    if (!canvas) return;
    Ref<CanvasGraphicTable> table = get_Instance();
    Ref<GraphicSet> set;
    if (table->graphicsByCanvas->TryGetValue(canvas, set)) {
        // A graphic may be added again while still registered, so duplicates are filtered here. A
        // newly made set is empty and can use plain Add.
        set->AddUnique(graphic);
        return;
    }
    set = zorbel::New<GraphicSet>();
    set->Add(graphic);
    table->graphicsByCanvas->Add(canvas, set);
}

void CanvasGraphicTable::RemoveGraphic(Ref<Canvas> canvas, Ref<UiGraphic> graphic) {
    if (!canvas) return;
    Ref<CanvasGraphicTable> table = get_Instance();
    Ref<GraphicSet> set;
    if (!table->graphicsByCanvas->TryGetValue(canvas, set)) return;
    set->Remove(graphic);
    // Dropping the empty set stops the table from holding on to a canvas with no graphics. A set
    // obtained earlier from GraphicsOf is then detached, and later additions go to a new one.
    if (set->get_Count() == 0) table->graphicsByCanvas->Remove(canvas);
}

// Hands out the live set, not a copy, so registrations made during a walk alter what is being
// walked. The fallback is one shared empty set, so an item added to it would appear under every
// canvas without graphics.
Ref<CanvasGraphicTable::GraphicSet> CanvasGraphicTable::GraphicsOf(Ref<Canvas> canvas) {
    Ref<GraphicSet> set;
    if (canvas && get_Instance()->graphicsByCanvas->TryGetValue(canvas, set)) return set;
    if (zorbel::IsNull(emptyGraphicList)) emptyGraphicList = zorbel::New<GraphicSet>();
    return emptyGraphicList;
}

// Members are listed here by name, so a renamed field or method needs its entry changed too.
// FORMERLY_SERIALIZED_AS lets data saved under "m_Mat" still load into customMaterial.
ZORBEL_INTERFACE_BEGIN(VertexStreamModifier, "OrvanEngine.UI", "VertexStreamModifier", UiPackageImage)
    ZORBEL_METHOD(ModifyLegacyMesh, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ModifyBuilder, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_INTERFACE_BEGIN(RenderMaterialModifier, "OrvanEngine.UI", "RenderMaterialModifier", UiPackageImage)
    ZORBEL_METHOD(ModifiedMaterial, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UiGraphic, "OrvanEngine.UI", "UiGraphic", UiPackageImage)
    ZORBEL_IMPLEMENTS(RebuildableElement)
    ZORBEL_FIELD(customMaterial, zorbel::kPublic)
    FORMERLY_SERIALIZED_AS("m_Mat")
    ZORBEL_FIELD(tint, zorbel::kPublic)
    ZORBEL_FIELD(hitTestable, zorbel::kPublic)
    ZORBEL_FIELD(cachedRectTransform, zorbel::kPrivate)
    ZORBEL_FIELD(cachedCanvasRenderer, zorbel::kPrivate)
    ZORBEL_FIELD(cachedCanvas, zorbel::kPrivate)
    ZORBEL_FIELD(verticesDirty, zorbel::kPrivate)
    ZORBEL_FIELD(materialDirty, zorbel::kPrivate)
    ZORBEL_FIELD(onLayoutDirty, zorbel::kPrivate)
    ZORBEL_FIELD(onVerticesDirty, zorbel::kPrivate)
    ZORBEL_FIELD(onMaterialDirty, zorbel::kPrivate)
    ZORBEL_FIELD(colourTweenRunner, zorbel::kPrivate)
    ZORBEL_FIELD(useLegacyMesh, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(defaultUiMaterial, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(whiteTexture, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(workerMesh, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(sharedBuilder, zorbel::kPrivate)
    ZORBEL_METHOD(Tint, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(SetTint, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MarkAllDirty, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MarkLayoutDirty, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MarkVerticesDirty, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MarkMaterialDirty, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(RebuildForStage, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_color, zorbel::kPublic)
    ZORBEL_METHOD(set_color, zorbel::kPublic)
    ZORBEL_METHOD(get_material, zorbel::kPublic)
    ZORBEL_METHOD(set_material, zorbel::kPublic)
    ZORBEL_METHOD(OnEnable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDisable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnRectTransformDimensionsChange, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnBeforeTransformParentChanged, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnTransformParentChanged, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDidApplyAnimationProperties, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnCanvasHierarchyChanged, zorbel::kFamily | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(CanvasGraphicTable, "OrvanEngine.UI", "CanvasGraphicTable", UiPackageImage)
    ZORBEL_FIELD(graphicsByCanvas, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_Instance, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(emptyGraphicList, zorbel::kPrivate)
    ZORBEL_METHOD(AddGraphic, zorbel::kPublic)
    ZORBEL_METHOD(RemoveGraphic, zorbel::kPublic)
    ZORBEL_METHOD(GraphicsOf, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterUiGraphics(zorbel::ImageBuilder& b) {
    b.Add<VertexStreamModifier>();
    b.Add<RenderMaterialModifier>();
    b.Add<UiGraphic>();
    b.Add<CanvasGraphicTable>();
    // GraphicSet is an alias for this generic instance, so it is registered together with the
    // table that stores it.
    b.AddGenericInstance<IndexedSet<Ref<UiGraphic>>>();
}

}  // namespace Managed::OrvanEngine::UI

