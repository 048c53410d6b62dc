/*
 * Generates the engine's small built-in textures in code and hands them out by name, by dimension
 * or through typed getters. CreateBuiltinTextures fills one shared table, indexed by the Builtin
 * enum, then installs the per-dimension defaults and binds the built-in properties on the current
 * device. A texture that the hardware lacks or that fails to initialise leaves a null entry, which
 * the id getters report as 0. ResetBuiltinTextures uninstalls the defaults and empties the table,
 * after which creation can run again.
 */
#include "Runtime/Graphics/BuiltinTextures.h"

#include <cmath>
#include <cstring>
#include <functional>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/InstancedProperties.h"
#include "Runtime/Graphics/BuiltinTextureBindings.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/CubemapArray.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/DefaultTextures.h"

namespace
{
constexpr uint32_t kGeneratedHideFlags = 125;
constexpr uint32_t kOwnHideFlags = 61;
constexpr uint32_t kBuiltinArrayCapBit = 0x400;
constexpr uint32_t kBuiltinCubeArrayCapBit = 0x2000;
constexpr int kDimensionCount = 7;

// The values index both kNames and the texture table, so a new entry needs its name at the same
// position in kNames.
enum Builtin
{
    kNormalMap, kWhite, kBlack, kRandomRotation, kRed, kGrey, kLinearGrey, kGrayscaleRamp, kHalo, kAttenuation, kBlackCube,
    kDefault2D, kDefault3D, kDefault2DArray, kDefaultCubeArray, kDefaultCube, kDitherMask2D, kDitherMask3D, kNHxRoughness, kBuiltinCount
};
constexpr const char* kNames[kBuiltinCount] = {
    "OrvanNormalMap", "OrvanWhite", "OrvanBlack", "OrvanRandomRotation", "OrvanRed", "OrvanGrey", "OrvanLinearGrey", "OrvanGrayscaleRamp",
    "OrvanHalo", "OrvanAttenuation", "OrvanBlackCube", "OrvanDefault2D", "OrvanDefault3D", "OrvanDefault2DArray", "OrvanDefaultCubeArray",
    "OrvanDefaultCube", "OrvanDitherMask2D", "OrvanDitherMask3D", "OrvanNHxRoughness"};

// Which built-in each of the 23 built-in texture properties binds.
constexpr Builtin kPropertyTextures[23] = {kWhite, kBlack, kRed, kGrey, kGrey, kLinearGrey, kLinearGrey,
                                           kGrayscaleRamp, kGrayscaleRamp, kNormalMap, kBlackCube, kBlack, kBlack, kBlack, kWhite,
                                           kBlack, kBlack, kBlack, kDitherMask3D, kDitherMask2D, kRandomRotation, kNHxRoughness, kBlackCube};

// Thresholds for the 16 pixels of a 4x4 tile. The values 0 to 7 occur once each, and the eight 9s
// lie above every level FillDitherMask compares with.
constexpr uint8_t kDitherTable[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};

struct BuiltinState
{
    bool created = false;
    Texture* textures[kBuiltinCount] = {};
    Texture* defaults[kDimensionCount] = {};
};

BuiltinState& State()
{
    static BuiltinState state;
    return state;
}

// Generator state for NextBuiltinRandom. It must not become all zero, since the generator would
// then return 0 forever. ResetBuiltinTextures leaves it alone, so textures created again continue
// the sequence.
uint32_t gRandom[4] = {0, 1, 0x6C078966u, 0x714ACB3Fu};

// Maps -1..1 to 0..255 with rounding: -1 gives 0, 0 gives 128 and 1 gives 255.
uint8_t UnitToByte(float v) { return uint8_t(std::clamp(v * 0.5f + 0.5f, 0.0f, 1.0f) * 255.0f + 0.5f); }

using PixelFill = std::function<void(uint8_t* pixel, int x, int y, int width, int height)>;

// Creates one texture, calls the fill once per pixel of level 0, row by row, and records the
// result in the shared table. On failure it returns null and the table entry stays null. The fill
// is used only during the call, so it may capture the caller's locals by reference.
Texture2D* MakeTexture2D(Builtin which, int width, int height, int format, bool mips, bool sRGB, const PixelFill& fill)
{
    Texture2D* texture = CreateObject<Texture2D>();
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kGeneratedHideFlags);
    if (!texture->InitTexture(width, height, format, mips ? Texture2D::kMipChain : 0, mips ? -1 : 1))
    {
        DeleteObject(texture);
        return nullptr;
    }
    texture->SetStoredColorSpaceNoApply(sRGB ? 1 : 0);
    texture->SetName(kNames[which]);
    ImageReference image;
    if (texture->GetWritableImage(image, 0, 0))
    {
        const uint32_t bpp = GetTextureFormatBytesPerPixel(format);
        // Rows are stepped by the image's own rowBytes, which need not equal width times pixel
        // size.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                fill(static_cast<uint8_t*>(image.data) + size_t(y) * size_t(image.rowBytes) + size_t(x) * bpp, x, y, width, height);
    }
    texture->Apply(mips, false);
    State().textures[which] = texture;
    return texture;
}

// Writes four bytes per pixel, so it suits only four-byte formats such as RGBA32. The colour is
// captured by value because the returned function outlives the parameters.
PixelFill Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return [=](uint8_t* p, int, int, int, int) {
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    };
}

// Accepts null so that callers can pass a table entry whose creation failed.
void Clamp(Texture* texture)
{
    if (texture != nullptr)
        texture->SetWrapMode(1);
}

Cubemap* MakeCube(Builtin which, uint8_t value)
{
    Cubemap* cube = CreateObject<Cubemap>();
    if (cube == nullptr)
        return nullptr;
    cube->SetHideFlags(kOwnHideFlags);
    if (!cube->InitTexture(1, 1, kTexFormatRGBA32, 0, 6, 1, 0, kTexDimCUBE))
    {
        DeleteObject(cube);
        return nullptr;
    }
    cube->SetStoredColorSpaceNoApply(1);
    cube->SetName(kNames[which]);
    for (int face = 0; face < 6; ++face)
    {
        ImageReference image;
        // Each face is a single RGBA32 pixel, hence four bytes; alpha gets the same value as the
        // colour.
        if (cube->GetWritableImage(image, face, 0))
            std::memset(image.data, value, 4);
    }
    cube->Apply(false, false);
    Clamp(cube);
    State().textures[which] = cube;
    return cube;
}

// Makes 1x1 mid-grey (128) defaults for the dimensions the device supports. An unsupported
// dimension keeps a null table entry, so its default id becomes 0.
void MakeVolumeAndArrayDefaults()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    BuiltinState& state = State();
    if (caps.has3DTextures)
    {
        Texture3D* volume = CreateObject<Texture3D>();
        volume->SetHideFlags(kOwnHideFlags);
        volume->SetName(kNames[kDefault3D]);
        volume->SetStoredColorSpaceNoApply(1);
        if (volume->CreateStorage(1, 1, 1, kTexFormatRGBA32, false))
        {
            std::memset(volume->GetImageData(), 128, 4);
            volume->Apply(false);
            state.textures[kDefault3D] = volume;
        }
        else
            DeleteObject(volume);
    }
    if ((caps.shaderCaps & kBuiltinArrayCapBit) != 0)
    {
        Texture2DArray* array = CreateObject<Texture2DArray>();
        array->SetHideFlags(kOwnHideFlags);
        array->SetName(kNames[kDefault2DArray]);
        array->SetStoredColorSpaceNoApply(1);
        if (array->CreateStorage(1, 1, 1, kTexFormatRGBA32, false))
        {
            std::memset(array->GetImageData(), 128, 4);
            array->Apply(false);
            state.textures[kDefault2DArray] = array;
        }
        else
            DeleteObject(array);
    }
    if ((caps.shaderCaps & kBuiltinCubeArrayCapBit) != 0)
    {
        CubemapArray* cubes = CreateObject<CubemapArray>();
        cubes->SetHideFlags(kOwnHideFlags);
        cubes->SetName(kNames[kDefaultCubeArray]);
        cubes->SetStoredColorSpaceNoApply(1);
        if (cubes->CreateStorage(1, 1, 1, kTexFormatRGBA32, false))
        {
            // Fills by data size instead of four bytes, as one cube element holds several faces.
            std::memset(cubes->GetImageData(), 128, size_t(cubes->GetDataSize()));
            cubes->Apply(false);
            state.textures[kDefaultCubeArray] = cubes;
        }
        else
            DeleteObject(cubes);
    }
}

// 1 / (25x + 1), faded out over the last 36 percent; 0 past 1.
float LightAttenuation(float x)
{
    if (x > 1.0f)
        return 0.0f;
    float value = 1.0f / (25.0f * x + 1.0f);
    if (x >= 0.64000005f)
        value *= (x - 0.64000005f) / -0.35999995f + 1.0f;
    return value;
}

void MakeAttenuation()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    int format = int(caps.lookupTextureFormat);
    // Without a format preset in the caps, 16 bits are preferred where they can be sampled, else 8
    // bits.
    if (format == -1)
        format = (caps.formatUsage[21] & (1u << kUsageSample)) != 0 ? kTexFormatR16 : kTexFormatR8;
    // The fill below can write only these formats; anything else becomes Alpha8, with a warning.
    if (format != kTexFormatR16 && format != kTexFormatRHalf && format != kTexFormatRGBAHalf && format != kTexFormatAlpha8 && format != kTexFormatR8)
    {
        WarningString(FormatString("TextureFormat %d is not supported as attenuation texture, falling back to Alpha8", format).c_str());
        format = kTexFormatAlpha8;
    }
    MakeTexture2D(kAttenuation, 1024, 1, format, false, false, [format](uint8_t* p, int x, int, int width, int) {
        // The last texel is forced to 0 because, with clamping, lookups beyond the range read it.
        // The curve at 1023 / 1024 is still about 0.0001, which R16 would store as 7, leaving a
        // faint light beyond the range.
        const float value = x == width - 1 ? 0.0f : LightAttenuation(float(x) / float(width));
        switch (format)
        {
        case kTexFormatR16:
        {
            const uint16_t v = uint16_t(value * 65535.0f + 0.5f);
            std::memcpy(p, &v, 2);
            break;
        }
        case kTexFormatRHalf:
        {
            const uint16_t h = FloatToHalfRounded(value);
            std::memcpy(p, &h, 2);
            break;
        }
        case kTexFormatRGBAHalf:
        {
            const uint16_t h = FloatToHalfRounded(value);
            for (int c = 0; c < 4; ++c)
                std::memcpy(p + 2 * c, &h, 2);
            break;
        }
        // Alpha8 and R8, one byte per pixel.
        default: p[0] = uint8_t(value * 255.0f + 0.5f); break;
        }
    });
    Clamp(State().textures[kAttenuation]);
}

// Writes 16 tiles of 4x4 pixels with rising coverage. Tile i lights the pixels whose threshold is
// below i, and tile 15 - i is its exact complement. Tile 0 is empty, tile 3 lights 3 pixels, tile
// 7 lights 7, tile 8 lights 9 and tile 15 all 16, so a coverage of 8 does not occur.
void FillDitherMask(uint8_t (&bytes)[256])
{
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 16; ++j)
        {
            bytes[i * 16 + j] = kDitherTable[j] < i ? 255 : 0;
            bytes[(15 - i) * 16 + j] = kDitherTable[j] >= i ? 255 : 0;
        }
}

// The same 256 bytes serve both masks: the 2D one stacks the 16 tiles vertically (4x64), the 3D
// one uses them as depth slices (4x4x16). Without 3D texture support only the 2D mask exists.
void MakeDitherMasks()
{
    uint8_t mask[256];
    FillDitherMask(mask);
    if (Texture2D* mask2D = MakeTexture2D(kDitherMask2D, 4, 64, kTexFormatAlpha8, false, false,
                                          [&mask](uint8_t* p, int x, int y, int, int) { *p = mask[y * 4 + x]; }))
        mask2D->SetHideFlags(kOwnHideFlags);
    if (!GetGraphicsCaps().has3DTextures)
        return;
    Texture3D* mask3D = CreateObject<Texture3D>();
    mask3D->SetHideFlags(kOwnHideFlags);
    mask3D->SetName(kNames[kDitherMask3D]);
    if (!mask3D->CreateStorage(4, 4, 16, kTexFormatAlpha8, false))
    {
        DeleteObject(mask3D);
        return;
    }
    std::memcpy(mask3D->GetImageData(), mask, sizeof(mask));
    mask3D->Apply(false);
    State().textures[kDitherMask3D] = mask3D;
}

// Linear to sRGB: a straight segment near black, a power curve above it, clamped to 0..1. For
// example, 0.5 becomes about 0.735.
float EncodeSRGB(float v)
{
    if (v <= 0.0f)
        return 0.0f;
    if (v <= 0.0031308f)
        return v * 12.92f;
    if (v < 1.0f)
        return 1.055f * std::pow(v, 0.4166667f) - 0.055f;
    return 1.0f;
}

// Tabulates a normalised specular power lobe, with the cosine along x and roughness along y.
void MakeNHxRoughness()
{
    const bool r16 = (GetGraphicsCaps().formatUsage[21] & (1u << kUsageSample)) != 0;
    MakeTexture2D(kNHxRoughness, 256, 64, r16 ? kTexFormatR16 : kTexFormatR8, false, false, [r16](uint8_t* p, int x, int y, int, int) {
        // The fourth root means a column stands for the cosine's fourth power, which spends more
        // texels near 1, where sharp highlights change fastest.
        const float n = std::pow(float(x) / 255.0f, 0.25f);
        const float r = float(y) / 63.5f;
        // The logarithm's argument stays between 0.03 and 0.998, so the result is never 0 and the
        // division below is defined. Its negative sign vanishes in the square.
        float power = std::log2((1.0f - r) * 0.968f + 0.03f);
        // Turns roughness into an exponent: about 3 million in row 0, falling to about 1.1 in row
        // 63.
        power = (10.0f / power) * (10.0f / power) * 0.25f;
        float v = std::clamp(std::pow(n, power) * (power + 2.0f) / 6.2831855f / 445.72195f, 0.0f, 1.0f);
        v = EncodeSRGB(v);
        // Fades the brightest column for the smoothest rows. The test holds for rows 0 to 3: row 0
        // becomes 0 and row 3 keeps about 94 percent.
        if (x == 255 && r <= 0.05f)
            v *= r / 0.05f;
        if (r16)
        {
            const uint16_t value = uint16_t(v * 65535.0f + 0.5f);
            std::memcpy(p, &value, 2);
        }
        else
            p[0] = uint8_t(v * 255.0f + 0.5f);
    });
    Clamp(State().textures[kNHxRoughness]);
}

uint32_t IdOf(const Texture* texture) { return texture != nullptr ? texture->GetTextureID() : 0; }
}

// A xorshift generator over four words, with a fixed seed, so each process gets the same sequence.
// The first call has t = 0 and returns 0x714ACB3F ^ 0xE29 = 0x714AC516. The older words must shift
// down before the last one is replaced.
uint32_t NextBuiltinRandom()
{
    const uint32_t t = gRandom[0] ^ (gRandom[0] << 11);
    gRandom[0] = gRandom[1];
    gRandom[1] = gRandom[2];
    gRandom[2] = gRandom[3];
    gRandom[3] = gRandom[3] ^ (gRandom[3] >> 19) ^ t ^ (t >> 8);
    return gRandom[3];
}

namespace
{
// What a texture property without a texture binds, for the shaders' pass application.
class BuiltinDefaultTextureTable final : public IDefaultTextures
{
public:
    // Reads the shared table on each lookup, so it needs no update when the defaults change.
    TextureID GetDefaultTextureIdForDimension(int32_t dimension) const override { return GetDefaultTextureID(dimension); }
};
BuiltinDefaultTextureTable s_DefaultTextureTable;
}

void CreateBuiltinTextures()
{
    BuiltinState& state = State();
    // The flag is set before any texture is made, so a later call does not retry ones that failed;
    // only ResetBuiltinTextures clears it.
    if (state.created)
        return;
    state.created = true;
    MakeTexture2D(kNormalMap, 4, 4, kTexFormatRGBA32, false, false, Solid(127, 127, 255, 255));
    MakeTexture2D(kWhite, 4, 4, kTexFormatRGBA32, false, true, Solid(255, 255, 255, 255));
    MakeTexture2D(kBlack, 4, 4, kTexFormatRGBA32, false, true, Solid(0, 0, 0, 0));
    MakeTexture2D(kRandomRotation, 16, 16, kTexFormatRGBA32, false, false, [](uint8_t* p, int, int, int, int) {
        // Takes 23 random bits as a fraction of a full turn. The pixel stores the 2x2 rotation
        // matrix (c, -s, s, c) in bytes, so angle 0 gives 255, 128, 128, 255.
        const float angle = float(NextBuiltinRandom() & 0x7FFFFFu) * 1.1920930e-7f * 6.2831855f;
        const float s = std::sin(angle), c = std::cos(angle);
        p[0] = UnitToByte(c);
        p[1] = UnitToByte(-s);
        p[2] = UnitToByte(s);
        p[3] = UnitToByte(c);
    });
    MakeTexture2D(kRed, 4, 4, kTexFormatRGBA32, true, true, Solid(255, 0, 0, 0));
    MakeTexture2D(kGrey, 4, 4, kTexFormatRGBA32, false, true, Solid(127, 127, 127, 127));
    MakeTexture2D(kLinearGrey, 4, 4, kTexFormatRGBA32, false, false, Solid(127, 127, 127, 127));
    // The width of 256 lets x serve directly as the byte value, 0 to 255, in all four channels.
    MakeTexture2D(kGrayscaleRamp, 256, 2, kTexFormatRGBA32, false, false, [](uint8_t* p, int x, int, int, int) { std::memset(p, x, 4); });
    Clamp(state.textures[kGrayscaleRamp]);
    MakeTexture2D(kHalo, 64, 64, kTexFormatAlpha8, false, false, [](uint8_t* p, int x, int y, int w, int h) {
        // Offsets are taken at pixel centres and scaled so that the edge lies near 1. Brightness
        // is 1 minus the squared distance: 255 at the centre, 8 at the middle of the left edge, 0
        // in the corners.
        const float dx = (float(x - w / 2) + 0.5f) / float(w / 2);
        const float dy = (float(y - h / 2) + 0.5f) / float(h / 2);
        *p = uint8_t((1.0f - std::min(dx * dx + dy * dy, 1.0f)) * 255.0f + 0.5f);
    });
    Clamp(state.textures[kHalo]);
    MakeAttenuation();
    MakeCube(kBlackCube, 0);
    MakeTexture2D(kDefault2D, 16, 16, kTexFormatRGBA32, false, true, Solid(128, 128, 128, 128));
    MakeVolumeAndArrayDefaults();
    MakeCube(kDefaultCube, 128);

    state.defaults[kTexDim2D] = state.textures[kDefault2D];
    state.defaults[kTexDim3D] = state.textures[kDefault3D];
    state.defaults[kTexDimCUBE] = state.textures[kDefaultCube];
    state.defaults[kTexDim2DArray] = state.textures[kDefault2DArray];
    state.defaults[kTexDimCubeArray] = state.textures[kDefaultCubeArray];
    // The "any" entry is filled only below, so lookups of dimension 1 find id 0 as before.
    uint32_t ids[kBuiltinDefaultDimensionCount] = {};
    for (int dimension = 0; dimension < kDimensionCount; ++dimension)
        ids[dimension] = IdOf(state.defaults[dimension]);
    // Copies ids, not pointers, so the default textures must exist by now. Entries set in
    // state.defaults afterwards do not reach this table.
    InstallBuiltinDefaultTextures(ids, IdOf(state.textures[kDefault2D]));

    MakeDitherMasks();
    MakeNHxRoughness();
    // From here GetDefaultTextureID answers for the "any" dimension with the 2D default, although
    // the installed lookup table keeps 0 for it.
    state.defaults[kTexDimAny] = state.textures[kDefault2D];
    SetDefaultTextures(&s_DefaultTextureTable);
    // Comes last because the properties also bind the dither masks and the roughness table made
    // just above. Without a device nothing is bound here, and BindBuiltinTextureProperties has to
    // be called once there is one.
    if (GfxDevice* device = GetGfxDeviceInstancePointer())
        BindBuiltinTextureProperties(*device);
}

void ResetBuiltinTextures()
{
    BuiltinState& state = State();
    // Takes out only this file's own table; one that was installed by someone else stays.
    if (GetDefaultTextures() == &s_DefaultTextureTable)
        SetDefaultTextures(nullptr);
    UninstallBuiltinDefaultTextures();
    // Drops the pointers and the created flag; the texture objects themselves are not deleted
    // here.
    state = BuiltinState();
}

void BindBuiltinTextureProperties(GfxDevice& device)
{
    uint32_t ids[kBuiltinTexturePropertyCount] = {};
    int32_t dimensions[kBuiltinTexturePropertyCount] = {};
    for (int i = 0; i < kBuiltinTexturePropertyCount; ++i)
    {
        const Texture* texture = State().textures[kPropertyTextures[i]];
        ids[i] = IdOf(texture);
        // A missing texture still needs a dimension next to its id of 0. The 3D dither mask,
        // absent without 3D texture support, is declared as 3D, other missing ones as 2D.
        dimensions[i] = texture != nullptr ? int32_t(texture->GetDimension()) : (kPropertyTextures[i] == kDitherMask3D ? kTexDim3D : kTexDim2D);
    }
    WriteBuiltinTextureProperties(device, ids, dimensions);
}

namespace
{
// The cast is unchecked, so T must be the class the entry was created with. A null entry stays
// null.
template<class T>
T* As(Builtin which)
{
    return static_cast<T*>(State().textures[which]);
}
}

Texture2D* GetWhiteTexture() { return As<Texture2D>(kWhite); }
Texture2D* GetBlackTexture() { return As<Texture2D>(kBlack); }
Texture2D* GetGreyTexture() { return As<Texture2D>(kGrey); }
Texture2D* GetAttenuationTexture() { return As<Texture2D>(kAttenuation); }
Texture2D* GetHaloTexture() { return As<Texture2D>(kHalo); }
Cubemap* GetBlackCubeTexture() { return As<Cubemap>(kBlackCube); }
TextureID GetBlackTextureID() { return GetBlackTexture() != nullptr ? GetBlackTexture()->GetTextureID() : 0; }
TextureID GetBlackCubeTextureID() { return GetBlackCubeTexture() != nullptr ? GetBlackCubeTexture()->GetTextureID() : 0; }

TextureID GetDefaultTextureID(int dimension)
{
    if (dimension < 0 || dimension >= kDimensionCount || State().defaults[dimension] == nullptr)
        return 0;
    return State().defaults[dimension]->GetTextureID();
}

// With extra2D set the dimension is ignored, even when it is out of range.
Texture* GetDefaultTextureForDimension(int dimension, bool extra2D)
{
    if (extra2D)
        return State().textures[kDefault2D];
    if (dimension < 0 || dimension >= kDimensionCount)
        return nullptr;
    return State().defaults[dimension];
}

// Returns null for a null or unknown name, and also for a known one whose texture has not been
// created.
Texture* FindBuiltinTexture(const char* name)
{
    for (int i = 0; i < kBuiltinCount; ++i)
        if (name != nullptr && std::strcmp(name, kNames[i]) == 0)
            return State().textures[i];
    return nullptr;
}
