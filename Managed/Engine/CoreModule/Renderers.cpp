/*
 * Forwards managed renderer and sprite members to the engine through internal calls, each found by
 * a string that spells the managed type, the method and its parameter types. Object references
 * cross as pointers and come back through Result, numbers and enums cross by value, and colours,
 * vectors and rectangles cross by address through _Injected variants. What is worked out on this
 * side is small: the packed-sprite test in get_textureRect and the border sums in GetMinSize. The
 * tables further down describe the members to the runtime, and RegisterRendererTypes adds the
 * types to the image.
 */
#include "Managed/Engine/CoreModule/Renderers.h"

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

using namespace native;
using MaterialArray = System::Array<Ref<Material>>;

// Reading this property can create an object, since the engine makes the copy on first use. Code
// that only wants to look at the material can take get_sharedMaterial, which is a separate engine
// call.
Ref<Material> Renderer::get_material() {
    // The first macro argument is the C++ signature of the call and counts this as its first
    // parameter, while the string lists the managed parameters alone. An instance method therefore
    // has one more parameter on the left than in the string, and both must change together.
    return Result<Material>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Renderer::GetMaterial()")(this));
}
void Renderer::set_material(Ref<Material> value) {
    ZORBEL_ICALL(void(Obj, Obj), "OrvanEngine.Renderer::SetMaterial(OrvanEngine.Material)")(this, Raw(value));
}
Ref<Material> Renderer::get_sharedMaterial() {
    return Result<Material>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Renderer::GetSharedMaterial()")(this));
}
// The engine's name is GetMaterialArray, not get_materials, so for the material members the string
// cannot be derived from the C++ name.
Ref<MaterialArray> Renderer::get_materials() {
    return Result<MaterialArray>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Renderer::GetMaterialArray()")(this));
}
// The array object itself is handed over; its length and elements are not looked at on this side.
void Renderer::set_materials(Ref<MaterialArray> value) {
    ZORBEL_ICALL(void(Obj, Obj), "OrvanEngine.Renderer::SetMaterialArray(OrvanEngine.Material[])")(this, Raw(value));
}
Ref<MaterialArray> Renderer::get_sharedMaterials() {
    return Result<MaterialArray>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Renderer::GetSharedMaterialArray()")(this));
}
bool Renderer::get_enabled() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.Renderer::get_enabled()")(this); }
void Renderer::set_enabled(bool value) {
    ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.Renderer::set_enabled(System.Boolean)")(this, value);
}
bool Renderer::get_isVisible() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.Renderer::get_isVisible()")(this); }
void Renderer::set_shadowCastingMode(Rendering::ShadowCastingMode value) {
    // The enum crosses as its underlying 32-bit number, so ShadowsOnly arrives as 3, while the
    // string still names the managed enum type.
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.Renderer::set_shadowCastingMode(OrvanEngine.Rendering.ShadowCastingMode)")(
        this, static_cast<int32_t>(value));
}
void Renderer::set_receiveShadows(bool value) {
    ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.Renderer::set_receiveShadows(System.Boolean)")(this, value);
}
void Renderer::set_sortingLayerName(Ref<System::String> value) {
    // A string parameter is declared Str and takes the typed pointer from Get(), where other
    // references are declared Obj and go through Raw.
    ZORBEL_ICALL(void(Obj, Str), "OrvanEngine.Renderer::set_sortingLayerName(System.String)")(this, value.Get());
}
int32_t Renderer::get_sortingLayerID() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Renderer::get_sortingLayerID()")(this); }
// A layer can be chosen by this id or by name through set_sortingLayerName, but this class reads
// back only the id.
void Renderer::set_sortingLayerID(int32_t value) {
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.Renderer::set_sortingLayerID(System.Int32)")(this, value);
}
int32_t Renderer::get_sortingOrder() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Renderer::get_sortingOrder()")(this); }
// The number comes back unfiltered, so a caller has to rule out 65535 and 65534 before indexing an
// array with it.
int32_t Renderer::get_lightmapIndex() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Renderer::get_lightmapIndex()")(this); }
void Renderer::set_sortingOrder(int32_t value) {
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.Renderer::set_sortingOrder(System.Int32)")(this, value);
}

float LineRenderer::get_startWidth() { return ZORBEL_ICALL(float(Obj), "OrvanEngine.LineRenderer::get_startWidth()")(this); }
void LineRenderer::set_startWidth(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.LineRenderer::set_startWidth(System.Single)")(this, value);
}
float LineRenderer::get_endWidth() { return ZORBEL_ICALL(float(Obj), "OrvanEngine.LineRenderer::get_endWidth()")(this); }
void LineRenderer::set_endWidth(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.LineRenderer::set_endWidth(System.Single)")(this, value);
}
float LineRenderer::get_widthMultiplier() {
    return ZORBEL_ICALL(float(Obj), "OrvanEngine.LineRenderer::get_widthMultiplier()")(this);
}
int32_t LineRenderer::get_positionCount() {
    return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.LineRenderer::get_positionCount()")(this);
}
// The count is passed on as given, with no range test. SetPosition does not raise it on this side,
// so a line that needs more points has its count set here.
void LineRenderer::set_positionCount(int32_t value) {
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.LineRenderer::set_positionCount(System.Int32)")(this, value);
}
Color LineRenderer::get_startColor() {
    Color value{};
    // The call returns nothing and writes the colour through the pointer, which is why a zeroed
    // local is prepared first and returned afterwards. The other value getters follow the same
    // pattern.
    ZORBEL_ICALL(void(Obj, Out), "OrvanEngine.LineRenderer::get_startColor_Injected(OrvanEngine.Color&)")(this, &value);
    return value;
}
void LineRenderer::set_startColor(Color value) {
    // value is this function's own copy, so the address given to the engine is good only until the
    // call returns.
    ZORBEL_ICALL(void(Obj, In), "OrvanEngine.LineRenderer::set_startColor_Injected(OrvanEngine.Color&)")(this, &value);
}
Color LineRenderer::get_endColor() {
    Color value{};
    ZORBEL_ICALL(void(Obj, Out), "OrvanEngine.LineRenderer::get_endColor_Injected(OrvanEngine.Color&)")(this, &value);
    return value;
}
void LineRenderer::set_endColor(Color value) {
    ZORBEL_ICALL(void(Obj, In), "OrvanEngine.LineRenderer::set_endColor_Injected(OrvanEngine.Color&)")(this, &value);
}
// The index travels by value and the vector by address, as the & after Vector3 in the string
// shows. The index is not compared with get_positionCount here.
void LineRenderer::SetPosition(int32_t index, Vector3 position) {
    ZORBEL_ICALL(void(Obj, int32_t, In), "OrvanEngine.LineRenderer::SetPosition_Injected(System.Int32,OrvanEngine.Vector3&)")(
        this, index, &position);
}
Vector3 LineRenderer::GetPosition(int32_t index) {
    Vector3 value{};
    // The result pointer comes last, after the index, because the arguments must follow the order
    // of the types in the string.
    ZORBEL_ICALL(void(Obj, int32_t, Out), "OrvanEngine.LineRenderer::GetPosition_Injected(System.Int32,OrvanEngine.Vector3&)")(
        this, index, &value);
    return value;
}

// This is all that TrailRenderer declares for itself; materials, visibility, shadows and sorting
// are reached through the Renderer base.
void TrailRenderer::set_autodestruct(bool value) {
    ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.TrailRenderer::set_autodestruct(System.Boolean)")(this, value);
}

Ref<Texture2D> Sprite::get_texture() {
    return Result<Texture2D>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Sprite::get_texture()")(this));
}
// As the array is a copy, writing to its elements leaves the sprite unchanged, and a loop does
// better to fetch it once than on every pass.
Ref<System::Array<Vector2>> Sprite::get_vertices() {
    return Result<System::Array<Vector2>>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Sprite::get_vertices()")(this));
}
// Indices are unsigned 16-bit numbers, so they can reach vertices 0 to 65535 and no further.
Ref<System::Array<uint16_t>> Sprite::get_triangles() {
    return Result<System::Array<uint16_t>>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Sprite::get_triangles()")(this));
}
Ref<System::Array<Vector2>> Sprite::get_uv() {
    return Result<System::Array<Vector2>>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Sprite::get_uv()")(this));
}
// get_packed compares this number with 1 exactly, so another nonzero value would count as not
// packed.
int32_t Sprite::GetPacked() {
    return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Sprite::GetPacked()")(this);
}
// get_packingMode casts this number straight to the enum, so it has to stay in step with Tight = 0
// and Rectangle = 1.
int32_t Sprite::GetPackingMode() {
    return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Sprite::GetPackingMode()")(this);
}

Ref<Sprite> SpriteRenderer::get_sprite() {
    return Result<Sprite>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.SpriteRenderer::get_sprite()")(this));
}
void SpriteRenderer::set_sprite(Ref<Sprite> value) {
    ZORBEL_ICALL(void(Obj, Obj), "OrvanEngine.SpriteRenderer::set_sprite(OrvanEngine.Sprite)")(this, Raw(value));
}
Color SpriteRenderer::get_color() {
    Color value{};
    ZORBEL_ICALL(void(Obj, Out), "OrvanEngine.SpriteRenderer::get_color_Injected(OrvanEngine.Color&)")(this, &value);
    return value;
}
void SpriteRenderer::set_color(Color value) {
    ZORBEL_ICALL(void(Obj, In), "OrvanEngine.SpriteRenderer::set_color_Injected(OrvanEngine.Color&)")(this, &value);
}

// The packing mode matters only for a packed sprite. GetPacked 1 with mode 0 (Tight) gives the
// zero rectangle, GetPacked 1 with mode 1 (Rectangle) asks the engine, and GetPacked 0 asks the
// engine whatever the mode is.
Rect Sprite::get_textureRect() {
    // The && stops early, so an unpacked sprite costs no call for the mode. No error is raised for
    // a tight sprite; callers have to recognise the zero rectangle themselves.
    if (get_packed() && get_packingMode() != SpritePackingMode::Rectangle)
        return Rect::get_zero();
    return GetTextureRect();
}

// A value filled by an _Injected call of the sprite.
#define SPRITE_VALUE(TYPE, MEMBER, CALL)                                                                \
    TYPE Sprite::MEMBER() {                                                                             \
        TYPE value{};                                                                                   \
        ZORBEL_ICALL(void(Obj, Out), "OrvanEngine.Sprite::" CALL "(OrvanEngine." #TYPE "&)")(this, &value); \
        return value;                                                                                   \
    }
// The string is joined from adjacent literals and the spelling of TYPE, so this line yields
// "OrvanEngine.Sprite::GetTextureRect_Injected(OrvanEngine.Rect&)". TYPE must therefore be written
// exactly as the managed type is named: an alias or a qualified name would compile but change the
// string. CALL has to be a string literal for the joining to work.
SPRITE_VALUE(Rect, GetTextureRect, "GetTextureRect_Injected")
SPRITE_VALUE(Vector4, GetInnerUVs, "GetInnerUVs_Injected")
SPRITE_VALUE(Vector4, GetOuterUVs, "GetOuterUVs_Injected")
SPRITE_VALUE(Vector4, GetPadding, "GetPadding_Injected")
SPRITE_VALUE(Bounds, get_bounds, "get_bounds_Injected")
SPRITE_VALUE(Rect, get_rect, "get_rect_Injected")
SPRITE_VALUE(Vector4, get_border, "get_border_Injected")
SPRITE_VALUE(Vector2, get_pivot, "get_pivot_Injected")
#undef SPRITE_VALUE

float Sprite::get_pixelsPerUnit() { return ZORBEL_ICALL(float(Obj), "OrvanEngine.Sprite::get_pixelsPerUnit()")(this); }
Ref<Texture2D> Sprite::get_associatedAlphaSplitTexture() {
    return Result<Texture2D>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Sprite::get_associatedAlphaSplitTexture()")(this));
}

// Gives the size the fixed borders take up together. A border of left 4, bottom 6, right 8 and top
// 10 gives 4 + 8 = 12 wide and 6 + 10 = 16 high.
Vector2 SpriteDataUtility::GetMinSize(Ref<Sprite> sprite) {
    // The border is fetched once into a local, so the four parts cost one engine call and belong
    // to the same reading.
    const Vector4 border = sprite->get_border();
    return Vector2{border.x + border.z, border.y + border.w};
}

// The flags state managed accessibility, not C++ access: GetInnerUVs of Sprite is kAssembly in its
// table, yet SpriteDataUtility calls it directly from C++. A signature changed in the header needs
// its string in the internal call changed too, as the tables do not hold those strings.
ZORBEL_CLASS_BEGIN(SpriteDataUtility, "OrvanEngine", "SpriteDataUtility", CoreModuleImage)
    ZORBEL_METHOD(GetInnerUV, zorbel::kPublic)
    ZORBEL_METHOD(GetOuterUV, zorbel::kPublic)
    ZORBEL_METHOD(GetPadding, zorbel::kPublic)
    ZORBEL_METHOD(GetMinSize, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Sprite, "OrvanEngine", "Sprite", CoreModuleImage)
    ZORBEL_METHOD(get_packed, zorbel::kPublic)
    ZORBEL_METHOD(get_packingMode, zorbel::kPublic)
    ZORBEL_METHOD(get_textureRect, zorbel::kPublic)
    ZORBEL_METHOD(GetTextureRect, zorbel::kPrivate)
    ZORBEL_METHOD(GetInnerUVs, zorbel::kAssembly)
    ZORBEL_METHOD(GetOuterUVs, zorbel::kAssembly)
    ZORBEL_METHOD(GetPadding, zorbel::kAssembly)
    ZORBEL_METHOD(get_bounds, zorbel::kPublic)
    ZORBEL_METHOD(get_rect, zorbel::kPublic)
    ZORBEL_METHOD(get_border, zorbel::kPublic)
    ZORBEL_METHOD(get_pivot, zorbel::kPublic)
    ZORBEL_METHOD(get_pixelsPerUnit, zorbel::kPublic)
    ZORBEL_METHOD(get_associatedAlphaSplitTexture, zorbel::kPublic)
    ZORBEL_METHOD(get_texture, zorbel::kPublic)
    ZORBEL_METHOD(get_vertices, zorbel::kPublic)
    ZORBEL_METHOD(get_triangles, zorbel::kPublic)
    ZORBEL_METHOD(get_uv, zorbel::kPublic)
    ZORBEL_METHOD(GetPacked, zorbel::kPrivate)
    ZORBEL_METHOD(GetPackingMode, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Renderer, "OrvanEngine", "Renderer", CoreModuleImage)
    ZORBEL_METHOD(get_material, zorbel::kPublic)
    ZORBEL_METHOD(set_material, zorbel::kPublic)
    ZORBEL_METHOD(get_sharedMaterial, zorbel::kPublic)
    ZORBEL_METHOD(get_materials, zorbel::kPublic)
    ZORBEL_METHOD(set_materials, zorbel::kPublic)
    ZORBEL_METHOD(get_sharedMaterials, zorbel::kPublic)
    ZORBEL_METHOD(get_enabled, zorbel::kPublic)
    ZORBEL_METHOD(set_enabled, zorbel::kPublic)
    ZORBEL_METHOD(get_isVisible, zorbel::kPublic)
    ZORBEL_METHOD(set_shadowCastingMode, zorbel::kPublic)
    ZORBEL_METHOD(set_receiveShadows, zorbel::kPublic)
    ZORBEL_METHOD(set_sortingLayerName, zorbel::kPublic)
    ZORBEL_METHOD(get_sortingLayerID, zorbel::kPublic)
    ZORBEL_METHOD(set_sortingLayerID, zorbel::kPublic)
    ZORBEL_METHOD(get_sortingOrder, zorbel::kPublic)
    ZORBEL_METHOD(set_sortingOrder, zorbel::kPublic)
    ZORBEL_METHOD(get_lightmapIndex, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LineRenderer, "OrvanEngine", "LineRenderer", CoreModuleImage)
    ZORBEL_METHOD(get_startWidth, zorbel::kPublic)
    ZORBEL_METHOD(set_startWidth, zorbel::kPublic)
    ZORBEL_METHOD(get_endWidth, zorbel::kPublic)
    ZORBEL_METHOD(set_endWidth, zorbel::kPublic)
    ZORBEL_METHOD(get_widthMultiplier, zorbel::kPublic)
    ZORBEL_METHOD(get_positionCount, zorbel::kPublic)
    ZORBEL_METHOD(set_positionCount, zorbel::kPublic)
    ZORBEL_METHOD(get_startColor, zorbel::kPublic)
    ZORBEL_METHOD(set_startColor, zorbel::kPublic)
    ZORBEL_METHOD(get_endColor, zorbel::kPublic)
    ZORBEL_METHOD(set_endColor, zorbel::kPublic)
    ZORBEL_METHOD(SetPosition, zorbel::kPublic)
    ZORBEL_METHOD(GetPosition, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TrailRenderer, "OrvanEngine", "TrailRenderer", CoreModuleImage)
    ZORBEL_METHOD(set_autodestruct, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteRenderer, "OrvanEngine", "SpriteRenderer", CoreModuleImage)
    ZORBEL_METHOD(get_sprite, zorbel::kPublic)
    ZORBEL_METHOD(set_sprite, zorbel::kPublic)
    ZORBEL_METHOD(get_color, zorbel::kPublic)
    ZORBEL_METHOD(set_color, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterRendererTypes(zorbel::ImageBuilder& b) {
    // Brings in the material types that Renderer's signatures mention, so one call to this
    // function registers both groups.
    RegisterMaterialTypes(b);
    b.Add<Sprite>();
    // Enums are added as types of their own; adding Sprite does not list its packing mode.
    b.Add<SpritePackingMode>();
    b.Add<SpriteDataUtility>();
    b.Add<Rendering::ShadowCastingMode>();
    // The base class is added ahead of the three renderers that derive from it; a new renderer
    // fits below this line.
    b.Add<Renderer>();
    b.Add<LineRenderer>();
    b.Add<TrailRenderer>();
    b.Add<SpriteRenderer>();
}

}  // namespace Managed::OrvanEngine

// The enum tables stand outside the namespace, at global scope like their ZORBEL_ENUM_DECL lines
// in the header, so type and image need their full C++ names. The managed namespace and name are
// given separately as strings.
ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::Rendering::ShadowCastingMode, "OrvanEngine.Rendering", "ShadowCastingMode",
    Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(Off)
    ZORBEL_ENUM_VALUE(On)
    ZORBEL_ENUM_VALUE(TwoSided)
    ZORBEL_ENUM_VALUE(ShadowsOnly)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::SpritePackingMode, "OrvanEngine", "SpritePackingMode", Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(Tight)
    ZORBEL_ENUM_VALUE(Rectangle)
ZORBEL_ENUM_END()
