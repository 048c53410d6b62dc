/*
 * Draws a sprite as a UI graphic and decides whether a pointer hit lands on an opaque enough
 * pixel. Setters store a value and mark the graphic dirty; FillBuilder later picks a mesh routine
 * by mode, which gathers sprite and rect values, lets the image geometry functions compute quads
 * and adds them to the mesh builder. Nearly every step starts from ActiveSprite, so an override
 * sprite affects drawing, size, material and hit test alike. Images whose sprite has no texture
 * yet wait in a shared list until a matching atlas is registered.
 */
#include "Managed/UI/UiImageGraphic.h"

#include <cmath>
#include <string>

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/UI/MeshBuilder.h"
#include "Managed/UI/UiColourBytes.h"
#include "Managed/UI/UiImage.h"
#include "Managed/UI/UiPropertyHelpers.h"
#include "Managed/UI/UiImageGeometry.h"

namespace Managed::OrvanEngine::UI {

namespace geo = image_geometry;

namespace image_detail {
constexpr const char* kTooManyTiles =
    "Too many tiles for this repeat image: the tiles were enlarged to keep the mesh under 65000 vertices";
constexpr const char* kUnreadableBefore = "The image's alpha hit test needs a readable texture: ";
constexpr const char* kUnreadableAfter = " The hit is accepted.";

// Reads the sprite without checking it, so callers must pass one that is alive; FillBuilder makes
// that check before it calls the Fill methods.
geo::SpriteSlices SlicesOf(Ref<Sprite> sprite) {
    geo::SpriteSlices s;
    s.outer = sprite->GetOuterUVs();
    s.inner = sprite->GetInnerUVs();
    s.padding = sprite->GetPadding();
    s.border = sprite->get_border();
    const Rect r = sprite->get_rect();
    s.size = Vector2{r.m_Width, r.m_Height};
    return s;
}

// AddQuad: four corners (min x, min y), (min x, max y), (max x, max y), (max x, min y), two triangles.
void AddRectQuad(Ref<MeshBuilder> builder, const geo::QuadCorners& q, Color32 colour) {
    // Taken before the vertices are added, so the triangle indices point at this quad even when
    // the builder already holds others.
    const int32_t start = builder->get_currentVertCount();
    builder->AddVertex(Vector3{q.posMin.x, q.posMin.y, 0.0f}, colour, Vector2{q.uvMin.x, q.uvMin.y});
    builder->AddVertex(Vector3{q.posMin.x, q.posMax.y, 0.0f}, colour, Vector2{q.uvMin.x, q.uvMax.y});
    builder->AddVertex(Vector3{q.posMax.x, q.posMax.y, 0.0f}, colour, Vector2{q.uvMax.x, q.uvMax.y});
    builder->AddVertex(Vector3{q.posMax.x, q.posMin.y, 0.0f}, colour, Vector2{q.uvMax.x, q.uvMin.y});
    builder->AddTriangle(start, start + 1, start + 2);
    builder->AddTriangle(start + 2, start + 3, start);
}

// Takes the corners as they are, since a radial cut can leave a triangle or a slanted quad that a
// min and max pair cannot describe. The corner order matches AddRectQuad, so the winding does too.
void AddPointQuad(Ref<MeshBuilder> builder, const Vector3 (&xy)[4], const Vector3 (&uv)[4], Color32 colour) {
    const int32_t start = builder->get_currentVertCount();
    for (int32_t i = 0; i < 4; ++i) builder->AddVertex(xy[i], colour, Vector2{uv[i].x, uv[i].y});
    builder->AddTriangle(start, start + 1, start + 2);
    builder->AddTriangle(start + 2, start + 3, start);
}

// fmod keeps the sign of value, so a negative remainder is lifted by one length: with length 4, 9
// gives 1 and -1 gives 3. A zero, negative or NaN length gives 0.
float PositiveRemainder(float value, float length) {
    if (!(length > 0.0f)) return 0.0f;
    const float r = std::fmod(value, length);
    return r < 0.0f ? r + length : r;
}
}  // namespace image_detail

void UiImage::ctor() {
    imageMode = UiImageMode::Plain;
    preserveAspect = false;
    fillCentre = true;
    progressShape = ProgressShape::Arc360;
    progressAmount = 1.0f;
    clockwise = true;
    progressOrigin = 0;
    alphaHitThreshold = 0.0f;
    tracked = false;
    useSpriteMesh = false;
    MaskableUiGraphic::ctor();
    // Follows the base constructor, so that nothing set there can replace it.
    SetUseLegacyMesh(false);
}

// A destroyed override counts as none and the plain sprite takes over again. The result may itself
// be null or destroyed, which is why callers test it before use.
Ref<Sprite> UiImage::ActiveSprite() {
    if (Object::EngineObjectIsAlive(overrideSprite.Get())) return overrideSprite;
    return sprite;
}

// Setting the same sprite again does nothing. A change dirties everything, as texture, material
// and size can all depend on the sprite, and the new sprite may also need to wait for its atlas.
void UiImage::SetSprite(Ref<Sprite> value) {
    if (!SetIfChanged(sprite, value)) return;
    MarkAllDirty();
    TrackSprite();
}

void UiImage::SetOverrideSprite(Ref<Sprite> value) {
    if (!SetIfChanged(overrideSprite, value)) return;
    MarkAllDirty();
    TrackSprite();
}

// These values shape only the mesh, so the setters dirty the vertices and leave layout and
// material alone.
void UiImage::SetImageMode(UiImageMode value) { if (SetIfChanged(imageMode, value)) MarkVerticesDirty(); }
void UiImage::SetPreserveAspect(bool value) { if (SetIfChanged(preserveAspect, value)) MarkVerticesDirty(); }
void UiImage::SetFillCentre(bool value) { if (SetIfChanged(fillCentre, value)) MarkVerticesDirty(); }
void UiImage::SetClockwise(bool value) { if (SetIfChanged(clockwise, value)) MarkVerticesDirty(); }
void UiImage::SetProgressOrigin(int32_t value) { if (SetIfChanged(progressOrigin, value)) MarkVerticesDirty(); }
void UiImage::SetUseSpriteMesh(bool value) { if (SetIfChanged(useSpriteMesh, value)) MarkVerticesDirty(); }

void UiImage::SetShape(ProgressShape value) {
    if (!SetIfChanged(progressShape, value)) return;
    MarkVerticesDirty();
    // The origin's meaning depends on the shape: 3 is a corner for Arc90 but has no meaning for
    // Horizontal. A caller that changes both must set the shape first, or its origin is lost here.
    progressOrigin = 0;
}

namespace {
float ClampUnit(float value) {
    if (!(value > 0.0f)) return 0.0f;  // NaN too
    return value > 1.0f ? 1.0f : value;
}
}  // namespace

void UiImage::SetProgressAmount(float value) {
    // Clamped before the comparison, so asking for 1.5 when the amount is already 1 changes
    // nothing and causes no rebuild.
    if (SetIfChanged(progressAmount, ClampUnit(value))) MarkVerticesDirty();
}

// Loaded values bypass the setters, so they are brought into range here. Horizontal with origin 2
// falls back to 0, while Arc90 keeps 2.
void UiImage::OnAfterDeserialize() {
    const bool linear = progressShape == ProgressShape::Horizontal || progressShape == ProgressShape::Vertical;
    // The radial cut for Arc90 uses the origin directly as an index into four corners, so 0 to 3
    // is the widest range allowed.
    if (progressOrigin < 0 || progressOrigin > 3 || (linear && progressOrigin > 1)) progressOrigin = 0;
    progressAmount = ClampUnit(progressAmount);
}

// The order is sprite, material, base class. A live sprite decides the result even when its
// texture is still missing; the material is asked only when there is no live sprite.
Ref<Texture> UiImage::MainTexture() {
    Ref<Sprite> active = ActiveSprite();
    if (Object::EngineObjectIsAlive(active.Get())) return Ref<Texture>(active->get_texture());
    Ref<Material> material = CurrentMaterial();
    if (Object::EngineObjectIsAlive(material.Get())) {
        Ref<Texture> texture = material->get_mainTexture();
        if (Object::EngineObjectIsAlive(texture.Get())) return texture;
    }
    return UiGraphic::MainTexture();
}

// A custom material wins over everything. Otherwise a sprite with a separate alpha texture needs a
// material that samples it, and all others get the default.
Ref<Material> UiImage::CurrentMaterial() {
    if (Object::EngineObjectIsAlive(customMaterial.Get())) return customMaterial;
    Ref<Sprite> active = ActiveSprite();
    if (Object::EngineObjectIsAlive(active.Get()) &&
        Object::EngineObjectIsAlive(active->get_associatedAlphaSplitTexture().Get())) {
        // Fetched on first need and kept for later calls.
        if (zorbel::IsNull(alphaSplitUiMaterial)) alphaSplitUiMaterial = Canvas::GetETC1SupportedCanvasMaterial();
        return alphaSplitUiMaterial;
    }
    return DefaultMaterial();
}

void UiImage::ApplyMaterial() {
    // Comes first, so the alpha texture below is set on a renderer that already has its material.
    MaskableUiGraphic::ApplyMaterial();
    if (!IsActive()) return;
    Ref<Sprite> active = ActiveSprite();
    if (!Object::EngineObjectIsAlive(active.Get())) {
        // Clears the alpha texture that an earlier sprite may have left on the renderer.
        GetCanvasRenderer()->SetAlphaTexture(nullptr);
        return;
    }
    Ref<Texture2D> alpha = active->get_associatedAlphaSplitTexture();
    if (Object::EngineObjectIsAlive(alpha.Get())) GetCanvasRenderer()->SetAlphaTexture(Ref<Texture>(alpha));
}

// Sprite pixels per canvas unit. A sprite at 200 on a canvas with reference 100 gives 2, so 64
// sprite pixels cover 32 units. Without a live sprite or canvas, 100 stands in for the missing
// value.
float UiImage::PixelsPerUnit() {
    Ref<Sprite> active = ActiveSprite();
    const float spritePpu = Object::EngineObjectIsAlive(active.Get()) ? active->get_pixelsPerUnit() : 100.0f;
    Ref<Canvas> canvas = GetCanvas();
    const float referencePpu = Object::EngineObjectIsAlive(canvas.Get()) ? canvas->get_referencePixelsPerUnit() : 100.0f;
    return spritePpu / referencePpu;
}

bool UiImage::HasBorder() {
    Ref<Sprite> active = ActiveSprite();
    if (!Object::EngineObjectIsAlive(active.Get())) return false;
    const Vector4 b = active->get_border();
    // The squared length is above zero as soon as one side has a border, so a sprite with only a
    // left border counts.
    return b.x * b.x + b.y * b.y + b.z * b.z + b.w * b.w > 0.0f;
}

float UiImage::PreferredWidth() {
    Ref<Sprite> active = ActiveSprite();
    if (!Object::EngineObjectIsAlive(active.Get())) return 0.0f;
    // These modes can stretch or repeat the middle, so they ask only for the sprite's minimum
    // size; the others ask for its full rect.
    if (imageMode == UiImageMode::NineSlice || imageMode == UiImageMode::Repeat)
        return SpriteDataUtility::GetMinSize(active).x / PixelsPerUnit();
    return active->get_rect().m_Width / PixelsPerUnit();
}

float UiImage::PreferredHeight() {
    Ref<Sprite> active = ActiveSprite();
    if (!Object::EngineObjectIsAlive(active.Get())) return 0.0f;
    if (imageMode == UiImageMode::NineSlice || imageMode == UiImageMode::Repeat)
        return SpriteDataUtility::GetMinSize(active).y / PixelsPerUnit();
    return active->get_rect().m_Height / PixelsPerUnit();
}

// Gives the rect the sprite's size in canvas units: 128x64 pixels at 2 pixels per unit become
// 64x32. Without a live sprite the rect stays as it is.
void UiImage::SizeToContent() {
    Ref<Sprite> active = ActiveSprite();
    if (!Object::EngineObjectIsAlive(active.Get())) return;
    const Rect r = active->get_rect();
    const float ppu = PixelsPerUnit();
    Ref<RectTransform> rect = GetRectTransform();
    // With both anchors at one point, sizeDelta is the size itself; with anchors apart it would be
    // added to the distance between them.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2{r.m_Width / ppu, r.m_Height / ppu});
    MarkAllDirty();
}

// Only Plain and Progress take preserveAspect into account; the other two modes always use the
// whole rect.
void UiImage::FillBuilder(Ref<MeshBuilder> builder) {
    Ref<Sprite> active = ActiveSprite();
    if (!Object::EngineObjectIsAlive(active.Get())) {
        UiGraphic::FillBuilder(builder);
        return;
    }
    switch (imageMode) {
    case UiImageMode::Plain:
        if (useSpriteMesh)
            FillSpriteMesh(builder, active);
        else
            FillPlain(builder, active, preserveAspect);
        break;
    case UiImageMode::NineSlice: FillNineSlice(builder, active); break;
    case UiImageMode::Repeat: FillRepeat(builder, active); break;
    case UiImageMode::Progress: FillProgress(builder, active, preserveAspect); break;
    // An unknown mode value, for instance from loaded data, gives an empty mesh instead of leaving
    // old vertices in the builder.
    default: builder->Clear(); break;
    }
}

// Takes the aspect choice as a parameter because FillNineSlice also comes here and passes false
// whatever the field says.
void UiImage::FillPlain(Ref<MeshBuilder> builder, Ref<Sprite> active, bool keepAspect) {
    const Vector4 v = geo::DrawingDimensions(image_detail::SlicesOf(active), SnappedRect(), keepAspect,
                                             GetRectTransform()->get_pivot());
    const Vector4 u = active->GetOuterUVs();
    builder->Clear();
    image_detail::AddRectQuad(builder, geo::QuadCorners{{v.x, v.y}, {v.z, v.w}, {u.x, u.y}, {u.z, u.w}},
                              ColourToBytes(Tint()));
}

// Uses the sprite's own vertices and triangles instead of a quad. Dividing by the bounds turns
// each vertex into a fraction of the sprite, which is then scaled to the drawn size.
void UiImage::FillSpriteMesh(Ref<MeshBuilder> builder, Ref<Sprite> active) {
    const Rect spriteRect = active->get_rect();
    const Vector2 size{spriteRect.m_Width, spriteRect.m_Height};
    const Vector2 pivotPixels = active->get_pivot();
    const Vector2 spritePivot{pivotPixels.x / size.x, pivotPixels.y / size.y};
    const Vector2 rectPivot = GetRectTransform()->get_pivot();
    Rect r = SnappedRect();
    // Only the width and height of the result are used below, since the vertices are placed
    // relative to the pivot.
    if (preserveAspect && size.x * size.x + size.y * size.y > 0.0f) r = geo::PreserveAspect(r, size, rectPivot);
    const Vector2 draw{r.m_Width, r.m_Height};
    const Vector3 bound = active->get_bounds().get_size();
    // Moves the mesh from the sprite's pivot to the rect's. With sprite pivot 0.5, rect pivot 0
    // and width 100 the offset is -50, so a left vertex at fraction -0.5 lands on 0 and a right
    // one at 0.5 on 100.
    const Vector2 offset{(rectPivot.x - spritePivot.x) * draw.x, (rectPivot.y - spritePivot.y) * draw.y};
    const Color32 colour = ColourToBytes(Tint());
    Ref<System::Array<Vector2>> vertices = active->get_vertices();
    Ref<System::Array<Vector2>> uvs = active->get_uv();
    Ref<System::Array<uint16_t>> triangles = active->get_triangles();
    builder->Clear();
    for (int32_t i = 0; i < vertices->get_Length(); ++i) {
        const Vector2 p = (*vertices)[i];
        builder->AddVertex(Vector3{(p.x / bound.x) * draw.x - offset.x, (p.y / bound.y) * draw.y - offset.y, 0.0f},
                           colour, (*uvs)[i]);
    }
    // Steps by whole triples, so one or two leftover indices are ignored.
    for (int32_t i = 0; i + 2 < triangles->get_Length(); i += 3)
        builder->AddTriangle((*triangles)[i], (*triangles)[i + 1], (*triangles)[i + 2]);
}

void UiImage::FillNineSlice(Ref<MeshBuilder> builder, Ref<Sprite> active) {
    // With no border there is nothing to slice, and one stretched quad gives the same picture.
    if (!HasBorder()) {
        FillPlain(builder, active, false);
        return;
    }
    const Color32 colour = ColourToBytes(Tint());
    builder->Clear();
    // Passes the snapped rect and the transform's own rect, because borders are scaled by the
    // ratio between the two before they are placed.
    geo::EmitNineSlice(image_detail::SlicesOf(active), SnappedRect(), GetRectTransform()->get_rect(), PixelsPerUnit(),
                       fillCentre,
                       [&](const geo::QuadCorners& q) { image_detail::AddRectQuad(builder, q, colour); });
}

void UiImage::FillRepeat(Ref<MeshBuilder> builder, Ref<Sprite> active) {
    geo::RepeatInput in;
    in.sprite = image_detail::SlicesOf(active);
    in.snapped = SnappedRect();
    in.own = GetRectTransform()->get_rect();
    in.pixelsPerUnit = PixelsPerUnit();
    in.hasBorder = HasBorder();
    in.fillCentre = fillCentre;
    // One quad with uvs beyond the texture's edge can replace the tiles only when the texture
    // wraps and the sprite has it to itself. A packed sprite would run into its atlas neighbours,
    // and a border must not repeat with the centre.
    if (!in.hasBorder && active->GetPacked() != 1) {
        Ref<Texture2D> texture = active->get_texture();
        in.textureRepeats = Object::EngineObjectIsAlive(texture.Get()) && texture->get_wrapMode() == TextureWrapMode::Repeat;
    }
    const Color32 colour = ColourToBytes(Tint());
    builder->Clear();
    const bool capped =
        geo::EmitRepeat(in, [&](const geo::QuadCorners& q) { image_detail::AddRectQuad(builder, q, colour); });
    // Logged whenever a capped mesh is built, with this image as the context object. The mesh is
    // already complete, so the message does not stop the drawing.
    if (capped)
        Debug::LogError(Ref<System::Object>(System::String::FromUtf8(image_detail::kTooManyTiles)),
                        Ref<Object>(this));
}

void UiImage::FillProgress(Ref<MeshBuilder> builder, Ref<Sprite> active, bool keepAspect) {
    // Cleared before the amount is tested, so an amount below 0.001 leaves an empty mesh rather
    // than the previous one.
    builder->Clear();
    geo::ProgressInput in;
    in.amount = progressAmount;
    if (!(in.amount >= 0.001f)) return;
    in.dims = geo::DrawingDimensions(image_detail::SlicesOf(active), SnappedRect(), keepAspect,
                                     GetRectTransform()->get_pivot());
    in.outer = active->GetOuterUVs();
    // The number is cast to ProgressShapeKind in the geometry code, so both enums must keep the
    // same values in the same order.
    in.shape = static_cast<int32_t>(progressShape);
    in.clockwise = clockwise;
    in.origin = progressOrigin;
    const Color32 colour = ColourToBytes(Tint());
    // Arc180 and Arc360 call this up to two and four times and reuse the same arrays, so the
    // corners must be copied into the builder during the call.
    geo::EmitProgress(in, [&](const Vector3 (&xy)[4], const Vector3 (&uv)[4]) {
        image_detail::AddPointQuad(builder, xy, uv, colour);
    });
}

// Maps the screen point to a sprite pixel by undoing the layout of the current mode, then compares
// the alpha there with the threshold. Where no pixel can be read, as with a missing sprite or
// texture, the hit is accepted.
bool UiImage::IsHitLocationValid(Vector2 screenPoint, Ref<Camera> eventCamera) {
    // A threshold of 0 accepts every point without touching the texture, so the texture need not
    // be readable. Above 1 no alpha can reach it.
    if (alphaHitThreshold <= 0.0f) return true;
    if (alphaHitThreshold > 1.0f) return false;
    Ref<Sprite> active = ActiveSprite();
    if (!Object::EngineObjectIsAlive(active.Get())) return true;
    Vector2 local{};
    Ref<RectTransform> rectTransform = GetRectTransform();
    if (!RectTransformUtility::ScreenPointToLocalOnRectPlane(rectTransform, screenPoint, eventCamera, local))
        return false;
    const Rect r = SnappedRect();
    const Vector2 pivot = rectTransform->get_pivot();
    // Moves the origin from the pivot to the rect's lower left corner: with width 100 and pivot
    // 0.5, -50 becomes 0.
    local.x += pivot.x * r.m_Width;
    local.y += pivot.y * r.m_Height;
    const Rect spriteRect = active->get_rect();
    const float spriteSize[2] = {spriteRect.m_Width, spriteRect.m_Height};
    if (imageMode == UiImageMode::Plain || imageMode == UiImageMode::Progress) {
        // The sprite is treated as stretched over the whole rect, so one scale for each axis is
        // enough: 64 on a rect 128 wide is pixel 16 of a sprite 32 wide.
        local.x *= spriteSize[0] / r.m_Width;
        local.y *= spriteSize[1] / r.m_Height;
    } else {
        const Vector4 border = active->get_border();
        const Vector4 ab = geo::AdjustedBorders(border / PixelsPerUnit(), r, rectTransform->get_rect());
        const float rectSize[2] = {r.m_Width, r.m_Height};
        float point[2] = {local.x, local.y};
        // Each axis is mapped alone, by whether the point lies in the near border, the far border
        // or the middle. The examples below use a rect side of 100, a sprite side of 30 and
        // borders of 10.
        for (int32_t a = 0; a < 2; ++a) {
            if (point[a] <= ab[a]) continue;
            if (rectSize[a] - point[a] <= ab[a + 2]) {
                // Keeps the distance to the far edge: 95 becomes 25, 5 from the end on both sides.
                point[a] -= rectSize[a] - spriteSize[a];
            } else if (imageMode == UiImageMode::NineSlice) {
                const float span = rectSize[a] - ab[a + 2] - ab[a];
                // The middle is stretched, so its share is carried over: 50 gives t = 0.5 and
                // pixel 15. A middle of no width would divide by zero and uses 0.
                float t = span != 0.0f ? (point[a] - ab[a]) / span : 0.0f;
                t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
                point[a] = border[a] + (spriteSize[a] - border[a + 2] - border[a]) * t;
            } else {
                // The middle repeats, so only the position within one tile counts: 37 lies 27 past
                // the border, 7 into its tile, which is pixel 17.
                point[a] = image_detail::PositiveRemainder(point[a] - ab[a], spriteSize[a] - border[a] - border[a + 2]) +
                           border[a];
            }
        }
        local = Vector2{point[0], point[1]};
    }
    Ref<Texture2D> texture = active->get_texture();
    if (!Object::EngineObjectIsAlive(texture.Get())) return true;
    const Rect tr = active->get_textureRect();
    const float nx = local.x / tr.m_Width;
    const float ny = local.y / tr.m_Height;
    // Moves from the sprite to its place in the texture, as a 0 to 1 coordinate. With a texture
    // rect starting at 64, pixel 16 in a texture 256 wide gives 80 / 256 = 0.3125.
    const float x = (tr.m_XMin + tr.m_Width * nx) / static_cast<float>(texture->get_width());
    const float y = (tr.m_YMin + tr.m_Height * ny) / static_cast<float>(texture->get_height());
    try {
        return texture->GetPixelBilinear(x, y).a >= alphaHitThreshold;
    } catch (const zorbel::ManagedException& e) {
        Ref<System::Exception> ex = Ref<System::Exception>::FromObject(e.Get());
        std::string text = image_detail::kUnreadableBefore;
        text += ex ? ex->get_Message()->ToUtf8() : std::string{};
        text += image_detail::kUnreadableAfter;
        Debug::LogError(Ref<System::Object>(System::String::FromUtf8(text)), Ref<Object>(this));
        return true;
    }
}

void UiImage::OnEnable() {
    MaskableUiGraphic::OnEnable();
    // Also covers a sprite that arrived through loading, for which no setter ran.
    TrackSprite();
}

void UiImage::OnDisable() {
    MaskableUiGraphic::OnDisable();
    // Takes the image off the waiting list, so a disabled image is not dirtied when an atlas
    // arrives.
    if (tracked) UntrackImage();
}

// Puts the image on the waiting list only when its sprite is alive but has no live texture, as
// happens while the sprite's atlas is not loaded.
void UiImage::TrackSprite() {
    Ref<Sprite> active = ActiveSprite();
    if (!Object::EngineObjectIsAlive(active.Get())) return;
    if (Object::EngineObjectIsAlive(active->get_texture().Get())) return;
    // The handler is added once and serves all waiting images through the shared list; a second
    // one would walk that list twice for each atlas.
    if (!atlasHookInstalled) {
        atlasHandler = U2D::SpriteAtlasManager::AtlasCallback::BindStatic<&UiImage::AtlasRegistered>();
        U2D::SpriteAtlasManager::add_onAtlasRegistered(atlasHandler);
        atlasHookInstalled = true;
    }
    if (zorbel::IsNull(waitingForAtlas)) waitingForAtlas = zorbel::New<UiList<Ref<UiImage>>>();
    waitingForAtlas->Add(this);
    tracked = true;
}

void UiImage::UntrackImage() {
    if (zorbel::IsNull(waitingForAtlas)) return;
    waitingForAtlas->Remove(this);
}

// Static handler for a newly registered atlas: each waiting image whose sprite can bind to it is
// dirtied, so that it is drawn with the new texture, and leaves the list. The others go on
// waiting.
void UiImage::AtlasRegistered(Ref<U2D::SpriteAtlas> atlas) {
    if (zorbel::IsNull(waitingForAtlas) || zorbel::IsNull(atlas)) return;
    // Runs backwards because RemoveAt shifts later entries down; the indices still to be visited
    // stay valid.
    for (int32_t i = waitingForAtlas->get_Count() - 1; i >= 0; --i) {
        Ref<UiImage> image = waitingForAtlas->get_Item(i);
        if (!Object::EngineObjectIsAlive(image.Get())) continue;
        if (!atlas->CanBindTo(image->ActiveSprite())) continue;
        image->MarkAllDirty();
        waitingForAtlas->RemoveAt(i);
    }
}

// Describes the class to the runtime. overrideSprite, alphaHitThreshold and tracked carry no
// SerializeField, unlike the other fields listed, so they are run-time state. The former name on
// sprite lets data saved under it still load.
ZORBEL_CLASS_BEGIN(UiImage, "OrvanEngine.UI", "UiImage", UiPackageImage)
    ZORBEL_IMPLEMENTS(RaycastHitFilter)
    ZORBEL_FIELD(sprite, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("m_Frame")
    ZORBEL_FIELD(overrideSprite, zorbel::kPrivate)
    ZORBEL_FIELD(imageMode, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(preserveAspect, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(fillCentre, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(progressShape, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(progressAmount, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(clockwise, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(progressOrigin, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(alphaHitThreshold, zorbel::kPrivate)
    ZORBEL_FIELD(tracked, zorbel::kPrivate)
    ZORBEL_FIELD(useSpriteMesh, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_METHOD(MainTexture, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(CurrentMaterial, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(IsHitLocationValid, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(SetSprite, zorbel::kPublic)
    ZORBEL_METHOD(SetOverrideSprite, zorbel::kPublic)
    ZORBEL_METHOD(AtlasRegistered, zorbel::kPrivate)
    ZORBEL_METHOD(OnEnable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDisable, zorbel::kFamily | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterUiImageGraphic(zorbel::ImageBuilder& b) {
    b.Add<UiImageMode>();
    b.Add<ProgressShape>();
    b.Add<UiImage>();
    // TrackSprite creates this list type at run time, so the instance is registered along with the
    // class.
    b.AddGenericInstance<UiList<Ref<UiImage>>>();
}

}  // namespace Managed::OrvanEngine::UI

// Stands outside the namespace, hence the full names. A new mode needs an entry here and a case in
// FillBuilder, whose default draws nothing.
ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::UiImageMode, "OrvanEngine.UI", "UiImageMode", Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(Plain)
    ZORBEL_ENUM_VALUE(NineSlice)
    ZORBEL_ENUM_VALUE(Repeat)
    ZORBEL_ENUM_VALUE(Progress)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::ProgressShape, "OrvanEngine.UI", "ProgressShape",
    Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(Horizontal)
    ZORBEL_ENUM_VALUE(Vertical)
    ZORBEL_ENUM_VALUE(Arc90)
    ZORBEL_ENUM_VALUE(Arc180)
    ZORBEL_ENUM_VALUE(Arc360)
ZORBEL_ENUM_END()
