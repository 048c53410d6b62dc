/*
 * Keeps opened FreeType faces, or null for a remembered failure, in a map that owns them. The
 * faces are stamped with the library generation, so they are closed only while the library that
 * opened them still lives.
 */
#include "Runtime/TextRendering/FontFaceCache.h"

#include "Runtime/TextRendering/FontLibrary.h"

namespace TextRendering
{
uint32_t StyleBitsOfFace(FT_Face face)
{
    uint32_t style = 0;
    if (face->style_flags & FT_STYLE_FLAG_BOLD)
        style |= kFontStyleBold;
    if (face->style_flags & FT_STYLE_FLAG_ITALIC)
        style |= kFontStyleItalic;
    return style;
}

FontFaceCache::FontFaceCache()
    : m_Faces(Map::allocator_type(kMemFont))
{
}

FontFaceCache::~FontFaceCache()
{
    Clear();
}

const FT_Face* FontFaceCache::Find(const FontFaceKey& key) const
{
    auto it = m_Faces.find(key);
    return it != m_Faces.end() ? &it->second : nullptr;
}

void FontFaceCache::Set(const FontFaceKey& key, FT_Face face)
{
    if (m_Faces.empty())
        m_Generation = GetFontLibraryGeneration();
    auto [it, inserted] = m_Faces.emplace(key, face);
    if (!inserted)
    {
        // Storing the same face again must not close it, or the entry would hold a dead handle.
        if (it->second != nullptr && it->second != face && m_Generation == GetFontLibraryGeneration())
            FT_Done_Face(it->second);
        it->second = face;
    }
}

void FontFaceCache::Clear()
{
    // Destroying a library closes its faces too, so closing them again here would touch freed
    // memory.
    bool facesAlive = GetFontLibrary() != nullptr && m_Generation == GetFontLibraryGeneration();
    for (auto& entry : m_Faces)
    {
        if (entry.second != nullptr && facesAlive)
            FT_Done_Face(entry.second);
    }
    m_Faces.clear();
}
}
