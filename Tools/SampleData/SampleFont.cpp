/*
 * Fills the default font, its glyph texture and its material, and links them by instance ID rather
 * than by pointer. AddDefaultFont is the whole path: it reads the font and licence files, creates
 * the three objects in the resources builder, fills them, and hands over the licence last. The
 * Fill functions work on objects from elsewhere too.
 */
#include "Tools/SampleData/SampleFont.h"

#include <fstream>
#include <iterator>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/Font.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
std::vector<uint8_t> ReadWholeFile(const char* path)
{
    // Binary mode keeps the bytes free of line-end translation. A file that cannot be opened gives
    // the same empty result as an empty one, and the callers treat both as failure.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}

std::vector<uint8_t> ReadDefaultFontFile()
{
    return ReadWholeFile(ORVAN_SAMPLE_DEFAULT_FONT_FILE);
}

bool FillDefaultFont(TextRendering::Font& font, const std::vector<uint8_t>& fontFile, int32_t textureInstanceID)
{
    // Tested before the first change, so a false result leaves the font untouched.
    if (fontFile.empty())
        return false;
    font.SetName(kDefaultFontName);
    font.m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    font.m_FontSize = kDefaultFontSize;
    // Cleared first so that filling a font again does not add a second name.
    font.m_FontNames.clear();
    font.m_FontNames.emplace_back("Arial", kMemFont);
    font.m_FontData.assign(reinterpret_cast<const char*>(fontFile.data()), reinterpret_cast<const char*>(fontFile.data()) + fontFile.size());
    font.m_Texture = textureInstanceID;
    return true;
}

bool FillDefaultFontTexture(Texture2D& texture)
{
    texture.SetName(kDefaultFontName);
    // Alpha8 takes one byte per texel, so the 256 x 256 image is 65536 bytes.
    if (!texture.InitTexture(256, 256, kTexFormatAlpha8, 0, 1))
        return false;
    // The font supplies the contents at run time.
    texture.SetStoredReadable(false);
    return true;
}

void FillDefaultFontMaterial(Material& material, int32_t shaderInstanceID, int32_t textureInstanceID)
{
    material.SetName("Font Material");
    material.SetShaderInstanceID(shaderInstanceID);
    FastPropertyName mainTex;
    InitFastPropertyName(mainTex, "_MainTex");
    OrvanTexEnv glyphs;
    glyphs.m_Texture = textureInstanceID;
    // Replaces an existing "_MainTex" entry; fields of the entry other than the texture keep their
    // defaults.
    material.GetSavedProperties().m_TexEnvs[mainTex] = glyphs;
}

bool AddDefaultFont(SampleFileBuilder& resources, DataFiles& files)
{
    const std::vector<uint8_t> fontFile = ReadDefaultFontFile();
    std::vector<uint8_t> licence = ReadWholeFile(ORVAN_SAMPLE_DEFAULT_FONT_LICENCE);
    // Both files are checked before any object is created, so this failure leaves the builder and
    // the data files as they were.
    if (fontFile.empty() || licence.empty())
    {
        ErrorString(FormatString("Cannot read the default font %s or its licence %s.", ORVAN_SAMPLE_DEFAULT_FONT_FILE,
                                 ORVAN_SAMPLE_DEFAULT_FONT_LICENCE).c_str());
        return false;
    }
    Texture2D* texture = resources.Create<Texture2D>(kDefaultFontTextureLocalID);
    TextRendering::Font* font = resources.Create<TextRendering::Font>(kDefaultFontLocalID);
    Material* material = resources.Create<Material>(kDefaultFontMaterialLocalID);
    // The null tests must come before the fill calls, which dereference the pointers.
    if (texture == nullptr || font == nullptr || material == nullptr || !FillDefaultFontTexture(*texture)
        || !FillDefaultFont(*font, fontFile, resources.InstanceIDOf(kDefaultFontTextureLocalID)))
        return false;
    // The shader's ID is only computed here, so a shader absent from the file would not be
    // reported.
    FillDefaultFontMaterial(*material, resources.InstanceIDOf(kDefaultFontShaderLocalID), resources.InstanceIDOf(kDefaultFontTextureLocalID));
    font->m_DefaultMaterial = resources.InstanceIDOf(kDefaultFontMaterialLocalID);
    // Reached only when everything else succeeded, so a false result never adds the licence.
    files[kDefaultFontLicenceFileName] = std::move(licence);
    return true;
}
}
