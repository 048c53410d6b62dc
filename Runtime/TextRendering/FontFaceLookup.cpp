/*
 * Finds a face that can draw a character by trying keys in order of preference. Each key goes to
 * the font's own cache, then to the fallback caches, then to the installed fonts, and a face
 * counts only if it has the glyph.
 */
#include "Runtime/TextRendering/FontFaceLookup.h"

#include <string>
#include <string_view>

#include "Runtime/TextRendering/SystemFontIndex.h"

namespace TextRendering
{
namespace
{
// Removes the first occurrence of the word from the name; true when it was there.
bool RemoveWord(std::string& name, std::string_view word)
{
    size_t at = name.find(word);
    if (at == std::string::npos)
        return false;
    name.erase(at, word.size());
    return true;
}
}

FT_Face FindFace(const FontFaceSources& sources, const FontFaceKey& key)
{
    // A null entry ends the search too: the key is known to have failed, so neither the fallback
    // caches nor the system are asked.
    if (const FT_Face* own = sources.cache->Find(key))
        return *own;
    for (const FontFaceCache* fallback : sources.fallbackCaches)
    {
        if (fallback == nullptr)
            continue;
        if (const FT_Face* theirs = fallback->Find(key))
            return *theirs;
    }
    return OpenSystemFace(*sources.cache, key);
}

FT_Face FindFaceWithGlyph(const FontFaceSources& sources, const FontFaceKey& key, uint32_t character)
{
    FT_Face face = FindFace(sources, key);
    if (face != nullptr && FT_Get_Char_Index(face, character) != 0)
        return face;
    // Only the plain style is tried next, so style 3 goes straight to 0, and the recursion ends
    // there.
    if (key.style != 0)
        return FindFaceWithGlyph(sources, FontFaceKey(std::string_view(key.name.c_str(), key.name.size()), 0), character);
    return nullptr;
}

FT_Face FindFaceForCharacter(const FontFaceSources& sources, const FontNameList& names, uint32_t style, uint32_t character)
{
    for (const core::string& name : names)
    {
        std::string_view whole(name.c_str(), name.size());
        if (FT_Face face = FindFaceWithGlyph(sources, FontFaceKey(whole, style), character))
            return face;
        // A name such as "Arial Bold Italic" with style 0 is tried again as "Arial" with style 3.
        std::string reduced(whole);
        uint32_t reducedStyle = style;
        if (RemoveWord(reduced, " Bold"))
            reducedStyle |= kFontStyleBold;
        if (RemoveWord(reduced, " Italic"))
            reducedStyle |= kFontStyleItalic;
        if (FT_Face face = FindFaceWithGlyph(sources, FontFaceKey(reduced, reducedStyle), character))
            return face;
    }
    // The caller's style is used here, not one read from a name.
    for (const core::string& name : GetFallbackFontNames())
    {
        if (FT_Face face = FindFaceWithGlyph(sources, FontFaceKey(std::string_view(name.c_str(), name.size()), style), character))
            return face;
    }
    return nullptr;
}
}
