/*
 * Draws one texture over the graphic's rect as a four-vertex quad. The setters mark dirty only
 * what a changed value affects, FillBuilder makes the quad from the current texture, uv rectangle
 * and tint, and SizeToContent sizes the rect from the same texture and uv rectangle.
 */
#include "Managed/UI/UiRawImage.h"

#include <cmath>

#include "Managed/UI/MeshBuilder.h"
#include "Managed/UI/UiColourBytes.h"

namespace Managed::OrvanEngine::UI {

void UiRawImage::ctor() {
    // The unit rectangle maps the whole texture; a zeroed one would collapse all four corners onto
    // a single texel.
    uvRect = Rect{0.0f, 0.0f, 1.0f, 1.0f};
    MaskableUiGraphic::ctor();
    SetUseLegacyMesh(false);
}

void UiRawImage::SetTexture(Ref<Texture> value) {
    if (texture == value) return;
    texture = value;
    MarkVerticesDirty();
    MarkMaterialDirty();
}

void UiRawImage::SetUvRect(Rect value) {
    // Exact comparison, so a NaN component counts as a change on each call.
    if (uvRect.m_XMin == value.m_XMin && uvRect.m_YMin == value.m_YMin && uvRect.m_Width == value.m_Width &&
        uvRect.m_Height == value.m_Height)
        return;
    uvRect = value;
    MarkVerticesDirty();
}

Ref<Texture> UiRawImage::MainTexture() {
    if (texture) return texture;
    Ref<Material> material = CurrentMaterial();
    if (material) {
        Ref<Texture> fromMaterial = material->get_mainTexture();
        if (fromMaterial) return fromMaterial;
    }
    return UiGraphic::MainTexture();
}

void UiRawImage::SizeToContent() {
    Ref<Texture> t = MainTexture();
    if (!t) return;
    // Halves round to even.
    const float w = std::nearbyint(static_cast<float>(t->get_width()) * uvRect.m_Width);
    // A height of 5 with a uv height of 0.5 gives 2.5, which becomes 2.
    const float h = std::nearbyint(static_cast<float>(t->get_height()) * uvRect.m_Height);
    Ref<RectTransform> rect = GetRectTransform();
    // With both anchors at one point, sizeDelta is the size itself instead of an offset from the
    // parent's size.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2{w, h});
}

void UiRawImage::FillBuilder(Ref<MeshBuilder> builder) {
    Ref<Texture> t = MainTexture();
    // Cleared before the texture check, so that a missing texture leaves an empty mesh and not the
    // previous quad.
    builder->Clear();
    if (!t) return;
    const Rect r = SnappedRect();
    const float left = r.m_XMin, bottom = r.m_YMin, right = r.m_XMin + r.m_Width, top = r.m_YMin + r.m_Height;
    const Vector2 texel = t->get_texelSize();
    // The scale is 1 when the texel size is exactly one over the width: 256 * (1/256) leaves the u
    // values as they are.
    const float sx = static_cast<float>(t->get_width()) * texel.x;
    const float sy = static_cast<float>(t->get_height()) * texel.y;
    const float uMin = uvRect.m_XMin * sx, uMax = (uvRect.m_XMin + uvRect.m_Width) * sx;
    const float vMin = uvRect.m_YMin * sy, vMax = (uvRect.m_YMin + uvRect.m_Height) * sy;
    const Color32 c = ColourToBytes(Tint());
    builder->AddVertex(Vector3{left, bottom, 0.0f}, c, Vector2{uMin, vMin});
    builder->AddVertex(Vector3{left, top, 0.0f}, c, Vector2{uMin, vMax});
    builder->AddVertex(Vector3{right, top, 0.0f}, c, Vector2{uMax, vMax});
    builder->AddVertex(Vector3{right, bottom, 0.0f}, c, Vector2{uMax, vMin});
    // Both triangles run clockwise and share the diagonal from vertex 0 (bottom left) to vertex 2
    // (top right).
    builder->AddTriangle(0, 1, 2);
    builder->AddTriangle(2, 3, 0);
}

ZORBEL_CLASS_BEGIN(UiRawImage, "OrvanEngine.UI", "UiRawImage", UiPackageImage)
    ZORBEL_FIELD(texture, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("m_Tex")
    ZORBEL_FIELD(uvRect, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_METHOD(MainTexture, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetTexture, zorbel::kPublic)
    ZORBEL_METHOD(SetTexture, zorbel::kPublic)
    ZORBEL_METHOD(UvRect, zorbel::kPublic)
    ZORBEL_METHOD(SetUvRect, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterUiRawImage(zorbel::ImageBuilder& b) { b.Add<UiRawImage>(); }

}  // namespace Managed::OrvanEngine::UI
