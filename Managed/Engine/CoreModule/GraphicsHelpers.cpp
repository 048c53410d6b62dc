/*
 * Carries graphics-side calls of the managed API into the engine through internal calls looked up
 * by their full managed signature. Struct arguments travel by address, and struct results come
 * back through a zeroed local that the engine fills. Some work stays on this side: the cached
 * instancing limit, the ownership of a RectOffset's native record, and the comparison and text of
 * a PropertyName. A RectOffset must be constructed before its accessors are used, because they
 * pass the object itself and the engine finds the record through it. The tables at the end
 * describe the classes and their listed members to the runtime.
 */
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"

#include <string>

#include <utility>

#include "Managed/Engine/CoreModule/DrawTextureArguments.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Exception.h"

namespace Managed::OrvanEngine {

using namespace native;

int32_t Graphics::Internal_GetMaxDrawMeshInstanceCount() {
    return ZORBEL_ICALL(int32_t(), "OrvanEngine.Graphics::Internal_GetMaxDrawMeshInstanceCount()")();
}
int32_t Graphics::MaxDrawMeshInstanceCount() {
    // Any negative value counts as not asked yet, so the engine is called on the first use and
    // later calls return the stored number.
    if (kMaxDrawMeshInstanceCount < 0) kMaxDrawMeshInstanceCount = Internal_GetMaxDrawMeshInstanceCount();
    return kMaxDrawMeshInstanceCount;
}

// Uses an engine entry of its own instead of the material path with a null material, so a change
// to the material overloads does not reach this one.
void Graphics::Blit(Ref<Texture> source, Ref<RenderTexture> dest) {
    ZORBEL_ICALL(void(Obj, Obj), "OrvanEngine.Graphics::Blit2(OrvanEngine.Texture,OrvanEngine.RenderTexture)")(Raw(source), Raw(dest));
}
void Graphics::Blit(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat, int32_t pass) {
    ZORBEL_ICALL(void(Obj, Obj, Obj, int32_t, bool),
                 "OrvanEngine.Graphics::Internal_BlitMaterial(OrvanEngine.Texture,OrvanEngine.RenderTexture,OrvanEngine.Material,System.Int32,System.Boolean)")(
        Raw(source), Raw(dest), Raw(mat), pass, true);
}
// Hands on -1 as the pass, which stands for all passes; a caller wanting a single pass gives its
// index to the four-argument overload.
void Graphics::Blit(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat) { Blit(source, dest, mat, -1); }
// The short public form: mip level 0, face -1 and depth slice 0 are fixed here, and the private
// method below makes the engine call.
void Graphics::SetRenderTarget(Ref<System::Array<RenderBuffer>> colorBuffers, RenderBuffer depthBuffer) {
    SetRenderTargetImpl(colorBuffers, depthBuffer, 0, -1, 0);
}
void Graphics::SetRenderTargetImpl(Ref<System::Array<RenderBuffer>> colorBuffers, RenderBuffer depthBuffer, int32_t mipLevel, int32_t face,
                                   int32_t depthSlice) {
    // The array goes as an object, but the depth buffer goes as the address of this method's own
    // copy. That copy lives only until the call returns.
    ZORBEL_ICALL(void(Obj, In, int32_t, int32_t, int32_t),
                 "OrvanEngine.Graphics::Internal_SetMRTSimple_Injected(OrvanEngine.RenderBuffer[],OrvanEngine.RenderBuffer&,System.Int32,"
                 "OrvanEngine.CubemapFace,System.Int32)")(Raw(colorBuffers), &depthBuffer, mipLevel, face, depthSlice);
}

// As in the other gizmo calls, the vectors are by-value parameters, so their addresses point to
// local copies that are valid just for the duration of the call.
void Gizmos::DrawLine(Vector3 from, Vector3 to) { ZORBEL_ICALL(void(In, In), "OrvanEngine.Gizmos::DrawLine_Injected(OrvanEngine.Vector3&,OrvanEngine.Vector3&)")(&from, &to); }
void Gizmos::DrawWireSphere(Vector3 center, float radius) {
    ZORBEL_ICALL(void(In, float), "OrvanEngine.Gizmos::DrawWireSphere_Injected(OrvanEngine.Vector3&,System.Single)")(&center, radius);
}
void Gizmos::DrawWireCube(Vector3 center, Vector3 size) {
    ZORBEL_ICALL(void(In, In), "OrvanEngine.Gizmos::DrawWireCube_Injected(OrvanEngine.Vector3&,OrvanEngine.Vector3&)")(&center, &size);
}
void Gizmos::set_color(Color value) { ZORBEL_ICALL(void(In), "OrvanEngine.Gizmos::set_color_Injected(OrvanEngine.Color&)")(&value); }

// Makes a record of its own and leaves m_SourceStyle unset; that missing owner is what later tells
// Finalize to free the record.
void RectOffset::ctor() {
    System::Object::ctor();
    m_Ptr.value = InternalCreate();
}

// Borrows the record at source. The reference to the owner does two jobs: it keeps the owner
// reachable while this object uses its record, and it stops Finalize from freeing it. With a null
// sourceStyle the object would count as the record's owner.
void RectOffset::ctor(Ref<System::Object> sourceStyle, System::IntPtr source) {
    System::Object::ctor();
    m_SourceStyle = sourceStyle;
    m_Ptr = source;
}

void RectOffset::Destroy() {
    // The address is swapped for 0 before the engine is called, so a second Destroy, or a
    // finaliser running after an explicit one, finds 0 and does nothing. Ownership is not tested
    // here but in Finalize, so a direct caller must know that the record is not borrowed.
    const intptr_t ptr = std::exchange(m_Ptr.value, 0);
    if (ptr != 0) InternalDestroy(ptr);
}

void RectOffset::Finalize() {
    // Declared first so that the base finaliser runs on leaving the scope, after Destroy and even
    // if Destroy raises.
    zorbel::Finally baseFinalizer([this] { System::Object::Finalize(); });
    if (!m_SourceStyle) Destroy();
}

// Generates the getter and setter of one side. The name is pasted into both the method and the
// lookup string, so left yields get_left and "OrvanEngine.RectOffset::get_left()"; a misspelt
// argument would therefore ask for an entry of that misspelt name. Nothing is cached, each access
// goes to the native record.
#define RECT_OFFSET_FIELD(Name)                                                                              \
    int32_t RectOffset::get_##Name() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.RectOffset::get_" #Name "()")(this); } \
    void RectOffset::set_##Name(int32_t value) {                                                             \
        ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.RectOffset::set_" #Name "(System.Int32)")(this, value);                 \
    }
RECT_OFFSET_FIELD(left)
RECT_OFFSET_FIELD(right)
RECT_OFFSET_FIELD(top)
RECT_OFFSET_FIELD(bottom)
#undef RECT_OFFSET_FIELD

int32_t RectOffset::get_horizontal() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.RectOffset::get_horizontal()")(this); }
// The total is asked of the engine, like the horizontal one, rather than added up here from the
// separate sides.
int32_t RectOffset::get_vertical() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.RectOffset::get_vertical()")(this); }

Rect RectOffset::Remove(Rect rect) {
    Rect value{};
    ZORBEL_ICALL(void(Obj, In, Out), "OrvanEngine.RectOffset::Remove_Injected(OrvanEngine.Rect&,OrvanEngine.Rect&)")(this, &rect, &value);
    return value;
}

// The address returned here has to reach InternalDestroy exactly once; the default constructor and
// Destroy form that pair.
intptr_t RectOffset::InternalCreate() { return ZORBEL_ICALL(intptr_t(), "OrvanEngine.RectOffset::InternalCreate()")(); }
void RectOffset::InternalDestroy(intptr_t ptr) { ZORBEL_ICALL(void(intptr_t), "OrvanEngine.RectOffset::InternalDestroy(System.IntPtr)")(ptr); }

// The result is typed only as ArrayBase, so the caller has to know the element type. Being the
// list's backing store, it can be longer than the list's count, and slots past the count hold no
// list items.
Ref<System::ArrayBase> NoAllocHelpers::ExtractArrayFromList(Ref<System::Object> list) {
    return Ref<System::ArrayBase>(
        ZORBEL_ICALL(zorbel::ArrayObject*(Obj), "OrvanEngine.NoAllocHelpers::ExtractArrayFromList(System.Object)")(Raw(list)));
}

PropertyName PropertyNameUtils::PropertyNameFromString(Ref<System::String> name) {
    PropertyName value{};
    // The id arrives through the out pointer; the call's own return value is not used.
    ZORBEL_ICALL(int32_t(Str, Out), "OrvanEngine.PropertyNameUtils::PropertyNameFromString_Injected(System.String,OrvanEngine.PropertyName&)")(name.Get(), &value);
    return value;
}

PropertyName PropertyName::op_Implicit(Ref<System::String> name) { return PropertyNameUtils::PropertyNameFromString(name); }
bool PropertyName::Equals(Ref<System::Object> other) const {
    // The class must match exactly, so a boxed integer with the same number is not equal. This
    // test has to precede the unboxing, which reads the object's contents as a PropertyName.
    if (!other || zorbel::ObjectClass(other.Object()) != &zorbel::ClassOf<PropertyName>())
        return false;
    return zorbel::UnboxAs<PropertyName>(other.Object()).id == id;
}
Ref<System::String> PropertyName::ToString() const {
    std::string text(kFormat);
    // Replaces the three characters of the first "{0}" with the decimal id, so id 7 puts "7" in
    // their place. kFormat must contain that placeholder: without it find returns npos and replace
    // throws std::out_of_range.
    text.replace(text.find("{0}"), 3, std::to_string(id));
    return System::String::FromUtf8(text);
}

// Takes a TextureFormat number, whereas IsSRGBFormat and GetRenderTextureFormat take a
// GraphicsFormat number. Both are plain int32_t here, so the compiler will not catch a mix-up.
bool Experimental::Rendering::GraphicsFormatUtility::IsCompressedTextureFormat(int32_t format) {
    return ZORBEL_ICALL(bool(int32_t), "OrvanEngine.Experimental.Rendering.GraphicsFormatUtility::IsCompressedTextureFormat(OrvanEngine.TextureFormat)")(format);
}

// The step from the TextureFormat numbering to the GraphicsFormat one; its result is what
// IsSRGBFormat expects.
int32_t Experimental::Rendering::GraphicsFormatUtility::GetGraphicsFormat_Native_TextureFormat(int32_t format, bool isSRGB) {
    return ZORBEL_ICALL(int32_t(int32_t, bool), "OrvanEngine.Experimental.Rendering.GraphicsFormatUtility::GetGraphicsFormat_Native_TextureFormat("
                                                "OrvanEngine.TextureFormat,System.Boolean)")(format, isSRGB);
}
bool Experimental::Rendering::GraphicsFormatUtility::IsSRGBFormat(int32_t format) {
    return ZORBEL_ICALL(bool(int32_t), "OrvanEngine.Experimental.Rendering.GraphicsFormatUtility::IsSRGBFormat("
                                       "OrvanEngine.Experimental.Rendering.GraphicsFormat)")(format);
}
int32_t Experimental::Rendering::GraphicsFormatUtility::GetRenderTextureFormat(int32_t format) {
    return ZORBEL_ICALL(int32_t(int32_t), "OrvanEngine.Experimental.Rendering.GraphicsFormatUtility::GetRenderTextureFormat("
                                          "OrvanEngine.Experimental.Rendering.GraphicsFormat)")(format);
}

// The engine gets the address of the caller's record, not a copy, so the record's layout must
// agree with what the engine reads.
void Graphics::Internal_DrawTexture(Internal_DrawTextureArguments& args) {
    ZORBEL_ICALL(void(void*), "OrvanEngine.Graphics::Internal_DrawTexture(OrvanEngine.Internal_DrawTextureArguments&)")(&args);
}

// Blit is overloaded, so its name alone does not pick a function; each entry spells out its
// signature. SetRenderTarget has one form and needs none. A new Blit overload needs its own entry
// with a signature.
ZORBEL_CLASS_BEGIN(Graphics, "OrvanEngine", "Graphics", CoreModuleImage)
    ZORBEL_STATIC_FIELD(kMaxDrawMeshInstanceCount, zorbel::kAssembly)
    ZORBEL_METHOD(Internal_DrawTexture, zorbel::kAssembly)
    ZORBEL_METHOD_SIG(Blit, void (*)(Ref<Texture>, Ref<RenderTexture>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Blit, void (*)(Ref<Texture>, Ref<RenderTexture>, Ref<Material>, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Blit, void (*)(Ref<Texture>, Ref<RenderTexture>, Ref<Material>), zorbel::kPublic)
    ZORBEL_METHOD(SetRenderTarget, zorbel::kPublic)
    ZORBEL_METHOD(SetRenderTargetImpl, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Gizmos, "OrvanEngine", "Gizmos", CoreModuleImage)
    ZORBEL_METHOD(DrawLine, zorbel::kPublic)
    ZORBEL_METHOD(set_color, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RectOffset, "OrvanEngine", "RectOffset", CoreModuleImage)
    ZORBEL_FIELD(m_Ptr, zorbel::kAssembly)
    ZORBEL_FIELD(m_SourceStyle, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<System::Object>, System::IntPtr), zorbel::kAssembly)
    ZORBEL_METHOD(get_left, zorbel::kPublic)
    ZORBEL_METHOD(get_horizontal, zorbel::kPublic)
    ZORBEL_METHOD(Remove, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(NoAllocHelpers, "OrvanEngine", "NoAllocHelpers", CoreModuleImage)
    ZORBEL_METHOD(SafeLength, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PropertyNameUtils, "OrvanEngine", "PropertyNameUtils", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Experimental::Rendering::GraphicsFormatUtility, "OrvanEngine.Experimental.Rendering", "GraphicsFormatUtility",
    CoreModuleImage)
    ZORBEL_METHOD(GetGraphicsFormat, zorbel::kPublic)
    ZORBEL_METHOD(IsSRGBFormat, zorbel::kPublic)
    ZORBEL_METHOD(GetRenderTextureFormat, zorbel::kPublic)
    ZORBEL_METHOD(IsCompressedTextureFormat, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
