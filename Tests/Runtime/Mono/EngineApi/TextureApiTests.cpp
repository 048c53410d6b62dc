// The managed textures over the engine's textures: formats checked on the device before anything is made, the
// graphics format, colour space and mip chain each constructor asks for, refused creations, and pixel access that
// only a readable 2D texture allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Textures.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
namespace engine = Managed::OrvanEngine;
namespace System = Managed::System;
using engine::TextureFormat;
using zorbel::Ref;

// Runs the texture tests against a fixed set of device abilities. SetUp saves the shared graphics
// caps and narrows them, and TearDown puts them back, so the results do not depend on the real
// device and later tests see the caps unchanged.
class TextureApiTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        // The whole table is copied before anything is written to it; the loop below clears every
        // entry, so a later copy would save zeros.
        std::copy(std::begin(caps.formatUsage), std::end(caps.formatUsage), std::begin(saved));
        savedShaderCaps = caps.shaderCaps;
        // Adds the array bits and keeps the device's other shader abilities, unlike the format
        // table, which is rebuilt from nothing.
        caps.shaderCaps |= kArrayCaps;
        savedSlices = caps.maxTextureArraySlices;
        // Room for the small arrays made here: even the cube array of 2 cubes comes to 2 * 6 = 12
        // faces.
        caps.maxTextureArraySlices = 16;
        for (uint32_t& usage : caps.formatUsage)
            usage = 0;
        // Both forms of the 8-bit format are needed, because the constructors under test ask for
        // the linear form in some cases and the sRGB form in others.
        for (GraphicsFormat format : {kFormatRGBA8_UNorm, kFormatRGBA8_SRGB})
            caps.formatUsage[format] = 1u << kUsageSample;
    }
    void TearDown() override
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        std::copy(std::begin(saved), std::end(saved), std::begin(caps.formatUsage));
        caps.shaderCaps = savedShaderCaps;
        caps.maxTextureArraySlices = savedSlices;
        BindingTest::TearDown();
    }
    // Returns the texture with its own type, so a creation can be wrapped in place and still be
    // used as a Texture2D or any other kind.
    template<class T>
    Ref<T> Keep(Ref<T> texture)
    {
        Track(texture);
        return texture;
    }
    // Gives null when the managed object has no engine texture behind it, which is how the refused
    // format below is recognised.
    static ::Texture* Native(Ref<engine::Texture> texture) { return static_cast<::Texture*>(GetCachedPtr(texture.Object())); }
    static Ref<System::Array<engine::Color>> Colours(int32_t count, engine::Color colour)
    {
        Ref<System::Array<engine::Color>> colours = System::Array<engine::Color>::New(count);
        for (engine::Color& c : *colours)
            c = colour;
        return colours;
    }

    // Only the format usage words are changed: the device supports sampling 8-bit colour and nothing else.
    uint32_t saved[kGraphicsFormatCount] = {};
    // The device has texture arrays and cube arrays.
    static constexpr uint32_t kArrayCaps = 0x400 | (1u << 13);
    uint32_t savedShaderCaps = 0;
    int32_t savedSlices = 0;
};

TEST_F(TextureApiTest, EachConstructorAsksForItsColourSpaceAndMipChain)
{
    struct Case
    {
        const char* name;
        std::function<Ref<engine::Texture>()> make;
        int32_t colourSpace;  // 1: the sRGB graphics form
        bool mipChain;
    };
    // A 2D texture made from a size alone is sRGB with a full mip chain. The last flag of the 2D
    // and array constructors asks for linear, while the volume and the cube give the linear form
    // without being asked.
    const std::vector<Case> cases{
        {"2D from a size", [] { return Ref<engine::Texture>(zorbel::New<engine::Texture2D>(8, 8)); }, 1, true},
        {"2D linear", [] { return Ref<engine::Texture>(zorbel::New<engine::Texture2D>(8, 8, TextureFormat::RGBA32, false, true)); }, 0, false},
        {"2D without mips", [] { return Ref<engine::Texture>(zorbel::New<engine::Texture2D>(8, 8, TextureFormat::RGBA32, false)); }, 1, false},
        {"volume", [] { return Ref<engine::Texture>(zorbel::New<engine::Texture3D>(4, 4, 4, TextureFormat::RGBA32, true)); }, 0, true},
        {"cube", [] { return Ref<engine::Texture>(zorbel::New<engine::Cubemap>(8, TextureFormat::RGBA32, false)); }, 0, false},
        {"2D array", [] { return Ref<engine::Texture>(zorbel::New<engine::Texture2DArray>(4, 4, 2, TextureFormat::RGBA32, false)); }, 1, false},
        {"cube array linear",
            [] { return Ref<engine::Texture>(zorbel::New<engine::CubemapArray>(8, 2, TextureFormat::RGBA32, false, true)); }, 0, false},
    };
    for (const Case& c : cases)
    {
        Ref<engine::Texture> texture = Keep(c.make());
        ::Texture* native = Native(texture);
        // Stops the test here, since the checks below go through this pointer.
        ASSERT_NE(native, nullptr) << c.name;
        EXPECT_EQ(native->GetStoredColorSpace(), c.colourSpace) << c.name;
        EXPECT_EQ(native->HasMipMaps(), c.mipChain) << c.name;
        EXPECT_TRUE(texture->get_isReadable()) << c.name;
    }
    // Width and height differ, so a mix-up of the two would show.
    Ref<engine::Texture2D> plain = Keep(zorbel::New<engine::Texture2D>(8, 4));
    EXPECT_EQ(plain->get_format(), TextureFormat::RGBA32);
    EXPECT_EQ(plain->get_width(), 8);
    EXPECT_EQ(plain->get_height(), 4);
    // Searching backwards from index 0 can only match at the very start, so this checks the
    // exception's type name and leaves the rest of the message open.
    EXPECT_EQ(Raised([&] { plain->set_width(16); }).rfind("NotImplementedException", 0), 0u);
}

TEST_F(TextureApiTest, AnUnsupportedFormatIsRefusedUnlessItIsCompressed)
{
    {
        // Each block has its own capture, so the expected count of one message covers a single
        // creation.
        orvan::test::LogCapture log;
        Ref<engine::Texture2D> floats = zorbel::New<engine::Texture2D>(4, 4, TextureFormat::RGBAFloat, false);
        EXPECT_EQ(Native(floats), nullptr) << "nothing is created, and nothing raises";
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].type, LogType_Error);
        EXPECT_EQ(log.Messages()[0], "The texture format RGBAFloat is not supported by this device: no texture was created.");
    }
    {
        orvan::test::LogCapture log;
        // DXT1 is just as absent from the narrowed format table, but a compressed format is still
        // created, with a warning in place of the error.
        Ref<engine::Texture2D> compressed = Keep(zorbel::New<engine::Texture2D>(4, 4, TextureFormat::DXT1, false));
        EXPECT_NE(Native(compressed), nullptr);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].type, LogType_Warning);
    }
    // A number that names no format is refused by the device query, before anything is made.
    EXPECT_EQ(Raised([] { zorbel::New<engine::Texture2D>(4, 4, TextureFormat(37), false); }),
        "ArgumentException: The number names no texture format.(format)");
}

TEST_F(TextureApiTest, ARefusedCreationRaisesTheMessageOfItsKind)
{
    struct Case
    {
        std::function<void()> make;
        const char* message;
    };
    // The format is supported in all rows, so the refusal comes from the size. The 2D, volume and
    // cube textures share one message, while the two array kinds each raise their own.
    const std::vector<Case> cases{
        {[] { zorbel::New<engine::Texture2D>(-1, 4); }, engine::Texture2D::kCreationFailed},
        {[] { zorbel::New<engine::Texture3D>(-1, 4, 4, TextureFormat::RGBA32, false); }, engine::Texture2D::kCreationFailed},
        {[] { zorbel::New<engine::Cubemap>(0, TextureFormat::RGBA32, false); }, engine::Texture2D::kCreationFailed},
        {[] { zorbel::New<engine::Texture2DArray>(4, 4, 0, TextureFormat::RGBA32, false); }, engine::Texture2DArray::kCreationFailed},
        {[] { zorbel::New<engine::CubemapArray>(8, 0, TextureFormat::RGBA32, false); }, engine::CubemapArray::kCreationFailed},
    };
    for (const Case& c : cases)
    {
        // Holds whatever is logged while creation fails; the test sets no expectation on it and
        // checks the raised text alone.
        orvan::test::LogCapture log;
        EXPECT_EQ(Raised(c.make), "OrvanException: " + std::string(c.message));
        log.Count();
    }
}

TEST_F(TextureApiTest, PixelsAreWrittenAndReadWhileReadableAndRefusedAfterwards)
{
    Ref<engine::Texture2D> texture = Keep(zorbel::New<engine::Texture2D>(4, 4, TextureFormat::RGBA32, false));
    texture->set_name(System::String::FromUtf8("Probe"));
    // More colours than the texture holds: the size is the texture's.
    texture->SetPixels(Colours(20, engine::Color{0, 0, 1, 1}));
    // Has to follow the fill, which covers all 16 texels and would overwrite this one.
    texture->SetPixel(1, 2, engine::Color{1, 0, 0, 1});
    Ref<System::Array<uint8_t>> raw = texture->GetRawTextureData();
    // 4 * 4 texels at 4 bytes each, with no further mip levels: 64 bytes.
    ASSERT_EQ(raw->Length(), 64);
    // Byte offset of texel (1, 2): two full rows of 4 plus 1 is texel 9, and 9 * 4 = 36.
    const int32_t red = (2 * 4 + 1) * 4;
    EXPECT_EQ(std::vector<uint8_t>(raw->begin() + red, raw->begin() + red + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(raw->begin(), raw->begin() + 4), (std::vector<uint8_t>{0, 0, 255, 255}));
    // Without a half-texel offset a texel's lower left corner is that texel; halfway to the next is their mean.
    const engine::Color corner = texture->GetPixelBilinear(1.0f / 4, 2.0f / 4);
    EXPECT_FLOAT_EQ(corner.r, 1.0f);
    EXPECT_FLOAT_EQ(corner.b, 0.0f);
    // Halfway between the red texel in column 1 and the blue one in column 2, so red is (1 + 0) /
    // 2 = 0.5.
    const engine::Color between = texture->GetPixelBilinear(1.5f / 4, 2.0f / 4);
    EXPECT_FLOAT_EQ(between.r, 0.5f);
    {
        // A block larger than the colours given is refused rather than read past them.
        orvan::test::LogCapture log;
        // The block needs 4 * 4 = 16 colours and gets 3.
        texture->SetPixels(0, 0, 4, 4, Colours(3, engine::Color{0, 1, 0, 1}), 0);
        EXPECT_EQ(log.Count(), 1u);
        // Byte 1 is the green part of the first texel. It would be 255 if the refused call had
        // written even its first colour.
        EXPECT_EQ(texture->GetRawTextureData()->Data()[1], 0);
    }

    // Readability is switched off on the engine's texture, behind the managed object, so the calls
    // below must ask the engine's side and cannot rely on what held at creation.
    static_cast<::Texture2D*>(Native(texture))->SetStoredReadable(false);
    const std::string refused = "OrvanException: Texture 'Probe' is not readable: its pixels cannot be reached from scripts.";
    // The arguments would be fine on a readable texture, for instance 16 colours for 16 texels,
    // which leaves readability as the reason for the refusal.
    const std::vector<std::function<void()>> calls{
        [&] { texture->Apply(); },
        [&] { texture->SetPixel(0, 0, engine::Color{}); },
        [&] { texture->SetPixels(Colours(16, engine::Color{})); },
        [&] { texture->GetPixelBilinear(0, 0); },
        [&] { texture->ReadPixels(engine::Rect{0, 0, 4, 4}, 0, 0); },
    };
    // Taken after the earlier writes and just before the refused calls, so an unchanged count
    // speaks for those calls alone.
    const int32_t updates = static_cast<::Texture2D*>(Native(texture))->GetUpdateCount();
    for (const auto& call : calls)
        EXPECT_EQ(Raised(call), refused);
    EXPECT_EQ(static_cast<::Texture2D*>(Native(texture))->GetUpdateCount(), updates) << "nothing reached the engine";
}
}
