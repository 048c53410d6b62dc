#pragma once
// The font files of the engine's font packages, read whole, and a scope that owns the FreeType
// library for one test.
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/TextRendering/FontFallbackNames.h"
#include "Runtime/TextRendering/FontLibrary.h"
#include "Runtime/TextRendering/SystemFontIndex.h"

namespace orvan::test
{
inline std::string LiberationFontPath(const char* file)
{
    return std::string(ORVAN_LIBERATION_FONT_DIR) + "/" + file;
}

inline std::string DejaVuFontPath(const char* file)
{
    return std::string(ORVAN_DEJAVU_FONT_DIR) + "/" + file;
}

inline TextRendering::FontNameList FontNames(std::initializer_list<const char*> names)
{
    TextRendering::FontNameList list;
    for (const char* name : names)
        list.emplace_back(name, kMemFont);
    return list;
}

inline std::vector<uint8_t> ReadFontFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The same bytes with the 'name' table's tag changed, so FreeType finds no family name.
inline std::vector<uint8_t> WithoutNameTable(std::vector<uint8_t> bytes)
{
    uint16_t tables = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    for (size_t i = 0; i < tables; ++i)
    {
        uint8_t* tag = bytes.data() + 12 + 16 * i;
        if (tag[0] == 'n' && tag[1] == 'a' && tag[2] == 'm' && tag[3] == 'e')
            tag[0] = 'x';
    }
    return bytes;
}

// A device without installed fonts: lookups see only the fonts' own faces.
class NoSystemFonts final : public TextRendering::SystemFontSource
{
public:
    std::vector<TextRendering::SystemFontInfo> EnumerateSystemFonts() override { return {}; }
    TextRendering::SystemFontInfo MatchSystemFont(const char*, bool, bool) override { return {}; }
};

// Owns the FreeType library for one test. By default no installed fonts are visible; pass
// InstalledFonts::Engine to look through the engine's fontconfig configuration.
enum class InstalledFonts
{
    None,
    Engine,
};

class FontLibraryScope
{
public:
    explicit FontLibraryScope(InstalledFonts installed = InstalledFonts::None)
    {
        TextRendering::InitFontLibrary();
        TextRendering::SetSystemFontSource(installed == InstalledFonts::None ? &m_None : nullptr);
    }
    ~FontLibraryScope()
    {
        TextRendering::ShutdownFontLibrary();
        TextRendering::SetSystemFontSource(nullptr);
    }
    FontLibraryScope(const FontLibraryScope&) = delete;
    FontLibraryScope& operator=(const FontLibraryScope&) = delete;

private:
    NoSystemFonts m_None;
};
}
