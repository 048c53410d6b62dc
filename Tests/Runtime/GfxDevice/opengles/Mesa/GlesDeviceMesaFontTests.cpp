// The built-in default font of the sample data on the GLES device on real Mesa: the font and its
// glyph texture read from the built-in resources file the sample tool writes, asked for glyphs,
// and the device texture read back by drawing it point-sampled into a render texture. Each glyph's
// rectangle must hold FreeType's own bitmap of the same face and size, and every other texel zero.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontLibrary.h"
#include "Runtime/TextRendering/FontTextureServices.h"
#include "Runtime/TextRendering/Texture2DGlyphTextures.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Runtime/TextRendering/FontTestFiles.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tests/Support/FakePlatformFileServices.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Tools/SampleData/SampleDataTestFolder.h"
#include "Tools/SampleData/SampleFont.h"
#include "Tools/SampleData/SampleShaders.h"

using TextRendering::Font;

namespace
{
// Rows are packed without gaps, so the pixel at x, y is pixels[y * width + x]. Width and height
// stay 0 when no face could be opened.
struct GlyphBitmap
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// FreeType's own rendering of the character from the same bytes at the same size and flags.
GlyphBitmap RenderWithFreeType(const std::vector<uint8_t>& file, uint32_t character, int size)
{
    GlyphBitmap out;
    FT_Face face = nullptr;
    // FreeType reads the face from the caller's bytes without copying them, so they must outlive
    // it. A failure returns the empty bitmap, which the test's size check then catches.
    if (FT_New_Memory_Face(TextRendering::GetFontLibrary(), file.data(), static_cast<FT_Long>(file.size()), 0, &face) != 0)
        return out;
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: 16 * 64 = 1024 asks for 16
    // pixels. The zero width means the same as the height.
    FT_Set_Char_Size(face, 0, size * 64, 72, 72);
    FT_Load_Glyph(face, FT_Get_Char_Index(face, character), FT_LOAD_NO_HINTING);
    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    // Rows lie pitch bytes apart, which can be more than the width, so each row is copied alone
    // and only its visible bytes.
    for (int y = 0; y < out.height; ++y)
        out.pixels.insert(out.pixels.end(), bitmap.buffer + y * bitmap.pitch, bitmap.buffer + y * bitmap.pitch + out.width);
    // The bitmap belongs to the face's glyph slot, so the pixels must be copied out before the
    // face is released.
    FT_Done_Face(face);
    return out;
}

}

// Adds the global device and the font texture services to the device fixture. They are installed
// once the device exists and put back before it is destroyed.
class DefaultFontOnMesa : public GlesDeviceOnMesa
{
protected:
    void SetUp() override
    {
        // Must run first, because it creates the device installed below.
        GlesDeviceOnMesa::SetUp();
        orvan::sample::EnsureSampleDataEngineStarted();
        TextRendering::InitializeFontClass();
        m_Previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(m_Device);
        m_PreviousServices = TextRendering::SetFontTextureServices(&m_Textures);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse. The base class comes last, as it destroys the device that the
        // globals point to until then.
        TextRendering::SetFontTextureServices(m_PreviousServices);
        SetGfxDeviceInstance(m_Previous);
        GlesDeviceOnMesa::TearDown();
    }

    // The glyph texture's texels, read back through a point-sampled draw into a render texture
    // of its size: the alpha of each texel, row 0 first.
    std::vector<uint8_t> ReadBack(Texture2D& texture)
    {
        const int width = texture.GetDataWidth();
        const int height = texture.GetDataHeight();
        RenderTexture* target = CreateObject<RenderTexture>();
        target->AwakeAfterLoad(kDidLoadFromDisk);
        target->SetWidth(width);
        target->SetHeight(height);
        target->SetFilterMode(0);
        GlesBlitProgram blit;
        EXPECT_TRUE(blit.Create(*m_Device, true, false));
        m_Device->StartFrame();
        RenderTexture::SetActive(target);
        // Clears to opaque white, so a texel that the draw misses reads back as 255 and cannot
        // pass for an empty one.
        m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
        m_Device->PrepareDraw();
        blit.Draw(*m_Device, texture.GetTextureID());
        std::vector<uint32_t> rgba(static_cast<size_t>(width) * height);
        // Captured while the render texture is still the active target; it is deactivated only
        // afterwards, and before it is deleted.
        EXPECT_TRUE(m_Device->CaptureRectToRGBA(0, 0, width, height, rgba.data()));
        blit.Destroy(*m_Device);
        RenderTexture::SetActive(nullptr);
        DeleteObject(target);
        std::vector<uint8_t> alpha(rgba.size());
        // Alpha is the fourth byte in memory and so the top byte of a little-endian word:
        // 0x80FFFFFF yields 0x80.
        for (size_t i = 0; i < rgba.size(); ++i)
            alpha[i] = static_cast<uint8_t>(rgba[i] >> 24);
        return alpha;
    }

    TextRendering::Texture2DGlyphTextures m_Textures;
    TextRendering::FontTextureServices* m_PreviousServices = nullptr;
    GfxDevice* m_Previous = nullptr;
};

TEST_F(DefaultFontOnMesa, GlyphsAskedOfTheGeneratedDefaultFontFillItsTextureWithFreeTypesBitmaps)
{
    // Holds the font library for the whole test body; the reference rendering opens its faces in
    // it too.
    orvan::test::FontLibraryScope library;
    const std::vector<uint8_t> file = orvan::sample::ReadDefaultFontFile();
    ASSERT_FALSE(file.empty());
    orvan::test::FakePlatformFileServices platform;
    CreateFileSystem(&platform);
    CreateAsyncReadManager();

    // The built-in resources file as the sample tool writes it, read by the persistent manager.
    orvan::test::TempFolder folder;
    const orvan::sample::DataFiles files = orvan::test::BootDataOf();
    ASSERT_EQ(files.count(orvan::sample::kDefaultResourcesFileName), 1u);
    ASSERT_EQ(files.count(orvan::sample::kDefaultFontLicenceFileName), 1u);
    const std::vector<uint8_t>& resources = files.at(orvan::sample::kDefaultResourcesFileName);
    folder.WriteFile("App/Data/resources", std::string(resources.begin(), resources.end()));
    PathNamePersistentManager* manager = CreatePersistentManager();
    // The stored path name is not a place on disk, so the manager is told which file in the
    // temporary folder stands behind it.
    manager->SetPathRemap(orvan::sample::kDefaultResourcesPathName, (folder / "App" / "Data" / "resources").string().c_str());
    // Turns a path name and local ID into an instance ID, then into the object. The casts below
    // give null if it is of another type.
    auto load = [&](int64_t localID) {
        return InstanceIdToObject(manager->GetInstanceIDFromPathAndFileID(orvan::sample::kDefaultResourcesPathName, localID));
    };

    // Starts before the first load, so the later count of 0 covers reading both objects as well as
    // making the glyphs.
    orvan::test::LogCapture log;
    Texture2D* texture = dynamic_object_cast<Texture2D>(load(orvan::sample::kDefaultFontTextureLocalID));
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "Arial.ttf");
    // The format holds alpha only, which is why the read-back keeps just that channel.
    EXPECT_EQ(texture->GetStoredTextureFormat(), kTexFormatAlpha8);
    // The read-back samples each texel alone.
    texture->GetSettingsForWriting().m_FilterMode = 0;
    Font* font = dynamic_object_cast<Font>(load(orvan::sample::kDefaultFontLocalID));
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->IsDynamic());
    EXPECT_STREQ(font->GetName(), "Arial.ttf");
    // The font refers to the texture loaded above, so the glyphs made below land in the object
    // that is read back.
    EXPECT_EQ(font->GetTextureID(), texture->GetInstanceID());
    // Loading put the face's own family in front of the stored name.
    ASSERT_EQ(font->m_FontNames.size(), 2u);
    EXPECT_STREQ(font->m_FontNames[0].c_str(), "Liberation Sans");
    EXPECT_STREQ(font->m_FontNames[1].c_str(), "Arial");
    EXPECT_EQ(font->m_FontData.size(), file.size());

    // Two letters and an em dash. The dash is wider than it is tall, which brings in the flipped
    // case.
    const std::u16string text = u"Ag\u2014";
    ASSERT_TRUE(font->EnsureGlyphs(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()), 16, 0, nullptr, 0, 1.0f));
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    // The texel arithmetic below uses 256 as a constant, so any other size has to stop the test
    // here.
    ASSERT_EQ(texture->GetDataWidth(), 256);
    ASSERT_EQ(texture->GetDataHeight(), 256);
    EXPECT_TRUE(texture->IsUploaded());
    // The filter mode was changed in the settings above; this applies them to the uploaded texture
    // before it is sampled.
    texture->ApplySamplerSettings();

    const std::vector<uint8_t> texels = ReadBack(*texture);
    // Marks each texel compared with a glyph, so that the rest can be required to be zero at the
    // end.
    std::vector<bool> covered(texels.size(), false);
    int flipped = 0;
    for (char16_t c : text)
    {
        const TextRendering::CharacterInfo* glyph = nullptr;
        for (const TextRendering::CharacterInfo& record : font->GetGlyphSet())
            if (record.index == static_cast<int32_t>(c) && record.size == 16)
                glyph = &record;
        ASSERT_NE(glyph, nullptr) << int(c);
        const GlyphBitmap expected = RenderWithFreeType(file, c, 16);
        // Also stops the test when the reference face failed to open, since its bitmap is then 0
        // by 0.
        ASSERT_GT(expected.width * expected.height, 0) << int(c);
        EXPECT_EQ(glyph->flipped, expected.width > expected.height) << int(c);
        flipped += glyph->flipped ? 1 : 0;
        // A flipped glyph is stored on its side: a 16x2 bitmap takes up 2 columns and 16 rows.
        const int storedWidth = glyph->flipped ? expected.height : expected.width;
        const int storedHeight = glyph->flipped ? expected.width : expected.height;
        const int p = font->m_CharacterPadding;
        // Adding a half rounds to the nearest texel, so a product of 9.9999 still gives 10 and not
        // 9.
        const int tx = static_cast<int>(glyph->uv.x * 256.0f + 0.5f);
        // The first stored row lies at the edge uv.y + uv.height, not at uv.y.
        const int ty = static_cast<int>((glyph->uv.y + glyph->uv.height) * 256.0f + 0.5f);
        for (int y = 0; y < storedHeight; ++y)
        {
            for (int x = 0; x < storedWidth; ++x)
            {
                // Finds the source pixel of a stored texel. For a flipped 16x2 bitmap, stored (0,
                // 0) comes from (15, 1) and stored (1, 15) from (0, 0).
                const int sx = glyph->flipped ? expected.width - 1 - y : x;
                const int sy = glyph->flipped ? expected.height - 1 - x : y;
                // The rectangle includes the padding, so the bitmap starts p texels in on both
                // axes. With tx 10, ty 4 and p 1 its first texel is 5 * 256 + 11 = 1291.
                const size_t at = static_cast<size_t>(ty + p + y) * 256 + tx + p + x;
                ASSERT_EQ(texels[at], expected.pixels[static_cast<size_t>(sy) * expected.width + sx]) << int(c) << " at " << x << "," << y;
                covered[at] = true;
            }
        }
    }
    EXPECT_EQ(flipped, 1);   // the dash
    // Padding was never marked, so it is checked here too, along with any stray write elsewhere in
    // the texture.
    for (size_t i = 0; i < texels.size(); ++i)
    {
        if (!covered[i])
        {
            ASSERT_EQ(texels[i], 0) << "texel " << i % 256 << ", " << i / 256;
        }
    }
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    // Objects read from files go while their manager still exists; then the manager, the async
    // reader and the file system go in the reverse of the order they were made.
    orvan::test::DeleteObjectsReadFromFiles();
    DestroyPersistentManager();
    DestroyAsyncReadManager();
    DestroyFileSystem();
}
