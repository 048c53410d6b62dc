/*
 * Connects the managed texture classes to the engine's native textures. The sized constructors run
 * the base constructor, check that the device supports the format, and only then ask the engine to
 * create the texture; an unsupported format is logged and leaves the constructor early, while a
 * failed creation raises. Texture2D's pixel methods check readability first and then call an Impl
 * method that crosses into the engine. RenderTexture creates its native side first and then fills
 * it, either from a validated descriptor or through single setters, and temporary textures take
 * the descriptor route too. The tables at the end register the types with the managed runtime.
 */
#include "Managed/Engine/CoreModule/Textures.h"

#include <iterator>
#include <string>

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

// Enums cross into the engine as int32_t and are cast back on return, so their numbers have to
// agree with the engine's. The setting itself is kept on the engine side; nothing is cached here.
TextureWrapMode Texture::get_wrapMode() {
    return static_cast<TextureWrapMode>(ZORBEL_ICALL(int32_t(native::Obj), "OrvanEngine.Texture::get_wrapMode()")(this));
}
void Texture::set_wrapMode(TextureWrapMode value) {
    ZORBEL_ICALL(void(native::Obj, int32_t), "OrvanEngine.Texture::set_wrapMode(OrvanEngine.TextureWrapMode)")(
        this, static_cast<int32_t>(value));
}
FilterMode Texture::get_filterMode() {
    return static_cast<FilterMode>(ZORBEL_ICALL(int32_t(native::Obj), "OrvanEngine.Texture::get_filterMode()")(this));
}
void Texture::set_filterMode(FilterMode value) {
    ZORBEL_ICALL(void(native::Obj, int32_t), "OrvanEngine.Texture::set_filterMode(OrvanEngine.FilterMode)")(
        this, static_cast<int32_t>(value));
}
// The value goes to the engine as given, with no range applied on this side. The same holds for
// set_mipMapBias.
void Texture::set_anisoLevel(int32_t value) {
    ZORBEL_ICALL(void(native::Obj, int32_t), "OrvanEngine.Texture::set_anisoLevel(System.Int32)")(this, value);
}
void Texture::set_mipMapBias(float value) {
    ZORBEL_ICALL(void(native::Obj, float), "OrvanEngine.Texture::set_mipMapBias(System.Single)")(this, value);
}

namespace {
// Indexed by format number; null where the number names no format.
constexpr const char* kTextureFormatNames[] = {
    nullptr, "Alpha8", "ARGB4444", "RGB24", "RGBA32", "ARGB32", "ARGBFloat", "RGB565", "BGR24", "R16", "DXT1",
    "DXT3", "DXT5", "RGBA4444", "BGRA32", "RHalf", "RGHalf", "RGBAHalf", "RFloat", "RGFloat", "RGBAFloat", "YUY2",
    "RGB9e5Float", "RGBFloat", "BC6H", "BC7", "BC4", "BC5", "DXT1Crunched", "DXT5Crunched", "PVRTC_RGB2",
    "PVRTC_RGBA2", "PVRTC_RGB4", "PVRTC_RGBA4", "ETC_RGB4", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "EAC_R", "EAC_R_SIGNED", "EAC_RG", "EAC_RG_SIGNED", "ETC2_RGB", "ETC2_RGBA1", "ETC2_RGBA8", "ASTC_RGB_4x4",
    "ASTC_RGB_5x5", "ASTC_RGB_6x6", "ASTC_RGB_8x8", "ASTC_RGB_10x10", "ASTC_RGB_12x12", "ASTC_RGBA_4x4",
    "ASTC_RGBA_5x5", "ASTC_RGBA_6x6", "ASTC_RGBA_8x8", "ASTC_RGBA_10x10", "ASTC_RGBA_12x12", "ETC_RGB4_3DS",
    "ETC_RGBA8_3DS", "RG16", "R8", "ETC_RGB4Crunched", "ETC2_RGBA8Crunched",
};
// A name's position is its format number: 0 is "ARGB32", 7 is "Default" and 28, the last, is
// "R16". There are no gaps, so inserting a name in the middle would shift the ones behind it and
// make the log messages name the wrong format.
constexpr const char* kRenderTextureFormatNames[] = {
    "ARGB32", "Depth", "ARGBHalf", "Shadowmap", "RGB565", "ARGB4444", "ARGB1555", "Default", "ARGB2101010",
    "DefaultHDR", "ARGB64", "ARGBFloat", "RGFloat", "RGHalf", "RFloat", "RHalf", "R8", "ARGBInt", "RGInt", "RInt",
    "BGRA32", "Video", "RGB111110Float", "RG32", "RGBAUShort", "RG16", "BGRA10101010_XR", "BGR101010_XR", "R16",
};

// Fills the first "%s" with first and the next one, if there is one, with second. The format must
// hold at least one "%s", because the first replace does not test the position it found. The
// second search starts behind the inserted text, so a "%s" that happens to be inside first is left
// alone.
std::string FilledFormat(const char* format, const std::string& first, const std::string& second = std::string()) {
    std::string message(format);
    size_t at = message.find("%s");
    message.replace(at, 2, first);
    at = message.find("%s", at + first.size());
    if (at != std::string::npos)
        message.replace(at, 2, second);
    return message;
}

// Lets a message name a format that has no entry in the tables: texture format 10 prints as
// "DXT1", while 36, a gap in the table, prints as "36".
std::string NameOrNumber(const char* name, int32_t value) { return name != nullptr ? std::string(name) : std::to_string(value); }
}  // namespace

// Null has two causes: a number outside the table, such as -1 or 66, or one of the gaps inside it,
// such as 0 or 35 to 40. Callers must handle null, as NameOrNumber does.
const char* TextureFormatName(int32_t format) {
    return format >= 0 && format < int32_t(std::size(kTextureFormatNames)) ? kTextureFormatNames[format] : nullptr;
}
// Takes 0 to 28 and gives null for the rest. This table has no gaps, so null here means the number
// is out of range.
const char* RenderTextureFormatName(int32_t format) {
    return format >= 0 && format < int32_t(std::size(kRenderTextureFormatNames)) ? kRenderTextureFormatNames[format] : nullptr;
}

// A plain texture cannot be resized through these setters, so both raise. RenderTexture defines
// its own set_width and set_height, which do reach the engine.
void Texture::set_width(int32_t) { zorbel::Raise(zorbel::New<System::NotImplementedException>().Get()); }
void Texture::set_height(int32_t) { zorbel::Raise(zorbel::New<System::NotImplementedException>().Get()); }
bool Texture::get_isReadable() { return ZORBEL_ICALL(bool(native::Obj), "OrvanEngine.Texture::get_isReadable()")(this); }
// The engine call writes its struct result through a pointer instead of returning it. The local
// starts zeroed and is returned by value; the other "_Injected" getters in these classes work the
// same way.
Vector2 Texture::get_texelSize() {
    Vector2 size{};
    ZORBEL_ICALL(void(native::Obj, native::Out), "OrvanEngine.Texture::get_texelSize_Injected(OrvanEngine.Vector2&)")(this, &size);
    return size;
}
int32_t Texture::GetDataWidth() { return ZORBEL_ICALL(int32_t(native::Obj), "OrvanEngine.Texture::GetDataWidth()")(this); }
int32_t Texture::GetDataHeight() { return ZORBEL_ICALL(int32_t(native::Obj), "OrvanEngine.Texture::GetDataHeight()")(this); }

// Has three outcomes. A supported format passes silently; an unsupported compressed one is logged
// as a warning and still passes, so the constructor goes on to create the texture; another
// unsupported one is logged as an error and gives false. It doesn't raise for an unsupported
// format, so the caller has to look at the result.
bool Texture::ValidateFormat(TextureFormat format) {
    const int32_t number = static_cast<int32_t>(format);
    if (SystemInfo::SupportsTextureFormat(number))
        return true;
    const std::string name = NameOrNumber(TextureFormatName(number), number);
    if (Experimental::Rendering::GraphicsFormatUtility::IsCompressedTextureFormat(number)) {
        Debug::LogWarning(System::String::FromUtf8(FilledFormat(kCompressedFallbackFormat, name)), this);
        return true;
    }
    Debug::LogError(System::String::FromUtf8(FilledFormat(kUnsupportedFormatFormat, name)), this);
    return false;
}

// Render texture formats have no compressed fallback as the TextureFormat overload has: what the
// device does not support is logged as an error and refused.
bool Texture::ValidateFormat(RenderTextureFormat format) {
    const int32_t number = static_cast<int32_t>(format);
    if (SystemInfo::SupportsRenderTextureFormat(number))
        return true;
    Debug::LogError(System::String::FromUtf8(FilledFormat(kUnsupportedRenderTextureFormat, NameOrNumber(RenderTextureFormatName(number), number))),
        this);
    return false;
}

// Support depends on the use as well as the format: the sampled texture constructors ask with
// Sample and the RenderTexture one with Render. The message prints both as plain numbers, since
// there is no name table for either.
bool Texture::ValidateFormat(Experimental::Rendering::GraphicsFormat format, Experimental::Rendering::FormatUsage usage) {
    if (SystemInfo::IsFormatSupported(static_cast<int32_t>(format), static_cast<int32_t>(usage)))
        return true;
    Debug::LogError(System::String::FromUtf8(FilledFormat(kUnsupportedGraphicsFormat, std::to_string(static_cast<int32_t>(format)),
                        std::to_string(static_cast<int32_t>(usage)))),
        this);
    return false;
}

// Only builds the exception; raising it is left to the caller, as in CheckReadable. The texture
// must not be null because its name is read, but a null name is accepted and leaves an empty place
// in the message.
Ref<OrvanException> Texture::CreateNonReadableException(Ref<Texture> texture) {
    Ref<System::String> name = texture->get_name();
    return zorbel::New<OrvanException>(System::String::FromUtf8(FilledFormat(kNotReadableFormat, name ? name->ToUtf8() : std::string())));
}

// Returns normally only when the texture is readable. The pixel methods call it first, so an
// unreadable texture raises before the engine is asked to touch its data.
void Texture::CheckReadable() {
    if (!get_isReadable())
        zorbel::Raise(CreateNonReadableException(this).Get());
}

// Turns the older TextureFormat into the GraphicsFormat that the native create calls expect. The
// sRGB choice becomes part of the resulting format and is not passed on separately.
Experimental::Rendering::GraphicsFormat Texture::GraphicsFormatOf(TextureFormat format, bool sRGB) {
    return static_cast<Experimental::Rendering::GraphicsFormat>(
        Experimental::Rendering::GraphicsFormatUtility::GetGraphicsFormat(static_cast<int32_t>(format), sRGB));
}

// The create call reports failure by returning false, and this turns it into an exception. A
// constructor that gets past this line therefore has its native texture.
void Texture::CreateOrRaise(bool created, const char* failedMessage) {
    if (!created)
        RaiseOrvanException(failedMessage);
}

// For an unsupported, uncompressed format the error is logged and the constructor returns without
// creating a native texture or raising. The managed object exists in that case, but this
// constructor has given it nothing on the engine side.
void Texture2D::ctor(int32_t width, int32_t height, TextureFormat textureFormat, bool mipChain, bool linear, System::IntPtr nativeTex) {
    Texture::ctor();
    if (!ValidateFormat(textureFormat))
        return;
    // The parameter says linear while the conversion asks about sRGB, hence the negation: linear =
    // false asks for the sRGB variant and linear = true for the plain one.
    const int32_t format = static_cast<int32_t>(GraphicsFormatOf(textureFormat, !linear));
    // The flags argument is 1 with a mip chain and 0 without. The same two values are used by the
    // other constructors that take a mipChain parameter.
    CreateOrRaise(Internal_CreateImpl(this, width, height, format, mipChain ? 1 : 0, nativeTex.value), kCreationFailed);
}

// Static on the engine side too, so the call takes no object. The raw pointer that comes back is
// wrapped as a Texture2D reference.
Ref<Texture2D> Texture2D::get_whiteTexture() {
    return native::Result<Texture2D>(ZORBEL_ICALL(native::Obj(), "OrvanEngine.Texture2D::get_whiteTexture()")());
}
bool Texture2D::get_isReadable() { return ZORBEL_ICALL(bool(native::Obj), "OrvanEngine.Texture2D::get_isReadable()")(this); }
TextureFormat Texture2D::get_format() {
    return static_cast<TextureFormat>(ZORBEL_ICALL(int32_t(native::Obj), "OrvanEngine.Texture2D::get_format()")(this));
}
// The engine hands back an untyped object, which is cast to a byte array before it leaves.
Ref<System::Array<uint8_t>> Texture2D::GetRawTextureData() {
    return zorbel::Cast<System::Array<uint8_t>>(Ref<System::Object>(
        ZORBEL_ICALL(native::Obj(native::Obj), "OrvanEngine.Texture2D::GetRawTextureData()")(this)));
}
// The check has to come before ApplyImpl, which calls straight into the engine and tests nothing
// itself. The other pixel methods below keep the same order.
void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
    CheckReadable();
    ApplyImpl(updateMipmaps, makeNoLongerReadable);
}
// The leading 0 is the image index that the native call wants; this method always works on image
// 0, as GetPixelBilinear does.
void Texture2D::SetPixel(int32_t x, int32_t y, Color color) {
    CheckReadable();
    SetPixelImpl(0, x, y, color);
}
// The closing 0 is the native call's frame argument, which scripts cannot choose here. Neither the
// block size nor the length of colors is compared on this side; both go on as given.
void Texture2D::SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, Ref<System::Array<Color>> colors, int32_t miplevel) {
    CheckReadable();
    SetPixelsImpl(x, y, blockWidth, blockHeight, colors, miplevel, 0);
}
Color Texture2D::GetPixelBilinear(float u, float v) {
    CheckReadable();
    return GetPixelBilinearImpl(0, u, v);
}
void Texture2D::ReadPixels(Rect source, int32_t destX, int32_t destY, bool recalculateMipMaps) {
    CheckReadable();
    ReadPixelsImpl(source, destX, destY, recalculateMipMaps);
}

// The new object is passed as an explicit first argument because the engine function is static: it
// attaches its texture to the object it is given. The signature in the string and the Native type
// describe the same parameters and must be changed together.
bool Texture2D::Internal_CreateImpl(Ref<Texture2D> mono, int32_t w, int32_t h, int32_t format, int32_t flags, intptr_t nativeTex) {
    using Native = bool(native::Obj, int32_t, int32_t, int32_t, int32_t, intptr_t);
    return ZORBEL_ICALL(Native, "OrvanEngine.Texture2D::Internal_CreateImpl(OrvanEngine.Texture2D,System.Int32,System.Int32,"
                                "OrvanEngine.Experimental.Rendering.GraphicsFormat,OrvanEngine.Experimental.Rendering.TextureCreationFlags,"
                                "System.IntPtr)")(native::Raw(mono), w, h, format, flags, nativeTex);
}
void Texture2D::ApplyImpl(bool updateMipmaps, bool makeNoLongerReadable) {
    ZORBEL_ICALL(void(native::Obj, bool, bool), "OrvanEngine.Texture2D::ApplyImpl(System.Boolean,System.Boolean)")(
        this, updateMipmaps, makeNoLongerReadable);
}
// The colour travels by address, which is why the engine name ends in "_Injected" and its last
// parameter is a Color&. The address is that of the local parameter, so it is valid only until the
// call returns.
void Texture2D::SetPixelImpl(int32_t image, int32_t x, int32_t y, Color color) {
    ZORBEL_ICALL(void(native::Obj, int32_t, int32_t, int32_t, native::In),
        "OrvanEngine.Texture2D::SetPixelImpl_Injected(System.Int32,System.Int32,System.Int32,OrvanEngine.Color&)")(this, image, x, y, &color);
}
void Texture2D::SetPixelsImpl(int32_t x, int32_t y, int32_t w, int32_t h, Ref<System::Array<Color>> pixel, int32_t miplevel, int32_t frame) {
    using Native = void(native::Obj, int32_t, int32_t, int32_t, int32_t, native::Obj, int32_t, int32_t);
    ZORBEL_ICALL(Native, "OrvanEngine.Texture2D::SetPixelsImpl(System.Int32,System.Int32,System.Int32,System.Int32,OrvanEngine.Color[],"
                         "System.Int32,System.Int32)")(this, x, y, w, h, native::Raw(pixel), miplevel, frame);
}
Color Texture2D::GetPixelBilinearImpl(int32_t image, float u, float v) {
    Color color{};
    ZORBEL_ICALL(void(native::Obj, int32_t, float, float, native::Out),
        "OrvanEngine.Texture2D::GetPixelBilinearImpl_Injected(System.Int32,System.Single,System.Single,OrvanEngine.Color&)")(
        this, image, u, v, &color);
    return color;
}
void Texture2D::ReadPixelsImpl(Rect source, int32_t destX, int32_t destY, bool recalculateMipMaps) {
    ZORBEL_ICALL(void(native::Obj, native::In, int32_t, int32_t, bool),
        "OrvanEngine.Texture2D::ReadPixelsImpl_Injected(OrvanEngine.Rect&,System.Int32,System.Int32,System.Boolean)")(
        this, &source, destX, destY, recalculateMipMaps);
}

// Takes format and flags as given, with no conversion, and checks the format for sampling. When
// the check fails nothing is created and the constructor still returns normally.
void Texture3D::ctor(int32_t width, int32_t height, int32_t depth, Experimental::Rendering::GraphicsFormat format,
    Experimental::Rendering::TextureCreationFlags flags) {
    Texture::ctor();
    if (ValidateFormat(format, Experimental::Rendering::FormatUsage::Sample))
        CreateOrRaise(Internal_CreateImpl(this, width, height, depth, static_cast<int32_t>(format), static_cast<int32_t>(flags)), kCreationFailed);
}
// Passes false for sRGB, so a volume texture made from a TextureFormat gets the non-sRGB variant.
// There is no linear parameter here to choose otherwise; the GraphicsFormat constructor leaves the
// choice to the caller.
void Texture3D::ctor(int32_t width, int32_t height, int32_t depth, TextureFormat textureFormat, bool mipChain) {
    Texture::ctor();
    if (ValidateFormat(textureFormat))
        CreateOrRaise(Internal_CreateImpl(this, width, height, depth, static_cast<int32_t>(GraphicsFormatOf(textureFormat, false)), mipChain ? 1 : 0), kCreationFailed);
}
bool Texture3D::get_isReadable() { return ZORBEL_ICALL(bool(native::Obj), "OrvanEngine.Texture3D::get_isReadable()")(this); }
bool Texture3D::Internal_CreateImpl(Ref<Texture3D> mono, int32_t w, int32_t h, int32_t d, int32_t format, int32_t flags) {
    using Native = bool(native::Obj, int32_t, int32_t, int32_t, int32_t, int32_t);
    return ZORBEL_ICALL(Native, "OrvanEngine.Texture3D::Internal_CreateImpl(OrvanEngine.Texture3D,System.Int32,System.Int32,System.Int32,"
                                "OrvanEngine.Experimental.Rendering.GraphicsFormat,OrvanEngine.Experimental.Rendering.TextureCreationFlags)")(
        native::Raw(mono), w, h, d, format, flags);
}

// Follows the same steps as the Texture3D constructor, with depth in third place among the sizes.
void Texture2DArray::ctor(int32_t width, int32_t height, int32_t depth, Experimental::Rendering::GraphicsFormat format,
    Experimental::Rendering::TextureCreationFlags flags) {
    Texture::ctor();
    if (ValidateFormat(format, Experimental::Rendering::FormatUsage::Sample))
        CreateOrRaise(Internal_CreateImpl(this, width, height, depth, static_cast<int32_t>(format), static_cast<int32_t>(flags)), kCreationFailed);
}
// Unlike the Texture3D constructor with a TextureFormat, this one lets the caller choose: linear =
// false creates the array with the sRGB variant of the format.
void Texture2DArray::ctor(int32_t width, int32_t height, int32_t depth, TextureFormat textureFormat, bool mipChain, bool linear) {
    Texture::ctor();
    if (ValidateFormat(textureFormat))
        CreateOrRaise(Internal_CreateImpl(this, width, height, depth, static_cast<int32_t>(GraphicsFormatOf(textureFormat, !linear)), mipChain ? 1 : 0), kCreationFailed);
}
bool Texture2DArray::get_isReadable() { return ZORBEL_ICALL(bool(native::Obj), "OrvanEngine.Texture2DArray::get_isReadable()")(this); }
bool Texture2DArray::Internal_CreateImpl(Ref<Texture2DArray> mono, int32_t w, int32_t h, int32_t d, int32_t format, int32_t flags) {
    using Native = bool(native::Obj, int32_t, int32_t, int32_t, int32_t, int32_t);
    return ZORBEL_ICALL(Native, "OrvanEngine.Texture2DArray::Internal_CreateImpl(OrvanEngine.Texture2DArray,System.Int32,System.Int32,"
                                "System.Int32,OrvanEngine.Experimental.Rendering.GraphicsFormat,"
                                "OrvanEngine.Experimental.Rendering.TextureCreationFlags)")(native::Raw(mono), w, h, d, format, flags);
}

// One size is enough, since width is passed on as the single extent. The final 0 is the native
// texture pointer, meaning that no existing texture is handed in.
void Cubemap::ctor(int32_t width, Experimental::Rendering::GraphicsFormat format, Experimental::Rendering::TextureCreationFlags flags) {
    Texture::ctor();
    if (ValidateFormat(format, Experimental::Rendering::FormatUsage::Sample))
        CreateOrRaise(Internal_CreateImpl(this, width, static_cast<int32_t>(format), static_cast<int32_t>(flags), 0), kCreationFailed);
}
// Asks for the non-sRGB variant whatever the caller wants, as there is no linear parameter. The
// value in nativeTex goes through to the engine unchecked.
void Cubemap::ctor(int32_t width, TextureFormat textureFormat, bool mipChain, System::IntPtr nativeTex) {
    Texture::ctor();
    if (ValidateFormat(textureFormat))
        CreateOrRaise(Internal_CreateImpl(this, width, static_cast<int32_t>(GraphicsFormatOf(textureFormat, false)), mipChain ? 1 : 0, nativeTex.value), kCreationFailed);
}
bool Cubemap::get_isReadable() { return ZORBEL_ICALL(bool(native::Obj), "OrvanEngine.Cubemap::get_isReadable()")(this); }

// Passes two counts with different roles: the edge length of a face and the number of cubemaps.
// Both are int32_t, so swapping them would compile without complaint.
void CubemapArray::ctor(int32_t faceSize, int32_t cubemapCount, Experimental::Rendering::GraphicsFormat format,
    Experimental::Rendering::TextureCreationFlags flags) {
    Texture::ctor();
    if (ValidateFormat(format, Experimental::Rendering::FormatUsage::Sample))
        CreateOrRaise(Internal_CreateImpl(this, faceSize, cubemapCount, static_cast<int32_t>(format), static_cast<int32_t>(flags)), kCreationFailed);
}
// Offers the linear choice that Cubemap's TextureFormat constructor lacks, and negates it for the
// conversion as Texture2D does.
void CubemapArray::ctor(int32_t faceSize, int32_t cubemapCount, TextureFormat textureFormat, bool mipChain, bool linear) {
    Texture::ctor();
    if (ValidateFormat(textureFormat))
        CreateOrRaise(Internal_CreateImpl(this, faceSize, cubemapCount, static_cast<int32_t>(GraphicsFormatOf(textureFormat, !linear)), mipChain ? 1 : 0), kCreationFailed);
}
bool CubemapArray::get_isReadable() { return ZORBEL_ICALL(bool(native::Obj), "OrvanEngine.CubemapArray::get_isReadable()")(this); }
bool CubemapArray::Internal_CreateImpl(Ref<CubemapArray> mono, int32_t ext, int32_t count, int32_t format, int32_t flags) {
    using Native = bool(native::Obj, int32_t, int32_t, int32_t, int32_t);
    return ZORBEL_ICALL(Native, "OrvanEngine.CubemapArray::Internal_CreateImpl(OrvanEngine.CubemapArray,System.Int32,System.Int32,"
                                "OrvanEngine.Experimental.Rendering.GraphicsFormat,OrvanEngine.Experimental.Rendering.TextureCreationFlags)")(
        native::Raw(mono), ext, count, format, flags);
}

// Takes the extra pointer argument that CubemapArray's version does not have; the GraphicsFormat
// constructor fills it with 0.
bool Cubemap::Internal_CreateImpl(Ref<Cubemap> mono, int32_t ext, int32_t format, int32_t flags, intptr_t nativeTexture) {
    using Native = bool(native::Obj, int32_t, int32_t, int32_t, intptr_t);
    return ZORBEL_ICALL(Native, "OrvanEngine.Cubemap::Internal_CreateImpl(OrvanEngine.Cubemap,System.Int32,"
                                "OrvanEngine.Experimental.Rendering.GraphicsFormat,"
                                "OrvanEngine.Experimental.Rendering.TextureCreationFlags,System.IntPtr)")(
        native::Raw(mono), ext, format, flags, nativeTexture);
}

// Maps an index to a depth size in bits: 0 gives 0, 1 gives 16 and 2 gives 24. The array is built
// on first use and the same object is returned afterwards, so a caller that wrote into it would
// change the table for later callers.
Ref<System::Array<int32_t>> RenderTextureDescriptor::DepthFormatBits() {
    if (!depthFormatBits) {
        Ref<System::Array<int32_t>> table = System::Array<int32_t>::New(3);
        table->Data()[0] = 0;
        table->Data()[1] = 16;
        table->Data()[2] = 24;
        // Stored only after the three entries are set, so the field does not refer to a table that
        // is still being filled.
        depthFormatBits = table;
    }
    return depthFormatBits;
}

namespace {
// Takes the message first and the parameter name second, the order of ArgumentException's
// constructor. It does not return, so the checks that use it need no else branch.
[[noreturn]] void RaiseBadDescriptor(const char* message, const char* field) {
    zorbel::Raise(zorbel::New<System::ArgumentException>(System::String::FromUtf8(message), System::String::FromUtf8(field)).Get());
}
}  // namespace

// Raises ArgumentException for the first bad value it meets, in the order width, height, volume
// depth, sample count, depth bits. A 0 x 0 descriptor is thus reported for its width alone. Volume
// depth must be at least 1 even for a flat texture, which is why TemporaryDescriptor sets it.
void RenderTexture::ValidateRenderTextureDesc(RenderTextureDescriptor desc) {
    if (desc.m_Width <= 0)
        RaiseBadDescriptor(kWidthMessage, "width");
    if (desc.m_Height <= 0)
        RaiseBadDescriptor(kHeightMessage, "height");
    if (desc.m_VolumeDepth <= 0)
        RaiseBadDescriptor(kVolumeDepthMessage, "volumeDepth");
    // Only 1, 2, 4 and 8 are accepted. 1 stands for no multisampling, so a zeroed descriptor whose
    // sample count was never set is refused.
    const int32_t samples = desc.m_MsaaSamples;
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
        RaiseBadDescriptor(kSampleCountMessage, "msaaSamples");
    // Read through the getter because the descriptor stores an index and not the bit count. The
    // accepted values are those in DepthFormatBits.
    const int32_t bits = desc.get_depthBufferBits();
    if (bits != 0 && bits != 16 && bits != 24)
        RaiseBadDescriptor(kDepthBitsMessage, "depthBufferBits");
}

// Validation comes before Internal_Create, so a bad descriptor raises before the engine has
// created anything. The descriptor can be applied only afterwards, since
// SetRenderTextureDescriptor works on the native object.
void RenderTexture::ctor(RenderTextureDescriptor desc) {
    Texture::ctor();
    ValidateRenderTextureDesc(desc);
    Internal_Create(this);
    SetRenderTextureDescriptor(desc);
}

// Copies the description of the source, such as its size and format; no step here copies its
// pixels.
void RenderTexture::ctor(Ref<RenderTexture> textureToCopy) {
    Texture::ctor();
    // Goes through the engine's own liveness test and not a plain pointer comparison. The test has
    // to come first, because the next lines read the source's descriptor.
    if (!Object::EngineObjectIsAlive(textureToCopy.Object()))
        zorbel::Raise(zorbel::New<System::ArgumentNullException>(System::String::FromUtf8(kNullSourceMessage),
            System::String::FromUtf8(kSourceParameter)).Get());
    ValidateRenderTextureDesc(textureToCopy->get_descriptor());
    Internal_Create(this);
    SetRenderTextureDescriptor(textureToCopy->get_descriptor());
}

// Sets size, depth and format one by one instead of through a descriptor, so the ranges in
// ValidateRenderTextureDesc are not applied on this path. The format is checked for use as a
// render target, and an unsupported one is logged and ends the constructor before Internal_Create.
void RenderTexture::ctor(int32_t width, int32_t height, int32_t depth, Experimental::Rendering::GraphicsFormat format) {
    Texture::ctor();
    if (!ValidateFormat(format, Experimental::Rendering::FormatUsage::Render))
        return;
    // Must precede the setters below, each of which is an engine call on this object.
    Internal_Create(this);
    set_width(width);
    set_height(height);
    set_depth(depth);
    const int32_t number = static_cast<int32_t>(format);
    // A GraphicsFormat holds layout and colour space in one value, while the setters take them
    // apart. The layout goes in here as a RenderTextureFormat and the sRGB part follows in the
    // next call.
    set_format(static_cast<RenderTextureFormat>(Experimental::Rendering::GraphicsFormatUtility::GetRenderTextureFormat(number)));
    SetSRGBReadWrite(Experimental::Rendering::GraphicsFormatUtility::IsSRGBFormat(number));
}

// Same order as above, check, create, then fill, but the sRGB choice comes from readWrite, because
// a RenderTextureFormat does not carry it.
void RenderTexture::ctor(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format, RenderTextureReadWrite readWrite) {
    Texture::ctor();
    if (!ValidateFormat(format))
        return;
    Internal_Create(this);
    ApplySizeAndFormat(width, height, depth, format, readWrite);
}

// Needs the native object, so Internal_Create must have run. The sRGB setting works out as
// follows: sRGB gives true and Linear gives false whatever the project uses, while Default gives
// true in a linear project and false in a gamma one.
void RenderTexture::ApplySizeAndFormat(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format, RenderTextureReadWrite readWrite) {
    set_width(width);
    set_height(height);
    set_depth(depth);
    set_format(format);
    // Default follows the active colour space; only sRGB itself also turns it on.
    const bool srgb = (readWrite == RenderTextureReadWrite::Default && QualitySettings::get_activeColorSpace() == ColorSpace::Linear) ||
                      readWrite == RenderTextureReadWrite::sRGB;
    SetSRGBReadWrite(srgb);
}

// Builds the descriptor without checking it; GetTemporary does that afterwards. It starts zeroed,
// so a field that is not assigned here stays 0.
RenderTextureDescriptor RenderTexture::TemporaryDescriptor(int32_t width, int32_t height, int32_t depthBuffer, RenderTextureFormat format,
    RenderTextureReadWrite readWrite, int32_t antiAliasing, int32_t memorylessMode, int32_t vrUsage, bool useDynamicScale) {
    RenderTextureDescriptor desc{};
    desc.m_Width = width;
    desc.m_Height = height;
    desc.m_MsaaSamples = antiAliasing;
    desc.m_VolumeDepth = 1;
    desc.m_ColorFormat = static_cast<int32_t>(format);
    // Goes through the setter because the descriptor keeps the depth size as an index. Writing the
    // bit count straight into the field would store the wrong kind of value.
    desc.set_depthBufferBits(depthBuffer);
    desc.m_Dimension = 2;
    desc.m_ShadowSamplingMode = 2;
    desc.m_VrUsage = vrUsage;
    desc.m_Memoryless = memorylessMode;
    // A plain assignment of the base flags, so it has to stand before the two conditional lines
    // that add to them.
    desc.m_Flags = RenderTextureDescriptor::kFlagsOfSizedTemporary;
    // Default sets the sRGB flag here without a look at the active colour space, unlike
    // ApplySizeAndFormat, which does look at it. Only Linear leaves the flag out.
    if (readWrite != RenderTextureReadWrite::Linear)
        desc.m_Flags |= RenderTextureDescriptor::kFlagSRGB;
    if (useDynamicScale)
        desc.m_Flags |= RenderTextureDescriptor::kFlagDynamicallyScalable;
    return desc;
}

// The point where both public ways of asking for a temporary texture meet. Invalid values raise
// here, before the engine is called. The descriptor is a copy, so the flag added below does not
// show up in the caller's own.
Ref<RenderTexture> RenderTexture::GetTemporary(RenderTextureDescriptor desc) {
    ValidateRenderTextureDesc(desc);
    desc.m_Flags |= RenderTextureDescriptor::kFlagCreatedFromScript;
    return GetTemporary_Internal(desc);
}

// Supplies the values a caller cannot pick here: 1 sample, 0 for memoryless and VR usage, and no
// dynamic scaling. Sizes are checked in the descriptor overload, so a width of 0 raises
// ArgumentException naming "width".
Ref<RenderTexture> RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, RenderTextureFormat format,
    RenderTextureReadWrite readWrite) {
    return GetTemporary(TemporaryDescriptor(width, height, depthBuffer, format, readWrite, 1, 0, 0, false));
}

// Performs no check and adds no flag; GetTemporary must have done both.
Ref<RenderTexture> RenderTexture::GetTemporary_Internal(RenderTextureDescriptor desc) {
    return native::Result<RenderTexture>(ZORBEL_ICALL(native::Obj(native::In),
        "OrvanEngine.RenderTexture::GetTemporary_Internal_Injected(OrvanEngine.RenderTextureDescriptor&)")(&desc));
}
// The counterpart of GetTemporary. The reference is passed on and not cleared, so the caller's
// variable still refers to the object after the call.
void RenderTexture::ReleaseTemporary(Ref<RenderTexture> temp) {
    ZORBEL_ICALL(void(native::Obj), "OrvanEngine.RenderTexture::ReleaseTemporary(OrvanEngine.RenderTexture)")(native::Raw(temp));
}
// Fetches a fresh copy from the engine each time. Changing the result has no effect on the texture
// until it is given to SetRenderTextureDescriptor.
RenderTextureDescriptor RenderTexture::GetDescriptor() {
    RenderTextureDescriptor desc{};
    ZORBEL_ICALL(void(native::Obj, native::Out), "OrvanEngine.RenderTexture::GetDescriptor_Injected(OrvanEngine.RenderTextureDescriptor&)")(
        this, &desc);
    return desc;
}
// Sends the descriptor by address and does not validate it. The constructors that use it call
// ValidateRenderTextureDesc first, and a new caller would have to do the same.
void RenderTexture::SetRenderTextureDescriptor(RenderTextureDescriptor desc) {
    ZORBEL_ICALL(void(native::Obj, native::In),
        "OrvanEngine.RenderTexture::SetRenderTextureDescriptor_Injected(OrvanEngine.RenderTextureDescriptor&)")(this, &desc);
}
int32_t RenderTexture::get_depth() { return ZORBEL_ICALL(int32_t(native::Obj), "OrvanEngine.RenderTexture::get_depth()")(this); }
void RenderTexture::set_depth(int32_t value) {
    ZORBEL_ICALL(void(native::Obj, int32_t), "OrvanEngine.RenderTexture::set_depth(System.Int32)")(this, value);
}
RenderTextureFormat RenderTexture::get_format() {
    return static_cast<RenderTextureFormat>(ZORBEL_ICALL(int32_t(native::Obj), "OrvanEngine.RenderTexture::get_format()")(this));
}
void RenderTexture::set_format(RenderTextureFormat value) {
    ZORBEL_ICALL(void(native::Obj, int32_t), "OrvanEngine.RenderTexture::set_format(OrvanEngine.RenderTextureFormat)")(
        this, static_cast<int32_t>(value));
}
bool RenderTexture::get_sRGB() { return ZORBEL_ICALL(bool(native::Obj), "OrvanEngine.RenderTexture::get_sRGB()")(this); }
void RenderTexture::SetSRGBReadWrite(bool srgb) {
    ZORBEL_ICALL(void(native::Obj, bool), "OrvanEngine.RenderTexture::SetSRGBReadWrite(System.Boolean)")(this, srgb);
}

// Gives the managed object its native side but no size or format, which is why the constructors go
// on to set those. Create is a separate call and is not made by the constructors here.
void RenderTexture::Internal_Create(Ref<RenderTexture> mono) {
    ZORBEL_ICALL(void(native::Obj), "OrvanEngine.RenderTexture::Internal_Create(OrvanEngine.RenderTexture)")(native::Raw(mono));
}
bool RenderTexture::Create() { return ZORBEL_ICALL(bool(native::Obj), "OrvanEngine.RenderTexture::Create()")(this); }
void RenderTexture::Release() { ZORBEL_ICALL(void(native::Obj), "OrvanEngine.RenderTexture::Release()")(this); }
bool RenderTexture::IsCreated() { return ZORBEL_ICALL(bool(native::Obj), "OrvanEngine.RenderTexture::IsCreated()")(this); }
int32_t RenderTexture::get_width() { return ZORBEL_ICALL(int32_t(native::Obj), "OrvanEngine.RenderTexture::get_width()")(this); }
// Replaces the raising setter of Texture with one that reaches the engine. No range is checked,
// neither here nor in set_height.
void RenderTexture::set_width(int32_t value) {
    ZORBEL_ICALL(void(native::Obj, int32_t), "OrvanEngine.RenderTexture::set_width(System.Int32)")(this, value);
}
int32_t RenderTexture::get_height() { return ZORBEL_ICALL(int32_t(native::Obj), "OrvanEngine.RenderTexture::get_height()")(this); }
void RenderTexture::set_height(int32_t value) {
    ZORBEL_ICALL(void(native::Obj, int32_t), "OrvanEngine.RenderTexture::set_height(System.Int32)")(this, value);
}

// The property and GetColorBuffer below make the same engine call separately, so a change to one
// has to be repeated in the other.
RenderBuffer RenderTexture::get_colorBuffer() {
    RenderBuffer buffer{};
    ZORBEL_ICALL(void(native::Obj, native::Out), "OrvanEngine.RenderTexture::GetColorBuffer_Injected(OrvanEngine.RenderBuffer&)")(this, &buffer);
    return buffer;
}
RenderBuffer RenderTexture::GetColorBuffer() {
    RenderBuffer buffer{};
    ZORBEL_ICALL(void(native::Obj, native::Out), "OrvanEngine.RenderTexture::GetColorBuffer_Injected(OrvanEngine.RenderBuffer&)")(this, &buffer);
    return buffer;
}
// Built like the colour pair: property and method each call GetDepthBuffer_Injected themselves and
// must be kept alike.
RenderBuffer RenderTexture::get_depthBuffer() {
    RenderBuffer buffer{};
    ZORBEL_ICALL(void(native::Obj, native::Out), "OrvanEngine.RenderTexture::GetDepthBuffer_Injected(OrvanEngine.RenderBuffer&)")(this, &buffer);
    return buffer;
}
RenderBuffer RenderTexture::GetDepthBuffer() {
    RenderBuffer buffer{};
    ZORBEL_ICALL(void(native::Obj, native::Out), "OrvanEngine.RenderTexture::GetDepthBuffer_Injected(OrvanEngine.RenderBuffer&)")(this, &buffer);
    return buffer;
}

// From here on, types and members are registered under their managed names. Overloaded methods
// need the form with a signature, since the name alone would not say which one is meant, and
// constructors are entered as ".ctor". A signature must match the C++ declaration, so changing a
// parameter means changing its entry here. RenderBuffer and RenderTextureDescriptor also cross
// into the engine by address, which means their fields have to keep the layout the engine expects.
ZORBEL_STRUCT_BEGIN(RenderBuffer, "OrvanEngine", "RenderBuffer", CoreModuleImage)
    ZORBEL_FIELD(m_RenderTextureInstanceID, zorbel::kAssembly)
    ZORBEL_FIELD(m_BufferPtr, zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Texture, "OrvanEngine", "Texture", CoreModuleImage)
    ZORBEL_METHOD(get_width, zorbel::kPublic)
    ZORBEL_METHOD(set_width, zorbel::kPublic)
    ZORBEL_METHOD(get_height, zorbel::kPublic)
    ZORBEL_METHOD(set_height, zorbel::kPublic)
    ZORBEL_METHOD(get_isReadable, zorbel::kPublic)
    ZORBEL_METHOD(get_texelSize, zorbel::kPublic)
    ZORBEL_METHOD_SIG(ValidateFormat, bool (Self::*)(TextureFormat), zorbel::kAssembly)
    ZORBEL_METHOD_SIG(ValidateFormat, bool (Self::*)(RenderTextureFormat), zorbel::kAssembly)
    ZORBEL_METHOD_SIG(ValidateFormat, bool (Self::*)(Experimental::Rendering::GraphicsFormat, Experimental::Rendering::FormatUsage),
        zorbel::kAssembly)
    ZORBEL_METHOD(CreateNonReadableException, zorbel::kAssembly)
    ZORBEL_METHOD(get_wrapMode, zorbel::kPublic)
    ZORBEL_METHOD(set_wrapMode, zorbel::kPublic)
    ZORBEL_METHOD(get_filterMode, zorbel::kPublic)
    ZORBEL_METHOD(set_filterMode, zorbel::kPublic)
    ZORBEL_METHOD(set_anisoLevel, zorbel::kPublic)
    ZORBEL_METHOD(set_mipMapBias, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Texture2D, "OrvanEngine", "Texture2D", CoreModuleImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, int32_t, TextureFormat, bool), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, int32_t, TextureFormat, bool, bool), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, int32_t, TextureFormat, bool, bool, System::IntPtr), zorbel::kPublic)
    ZORBEL_METHOD(get_whiteTexture, zorbel::kPublic)
    ZORBEL_METHOD(get_isReadable, zorbel::kPublic)
    ZORBEL_METHOD(get_format, zorbel::kPublic)
    ZORBEL_METHOD(GetRawTextureData, zorbel::kPublic)
    ZORBEL_METHOD_SIG(Apply, void (Self::*)(bool, bool), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Apply, void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD(SetPixel, zorbel::kPublic)
    ZORBEL_METHOD_SIG(SetPixels, void (Self::*)(int32_t, int32_t, int32_t, int32_t, Ref<System::Array<Color>>, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(SetPixels, void (Self::*)(Ref<System::Array<Color>>), zorbel::kPublic)
    ZORBEL_METHOD(GetPixelBilinear, zorbel::kPublic)
    ZORBEL_METHOD_SIG(ReadPixels, void (Self::*)(Rect, int32_t, int32_t, bool), zorbel::kPublic)
    ZORBEL_METHOD_SIG(ReadPixels, void (Self::*)(Rect, int32_t, int32_t), zorbel::kPublic)
    ZORBEL_METHOD(Internal_CreateImpl, zorbel::kPrivate)
    ZORBEL_METHOD(ApplyImpl, zorbel::kPrivate)
    ZORBEL_METHOD(SetPixelImpl, zorbel::kPrivate)
    ZORBEL_METHOD(SetPixelsImpl, zorbel::kPrivate)
    ZORBEL_METHOD(GetPixelBilinearImpl, zorbel::kPrivate)
    ZORBEL_METHOD(ReadPixelsImpl, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Texture3D, "OrvanEngine", "Texture3D", CoreModuleImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, int32_t, int32_t, Experimental::Rendering::GraphicsFormat,
        Experimental::Rendering::TextureCreationFlags), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, int32_t, int32_t, TextureFormat, bool), zorbel::kPublic)
    ZORBEL_METHOD(get_isReadable, zorbel::kPublic)
    ZORBEL_METHOD(Internal_CreateImpl, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Texture2DArray, "OrvanEngine", "Texture2DArray", CoreModuleImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, int32_t, int32_t, Experimental::Rendering::GraphicsFormat,
        Experimental::Rendering::TextureCreationFlags), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, int32_t, int32_t, TextureFormat, bool, bool), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, int32_t, int32_t, TextureFormat, bool), zorbel::kPublic)
    ZORBEL_METHOD(get_isReadable, zorbel::kPublic)
    ZORBEL_METHOD(Internal_CreateImpl, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Cubemap, "OrvanEngine", "Cubemap", CoreModuleImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, Experimental::Rendering::GraphicsFormat,
        Experimental::Rendering::TextureCreationFlags), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, TextureFormat, bool), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, TextureFormat, bool, System::IntPtr), zorbel::kPublic)
    ZORBEL_METHOD(get_isReadable, zorbel::kPublic)
    ZORBEL_METHOD(Internal_CreateImpl, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(CubemapArray, "OrvanEngine", "CubemapArray", CoreModuleImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, int32_t, Experimental::Rendering::GraphicsFormat,
        Experimental::Rendering::TextureCreationFlags), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, int32_t, TextureFormat, bool, bool), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, int32_t, TextureFormat, bool), zorbel::kPublic)
    ZORBEL_METHOD(get_isReadable, zorbel::kPublic)
    ZORBEL_METHOD(Internal_CreateImpl, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(RenderTextureDescriptor, "OrvanEngine", "RenderTextureDescriptor", CoreModuleImage)
    ZORBEL_FIELD(m_Width, zorbel::kPrivate)
    ZORBEL_FIELD(m_Height, zorbel::kPrivate)
    ZORBEL_FIELD(m_MsaaSamples, zorbel::kPrivate)
    ZORBEL_FIELD(m_VolumeDepth, zorbel::kPrivate)
    ZORBEL_FIELD(m_ColorFormat, zorbel::kPrivate)
    ZORBEL_FIELD(m_DepthBufferBitsIndex, zorbel::kPrivate)
    ZORBEL_FIELD(m_Dimension, zorbel::kPrivate)
    ZORBEL_FIELD(m_ShadowSamplingMode, zorbel::kPrivate)
    ZORBEL_FIELD(m_VrUsage, zorbel::kPrivate)
    ZORBEL_FIELD(m_Flags, zorbel::kPrivate)
    ZORBEL_FIELD(m_Memoryless, zorbel::kPrivate)
    ZORBEL_METHOD(get_depthBufferBits, zorbel::kPublic)
    ZORBEL_METHOD(set_depthBufferBits, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RenderTexture, "OrvanEngine", "RenderTexture", CoreModuleImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kFamily)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(RenderTextureDescriptor), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<RenderTexture>), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, int32_t, int32_t, Experimental::Rendering::GraphicsFormat), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, int32_t, int32_t, RenderTextureFormat, RenderTextureReadWrite),
        zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, int32_t, int32_t, RenderTextureFormat), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, int32_t, int32_t), zorbel::kPublic)
    ZORBEL_METHOD(get_depth, zorbel::kPublic)
    ZORBEL_METHOD(set_depth, zorbel::kPublic)
    ZORBEL_METHOD(get_format, zorbel::kPublic)
    ZORBEL_METHOD(set_format, zorbel::kPublic)
    ZORBEL_METHOD(get_sRGB, zorbel::kPublic)
    ZORBEL_METHOD(SetSRGBReadWrite, zorbel::kPrivate)
    ZORBEL_METHOD(get_descriptor, zorbel::kPublic)
    ZORBEL_METHOD(GetDescriptor, zorbel::kPrivate)
    ZORBEL_METHOD(SetRenderTextureDescriptor, zorbel::kPrivate)
    ZORBEL_METHOD_SIG(GetTemporary, Ref<RenderTexture> (*)(RenderTextureDescriptor), zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetTemporary, Ref<RenderTexture> (*)(int32_t, int32_t, int32_t, RenderTextureFormat, RenderTextureReadWrite),
        zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetTemporary, Ref<RenderTexture> (*)(int32_t, int32_t, int32_t, RenderTextureFormat), zorbel::kPublic)
    ZORBEL_METHOD(ReleaseTemporary, zorbel::kPublic)
    ZORBEL_METHOD(GetTemporary_Internal, zorbel::kPrivate)
    ZORBEL_METHOD(Internal_Create, zorbel::kPrivate)
    ZORBEL_METHOD(Create, zorbel::kPublic)
    ZORBEL_METHOD(Release, zorbel::kPublic)
    ZORBEL_METHOD(IsCreated, zorbel::kPublic)
    ZORBEL_METHOD(get_width, zorbel::kPublic)
    ZORBEL_METHOD(set_width, zorbel::kPublic)
    ZORBEL_METHOD(get_height, zorbel::kPublic)
    ZORBEL_METHOD(set_height, zorbel::kPublic)
    ZORBEL_METHOD(get_colorBuffer, zorbel::kPublic)
    ZORBEL_METHOD(GetColorBuffer, zorbel::kPublic)
    ZORBEL_METHOD(get_depthBuffer, zorbel::kPublic)
    ZORBEL_METHOD(GetDepthBuffer, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine

// The enum tables stand outside the namespace, so each type is written with its full path. They
// list fewer names than the tables used for log messages: "BC7", for one, is in
// kTextureFormatNames but is not registered under TextureFormat. A number without a registered
// name can still pass through the methods above, as they cast to int32_t and do not consult these
// tables.
ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::TextureWrapMode, "OrvanEngine", "TextureWrapMode", Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(Repeat)
    ZORBEL_ENUM_VALUE(Clamp)
    ZORBEL_ENUM_VALUE(Mirror)
    ZORBEL_ENUM_VALUE(MirrorOnce)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::FilterMode, "OrvanEngine", "FilterMode", Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(Point)
    ZORBEL_ENUM_VALUE(Bilinear)
    ZORBEL_ENUM_VALUE(Trilinear)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::TextureFormat, "OrvanEngine", "TextureFormat", Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(Alpha8)
    ZORBEL_ENUM_VALUE(ARGB4444)
    ZORBEL_ENUM_VALUE(RGB24)
    ZORBEL_ENUM_VALUE(RGBA32)
    ZORBEL_ENUM_VALUE(ARGB32)
    ZORBEL_ENUM_VALUE(RGB565)
    ZORBEL_ENUM_VALUE(R16)
    ZORBEL_ENUM_VALUE(DXT1)
    ZORBEL_ENUM_VALUE(DXT5)
    ZORBEL_ENUM_VALUE(RGBA4444)
    ZORBEL_ENUM_VALUE(BGRA32)
    ZORBEL_ENUM_VALUE(RHalf)
    ZORBEL_ENUM_VALUE(RGHalf)
    ZORBEL_ENUM_VALUE(RGBAHalf)
    ZORBEL_ENUM_VALUE(RFloat)
    ZORBEL_ENUM_VALUE(RGFloat)
    ZORBEL_ENUM_VALUE(RGBAFloat)
    ZORBEL_ENUM_VALUE(ETC2_RGBA8)
    ZORBEL_ENUM_VALUE(RG16)
    ZORBEL_ENUM_VALUE(R8)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::RenderTextureFormat, "OrvanEngine", "RenderTextureFormat", Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(ARGB32)
    ZORBEL_ENUM_VALUE(Depth)
    ZORBEL_ENUM_VALUE(ARGBHalf)
    ZORBEL_ENUM_VALUE(RGB565)
    ZORBEL_ENUM_VALUE(Default)
    ZORBEL_ENUM_VALUE(DefaultHDR)
    ZORBEL_ENUM_VALUE(R8)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::Experimental::Rendering::GraphicsFormat, "OrvanEngine.Experimental.Rendering", "GraphicsFormat", Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(None)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::Experimental::Rendering::FormatUsage, "OrvanEngine.Experimental.Rendering", "FormatUsage", Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(Sample)
    ZORBEL_ENUM_VALUE(Linear)
    ZORBEL_ENUM_VALUE(Render)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::Experimental::Rendering::TextureCreationFlags, "OrvanEngine.Experimental.Rendering", "TextureCreationFlags", Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(None)
    ZORBEL_ENUM_VALUE(MipChain)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::RenderTextureReadWrite, "OrvanEngine", "RenderTextureReadWrite", Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(Default)
    ZORBEL_ENUM_VALUE(Linear)
    ZORBEL_ENUM_VALUE(sRGB)
ZORBEL_ENUM_END()
