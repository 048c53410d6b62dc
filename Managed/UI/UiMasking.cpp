/*
 * Masks UI graphics in two ways: by stencil bits and by clip rectangles. A stencil mask writes one
 * bit per nesting level, and graphics below it get a material that draws only where the bits of
 * all their masks are set. A rect clip mask intersects its rectangle with those of the clip masks
 * above it and hands the result to the graphics registered with it, which clip or cull themselves.
 * Both depend on the hierarchy, so enabling, disabling or moving an object marks the cached depth,
 * material, clip parent or clipper chain for renewal. Materials taken from the shared cache must
 * be given back.
 */
#include "Managed/UI/UiMasking.h"

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/UI/StencilMaterialCache.h"

namespace Managed::OrvanEngine::UI {

namespace masking_detail {
inline constexpr const char* kMaskTooDeep =
    "Attempting to use a stencil mask with depth > 8; this mask draws unmasked.";
inline constexpr const char* kCullMarker = "Culled";

// For engine objects that may have been destroyed while a reference to them is still held;
// zorbel::IsNull is used where only the reference matters.
bool Alive(const System::Object* o) { return OrvanEngine::Object::EngineObjectIsAlive(o); }

// Stencil bits as an unsigned shift: the depth never exceeds 7 here, and the mask keeps a bad one in range.
int32_t BitsBelow(int32_t depth) { return static_cast<int32_t>((1u << (static_cast<uint32_t>(depth) & 31u)) - 1u); }

// Builds the rectangle from two opposite corners: (10, 20) and (110, 70) give x 10, y 20, width
// 100, height 50. Width or height is negative when corner 2 lies left of or below corner 0, so the
// overlap tests on these rectangles pass true to allow for that.
Rect RectFromCorners(Ref<System::Array<Vector3>> c) {
    const Vector3 c0 = (*c)[0];
    const Vector3 c2 = (*c)[2];
    return Rect{c0.x, c0.y, c2.x - c0.x, c2.y - c0.y};
}

// Falls back to the canvas itself when it has no live root canvas, and gives null without a live
// canvas; callers then leave the corners in world space.
Ref<Transform> RootCanvasTransformOf(Ref<Canvas> canvas) {
    if (!Alive(canvas.Get())) return nullptr;
    Ref<Canvas> root = canvas->get_rootCanvas();
    return Alive(root.Get()) ? root->get_transform() : canvas->get_transform();
}

// The list is borrowed from the pool, so each caller has to release it. It runs from the
// component's own object upwards, and callers rely on that order to find the nearest or the
// outermost entry.
template<class T>
Ref<UiList<Ref<T>>> InParents(Ref<Component> c) {
    Ref<UiList<Ref<T>>> list = ListPool<Ref<T>>::Get();
    c->GetComponentsInParent<T>(false, Ref<System::Object>(list));
    return list;
}
}  // namespace masking_detail

// ---- maskable graphic

void MaskableUiGraphic::ctor() {
    // Makes the first ModifiedMaterial call work out the depth.
    recalcStencil = true;
    maskable = true;
    onCullChanged = zorbel::New<CullChangedEvent>();
    corners = System::Array<Vector3>::New(4);
    UiGraphic::ctor();
}

void MaskableUiGraphic::SetMaskable(bool value) {
    if (value == maskable) return;
    maskable = value;
    // The depth is not computed here but on the next ModifiedMaterial call, which the dirty
    // material brings about.
    recalcStencil = true;
    MarkMaterialDirty();
}

// Gives the graphic a material that draws only inside the stencil masks above it. The depth is
// cached and counted again only after recalcStencil is set, so whatever changes the masks above
// must set that flag.
Ref<Material> MaskableUiGraphic::ModifiedMaterial(Ref<Material> baseMaterial) {
    if (recalcStencil) {
        stencilDepth = maskable ? MaskQueries::StencilDepth(get_transform(), MaskQueries::FindSortingRoot(get_transform())) : 0;
        recalcStencil = false;
    }
    if (stencilDepth <= 0) return baseMaterial;
    Ref<UiMask> ownMask = GetComponent<UiMask>();
    // An active mask on the same object is a material modifier of its own and sets the stencil
    // test for this graphic, so a second one must not be put on top.
    if (masking_detail::Alive(ownMask.Get()) && ownMask->IsActive()) return baseMaterial;
    // Depth 3 gives 7, the three lowest bits, one for each mask above. The pixel is drawn where
    // all of them are set, and with a write mask of 0 the stencil is left as it was.
    const int32_t bits = masking_detail::BitsBelow(stencilDepth);
    Ref<Material> next = StencilMaterialCache::StencilMaterialAdd(baseMaterial, bits, StencilValues::kKeep,
        StencilValues::kEqual, StencilValues::kColourAll, bits, 0);
    // The old material is given back only after the new one is taken, so an entry that serves both
    // is not dropped and built again in between.
    StencilMaterialCache::StencilMaterialRemove(maskMaterial);
    maskMaterial = next;
    return maskMaterial;
}

// An invalid rectangle means nothing is visible here, so the graphic is culled. ApplyClipRect
// reads the same flag differently: there it turns clipping off.
void MaskableUiGraphic::CullByRect(Rect clipRect, bool validRect) {
    const bool cull = !validRect || !clipRect.Overlaps(RootCanvasRect(), true);
    UpdateCull(cull);
}

void MaskableUiGraphic::UpdateCull(bool cull) {
    Ref<CanvasRenderer> renderer = GetCanvasRenderer();
    // Stops when the state is unchanged, so the marker, the event and CullingChanged follow real
    // changes only, although culling may be tested on every clip pass.
    if (!masking_detail::Alive(renderer.Get()) || renderer->get_cull() == cull) return;
    renderer->set_cull(cull);
    UISystemProfilerApi::AddMarker(System::String::FromUtf8(masking_detail::kCullMarker), Ref<OrvanEngine::Object>(this));
    onCullChanged->Invoke(cull);
    CullingChanged();
}

void MaskableUiGraphic::ApplyClipRect(Rect clipRect, bool validRect) {
    Ref<CanvasRenderer> renderer = GetCanvasRenderer();
    if (!masking_detail::Alive(renderer.Get())) return;
    if (validRect)
        renderer->EnableRectClipping(clipRect);
    else
        renderer->DisableRectClipping();
}

// Measures the graphic in the root canvas's space, the space in which RectClipMask also measures
// itself. The corners array is reused, so each call overwrites the last result.
Rect MaskableUiGraphic::RootCanvasRect() {
    GetRectTransform()->GetWorldCorners(corners);
    Ref<Transform> root = masking_detail::RootCanvasTransformOf(GetCanvas());
    if (!zorbel::IsNull(root)) {
        const Matrix4x4 toLocal = root->get_worldToLocalMatrix();
        for (int32_t i = 0; i < 4; ++i) (*corners)[i] = toLocal.MultiplyPoint(( *corners)[i]);
    }
    return masking_detail::RectFromCorners(corners);
}

// Called on graphics below a mask that changed. The material is given back and the field cleared,
// so that a later removal cannot return the same material twice.
void MaskableUiGraphic::RecalculateStencil() {
    StencilMaterialCache::StencilMaterialRemove(maskMaterial);
    maskMaterial = nullptr;
    recalcStencil = true;
    MarkMaterialDirty();
}

// Moves the graphic from its old clip mask to the nearest active one. A graphic that is inactive
// or not maskable gets none, which is how OnDisable leaves its clipper.
void MaskableUiGraphic::UpdateClipParent() {
    Ref<RectClipMask> next = maskable && IsActive() ? MaskQueries::NearestRectClipMask(Ref<RectClippable>(this)) : nullptr;
    Ref<RectClippable> self(this);
    if (masking_detail::Alive(parentClipper.Get()) &&
        (next.Get() != parentClipper.Get() || !masking_detail::Alive(next.Get()) || !next->IsActive())) {
        parentClipper->RemoveClippable(self);
        // The old mask will no longer test this graphic, so a cull it had set would stay for good
        // without this reset.
        UpdateCull(false);
    }
    // Also runs when the mask is the same as before. AddClippable ignores the duplicate but forces
    // the clip rectangle to be sent again.
    if (masking_detail::Alive(next.Get()) && next->IsActive()) next->AddClippable(self);
    parentClipper = next;
}

void MaskableUiGraphic::OnEnable() {
    UiGraphic::OnEnable();
    recalcStencil = true;
    UpdateClipParent();
    MarkMaterialDirty();
    // A mask on this object counts for its children only while this graphic is active, so their
    // depth changes together with the graphic's state.
    if (masking_detail::Alive(GetComponent<UiMask>().Get())) MaskQueries::NotifyStencilChanged(Ref<Component>(this));
}

// The base call comes first. The graphic then leaves its clipper and returns its stencil material,
// so a disabled graphic holds neither.
void MaskableUiGraphic::OnDisable() {
    UiGraphic::OnDisable();
    recalcStencil = true;
    MarkMaterialDirty();
    UpdateClipParent();
    StencilMaterialCache::StencilMaterialRemove(maskMaterial);
    maskMaterial = nullptr;
    if (masking_detail::Alive(GetComponent<UiMask>().Get())) MaskQueries::NotifyStencilChanged(Ref<Component>(this));
}

void MaskableUiGraphic::OnTransformParentChanged() {
    UiGraphic::OnTransformParentChanged();
    // A disabled graphic can skip this, since OnEnable renews the same three things.
    if (!get_isActiveAndEnabled()) return;
    recalcStencil = true;
    UpdateClipParent();
    MarkMaterialDirty();
}

void MaskableUiGraphic::OnCanvasHierarchyChanged() {
    UiGraphic::OnCanvasHierarchyChanged();
    if (!get_isActiveAndEnabled()) return;
    // The depth is counted up to a canvas and the clip parent depends on the canvases in between,
    // so a change there affects both.
    recalcStencil = true;
    UpdateClipParent();
    MarkMaterialDirty();
}

// ---- stencil mask

void UiMask::ctor() {
    showGraphic = true;
    UiBehaviourBase::ctor();
}

// Without a live graphic there is nothing to draw into the stencil, so the mask does not count.
bool UiMask::MaskEnabled() { return IsActive() && masking_detail::Alive(Graphic().Get()); }

void UiMask::SetShowGraphic(bool value) {
    if (value == showGraphic) return;
    showGraphic = value;
    // Showing or hiding changes only the colour mask of the material, so a new material is enough
    // and the children need no notice.
    if (masking_detail::Alive(Graphic().Get())) Graphic()->MarkMaterialDirty();
}

// The lookup repeats until a graphic is found; after that the reference is kept, which is why
// users also test it with Alive.
Ref<UiGraphic> UiMask::Graphic() {
    if (zorbel::IsNull(cachedGraphic)) cachedGraphic = GetComponent<UiGraphic>();
    return cachedGraphic;
}

Ref<RectTransform> UiMask::GetRectTransform() {
    if (zorbel::IsNull(cachedRectTransform)) cachedRectTransform = GetComponent<RectTransform>();
    return cachedRectTransform;
}

bool UiMask::IsHitLocationValid(Vector2 screenPoint, Ref<Camera> eventCamera) {
    // A disabled mask does not limit hits. An enabled one rejects points outside its rectangle,
    // whatever the graphic's shape.
    if (!get_isActiveAndEnabled()) return true;
    return RectTransformUtility::ScreenPointInRect(screenPoint, GetRectTransform(), eventCamera);
}

// Builds two materials: one that sets this mask's bit while its graphic is drawn, and a pop
// material that removes the bit again after the children, so later siblings are not masked by it.
Ref<Material> UiMask::ModifiedMaterial(Ref<Material> baseMaterial) {
    if (!MaskEnabled()) return baseMaterial;
    Ref<Transform> root = MaskQueries::FindSortingRoot(get_transform());
    const int32_t depth = MaskQueries::StencilDepth(get_transform(), root);
    // Each level takes one stencil bit, and depth counts only the masks above this one, so its own
    // bit is 1 << depth. Past the limit the graphic is drawn with its plain material.
    if (depth >= kMaxDepth) {
        Debug::LogError(Ref<System::Object>(System::String::FromUtf8(masking_detail::kMaskTooDeep)),
                        Ref<OrvanEngine::Object>(get_gameObject()));
        return baseMaterial;
    }
    // A hidden mask graphic still has to be drawn, because drawing is what writes the stencil;
    // only its colour output is turned off.
    const int32_t colourMask = showGraphic ? StencilValues::kColourAll : StencilValues::kColourNone;
    Ref<CanvasRenderer> renderer = Graphic()->GetCanvasRenderer();
    // The outermost mask needs no test: it writes 1 wherever its graphic is drawn, and its pop
    // material writes 0 there without touching colour.
    if (depth == 0) {
        Ref<Material> mask = StencilMaterialCache::StencilMaterialAdd(baseMaterial, 1, StencilValues::kReplace,
            StencilValues::kAlways, colourMask, 255, 255);
        StencilMaterialCache::StencilMaterialRemove(maskMaterial);
        maskMaterial = mask;
        Ref<Material> unmask = StencilMaterialCache::StencilMaterialAdd(baseMaterial, 1, StencilValues::kZero,
            StencilValues::kAlways, 0, 255, 255);
        StencilMaterialCache::StencilMaterialRemove(unmaskMaterial);
        unmaskMaterial = unmask;
    } else {
        const int32_t bit = 1 << depth;
        // At depth 2 the bit is 4: the reference is 7, the read mask 3 and the write mask 7. Where
        // both outer bits are set, 7 is written, so the mask holds only inside its parents.
        Ref<Material> mask = StencilMaterialCache::StencilMaterialAdd(baseMaterial, bit | (bit - 1),
            StencilValues::kReplace, StencilValues::kEqual, colourMask, bit - 1, bit | (bit - 1));
        StencilMaterialCache::StencilMaterialRemove(maskMaterial);
        maskMaterial = mask;
        if (masking_detail::Alive(renderer.Get())) renderer->set_hasPopInstruction(true);
        // Puts the parents' value back: at depth 2 it writes 3 where the two lower bits are set,
        // which clears bit 4 and keeps the outer masks working.
        Ref<Material> unmask = StencilMaterialCache::StencilMaterialAdd(baseMaterial, bit - 1, StencilValues::kReplace,
            StencilValues::kEqual, 0, bit - 1, bit | (bit - 1));
        StencilMaterialCache::StencilMaterialRemove(unmaskMaterial);
        unmaskMaterial = unmask;
    }
    // One pop material is in use, at index 0. It is set again on each call because the unmask
    // material may have been replaced above.
    if (masking_detail::Alive(renderer.Get())) {
        renderer->set_popMaterialCount(1);
        renderer->SetPopMaterial(unmaskMaterial, 0);
    }
    return maskMaterial;
}

void UiMask::OnEnable() {
    UiBehaviourBase::OnEnable();
    if (masking_detail::Alive(Graphic().Get())) {
        Ref<CanvasRenderer> renderer = Graphic()->GetCanvasRenderer();
        // Without the pop instruction the renderer would not run the pop material, and the stencil
        // bits would stay set after the children.
        if (masking_detail::Alive(renderer.Get())) renderer->set_hasPopInstruction(true);
        Graphic()->MarkMaterialDirty();
    }
    // Children now lie one level deeper and need a new stencil test.
    MaskQueries::NotifyStencilChanged(Ref<Component>(this));
}

void UiMask::OnDisable() {
    UiBehaviourBase::OnDisable();
    if (masking_detail::Alive(Graphic().Get())) {
        Graphic()->MarkMaterialDirty();
        Ref<CanvasRenderer> renderer = Graphic()->GetCanvasRenderer();
        if (masking_detail::Alive(renderer.Get())) {
            // Undoes what OnEnable and ModifiedMaterial set on the renderer, before the pop
            // material itself is given back below.
            renderer->set_hasPopInstruction(false);
            renderer->set_popMaterialCount(0);
        }
    }
    StencilMaterialCache::StencilMaterialRemove(maskMaterial);
    maskMaterial = nullptr;
    StencilMaterialCache::StencilMaterialRemove(unmaskMaterial);
    unmaskMaterial = nullptr;
    // Comes after the base call, so the mask is already inactive when the children count their
    // depth again.
    MaskQueries::NotifyStencilChanged(Ref<Component>(this));
}

// ---- rect clip mask

void RectCornerMapper::ctor() {
    // Kept between calls, so mapping a rectangle allocates nothing.
    worldCorners = System::Array<Vector3>::New(4);
    canvasCorners = System::Array<Vector3>::New(4);
    System::Object::ctor();
}

// Gives the rectangle in the canvas's local space, and an empty one at the origin when there is no
// live canvas. The rectangle has to be rebuilt after each move, as no result is cached.
Rect RectCornerMapper::CanvasRectOf(Ref<RectTransform> rect, Ref<Canvas> canvas) {
    if (!masking_detail::Alive(canvas.Get())) return Rect{0.0f, 0.0f, 0.0f, 0.0f};
    rect->GetWorldCorners(worldCorners);
    Ref<Transform> canvasTransform = canvas->get_transform();
    for (int32_t i = 0; i < 4; ++i) (*canvasCorners)[i] = canvasTransform->InverseTransformPoint((*worldCorners)[i]);
    return masking_detail::RectFromCorners(canvasCorners);
}

void RectClipMask::ctor() {
    cornerMapper = zorbel::New<RectCornerMapper>();
    clipTargets = zorbel::New<UiList<Ref<RectClippable>>>();
    clippers = zorbel::New<UiList<Ref<RectClipMask>>>();
    corners = System::Array<Vector3>::New(4);
    UiBehaviourBase::ctor();
}

Ref<RectTransform> RectClipMask::GetRectTransform() {
    if (zorbel::IsNull(cachedRectTransform)) cachedRectTransform = GetComponent<RectTransform>();
    return cachedRectTransform;
}

bool RectClipMask::IsHitLocationValid(Vector2 screenPoint, Ref<Camera> eventCamera) {
    if (!get_isActiveAndEnabled()) return true;
    return RectTransformUtility::ScreenPointInRect(screenPoint, GetRectTransform(), eventCamera);
}

// Adding a target twice keeps one entry but still sets both flags, so the next PerformClip sends
// it the clip rectangle even if that has not changed.
void RectClipMask::AddClippable(Ref<RectClippable> clippable) {
    if (zorbel::IsNull(clippable)) return;
    recalcClippers = true;
    if (!clipTargets->Contains(clippable)) clipTargets->Add(clippable);
    forceClip = true;
}

void RectClipMask::RemoveClippable(Ref<RectClippable> clippable) {
    if (zorbel::IsNull(clippable)) return;
    recalcClippers = true;
    // Turns clipping off while the target is still known here; once removed, it gets no more calls
    // from this mask. The cull state is not touched, so UpdateClipParent resets it.
    clippable->ApplyClipRect(Rect{0.0f, 0.0f, 0.0f, 0.0f}, false);
    clipTargets->Remove(clippable);
    forceClip = true;
}

Rect RectClipMask::CanvasRect() { return cornerMapper->CanvasRectOf(GetRectTransform(), GetCanvas()); }

// Takes the last canvas of the upward list, the outermost one. The result is kept until the canvas
// hierarchy changes; while none is found, the search repeats on each call.
Ref<Canvas> RectClipMask::GetCanvas() {
    if (zorbel::IsNull(cachedCanvas)) {
        Ref<UiList<Ref<Canvas>>> canvases = masking_detail::InParents<Canvas>(Ref<Component>(this));
        cachedCanvas = canvases->get_Count() > 0 ? canvases->get_Item(canvases->get_Count() - 1) : Ref<Canvas>();
        ListPool<Ref<Canvas>>::Release(canvases);
    }
    return cachedCanvas;
}

Rect RectClipMask::RootCanvasRect() {
    GetRectTransform()->GetWorldCorners(corners);
    Ref<Transform> root = masking_detail::RootCanvasTransformOf(GetCanvas());
    if (!zorbel::IsNull(root))
        for (int32_t i = 0; i < 4; ++i) (*corners)[i] = root->InverseTransformPoint((*corners)[i]);
    return masking_detail::RectFromCorners(corners);
}

// One clip pass: renew the chain of clip masks if needed, intersect their rectangles, then let
// each target clip and cull itself. Work is skipped for targets when neither the rectangle nor
// their renderer has moved.
void RectClipMask::PerformClip() {
    Ref<Canvas> canvas = GetCanvas();
    if (!masking_detail::Alive(canvas.Get())) return;
    if (recalcClippers) {
        MaskQueries::RectClipMaskChain(Ref<RectClipMask>(this), clippers);
        recalcClippers = false;
    }
    bool valid = false;
    // valid reports whether the combined rectangle can be used; it is passed on with the rectangle
    // to each target.
    const Rect clipRect = CanvasUpdateQueue::CombineClipRects(clippers, valid);
    bool maskCulled = false;
    Ref<Canvas> root = canvas->get_rootCanvas();
    const int32_t mode = masking_detail::Alive(root.Get()) ? root->get_renderMode() : canvas->get_renderMode();
    // Tests the whole mask at once, for render modes 0 and 1 only. In other modes maskCulled stays
    // false and each target is tested against the rectangle by itself.
    if (mode == 0 || mode == 1) maskCulled = !clipRect.Overlaps(RootCanvasRect(), true);
    // An exact comparison: the smallest change in any of the four values sends the rectangle to
    // all targets again.
    const bool rectChanged = clipRect.m_XMin != lastClipRect.m_XMin || clipRect.m_YMin != lastClipRect.m_YMin ||
                             clipRect.m_Width != lastClipRect.m_Width || clipRect.m_Height != lastClipRect.m_Height;
    const int32_t count = clipTargets->get_Count();
    for (int32_t i = 0; i < count; ++i) {
        Ref<RectClippable> target = clipTargets->get_Item(i);
        // forceClip covers targets that joined since the last pass, which have not yet received
        // the unchanged rectangle.
        if (rectChanged || forceClip) target->ApplyClipRect(clipRect, valid);
        Ref<MaskableUiGraphic> graphic = zorbel::As<MaskableUiGraphic>(target);
        if (!zorbel::IsNull(graphic) && !rectChanged) {
            Ref<CanvasRenderer> renderer = graphic->GetCanvasRenderer();
            // With the same rectangle and an unmoved renderer the earlier cull result still holds.
            // Targets that are not a MaskableUiGraphic have no such shortcut and are tested on
            // each pass.
            if (masking_detail::Alive(renderer.Get()) && !renderer->get_hasMoved()) continue;
        }
        if (maskCulled)
            target->CullByRect(Rect{0.0f, 0.0f, 0.0f, 0.0f}, false);
        else
            target->CullByRect(clipRect, valid);
    }
    // Stored after the loop, so the next pass compares with what the targets were last given.
    lastClipRect = clipRect;
    forceClip = false;
}

// The mask is registered before the children are told, so that they find it active and ready when
// they choose their clip parent again.
void RectClipMask::OnEnable() {
    UiBehaviourBase::OnEnable();
    recalcClippers = true;
    ClipperSet::Register(Ref<RectClipper>(this));
    MaskQueries::NotifyClipChanged(Ref<Component>(this));
}

void RectClipMask::OnDisable() {
    UiBehaviourBase::OnDisable();
    // The targets are dropped in one go; the notice at the end makes the children look for another
    // clip mask further up.
    clipTargets->Clear();
    clippers->Clear();
    ClipperSet::Unregister(Ref<RectClipper>(this));
    MaskQueries::NotifyClipChanged(Ref<Component>(this));
}

void RectClipMask::OnTransformParentChanged() {
    UiBehaviourBase::OnTransformParentChanged();
    // Another parent can mean other clip masks above, so the chain is rebuilt in the next
    // PerformClip.
    recalcClippers = true;
}

void RectClipMask::OnCanvasHierarchyChanged() {
    // Cleared before the base call, so anything that asks for the canvas from there on finds the
    // new one.
    cachedCanvas = nullptr;
    UiBehaviourBase::OnCanvasHierarchyChanged();
    recalcClippers = true;
}

// ---- queries

void MaskQueries::NotifyStencilChanged(Ref<Component> mask) {
    // Visits the components on active objects below the mask and tells those that take part in
    // stencil masking to renew their depth.
    Ref<UiList<Ref<Component>>> all = ListPool<Ref<Component>>::Get();
    mask->GetComponentsInChildren<Component>(false, Ref<System::Object>(all));
    Ref<GameObject> own = mask->get_gameObject();
    for (int32_t i = 0; i < all->get_Count(); ++i) {
        Ref<Component> c = all->get_Item(i);
        // The mask's own object is skipped because StencilDepth starts at the parent: a mask never
        // adds to the depth of its own object.
        if (!masking_detail::Alive(c.Get()) || c->get_gameObject().Get() == own.Get()) continue;
        if (zorbel::Is<StencilMaskable>(c.Object())) Ref<StencilMaskable>::FromObject(c.Object())->RecalculateStencil();
    }
    ListPool<Ref<Component>>::Release(all);
}

// Works like NotifyStencilChanged, for clip parents. The own object is skipped here too, since
// NearestRectClipMask does not accept a mask on the same object.
void MaskQueries::NotifyClipChanged(Ref<Component> mask) {
    Ref<UiList<Ref<Component>>> all = ListPool<Ref<Component>>::Get();
    mask->GetComponentsInChildren<Component>(false, Ref<System::Object>(all));
    Ref<GameObject> own = mask->get_gameObject();
    for (int32_t i = 0; i < all->get_Count(); ++i) {
        Ref<Component> c = all->get_Item(i);
        if (!masking_detail::Alive(c.Get()) || c->get_gameObject().Get() == own.Get()) continue;
        if (zorbel::Is<RectClippable>(c.Object())) Ref<RectClippable>::FromObject(c.Object())->RecalculateClipParent();
    }
    ListPool<Ref<Component>>::Release(all);
}

// Returns the nearest canvas that overrides sorting. When none does, the loop runs out and found
// is left on the outermost canvas; without a canvas the result is null.
Ref<Transform> MaskQueries::FindSortingRoot(Ref<Transform> start) {
    Ref<UiList<Ref<Canvas>>> canvases = masking_detail::InParents<Canvas>(Ref<Component>(start));
    Ref<Canvas> found;
    for (int32_t i = 0; i < canvases->get_Count(); ++i) {
        found = canvases->get_Item(i);
        if (found->get_overrideSorting()) break;
    }
    ListPool<Ref<Canvas>>::Release(canvases);
    return zorbel::IsNull(found) ? Ref<Transform>() : found->get_transform();
}

// Counts the objects above start that carry a working mask, up to and including stopAfter. For
// Canvas/MaskA/MaskB/Image with the canvas as the stop, the image has depth 2 and MaskB depth 1.
int32_t MaskQueries::StencilDepth(Ref<Transform> start, Ref<Transform> stopAfter) {
    if (start.Get() == stopAfter.Get()) return 0;
    int32_t depth = 0;
    Ref<UiList<Ref<UiMask>>> masks = ListPool<Ref<UiMask>>::Get();
    for (Ref<Transform> t = start->get_parent(); !zorbel::IsNull(t); t = t->get_parent()) {
        t->get_gameObject()->GetComponents<UiMask>(Ref<System::Object>(masks));
        for (int32_t i = 0; i < masks->get_Count(); ++i) {
            Ref<UiMask> m = masks->get_Item(i);
            if (masking_detail::Alive(m.Get()) && m->MaskEnabled() && m->Graphic()->IsActive()) {
                ++depth;
                // Several masks on one object count once, since they share the one graphic that
                // writes the stencil.
                break;
            }
        }
        // Tested after counting, so a mask on the stop object itself is included. With a null stop
        // the walk goes on to the top of the hierarchy.
        if (t.Get() == stopAfter.Get()) break;
    }
    ListPool<Ref<UiMask>>::Release(masks);
    return depth;
}

// Climbs from node to the top; a transform counts as its own ancestor, and null on either side
// gives false.
bool MaskQueries::IsSameOrAncestor(Ref<Transform> candidate, Ref<Transform> node) {
    if (zorbel::IsNull(candidate) || zorbel::IsNull(node)) return false;
    for (Ref<Transform> t = node; !zorbel::IsNull(t); t = t->get_parent())
        if (t.Get() == candidate.Get()) return true;
    return false;
}

// Finds the clip mask a graphic belongs to: the nearest active one above it, unless a canvas with
// its own sorting lies between the two.
Ref<RectClipMask> MaskQueries::NearestRectClipMask(Ref<RectClippable> clippable) {
    Ref<RectTransform> rect = clippable->ClippableRect();
    // A graphic on a plain transform has no clip parent.
    if (!rect) return nullptr;
    Ref<UiList<Ref<RectClipMask>>> masks = masking_detail::InParents<RectClipMask>(Ref<Component>(rect));
    Ref<UiList<Ref<Canvas>>> canvases = masking_detail::InParents<Canvas>(Ref<Component>(rect));
    Ref<GameObject> own = clippable->ClippableObject();
    Ref<RectClipMask> result;
    for (int32_t i = 0; i < masks->get_Count(); ++i) {
        Ref<RectClipMask> m = masks->get_Item(i);
        if (m->get_gameObject().Get() == own.Get() || !m->IsActive()) continue;
        result = m;
        break;
    }
    if (!zorbel::IsNull(result)) {
        for (int32_t i = canvases->get_Count() - 1; i >= 0; --i) {
            Ref<Canvas> c = canvases->get_Item(i);
            // A canvas that is not the mask's object or above it must lie below the mask. If it
            // overrides sorting, the graphic is cut off from this mask and from those further up,
            // so no other one is tried.
            if (!IsSameOrAncestor(c->get_transform(), result->get_transform()) && c->get_overrideSorting()) {
                result = nullptr;
                break;
            }
        }
    }
    ListPool<Ref<RectClipMask>>::Release(masks);
    ListPool<Ref<Canvas>>::Release(canvases);
    return result;
}

// Fills output with the active clip masks that limit this one, itself included, outermost first.
// The caller's list is emptied before it is refilled, so it can be reused between passes.
void MaskQueries::RectClipMaskChain(Ref<RectClipMask> clipMask, Ref<UiList<Ref<RectClipMask>>> output) {
    output->Clear();
    Ref<UiList<Ref<RectClipMask>>> masks = masking_detail::InParents<RectClipMask>(Ref<Component>(clipMask));
    Ref<UiList<Ref<Canvas>>> canvases = ListPool<Ref<Canvas>>::Get();
    if (masks->get_Count() > 0) clipMask->GetComponentsInParent<Canvas>(false, Ref<System::Object>(canvases));
    for (int32_t i = masks->get_Count() - 1; i >= 0; --i) {
        Ref<RectClipMask> m = masks->get_Item(i);
        if (!m->IsActive()) continue;
        bool detached = false;
        // Applies the same rule as NearestRectClipMask, but mask by mask: one above a canvas with
        // its own sorting is left out, while those at or below that canvas stay in.
        for (int32_t k = canvases->get_Count() - 1; k >= 0 && !detached; --k) {
            Ref<Canvas> c = canvases->get_Item(k);
            detached = !IsSameOrAncestor(c->get_transform(), m->get_transform()) && c->get_overrideSorting();
        }
        if (!detached) output->Add(m);
    }
    ListPool<Ref<RectClipMask>>::Release(masks);
    ListPool<Ref<Canvas>>::Release(canvases);
}

ZORBEL_INTERFACE_BEGIN(StencilMaskable, "OrvanEngine.UI", "StencilMaskable", UiPackageImage)
    ZORBEL_METHOD(RecalculateStencil, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_INTERFACE_BEGIN(RectClippable, "OrvanEngine.UI", "RectClippable", UiPackageImage)
    ZORBEL_METHOD(ClippableObject, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(RecalculateClipParent, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ClippableRect, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(CullByRect, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ApplyClipRect, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(CullChangedEvent, "OrvanEngine.UI", "CullChangedEvent", UiPackageImage)
    b.Flags(zorbel::kTypeSerializable);
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MaskableUiGraphic, "OrvanEngine.UI", "MaskableUiGraphic", UiPackageImage)
    ZORBEL_IMPLEMENTS(RenderMaterialModifier)
    ZORBEL_IMPLEMENTS(RectClippable)
    ZORBEL_IMPLEMENTS(StencilMaskable)
    ZORBEL_FIELD(recalcStencil, zorbel::kPrivate)
    ZORBEL_FIELD(maskMaterial, zorbel::kPrivate)
    ZORBEL_FIELD(parentClipper, zorbel::kPrivate)
    ZORBEL_FIELD(maskable, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(onCullChanged, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(stencilDepth, zorbel::kPrivate)
    ZORBEL_FIELD(corners, zorbel::kPrivate)
    ZORBEL_METHOD(ModifiedMaterial, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(CullByRect, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ApplyClipRect, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(RecalculateClipParent, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(RecalculateStencil, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnEnable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDisable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnTransformParentChanged, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnCanvasHierarchyChanged, zorbel::kFamily | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UiMask, "OrvanEngine.UI", "UiMask", UiPackageImage)
    ZORBEL_IMPLEMENTS(RaycastHitFilter)
    ZORBEL_IMPLEMENTS(RenderMaterialModifier)
    ZORBEL_FIELD(cachedRectTransform, zorbel::kPrivate)
    ZORBEL_FIELD(showGraphic, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(cachedGraphic, zorbel::kPrivate)
    ZORBEL_FIELD(maskMaterial, zorbel::kPrivate)
    ZORBEL_FIELD(unmaskMaterial, zorbel::kPrivate)
    ZORBEL_METHOD(MaskEnabled, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(IsHitLocationValid, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ModifiedMaterial, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnEnable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDisable, zorbel::kFamily | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RectCornerMapper, "OrvanEngine.UI", "RectCornerMapper", UiPackageImage)
    ZORBEL_FIELD(worldCorners, zorbel::kPrivate)
    ZORBEL_FIELD(canvasCorners, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RectClipMask, "OrvanEngine.UI", "RectClipMask", UiPackageImage)
    ZORBEL_IMPLEMENTS(RectClipper)
    ZORBEL_IMPLEMENTS(RaycastHitFilter)
    ZORBEL_FIELD(cornerMapper, zorbel::kPrivate)
    ZORBEL_FIELD(cachedRectTransform, zorbel::kPrivate)
    ZORBEL_FIELD(clipTargets, zorbel::kPrivate)
    ZORBEL_FIELD(recalcClippers, zorbel::kPrivate)
    ZORBEL_FIELD(clippers, zorbel::kPrivate)
    ZORBEL_FIELD(lastClipRect, zorbel::kPrivate)
    ZORBEL_FIELD(forceClip, zorbel::kPrivate)
    ZORBEL_FIELD(cachedCanvas, zorbel::kPrivate)
    ZORBEL_FIELD(corners, zorbel::kPrivate)
    ZORBEL_METHOD(IsHitLocationValid, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(PerformClip, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnEnable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDisable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnTransformParentChanged, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnCanvasHierarchyChanged, zorbel::kFamily | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MaskQueries, "OrvanEngine.UI", "MaskQueries", UiPackageImage)
    ZORBEL_METHOD(StencilDepth, zorbel::kPublic)
    ZORBEL_METHOD(FindSortingRoot, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterUiMasking(zorbel::ImageBuilder& b) {
    b.Add<StencilMaskable>();
    b.Add<RectClippable>();
    b.Add<CullChangedEvent>();
    b.Add<MaskableUiGraphic>();
    b.Add<UiMask>();
    b.Add<RectCornerMapper>();
    b.Add<RectClipMask>();
    b.Add<MaskQueries>();
    // Generic lists are registered once per element type, so a list of another element type needs
    // its own line here.
    b.AddGenericInstance<UiList<Ref<RectClippable>>>();
    b.AddGenericInstance<UiList<Ref<RectClipMask>>>();
    b.AddGenericInstance<UiList<Ref<UiMask>>>();
    b.AddGenericInstance<UiList<Ref<Canvas>>>();
}

}  // namespace Managed::OrvanEngine::UI
