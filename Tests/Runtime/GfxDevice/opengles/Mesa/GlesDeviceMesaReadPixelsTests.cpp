// Texture2D::ReadPixels on the GLES device on Mesa: a render texture and the back buffer read into
// each format the device reads back into, clipped at the target's and the texture's edges,
// flipped on request and with the mips rebuilt, and the refusals with their texts. The device has no asynchronous
// read-back and says so.
#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/TexelConversion.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/AsyncReadbackRequest.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
const ColorRGBAf kReadRed(1, 0, 0, 1);
const ColorRGBAf kReadGreen(0, 1, 0, 1);
}

// Adds what Texture2D needs to the Mesa fixture: the object system and a global device, since
// ReadPixels takes no device argument. Tests get textures and targets from the Make helpers, which
// list them here, and TearDown releases them all. Reads come from whichever target is bound, so a
// test binds first and reads afterwards.
class ReadPixelsOnMesa : public GlesDeviceOnMesa
{
protected:
    void SetUp() override
    {
        GlesDeviceOnMesa::SetUp();
        EnsureObjectSystemStarted();
        // Kept so that TearDown can put back whatever instance was there before the test.
        m_Previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(m_Device);
    }
    void TearDown() override
    {
        // The textures go while m_Device is still the global instance and before the base fixture
        // tears down.
        for (Texture2D* texture : m_Textures)
            DeleteObject(texture);
        if (!m_Surfaces.empty())
        {
            // Back to the back buffer first: an active target is not disposed of quietly.
            RenderTargetSetup backBuffer;
            backBuffer.color[0] = m_Device->QueryBackBufferColor();
            backBuffer.colorCount = 1;
            m_Device->SetRenderTargets(backBuffer);
        }
        // DisposeSurface clears the pointer it is given. Here that is the loop's copy, so the
        // entries in m_Surfaces keep their old values and must not be used after this.
        for (RenderSurfaceBase* surface : m_Surfaces)
            m_Device->DisposeSurface(&surface);
        SetGfxDeviceInstance(m_Previous);
        GlesDeviceOnMesa::TearDown();
    }

    // A width x height target, red with its right half (columns from `greenFrom`) green, bound.
    void BindRedGreenTarget(int width, int height, int greenFrom)
    {
        RenderSurfaceBase* target = MakeTarget(width, height);
        RenderTargetSetup setup;
        setup.color[0] = target;
        setup.colorCount = 1;
        m_Device->SetRenderTargets(setup);
        m_Device->ClearTargets(kGfxClearColor, kReadRed, 1.0f, 0);
        // The second clear is cut to the columns from greenFrom on: for (100, 2, 50) it covers
        // columns 50 to 99 and leaves 0 to 49 red. The scissor is switched off again below, or it
        // would also limit later clears.
        m_Device->EnableScissorRect(RectInt{greenFrom, 0, width - greenFrom, height});
        m_Device->ClearTargets(kGfxClearColor, kReadGreen, 1.0f, 0);
        m_Device->DisableScissorTest();
    }

    // A color target the fixture disposes of.
    RenderSurfaceBase* MakeTarget(int width, int height)
    {
        RenderSurfaceBase* target = m_Device->MakeColorSurface(0, width, height, 1, 1, kTexDim2D, kFormatRGBA8_UNorm, 0);
        m_Surfaces.push_back(target);
        return target;
    }

    // Any flags ask for a mip count of -1, no flags for a single mip. The texture is listed before
    // it is initialised, so TearDown deletes it even when InitTexture fails. The check is an
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    Texture2D* MakeTexture(int width, int height, int format, int flags = 0)
    {
        Texture2D* texture = CreateObject<Texture2D>();
        m_Textures.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(width, height, format, flags, flags != 0 ? -1 : 1));
        TexturePixelStore* data = texture->GetTexData();
        // Marks every byte of the store, so a test can tell unwritten texels from written ones:
        // 0x11 is 17 of 255, which is neither 0 nor full in an 8-bit channel.
        std::memset(data->pixels.data(), 0x11, data->pixels.size());
        return texture;
    }

    // Decodes one texel to float whatever the format, so one expected colour serves them all. Row
    // 0 is the bottom row when the read was not flipped. The const_cast only serves to reach
    // GetTexData; nothing is written.
    static ColorRGBAf TexelOf(const Texture2D& texture, int x, int y, int mip = 0)
    {
        ImageReference view;
        const_cast<Texture2D&>(texture).GetTexData()->GetImage(0, mip, view);
        return UnpackToColorFloat(view.Row(y) + x * GetTextureFormatBytesPerPixel(view.format), view.format);
    }

    // Alpha is not compared, as RGB24 and RGB565 store none. The expected channels are 0 or 1,
    // which even the 5-bit channels of RGB565 hold exactly.
    static void ExpectNear(const ColorRGBAf& actual, const ColorRGBAf& expected, const char* where)
    {
        EXPECT_NEAR(actual.r, expected.r, 0.01f) << where;
        EXPECT_NEAR(actual.g, expected.g, 0.01f) << where;
        EXPECT_NEAR(actual.b, expected.b, 0.01f) << where;
    }

    GfxDevice* m_Previous = nullptr;
    std::vector<Texture2D*> m_Textures;
    std::vector<RenderSurfaceBase*> m_Surfaces;
};

TEST_F(ReadPixelsOnMesa, ARenderTextureIsReadIntoEveryReadBackFormat)
{
    m_Device->StartFrame();
    BindRedGreenTarget(8, 2, 4);
    // Each format gets a fresh texture but reads the same bound target. Pure red and pure green
    // would show swapped channels, and columns 3 and 4 lie on either side of the colour edge.
    for (int format : {kTexFormatRGBA32, kTexFormatARGB32, kTexFormatRGB24, kTexFormatRGBAFloat, kTexFormatRGBAHalf, kTexFormatRGB565})
    {
        Texture2D* texture = MakeTexture(8, 2, format);
        orvan::test::LogCapture log;
        // The arguments are the image, the source x and y, the width and height, the destination x
        // and y, and the flags.
        texture->ReadPixels(0, 0, 0, 8, 2, 0, 0, 0);
        EXPECT_EQ(log.Count(), 0u) << format << ": " << log.ConsoleText();
        const std::string name = "format " + std::to_string(format);
        ExpectNear(TexelOf(*texture, 0, 0), kReadRed, name.c_str());
        ExpectNear(TexelOf(*texture, 3, 1), kReadRed, name.c_str());
        ExpectNear(TexelOf(*texture, 4, 0), kReadGreen, name.c_str());
        ExpectNear(TexelOf(*texture, 7, 1), kReadGreen, name.c_str());
    }
    m_Device->FinishFrame();
}

TEST_F(ReadPixelsOnMesa, ARectangleStartingLeftOfTheTargetReadsOnlyWhatIsOnIt)
{
    m_Device->StartFrame();
    BindRedGreenTarget(100, 2, 50);
    Texture2D* texture = MakeTexture(100, 2, kTexFormatRGBA32);
    texture->ReadPixels(0, -10, 0, 100, 2, 0, 0, 0);
    // 90 columns from the target's first, written from the texture's first; the last ten untouched.
    ExpectNear(TexelOf(*texture, 0, 0), kReadRed, "column 0");
    ExpectNear(TexelOf(*texture, 49, 1), kReadRed, "column 49");
    // The edge stays at column 50 because clipping does not move the destination. Had it moved by
    // the ten clipped columns, this texel would come from target column 40 and be red.
    ExpectNear(TexelOf(*texture, 50, 0), kReadGreen, "column 50");
    ExpectNear(TexelOf(*texture, 89, 1), kReadGreen, "column 89");
    // Row 0 is 400 bytes long; the 40 bytes from offset 360 are its columns 90 to 99.
    const uint8_t* untouched = texture->GetTexData()->pixels.data() + 90 * 4;
    EXPECT_EQ(std::vector<uint8_t>(untouched, untouched + 40), std::vector<uint8_t>(40, 0x11));

    // A rectangle wholly left of the target reads nothing and says nothing.
    Texture2D* other = MakeTexture(4, 2, kTexFormatRGBA32);
    orvan::test::LogCapture log;
    // The rectangle ends at -200 + 100 = -100, still left of column 0, so clipping leaves no
    // width.
    other->ReadPixels(0, -200, 0, 100, 2, 0, 0, 0);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(other->GetTexData()->pixels[0], 0x11);
    m_Device->FinishFrame();
}

TEST_F(ReadPixelsOnMesa, TheWrittenRectangleIsFlippedAndTheMipsRebuiltOnRequest)
{
    m_Device->StartFrame();
    // Bottom row red, top row green.
    RenderSurfaceBase* target = MakeTarget(4, 4);
    RenderTargetSetup setup;
    setup.color[0] = target;
    setup.colorCount = 1;
    m_Device->SetRenderTargets(setup);
    m_Device->ClearTargets(kGfxClearColor, kReadRed, 1.0f, 0);
    // Rows count from the bottom, so this turns rows 2 and 3 green.
    m_Device->EnableScissorRect(RectInt{0, 2, 4, 2});
    m_Device->ClearTargets(kGfxClearColor, kReadGreen, 1.0f, 0);
    m_Device->DisableScissorTest();

    Texture2D* flipped = MakeTexture(4, 4, kTexFormatRGBA32);
    flipped->ReadPixels(0, 0, 0, 4, 4, 0, 0, Texture2D::kReadPixelsFlip);
    ExpectNear(TexelOf(*flipped, 0, 0), kReadGreen, "flipped bottom");
    ExpectNear(TexelOf(*flipped, 0, 3), kReadRed, "flipped top");

    Texture2D* mipped = MakeTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipChain);
    mipped->ReadPixels(0, 0, 0, 4, 4, 0, 0, 0);
    // Mip 1 starts right after the 4 * 4 * 4 = 64 bytes of mip 0. Without the rebuild flag only
    // mip 0 is written, and the fill is still there.
    EXPECT_EQ(mipped->GetTexData()->pixels[size_t(ComputeImageByteSize(4, 4, kTexFormatRGBA32))], 0x11);
    mipped->ReadPixels(0, 0, 0, 4, 4, 0, 0, Texture2D::kReadPixelsRebuildMips);
    // Mip 1 is 2x2, and each of its texels covers a 2x2 block of a single colour, so filtering
    // cannot mix red with green.
    ExpectNear(TexelOf(*mipped, 0, 0, 1), kReadRed, "mip 1 bottom");
    ExpectNear(TexelOf(*mipped, 0, 1, 1), kReadGreen, "mip 1 top");
    m_Device->FinishFrame();
}

TEST_F(ReadPixelsOnMesa, TheBackBufferOutsideAFrameIsReadWithAComplaint)
{
    m_Device->StartFrame();
    RenderTargetSetup setup;
    setup.color[0] = m_Device->QueryBackBufferColor();
    setup.colorCount = 1;
    m_Device->SetRenderTargets(setup);
    m_Device->ClearTargets(kGfxClearColor, kReadGreen, 1.0f, 0);
    m_Device->FinishFrame();
    // The back buffer stays bound after FinishFrame, which is what makes the read below one
    // outside a frame. The message is only a complaint: the pixels are still read.
    ASSERT_TRUE(m_Device->IsActiveTargetBackBuffer());

    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGB24);
    orvan::test::LogCapture log;
    texture->ReadPixels(0, 6, 2, 4, 4, 0, 0, 0);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame."});
    ExpectNear(TexelOf(*texture, 3, 3), kReadGreen, "back buffer");
}

TEST_F(ReadPixelsOnMesa, RefusalsSayWhyAndWriteNothing)
{
    m_Device->StartFrame();
    BindRedGreenTarget(4, 4, 2);
    Texture2D* rgba = MakeTexture(4, 4, kTexFormatRGBA32);
    Texture2D* alpha = MakeTexture(4, 4, kTexFormatAlpha8);
    struct Case
    {
        Texture2D* texture;
        int image, sx, sy, w, h, dx, dy;
        const char* message;
    };
    // A source rectangle off the target is clipped silently, but a destination that starts outside
    // the texture is refused: x 4 is already past the last column of a 4-wide texture. The other
    // rows have a negative width, an image index beyond the only one, and a format that cannot be
    // read into.
    const Case cases[] = {
        {rgba, 0, 0, 0, 4, 4, 4, 0, "Trying to read pixels out of bounds"},
        {rgba, 0, 0, 0, 4, 4, 0, -1, "Trying to read pixels out of bounds"},
        {rgba, 0, 0, 0, -1, 4, 0, 0, "Negative read pixels rectangle width|height"},
        {rgba, 1, 0, 0, 4, 4, 0, 0, "ReadPixels called on undefined image 1 (valid values are 0 - 0"},
        {alpha, 0, 0, 0, 4, 4, 0, 0, "Unsupported texture format for ReadPixels - needs to be RGBA32, ARGB32, RGB24, RGBAFloat or RGBAHalf"},
    };
    for (const Case& c : cases)
    {
        orvan::test::LogCapture log;
        c.texture->ReadPixels(c.image, c.sx, c.sy, c.w, c.h, c.dx, c.dy, 0);
        // Comparing the whole list also proves that each refusal logs exactly one message.
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(c.texture->GetTexData()->pixels[0], 0x11);
    }
    m_Device->FinishFrame();
}

TEST_F(ReadPixelsOnMesa, AsynchronousReadBackIsRefusedByTheDevice)
{
    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32);
    AsyncReadbackRequest request;
    request.Init(64, false);
    orvan::test::LogCapture log;
    EXPECT_EQ(request.RequestTexture(texture, 0, 0, 4, 0, 4, 0, 1, kTexFormatRGBA32), AsyncReadbackRequest::kStatusNone);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"This GfxDevice does not support asynchronous readback"});
    // A refused request leaves nothing pending, so updating it still reports no status.
    EXPECT_EQ(request.Update(true), AsyncReadbackRequest::kStatusNone);
}
