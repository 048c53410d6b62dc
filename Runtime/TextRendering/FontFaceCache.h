#pragma once
// A font's opened FreeType faces by (family name, style bits). An entry may hold no face: a system
// face that failed to open is remembered so that it is not opened again. The cache closes its
// faces when it is cleared or destroyed.
#include <cstdint>
#include <map>
#include <string_view>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/StlAllocator.h"

namespace TextRendering
{
// Style bits used throughout text rendering.
enum FontStyleBits : uint32_t
{
    kFontStyleBold = 1,
    kFontStyleItalic = 2,
};

struct FontFaceKey
{
    core::string name;
    uint32_t style = 0;

    FontFaceKey() = default;
    FontFaceKey(std::string_view familyName, uint32_t styleBits)
        : name(familyName.data(), familyName.size(), kMemFont)
        , style(styleBits)
    {
    }

    // By name byte-wise (a shorter name first on a common prefix), then by style.
    friend bool operator<(const FontFaceKey& a, const FontFaceKey& b)
    {
        int byName = std::string_view(a.name.c_str(), a.name.size()).compare(std::string_view(b.name.c_str(), b.name.size()));
        if (byName != 0)
            return byName < 0;
        return a.style < b.style;
    }
};

inline bool SameFontText(const core::string& a, const core::string& b)
{
    return std::string_view(a.c_str(), a.size()) == std::string_view(b.c_str(), b.size());
}

// The style bits FreeType reports for a face.
uint32_t StyleBitsOfFace(FT_Face face);

class FontFaceCache
{
public:
    FontFaceCache();
    ~FontFaceCache();
    FontFaceCache(const FontFaceCache&) = delete;
    FontFaceCache& operator=(const FontFaceCache&) = delete;

    // The entry for the key (which may hold null), or null when there is none.
    const FT_Face* Find(const FontFaceKey& key) const;
    // Stores the face (or null) under the key; a face already there is closed first.
    void Set(const FontFaceKey& key, FT_Face face);
    bool IsEmpty() const { return m_Faces.empty(); }
    size_t Size() const { return m_Faces.size(); }
    // Closes every face and removes every entry.
    void Clear();

private:
    using Map = std::map<FontFaceKey, FT_Face, std::less<FontFaceKey>, stl_allocator<std::pair<const FontFaceKey, FT_Face>>>;
    Map m_Faces;
    // The library generation the faces belong to; a destroyed library already closed them.
    uint32_t m_Generation = 0;
};
}
