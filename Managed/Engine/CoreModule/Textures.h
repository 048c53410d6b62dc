// OrvanEngine.Texture, the managed base of the engine's textures with its sampler settings and format checks; the
// kinds scripts create (2D, volume, 2D array, cube and cube array), which check the format on the device before
// anything is made and raise when the engine refuses the texture; and OrvanEngine.RenderTexture.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Array.h"

namespace Managed::OrvanEngine {

enum class TextureWrapMode : int32_t { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };
enum class FilterMode : int32_t { Point = 0, Bilinear = 1, Trilinear = 2 };

// Per-texture format numbers (the members scripts name most; every engine number passes through).
enum class TextureFormat : int32_t {
    Alpha8 = 1, ARGB4444 = 2, RGB24 = 3, RGBA32 = 4, ARGB32 = 5, RGB565 = 7, R16 = 9, DXT1 = 10, DXT5 = 12,
    RGBA4444 = 13, BGRA32 = 14, RHalf = 15, RGHalf = 16, RGBAHalf = 17, RFloat = 18, RGFloat = 19, RGBAFloat = 20,
    ETC2_RGBA8 = 47, RG16 = 62, R8 = 63,
};
enum class RenderTextureFormat : int32_t { ARGB32 = 0, Depth = 1, ARGBHalf = 2, RGB565 = 4, Default = 7, DefaultHDR = 9, R8 = 16 };
// The name of a texture-format or render-texture-format number, or null for a number that names no format.
const char* TextureFormatName(int32_t format);
const char* RenderTextureFormatName(int32_t format);

namespace Experimental::Rendering {
enum class GraphicsFormat : int32_t { None = 0 };
// The use a format is checked for.
enum class FormatUsage : int32_t { Sample = 0, Linear = 1, Render = 3 };
enum class TextureCreationFlags : int32_t { None = 0, MipChain = 1 };
}  // namespace Experimental::Rendering

class Texture : public Object {
    ZORBEL_CLASS(Texture, Object)
    static constexpr const char* kUnsupportedFormatFormat = "The texture format %s is not supported by this device: no texture was created.";
    static constexpr const char* kCompressedFallbackFormat =
        "The compressed texture format %s is not supported by this device: its pixels are decompressed when uploaded.";
    static constexpr const char* kUnsupportedRenderTextureFormat =
        "The render texture format %s is not supported by this device: no render texture was created.";
    static constexpr const char* kUnsupportedGraphicsFormat =
        "The graphics format %s is not supported by this device for %s: no texture was created.";
    static constexpr const char* kNotReadableFormat = "Texture '%s' is not readable: its pixels cannot be reached from scripts.";

    virtual int32_t get_width() { return GetDataWidth(); }
    // Only the kinds whose size can change override these.
    virtual void set_width(int32_t value);
    virtual int32_t get_height() { return GetDataHeight(); }
    virtual void set_height(int32_t value);
    // Every creatable kind answers through its own engine call.
    virtual bool get_isReadable();
    // The U mode; the setter sets all axes and applies the sampler only on a change.
    TextureWrapMode get_wrapMode();
    void set_wrapMode(TextureWrapMode value);
    FilterMode get_filterMode();
    void set_filterMode(FilterMode value);
    void set_anisoLevel(int32_t value);
    void set_mipMapBias(float value);
    Vector2 get_texelSize();
    int32_t GetDataWidth();
    int32_t GetDataHeight();

    // Supported, or compressed (decompressed on upload, with a warning): true. Otherwise an error, false.
    bool ValidateFormat(TextureFormat format);
    bool ValidateFormat(RenderTextureFormat format);
    bool ValidateFormat(Experimental::Rendering::GraphicsFormat format, Experimental::Rendering::FormatUsage usage);
    static Ref<OrvanException> CreateNonReadableException(Ref<Texture> texture);

protected:
    // Raises the exception that names this texture as not readable when the CPU has no pixels of it.
    void CheckReadable();
    // The graphics form of a texture format, or the error the engine's refusal of a creation raises.
    static Experimental::Rendering::GraphicsFormat GraphicsFormatOf(TextureFormat format, bool sRGB);
    // The engine refused the texture: the kind's message as an OrvanException.
    static void CreateOrRaise(bool created, const char* failedMessage);
};

// The engine's 2D texture; scripts make small ones and reach their pixels while they are readable.
class Texture2D final : public Texture {
    ZORBEL_CLASS(Texture2D, Texture)
    static constexpr const char* kCreationFailed = "The texture could not be created: its size or format is invalid.";

    // Format RGBA32 with a mip chain, in the sRGB form.
    void ctor(int32_t width, int32_t height) { ctor(width, height, TextureFormat::RGBA32, true, false, System::IntPtr{0}); }
    void ctor(int32_t width, int32_t height, TextureFormat textureFormat, bool mipChain) {
        ctor(width, height, textureFormat, mipChain, false, System::IntPtr{0});
    }
    void ctor(int32_t width, int32_t height, TextureFormat textureFormat, bool mipChain, bool linear) {
        ctor(width, height, textureFormat, mipChain, linear, System::IntPtr{0});
    }
    void ctor(int32_t width, int32_t height, TextureFormat textureFormat, bool mipChain, bool linear, System::IntPtr nativeTex);

    static Ref<Texture2D> get_whiteTexture();
    bool get_isReadable() override;
    TextureFormat get_format();
    Ref<System::Array<uint8_t>> GetRawTextureData();
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    void Apply() { Apply(true, false); }
    void SetPixel(int32_t x, int32_t y, Color color);
    void SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, Ref<System::Array<Color>> colors, int32_t miplevel);
    // The whole of mip 0; the size is the texture's, whatever the colours' count.
    void SetPixels(Ref<System::Array<Color>> colors) { SetPixels(0, 0, get_width(), get_height(), colors, 0); }
    Color GetPixelBilinear(float u, float v);
    void ReadPixels(Rect source, int32_t destX, int32_t destY, bool recalculateMipMaps);
    void ReadPixels(Rect source, int32_t destX, int32_t destY) { ReadPixels(source, destX, destY, true); }

    static bool Internal_CreateImpl(Ref<Texture2D> mono, int32_t w, int32_t h, int32_t format, int32_t flags, intptr_t nativeTex);
private:
    void ApplyImpl(bool updateMipmaps, bool makeNoLongerReadable);
    void SetPixelImpl(int32_t image, int32_t x, int32_t y, Color color);
    void SetPixelsImpl(int32_t x, int32_t y, int32_t w, int32_t h, Ref<System::Array<Color>> pixel, int32_t miplevel, int32_t frame);
    Color GetPixelBilinearImpl(int32_t image, float u, float v);
    void ReadPixelsImpl(Rect source, int32_t destX, int32_t destY, bool recalculateMipMaps);
};

class Texture3D final : public Texture {
    ZORBEL_CLASS(Texture3D, Texture)
    static constexpr const char* kCreationFailed = Texture2D::kCreationFailed;
    void ctor(int32_t width, int32_t height, int32_t depth, Experimental::Rendering::GraphicsFormat format,
        Experimental::Rendering::TextureCreationFlags flags);
    // Volume textures are never sRGB.
    void ctor(int32_t width, int32_t height, int32_t depth, TextureFormat textureFormat, bool mipChain);
    bool get_isReadable() override;
    static bool Internal_CreateImpl(Ref<Texture3D> mono, int32_t w, int32_t h, int32_t d, int32_t format, int32_t flags);
};

class Texture2DArray final : public Texture {
    ZORBEL_CLASS(Texture2DArray, Texture)
    static constexpr const char* kCreationFailed = "The 2D array texture could not be created: its size or format is invalid.";
    void ctor(int32_t width, int32_t height, int32_t depth, Experimental::Rendering::GraphicsFormat format,
        Experimental::Rendering::TextureCreationFlags flags);
    void ctor(int32_t width, int32_t height, int32_t depth, TextureFormat textureFormat, bool mipChain, bool linear);
    void ctor(int32_t width, int32_t height, int32_t depth, TextureFormat textureFormat, bool mipChain) {
        ctor(width, height, depth, textureFormat, mipChain, false);
    }
    bool get_isReadable() override;
    static bool Internal_CreateImpl(Ref<Texture2DArray> mono, int32_t w, int32_t h, int32_t d, int32_t format, int32_t flags);
};

class Cubemap final : public Texture {
    ZORBEL_CLASS(Cubemap, Texture)
    static constexpr const char* kCreationFailed = Texture2D::kCreationFailed;
    void ctor(int32_t width, Experimental::Rendering::GraphicsFormat format, Experimental::Rendering::TextureCreationFlags flags);
    // Cube textures are never sRGB.
    void ctor(int32_t width, TextureFormat textureFormat, bool mipChain) { ctor(width, textureFormat, mipChain, System::IntPtr{0}); }
    void ctor(int32_t width, TextureFormat textureFormat, bool mipChain, System::IntPtr nativeTex);
    bool get_isReadable() override;
    // Makes the engine cubemap of ext x ext faces behind mono; false when the engine refuses the size or format.
    static bool Internal_CreateImpl(Ref<Cubemap> mono, int32_t ext, int32_t format, int32_t flags, intptr_t nativeTexture);
};

class CubemapArray final : public Texture {
    ZORBEL_CLASS(CubemapArray, Texture)
    static constexpr const char* kCreationFailed = "The cubemap array could not be created: its size or format is invalid.";
    void ctor(int32_t faceSize, int32_t cubemapCount, Experimental::Rendering::GraphicsFormat format,
        Experimental::Rendering::TextureCreationFlags flags);
    void ctor(int32_t faceSize, int32_t cubemapCount, TextureFormat textureFormat, bool mipChain, bool linear);
    void ctor(int32_t faceSize, int32_t cubemapCount, TextureFormat textureFormat, bool mipChain) {
        ctor(faceSize, cubemapCount, textureFormat, mipChain, false);
    }
    bool get_isReadable() override;
    static bool Internal_CreateImpl(Ref<CubemapArray> mono, int32_t ext, int32_t count, int32_t format, int32_t flags);
};

// A colour or depth buffer of a render texture, handed out and taken back unchanged: the texture's instance ID and
// the engine's surface.
struct RenderBuffer {
    ZORBEL_STRUCT(RenderBuffer)
    int32_t m_RenderTextureInstanceID;
    intptr_t m_BufferPtr;
};
static_assert(sizeof(RenderBuffer) == 16, "the engine writes 16 bytes");

enum class RenderTextureReadWrite : int32_t { Default = 0, Linear = 1, sRGB = 2 };

// The description of a render texture as the engine takes it: eleven 32-bit fields, 44 bytes, in this order.
struct RenderTextureDescriptor {
    ZORBEL_STRUCT(RenderTextureDescriptor)
    // Flag bits the managed side sets.
    static constexpr int32_t kFlagSRGB = 0x4;
    static constexpr int32_t kFlagCreatedFromScript = 0x20;
    static constexpr int32_t kFlagDynamicallyScalable = 0x400;
    // Every temporary made from sizes.
    static constexpr int32_t kFlagsOfSizedTemporary = 0x82;

    int32_t m_Width;
    int32_t m_Height;
    int32_t m_MsaaSamples;
    int32_t m_VolumeDepth;
    int32_t m_ColorFormat;
    // 0, 1 or 2: no depth, 16 or 24 bits.
    int32_t m_DepthBufferBitsIndex;
    int32_t m_Dimension;
    int32_t m_ShadowSamplingMode;
    int32_t m_VrUsage;
    int32_t m_Flags;
    int32_t m_Memoryless;

    // The depth bits of each index; an index outside it raises IndexOutOfRangeException.
    static inline Ref<System::Array<int32_t>> depthFormatBits;
    // The table {0, 16, 24}, made on first use.
    static Ref<System::Array<int32_t>> DepthFormatBits();
    int32_t get_depthBufferBits() const { return (*DepthFormatBits())[m_DepthBufferBitsIndex]; }
    // Below 1: none; up to 16: 16 bits; more: 24.
    void set_depthBufferBits(int32_t bits) { m_DepthBufferBitsIndex = bits <= 0 ? 0 : bits <= 16 ? 1 : 2; }
};
static_assert(sizeof(RenderTextureDescriptor) == 44, "the engine copies 44 bytes");
static_assert(offsetof(RenderTextureDescriptor, m_DepthBufferBitsIndex) == 20 && offsetof(RenderTextureDescriptor, m_Flags) == 36);

class RenderTexture : public Texture {
    ZORBEL_CLASS(RenderTexture, Texture)
    static constexpr const char* kWidthMessage = "The width of a render texture must be above zero.";
    static constexpr const char* kHeightMessage = "The height of a render texture must be above zero.";
    static constexpr const char* kVolumeDepthMessage = "The volume depth of a render texture must be above zero.";
    static constexpr const char* kSampleCountMessage = "The sample count of a render texture must be 1, 2, 4 or 8.";
    static constexpr const char* kDepthBitsMessage = "The depth buffer of a render texture has 0, 16 or 24 bits.";
    static constexpr const char* kSourceParameter = "textureToCopy";
    static constexpr const char* kNullSourceMessage = "The render texture to copy is null or destroyed.";

    void ctor() { Texture::ctor(); }
    void ctor(RenderTextureDescriptor desc);
    // A null or destroyed source raises ArgumentNullException.
    void ctor(Ref<RenderTexture> textureToCopy);
    void ctor(int32_t width, int32_t height, int32_t depth, Experimental::Rendering::GraphicsFormat format);
    void ctor(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format, RenderTextureReadWrite readWrite);
    void ctor(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format) {
        ctor(width, height, depth, format, RenderTextureReadWrite::Default);
    }
    void ctor(int32_t width, int32_t height, int32_t depth) {
        ctor(width, height, depth, RenderTextureFormat::Default, RenderTextureReadWrite::Default);
    }

    // Makes the engine render texture behind mono.
    static void Internal_Create(Ref<RenderTexture> mono);
    bool Create();
    void Release();
    bool IsCreated();
    int32_t get_width() override;
    void set_width(int32_t value) override;
    int32_t get_height() override;
    void set_height(int32_t value) override;
    // In bits: 0, 16 or 24.
    int32_t get_depth();
    void set_depth(int32_t value);
    RenderTextureFormat get_format();
    void set_format(RenderTextureFormat value);
    bool get_sRGB();
    // Both create the texture first when it was not.
    RenderBuffer get_colorBuffer();
    RenderBuffer GetColorBuffer();
    RenderBuffer get_depthBuffer();
    RenderBuffer GetDepthBuffer();
    RenderTextureDescriptor get_descriptor() { return GetDescriptor(); }
    RenderTextureDescriptor GetDescriptor();
    void SetRenderTextureDescriptor(RenderTextureDescriptor desc);

    // Checked before the pool is asked; the texture is marked as asked for by a script.
    static Ref<RenderTexture> GetTemporary(RenderTextureDescriptor desc);
    static Ref<RenderTexture> GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, RenderTextureFormat format,
        RenderTextureReadWrite readWrite);
    static Ref<RenderTexture> GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, RenderTextureFormat format) {
        return GetTemporary(width, height, depthBuffer, format, RenderTextureReadWrite::Default);
    }
    static void ReleaseTemporary(Ref<RenderTexture> temp);
    // The request a temporary made from sizes sends.
    static RenderTextureDescriptor TemporaryDescriptor(int32_t width, int32_t height, int32_t depthBuffer, RenderTextureFormat format,
        RenderTextureReadWrite readWrite, int32_t antiAliasing, int32_t memorylessMode, int32_t vrUsage, bool useDynamicScale);
    // Raises ArgumentException for the first of width, height, volume depth, sample count and depth bits that is wrong.
    static void ValidateRenderTextureDesc(RenderTextureDescriptor desc);

protected:
    // After the engine texture exists: the sizes, the format and the sRGB choice of a sized constructor.
    void ApplySizeAndFormat(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format, RenderTextureReadWrite readWrite);

private:
    void SetSRGBReadWrite(bool srgb);
    static Ref<RenderTexture> GetTemporary_Internal(RenderTextureDescriptor desc);
};

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::TextureWrapMode)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::FilterMode)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::TextureFormat)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::RenderTextureFormat)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::RenderTextureReadWrite)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::Experimental::Rendering::GraphicsFormat)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::Experimental::Rendering::FormatUsage)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::Experimental::Rendering::TextureCreationFlags)
