#pragma once
// The built-in default font of every stage: "Arial.ttf" (10102), a dynamic font over the bytes of
// Liberation Sans Regular (metric-compatible with Arial), and its empty Alpha8 256 x 256 glyph
// texture (10103), with the font's licence text beside the data files.
#include <cstdint>
#include <string>
#include <vector>

#include "Tools/SampleData/BootData.h"

class Material;
class Texture2D;
namespace TextRendering
{
class Font;
}

namespace orvan::sample
{
class SampleFileBuilder;

inline constexpr int64_t kDefaultFontLocalID = 10102;
inline constexpr int64_t kDefaultFontTextureLocalID = 10103;
// The font's material over the project's own text shader.
inline constexpr int64_t kDefaultFontMaterialLocalID = 10100;
inline constexpr int64_t kDefaultFontShaderLocalID = 10101;
inline constexpr const char* kDefaultFontShaderName = "Font.shader";
inline constexpr const char* kDefaultFontName = "Arial.ttf";
inline constexpr const char* kDefaultFontLicenceFileName = "Liberation Sans licence.txt";
inline constexpr int32_t kDefaultFontSize = 16;

// The font file's bytes from the engine's font package; empty when it cannot be read.
std::vector<uint8_t> ReadDefaultFontFile();
// Fills fresh objects as the built-in resources store them; the font names the texture.
bool FillDefaultFont(TextRendering::Font& font, const std::vector<uint8_t>& fontFile, int32_t textureInstanceID);
bool FillDefaultFontTexture(Texture2D& texture);

// The font's material: the font shader over its glyph texture.
void FillDefaultFontMaterial(Material& material, int32_t shaderInstanceID, int32_t textureInstanceID);

// Adds the font, its texture and material (the font shader must already be in the file) to the built-in resources file and the licence to the data files; false, logged,
// when the font file or its licence cannot be read.
bool AddDefaultFont(SampleFileBuilder& resources, DataFiles& files);
}
