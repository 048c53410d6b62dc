/*
 * Rewrites a graphic's geometry after it has been built and asks for a rebuild when an effect's
 * settings or state change. Shadow and outline read the builder into a pooled vertex stream,
 * extend it with ApplyShadow, then clear the builder and load the stream back. The position effect
 * edits vertices in place instead. Setters and the enable, disable and animation callbacks all go
 * through MarkGraphicDirty, so the new look appears with the graphic's next vertex rebuild.
 */
#include "Managed/UI/MeshEffects.h"

#include "Managed/UI/UiColourBytes.h"

namespace Managed::OrvanEngine::UI {

namespace {
// Limits to the range at both ends: 700 becomes 600 and -1000 becomes -600. NaN fails both
// comparisons and is returned as it came.
float ClampDistance(float v) {
    return v < -ShadowEffect::kMaxEffectDistance ? -ShadowEffect::kMaxEffectDistance
                                                 : (v > ShadowEffect::kMaxEffectDistance ? ShadowEffect::kMaxEffectDistance : v);
}

// Only ever raises the capacity, so that a known number of appends does not reallocate the list
// step by step.
void GrowCapacity(Ref<UiList<UIVertex>> verts, int32_t wanted) {
    if (verts->get_Capacity() < wanted) verts->set_Capacity(wanted);
}
}  // namespace

// Looked up once and kept. While no graphic has been found the reference stays null, so the next
// call searches again.
Ref<UiGraphic> MeshEffectBase::GetGraphic() {
    if (zorbel::IsNull(cachedGraphic)) cachedGraphic = GetComponent<UiGraphic>();
    return cachedGraphic;
}

void MeshEffectBase::MarkGraphicDirty() {
    if (Ref<UiGraphic> graphic = GetGraphic(); graphic) graphic->MarkVerticesDirty();
}

void MeshEffectBase::OnEnable() { MarkGraphicDirty(); }
// Disabling needs a rebuild too: the shadow or outline is baked into the vertices and disappears
// only when they are generated again with the effect inactive.
void MeshEffectBase::OnDisable() { MarkGraphicDirty(); }
void MeshEffectBase::OnDidApplyAnimationProperties() { MarkGraphicDirty(); }

void MeshEffectBase::ModifyLegacyMesh(Ref<Mesh> mesh) {
    Ref<MeshBuilder> builder = zorbel::New<MeshBuilder>(mesh);
    // Runs on every way out, so the builder's lists return to their pools even when FillMesh
    // raises its vertex limit error.
    zorbel::Finally dispose([&] { builder->Dispose(); });
    ModifyBuilder(builder);
    builder->FillMesh(mesh);
}

// The fields are set before the base constructor runs, the order in which C# runs field
// initialisers. The defaults give black at half opacity, offset by (1, -1).
void ShadowEffect::ctor() {
    effectColour = Color{0.0f, 0.0f, 0.0f, 0.5f};
    effectDistance = Vector2{1.0f, -1.0f};
    useGraphicAlpha = true;
    MeshEffectBase::ctor();
}

void ShadowEffect::set_effectColor(Color value) {
    effectColour = value;
    MarkGraphicDirty();
}

void ShadowEffect::set_effectDistance(Vector2 value) {
    const Vector2 clamped{ClampDistance(value.x), ClampDistance(value.y)};
    // Compared after clamping, so going from 700 to 900 changes nothing and triggers no rebuild:
    // both are stored as 600.
    if (effectDistance == clamped) return;
    effectDistance = clamped;
    MarkGraphicDirty();
}

void ShadowEffect::set_useGraphicAlpha(bool value) {
    useGraphicAlpha = value;
    MarkGraphicDirty();
}

void ShadowEffect::ApplyShadow(Ref<UiList<UIVertex>> verts, Color32 colour, int32_t start, int32_t end, float x, float y) {
    GrowCapacity(verts, verts->get_Count() + end - start);
    // end is fixed before the loop, so the copies appended here are not visited. Each entry is
    // appended before v is changed, which keeps the original colour and position in the copy.
    for (int32_t i = start; i < end; ++i) {
        UIVertex v = verts->get_Item(i);
        verts->Add(v);
        v.position.x += x;
        v.position.y += y;
        Color32 shadow = colour;
        // Scales the shadow's alpha by the vertex's own, so a faded graphic casts a fainter
        // shadow. With both at 128 the result is 128 * 128 / 255 = 64; a vertex alpha of 255
        // leaves the shadow's alpha unchanged.
        if (useGraphicAlpha) shadow.a = static_cast<uint8_t>(static_cast<int32_t>(shadow.a) * static_cast<int32_t>(v.color.a) / 255);
        v.color = shadow;
        verts->set_Item(i, v);
    }
}

void ShadowEffect::ModifyBuilder(Ref<MeshBuilder> builder) {
    if (!IsActive()) return;
    Ref<UiList<UIVertex>> verts = ListPool<UIVertex>::Get();
    builder->ReadTriangleStream(verts);
    ApplyShadow(verts, ColourToBytes(effectColour), 0, verts->get_Count(), effectDistance.x, effectDistance.y);
    // The stream already holds shadow and originals, so the builder must be emptied first or the
    // graphic would be in it twice.
    builder->Clear();
    builder->AddTriangleStream(verts);
    ListPool<UIVertex>::Release(verts);
}

void OutlineEffect::ModifyBuilder(Ref<MeshBuilder> builder) {
    if (!IsActive()) return;
    Ref<UiList<UIVertex>> verts = ListPool<UIVertex>::Get();
    builder->ReadTriangleStream(verts);
    const int32_t n = verts->get_Count();
    // Room for four shadows and the original, reserved once; the smaller requests inside
    // ApplyShadow then find enough capacity.
    GrowCapacity(verts, 5 * n);
    const Color32 colour = ColourToBytes(effectColour);
    const float dx = effectDistance.x;
    const float dy = effectDistance.y;
    // Each call turns its range into one shadow and appends clean copies, which are the range of
    // the next call. With n = 6 the list grows to 12, 18, 24 and 30 entries; 0 to 23 end as
    // shadows at the four diagonal offsets and 24 to 29 are the original. Changing a range or the
    // order would tint vertices that are already shadows.
    ApplyShadow(verts, colour, 0, n, dx, dy);
    ApplyShadow(verts, colour, n, 2 * n, dx, -dy);
    ApplyShadow(verts, colour, 2 * n, 3 * n, -dx, dy);
    ApplyShadow(verts, colour, 3 * n, 4 * n, -dx, -dy);
    builder->Clear();
    builder->AddTriangleStream(verts);
    ListPool<UIVertex>::Release(verts);
}

// Reading the whole vertex first preserves its other channels when it is written back. A vertex at
// (10, 20, 5) gets uv1 = (10, 20); z is not used. Vertex count and triangles stay as they are.
void UvFromPositionEffect::ModifyBuilder(Ref<MeshBuilder> builder) {
    UIVertex vertex{};
    for (int32_t i = 0; i < builder->get_currentVertCount(); ++i) {
        builder->ReadVertex(vertex, i);
        vertex.uv1 = Vector2{vertex.position.x, vertex.position.y};
        builder->WriteVertex(vertex, i);
    }
}

ZORBEL_CLASS_BEGIN(MeshEffectBase, "OrvanEngine.UI", "MeshEffectBase", UiPackageImage)
    ZORBEL_IMPLEMENTS(VertexStreamModifier)
    ZORBEL_FIELD(cachedGraphic, zorbel::kPrivate)
    ZORBEL_METHOD(OnEnable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDisable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDidApplyAnimationProperties, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ModifyLegacyMesh, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ModifyBuilder, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ShadowEffect, "OrvanEngine.UI", "ShadowEffect", UiPackageImage)
    ZORBEL_FIELD(effectColour, zorbel::kPublic)
    ZORBEL_FIELD(effectDistance, zorbel::kPublic)
    ZORBEL_FIELD(useGraphicAlpha, zorbel::kPublic)
    ZORBEL_METHOD(get_effectColor, zorbel::kPublic)
    ZORBEL_METHOD(set_effectColor, zorbel::kPublic)
    ZORBEL_METHOD(get_effectDistance, zorbel::kPublic)
    ZORBEL_METHOD(set_effectDistance, zorbel::kPublic)
    ZORBEL_METHOD(get_useGraphicAlpha, zorbel::kPublic)
    ZORBEL_METHOD(set_useGraphicAlpha, zorbel::kPublic)
    ZORBEL_METHOD(ModifyBuilder, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(OutlineEffect, "OrvanEngine.UI", "OutlineEffect", UiPackageImage)
    ZORBEL_METHOD(ModifyBuilder, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UvFromPositionEffect, "OrvanEngine.UI", "UvFromPositionEffect", UiPackageImage)
    ZORBEL_METHOD(ModifyBuilder, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterMeshEffects(zorbel::ImageBuilder& b) {
    // Each base class is added ahead of the classes derived from it.
    b.Add<MeshEffectBase>();
    b.Add<ShadowEffect>();
    b.Add<OutlineEffect>();
    b.Add<UvFromPositionEffect>();
}

}  // namespace Managed::OrvanEngine::UI
