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

// A font collection of the given font files, each face's table offsets moved to where it lands.
inline std::vector<uint8_t> FontCollection(const std::vector<std::vector<uint8_t>>& fonts)
{
    auto put32 = [](std::vector<uint8_t>& out, size_t at, uint32_t value) {
        out[at] = static_cast<uint8_t>(value >> 24);
        out[at + 1] = static_cast<uint8_t>(value >> 16);
        out[at + 2] = static_cast<uint8_t>(value >> 8);
        out[at + 3] = static_cast<uint8_t>(value);
    };
    auto get32 = [](const std::vector<uint8_t>& in, size_t at) {
        return static_cast<uint32_t>(in[at]) << 24 | static_cast<uint32_t>(in[at + 1]) << 16 | static_cast<uint32_t>(in[at + 2]) << 8 | in[at + 3];
    };
    std::vector<uint8_t> out(12 + 4 * fonts.size(), 0);
    out[0] = 't';
    out[1] = 't';
    out[2] = 'c';
    out[3] = 'f';
    put32(out, 4, 0x00010000);
    put32(out, 8, static_cast<uint32_t>(fonts.size()));
    for (size_t f = 0; f < fonts.size(); ++f)
    {
        size_t base = out.size();
        put32(out, 12 + 4 * f, static_cast<uint32_t>(base));
        out.insert(out.end(), fonts[f].begin(), fonts[f].end());
        out.resize((out.size() + 3) & ~size_t(3), 0);
        uint16_t tables = static_cast<uint16_t>(fonts[f][4] << 8 | fonts[f][5]);
        for (size_t t = 0; t < tables; ++t)
        {
            size_t record = base + 12 + 16 * t;
            put32(out, record + 8, get32(out, record + 8) + static_cast<uint32_t>(base));
        }
    }
    return out;
}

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
