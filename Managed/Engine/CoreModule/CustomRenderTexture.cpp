/*
 * Gives managed code a custom render texture whose state lives in the engine: apart from
 * construction, the methods here are single native calls that keep no copy on this side.
 * Construction checks the format, creates the native texture and then applies size and format, in
 * that order. Modes, passes and masks cross as plain integers, colours by address, and materials,
 * textures and zone arrays as object pointers. The tables and the register function at the end
 * make the texture and its update zone struct known to the runtime.
 */
#include "Managed/Engine/CoreModule/CustomRenderTexture.h"

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

// Joins the class prefix to the member by string literal concatenation, so the argument must
// itself be a literal: CRT_NAME("get_updateMode()") becomes
// "OrvanEngine.CustomRenderTexture::get_updateMode()". The macro is undefined again after its last
// use.
#define CRT_NAME(member) "OrvanEngine.CustomRenderTexture::" member

// Calls Texture's constructor directly and so skips the one of its base RenderTexture; the native
// object is made by this class's own create call instead. The two shorter constructors in the
// header end here with default format and read-write values.
void CustomRenderTexture::ctor(int32_t width, int32_t height, RenderTextureFormat format, RenderTextureReadWrite readWrite) {
    Texture::ctor();
    // With a rejected format the constructor returns normally, but no native texture has been
    // created and no size or format applied.
    if (!ValidateFormat(format))
        return;
    // Creation precedes sizing, so that the native texture exists when its size and format are
    // set.
    Internal_CreateCustomRenderTexture(this);
    ApplySizeAndFormat(width, height, 0, format, readWrite);
}

// Static, so the texture is an ordinary argument; Raw turns the reference into the object pointer
// that the native signature expects.
void CustomRenderTexture::Internal_CreateCustomRenderTexture(Ref<CustomRenderTexture> mono) {
    ZORBEL_ICALL(void(native::Obj), CRT_NAME("Internal_CreateCustomRenderTexture(OrvanEngine.CustomRenderTexture)"))(native::Raw(mono));
}

int32_t CustomRenderTexture::get_updateMode() { return ZORBEL_ICALL(int32_t(native::Obj), CRT_NAME("get_updateMode()"))(this); }
// The mode is not range-checked here; callers are expected to pass kOnLoad, kRealtime or
// kOnDemand.
void CustomRenderTexture::set_updateMode(int32_t value) {
    ZORBEL_ICALL(void(native::Obj, int32_t), CRT_NAME("set_updateMode(System.Int32)"))(this, value);
}
int32_t CustomRenderTexture::get_initializationMode() {
    return ZORBEL_ICALL(int32_t(native::Obj), CRT_NAME("get_initializationMode()"))(this);
}
void CustomRenderTexture::set_initializationMode(int32_t value) {
    ZORBEL_ICALL(void(native::Obj, int32_t), CRT_NAME("set_initializationMode(System.Int32)"))(this, value);
}
// The engine returns a bare object pointer, and Result wraps it as a typed reference.
Ref<Material> CustomRenderTexture::get_updateMaterial() {
    return native::Result<Material>(ZORBEL_ICALL(native::Obj(native::Obj), CRT_NAME("get_updateMaterial()"))(this));
}
void CustomRenderTexture::set_updateMaterial(Ref<Material> value) {
    ZORBEL_ICALL(void(native::Obj, native::Obj), CRT_NAME("set_updateMaterial(OrvanEngine.Material)"))(this, native::Raw(value));
}
// This is the texture's own pass, which a zone falls back to when its pass is -1.
int32_t CustomRenderTexture::get_updatePass() { return ZORBEL_ICALL(int32_t(native::Obj), CRT_NAME("get_updatePass()"))(this); }
void CustomRenderTexture::set_updatePass(int32_t value) {
    ZORBEL_ICALL(void(native::Obj, int32_t), CRT_NAME("set_updatePass(System.Int32)"))(this, value);
}
int32_t CustomRenderTexture::get_initializationSource() {
    return ZORBEL_ICALL(int32_t(native::Obj), CRT_NAME("get_initializationSource()"))(this);
}
// Only selects the source. The colour, texture and material it refers to are set by separate
// calls.
void CustomRenderTexture::set_initializationSource(int32_t value) {
    ZORBEL_ICALL(void(native::Obj, int32_t), CRT_NAME("set_initializationSource(System.Int32)"))(this, value);
}
Ref<Material> CustomRenderTexture::get_initializationMaterial() {
    return native::Result<Material>(ZORBEL_ICALL(native::Obj(native::Obj), CRT_NAME("get_initializationMaterial()"))(this));
}
void CustomRenderTexture::set_initializationMaterial(Ref<Material> value) {
    ZORBEL_ICALL(void(native::Obj, native::Obj), CRT_NAME("set_initializationMaterial(OrvanEngine.Material)"))(this, native::Raw(value));
}
Ref<Texture> CustomRenderTexture::get_initializationTexture() {
    return native::Result<Texture>(ZORBEL_ICALL(native::Obj(native::Obj), CRT_NAME("get_initializationTexture()"))(this));
}
void CustomRenderTexture::set_initializationTexture(Ref<Texture> value) {
    ZORBEL_ICALL(void(native::Obj, native::Obj), CRT_NAME("set_initializationTexture(OrvanEngine.Texture)"))(this, native::Raw(value));
}
// A Color is returned through an Out pointer, so the local is zeroed first and filled by the call.
Color CustomRenderTexture::get_initializationColor() {
    Color color{};
    ZORBEL_ICALL(void(native::Obj, native::Out), CRT_NAME("get_initializationColor_Injected(OrvanEngine.Color&)"))(this, &color);
    return color;
}
// Passes the address of the by-value parameter, which stays valid for the length of the call.
void CustomRenderTexture::set_initializationColor(Color value) {
    ZORBEL_ICALL(void(native::Obj, native::In), CRT_NAME("set_initializationColor_Injected(OrvanEngine.Color&)"))(this, &value);
}
// The period matters for a texture that updates in realtime; the other modes have no interval to
// keep.
float CustomRenderTexture::get_updatePeriod() { return ZORBEL_ICALL(float(native::Obj), CRT_NAME("get_updatePeriod()"))(this); }
void CustomRenderTexture::set_updatePeriod(float value) {
    ZORBEL_ICALL(void(native::Obj, float), CRT_NAME("set_updatePeriod(System.Single)"))(this, value);
}
int32_t CustomRenderTexture::get_updateZoneSpace() { return ZORBEL_ICALL(int32_t(native::Obj), CRT_NAME("get_updateZoneSpace()"))(this); }
void CustomRenderTexture::set_updateZoneSpace(int32_t value) {
    ZORBEL_ICALL(void(native::Obj, int32_t), CRT_NAME("set_updateZoneSpace(System.Int32)"))(this, value);
}
int32_t CustomRenderTexture::get_cubemapFaceMask() { return ZORBEL_ICALL(int32_t(native::Obj), CRT_NAME("get_cubemapFaceMask()"))(this); }
// Faces add up as bits: faces 0 and 2 give 1 + 4 = 5, and all six give 63.
void CustomRenderTexture::set_cubemapFaceMask(int32_t value) {
    ZORBEL_ICALL(void(native::Obj, int32_t), CRT_NAME("set_cubemapFaceMask(System.Int32)"))(this, value);
}
// The second buffer behind this flag is the one that a zone's needSwap refers to.
bool CustomRenderTexture::get_doubleBuffered() { return ZORBEL_ICALL(bool(native::Obj), CRT_NAME("get_doubleBuffered()"))(this); }
void CustomRenderTexture::set_doubleBuffered(bool value) {
    ZORBEL_ICALL(void(native::Obj, bool), CRT_NAME("set_doubleBuffered(System.Boolean)"))(this, value);
}
bool CustomRenderTexture::get_wrapUpdateZones() { return ZORBEL_ICALL(bool(native::Obj), CRT_NAME("get_wrapUpdateZones()"))(this); }
void CustomRenderTexture::set_wrapUpdateZones(bool value) {
    ZORBEL_ICALL(void(native::Obj, bool), CRT_NAME("set_wrapUpdateZones(System.Boolean)"))(this, value);
}
// Has no setter here: the count belongs to the engine and can only be read.
int32_t CustomRenderTexture::get_updateCount() { return ZORBEL_ICALL(int32_t(native::Obj), CRT_NAME("get_updateCount()"))(this); }

// The native name ends in Internal, unlike this method's. The whole array goes across as one
// object and the engine reads 36 bytes per zone: 12 for center, 12 for size, 4 for rotation, 4 for
// pass, 1 for needSwap and 3 of padding. A change to the struct therefore breaks the call.
void CustomRenderTexture::SetUpdateZones(Ref<System::Array<CustomRenderTextureUpdateZone>> updateZones) {
    ZORBEL_ICALL(void(native::Obj, native::Obj), CRT_NAME("SetUpdateZonesInternal(OrvanEngine.CustomRenderTextureUpdateZone[])"))(
        this, native::Raw(updateZones));
}
int32_t CustomRenderTexture::GetUpdateZoneCount() { return ZORBEL_ICALL(int32_t(native::Obj), CRT_NAME("GetUpdateZoneCount()"))(this); }
// The count is passed on unchecked; the overload without arguments sends 1.
void CustomRenderTexture::RequestUpdate(int32_t count) {
    ZORBEL_ICALL(void(native::Obj, int32_t), CRT_NAME("RequestUpdate(System.Int32)"))(this, count);
}
void CustomRenderTexture::RequestInitialization() {
    ZORBEL_ICALL(void(native::Obj), CRT_NAME("RequestInitialization()"))(this);
}

#undef CRT_NAME

// Lists the fields in the struct's order, from center at offset 0 to needSwap at offset 32. The
// engine relies on that same layout.
ZORBEL_STRUCT_BEGIN(CustomRenderTextureUpdateZone, "OrvanEngine", "CustomRenderTextureUpdateZone", CoreModuleImage)
    ZORBEL_FIELD(center, zorbel::kPublic)
    ZORBEL_FIELD(size, zorbel::kPublic)
    ZORBEL_FIELD(rotation, zorbel::kPublic)
    ZORBEL_FIELD(pass, zorbel::kPublic)
    ZORBEL_FIELD(needSwap, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(CustomRenderTexture, "OrvanEngine", "CustomRenderTexture", CoreModuleImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, int32_t, RenderTextureFormat, RenderTextureReadWrite), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, int32_t, RenderTextureFormat), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, int32_t), zorbel::kPublic)
    ZORBEL_METHOD(Internal_CreateCustomRenderTexture, zorbel::kPrivate)
    ZORBEL_METHOD(get_updateMode, zorbel::kPublic)
    ZORBEL_METHOD(set_updateMode, zorbel::kPublic)
    ZORBEL_METHOD(get_initializationMode, zorbel::kPublic)
    ZORBEL_METHOD(set_initializationMode, zorbel::kPublic)
    ZORBEL_METHOD(get_updateMaterial, zorbel::kPublic)
    ZORBEL_METHOD(set_updateMaterial, zorbel::kPublic)
    ZORBEL_METHOD(get_updatePass, zorbel::kPublic)
    ZORBEL_METHOD(set_updatePass, zorbel::kPublic)
    ZORBEL_METHOD(get_initializationSource, zorbel::kPublic)
    ZORBEL_METHOD(set_initializationSource, zorbel::kPublic)
    ZORBEL_METHOD(get_initializationMaterial, zorbel::kPublic)
    ZORBEL_METHOD(set_initializationMaterial, zorbel::kPublic)
    ZORBEL_METHOD(get_initializationTexture, zorbel::kPublic)
    ZORBEL_METHOD(set_initializationTexture, zorbel::kPublic)
    ZORBEL_METHOD(get_initializationColor, zorbel::kPublic)
    ZORBEL_METHOD(set_initializationColor, zorbel::kPublic)
    ZORBEL_METHOD(get_updatePeriod, zorbel::kPublic)
    ZORBEL_METHOD(set_updatePeriod, zorbel::kPublic)
    ZORBEL_METHOD(get_updateZoneSpace, zorbel::kPublic)
    ZORBEL_METHOD(set_updateZoneSpace, zorbel::kPublic)
    ZORBEL_METHOD(get_cubemapFaceMask, zorbel::kPublic)
    ZORBEL_METHOD(set_cubemapFaceMask, zorbel::kPublic)
    ZORBEL_METHOD(get_doubleBuffered, zorbel::kPublic)
    ZORBEL_METHOD(set_doubleBuffered, zorbel::kPublic)
    ZORBEL_METHOD(get_wrapUpdateZones, zorbel::kPublic)
    ZORBEL_METHOD(set_wrapUpdateZones, zorbel::kPublic)
    ZORBEL_METHOD(get_updateCount, zorbel::kPublic)
    ZORBEL_METHOD(SetUpdateZones, zorbel::kPublic)
    ZORBEL_METHOD(GetUpdateZoneCount, zorbel::kPublic)
    ZORBEL_METHOD_SIG(RequestUpdate, void (Self::*)(int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(RequestUpdate, void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD(RequestInitialization, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterCustomRenderTextureTypes(zorbel::ImageBuilder& b) {
    // The tables above only describe the types; these calls add them to the image being built. The
    // zone struct goes in ahead of the texture that takes arrays of it.
    b.Add<CustomRenderTextureUpdateZone>();
    b.Add<CustomRenderTexture>();
}

}  // namespace Managed::OrvanEngine
