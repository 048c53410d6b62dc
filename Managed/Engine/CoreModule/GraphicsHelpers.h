// Graphics-side helpers of the managed API that need no device: the instancing limit, gizmos (drawn only in the
// editor), rectangle offsets, list arrays, property names and compressed-format checks.
#pragma once
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/String.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class Texture;
class RenderTexture;
class Material;
struct RenderBuffer;
struct Internal_DrawTextureArguments;

class Graphics final : public System::Object {
    ZORBEL_CLASS(Graphics, System::Object)
    static int32_t Internal_GetMaxDrawMeshInstanceCount();
    // The instancing limit, asked of the engine once, when the class is first used.
    static int32_t MaxDrawMeshInstanceCount();
    static inline int32_t kMaxDrawMeshInstanceCount = -1;  // -1: not asked yet
    // Source and destination may be null (the screen); a 2D-array source is copied over all slices.
    static void Blit(Ref<Texture> source, Ref<RenderTexture> dest);
    static void Blit(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat, int32_t pass);
    // Every pass of the material.
    static void Blit(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat);
    static void SetRenderTarget(Ref<System::Array<RenderBuffer>> colorBuffers, RenderBuffer depthBuffer);
    static void SetRenderTargetImpl(Ref<System::Array<RenderBuffer>> colorBuffers, RenderBuffer depthBuffer, int32_t mipLevel, int32_t face,
                                    int32_t depthSlice);
    // Draws the record's texture now on the current target; the immediate-mode GUI fills the record.
    static void Internal_DrawTexture(Internal_DrawTextureArguments& args);
};

class Gizmos final : public System::Object {
    ZORBEL_CLASS(Gizmos, System::Object)
    static void DrawLine(Vector3 from, Vector3 to);
    static void DrawWireSphere(Vector3 center, float radius);
    static void DrawWireCube(Vector3 center, Vector3 size);
    static void set_color(Color value);
};

// A native record of four offsets; the first field is its address. Made without an owner it owns the record;
// made for an owner (a GUI style) it borrows the owner's record and never frees it.
class RectOffset final : public System::Object {
    ZORBEL_CLASS(RectOffset, System::Object)
    System::IntPtr m_Ptr;
    Ref<System::Object> m_SourceStyle;
    void ctor();
    void ctor(Ref<System::Object> sourceStyle, System::IntPtr source);
    void Finalize() override;
    // Frees an owned record once; a zero address asks nothing of the engine.
    void Destroy();
    int32_t get_left();
    void set_left(int32_t value);
    int32_t get_right();
    void set_right(int32_t value);
    int32_t get_top();
    void set_top(int32_t value);
    int32_t get_bottom();
    void set_bottom(int32_t value);
    int32_t get_horizontal();
    int32_t get_vertical();
    // The rectangle shrunk by the offsets.
    Rect Remove(Rect rect);

    static intptr_t InternalCreate();
    static void InternalDestroy(intptr_t ptr);
};
static_assert(offsetof(RectOffset, m_Ptr) == 16);

class NoAllocHelpers final : public System::Object {
    ZORBEL_CLASS(NoAllocHelpers, System::Object)
    // The list's own item array, not a copy; null for a null list.
    static Ref<System::ArrayBase> ExtractArrayFromList(Ref<System::Object> list);
    // 0 for a null array.
    static int32_t SafeLength(Ref<System::ArrayBase> values) { return zorbel::IsNull(values) ? 0 : values->get_Length(); }
};

class PropertyNameUtils final : public System::Object {
    ZORBEL_CLASS(PropertyNameUtils, System::Object)
    // 0 for null, else the CRC-32 of the UTF-8 text.
    static PropertyName PropertyNameFromString(Ref<System::String> name);
};

namespace Experimental::Rendering {
class GraphicsFormatUtility final : public System::Object {
    ZORBEL_CLASS(GraphicsFormatUtility, System::Object)
    static bool IsCompressedTextureFormat(int32_t format);
    // The sRGB form when asked for and the format has one, else the linear form.
    static int32_t GetGraphicsFormat(int32_t format, bool isSRGB) { return GetGraphicsFormat_Native_TextureFormat(format, isSRGB); }
    static int32_t GetGraphicsFormat_Native_TextureFormat(int32_t format, bool isSRGB);
    static bool IsSRGBFormat(int32_t format);
    static int32_t GetRenderTextureFormat(int32_t format);
};
}  // namespace Experimental::Rendering

}  // namespace Managed::OrvanEngine
