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
