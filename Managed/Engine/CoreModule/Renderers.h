// The managed renderer components: the common Renderer (materials, enabled and visible state, shadows, sorting) and
// the line, trail and sprite renderers scripts drive. Every member forwards to the engine; none checks anything.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Zorbel/Corlib/Array.h"

namespace Managed::OrvanEngine {

enum class SpritePackingMode : int32_t { Tight = 0, Rectangle = 1 };

class Sprite final : public Object {
    ZORBEL_CLASS(Sprite, Object)
    // The render data's texture, or null.
    Ref<Texture2D> get_texture();
    // Copies of the render data's positions (x, y), 16-bit indices and first texture coordinates;
    // the coordinates are generated first when they are out of date.
    Ref<System::Array<Vector2>> get_vertices();
    Ref<System::Array<uint16_t>> get_triangles();
    Ref<System::Array<Vector2>> get_uv();
    // Settings bit 0 (1 when the sprite lives in an atlas) and bit 1 (the packing mode).
    int32_t GetPacked();
    int32_t GetPackingMode();
    bool get_packed() { return GetPacked() == 1; }
    SpritePackingMode get_packingMode() { return static_cast<SpritePackingMode>(GetPackingMode()); }
    // A sprite packed tightly (mode 0) has no usable rectangle of its texture: all zeros stand for it.
    Rect get_textureRect();

    Rect GetTextureRect();
    // x min, y min, x max, y max of the sprite's own texture.
    Vector4 GetInnerUVs();
    Vector4 GetOuterUVs();
    // Left, bottom, right, top, in pixels.
    Vector4 GetPadding();
    Bounds get_bounds();
    Rect get_rect();
    // Left, bottom, right, top: x and z are the horizontal pair, y and w the vertical one.
    Vector4 get_border();
    // In pixels from the rectangle's corner.
    Vector2 get_pivot();
    float get_pixelsPerUnit();
    Ref<Texture2D> get_associatedAlphaSplitTexture();
};

// What the UI slices sprites with.
class SpriteDataUtility final : public System::Object {
    ZORBEL_CLASS(SpriteDataUtility, System::Object)
    static Vector4 GetInnerUV(Ref<Sprite> sprite) { return sprite->GetInnerUVs(); }
    static Vector4 GetOuterUV(Ref<Sprite> sprite) { return sprite->GetOuterUVs(); }
    static Vector4 GetPadding(Ref<Sprite> sprite) { return sprite->GetPadding(); }
    // The horizontal borders' sum by the vertical ones' sum.
    static Vector2 GetMinSize(Ref<Sprite> sprite);
};

namespace Rendering {
enum class ShadowCastingMode : int32_t { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };
}

class Renderer : public Component {
    ZORBEL_CLASS(Renderer, Component)
    // The renderer's own copy of its first material, made by the engine on first use.
    Ref<Material> get_material();
    void set_material(Ref<Material> value);
    Ref<Material> get_sharedMaterial();
    Ref<System::Array<Ref<Material>>> get_materials();
    void set_materials(Ref<System::Array<Ref<Material>>> value);
    Ref<System::Array<Ref<Material>>> get_sharedMaterials();
    bool get_enabled();
    void set_enabled(bool value);
    bool get_isVisible();
    void set_shadowCastingMode(Rendering::ShadowCastingMode value);
    void set_receiveShadows(bool value);
    void set_sortingLayerName(Ref<System::String> value);
    int32_t get_sortingLayerID();
    void set_sortingLayerID(int32_t value);
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
    // The baked lightmap index; 65535 and 65534 are not indices.
    int32_t get_lightmapIndex();
};

class LineRenderer final : public Renderer {
    ZORBEL_CLASS(LineRenderer, Renderer)
    float get_startWidth();
    void set_startWidth(float value);
    float get_endWidth();
    void set_endWidth(float value);
    float get_widthMultiplier();
    int32_t get_positionCount();
    void set_positionCount(int32_t value);
    Color get_startColor();
    void set_startColor(Color value);
    Color get_endColor();
    void set_endColor(Color value);
    void SetPosition(int32_t index, Vector3 position);
    Vector3 GetPosition(int32_t index);
};

class TrailRenderer final : public Renderer {
    ZORBEL_CLASS(TrailRenderer, Renderer)
    void set_autodestruct(bool value);
};

class SpriteRenderer final : public Renderer {
    ZORBEL_CLASS(SpriteRenderer, Renderer)
    Ref<Sprite> get_sprite();
    void set_sprite(Ref<Sprite> value);
    Color get_color();
    void set_color(Color value);
};

void RegisterRendererTypes(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::Rendering::ShadowCastingMode)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::SpritePackingMode)
