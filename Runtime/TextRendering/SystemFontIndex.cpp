/*
 * Resolves a family and style to an installed font file and opens that face with FreeType. The
 * index starts from an enumeration that knows paths but not face numbers; a lookup that meets such
 * an entry, or none, asks the source for a match, scans the matched file and stores the answer.
 * Failed lookups are stored too, so the source is not asked again for the same key. Changing the
 * source or shutting down discards the index, and with it all references and entry pointers handed
 * out.
 */
#include "Runtime/TextRendering/SystemFontIndex.h"

#include <string_view>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/TextRendering/FontFallbackNames.h"
#include "Runtime/TextRendering/FontLibrary.h"

namespace TextRendering
{
namespace
{
// Not owned: the pointer is stored as given and never deleted here, so the source must outlive its
// use. Null selects the default source.
SystemFontSource* gSourceOverride = nullptr;
SystemFontIndex* gIndex = nullptr;

SystemFontSource& CurrentSource()
{
    return gSourceOverride != nullptr ? *gSourceOverride : GetDefaultSystemFontSource();
}

void DropIndex()
{
    ORVAN_DELETE(gIndex, kMemFont);
    gIndex = nullptr;
}
}

void SystemFontIndex::Add(const FontFaceKey& key, const core::string& path, int32_t faceIndex)
{
    auto it = m_Entries.find(key);
    if (it == m_Entries.end())
    {
        SystemFontEntry entry;
        entry.path = path;
        entry.faceIndex = faceIndex;
        m_Entries.emplace(key, entry);
        return;
    }
    int32_t existing = it->second.faceIndex;
    // Only an entry with face index -1 gives way, either to a known index or to a different path.
    // An existing 2 survives both -1 and 0, and a missing record, stored with index 0, survives as
    // well.
    bool replace = existing != faceIndex ? existing == -1 : (existing == -1 && !SameFontText(it->second.path, path));
    if (replace)
    {
        it->second.path = path;
        it->second.faceIndex = faceIndex;
    }
}

void SystemFontIndex::RecordMissing(const FontFaceKey& key)
{
    SystemFontEntry missing;
    // Index 0 rather than -1 marks the key as settled for OpenSystemFace, where the empty path
    // then yields null.
    missing.faceIndex = 0;
    Set(key, missing);
}

const SystemFontEntry* SystemFontIndex::Find(const FontFaceKey& key) const
{
    auto it = m_Entries.find(key);
    return it != m_Entries.end() ? &it->second : nullptr;
}

// Overwrites unconditionally, unlike Add, so a settled answer can replace an enumerated entry.
void SystemFontIndex::Set(const FontFaceKey& key, const SystemFontEntry& entry)
{
    auto it = m_Entries.find(key);
    if (it == m_Entries.end())
        m_Entries.emplace(key, entry);
    else
        it->second = entry;
}

bool SystemFontIndex::IsScanned(const core::string& path) const
{
    return m_Scanned.count(path) != 0;
}

void SystemFontIndex::IndexFontFile(const core::string& path)
{
    // The path is marked before the file is opened, so a file that fails is not tried again.
    if (!m_Scanned.insert(path).second)
        return;
    FT_Library library = GetFontLibrary();
    if (library == nullptr)
        return;
    // The real count is known once a face opens: a collection of four raises it from 1 to 4. If
    // face 0 fails, the loop ends.
    FT_Long faceCount = 1;
    for (FT_Long i = 0; i < faceCount; ++i)
    {
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), i, &face) != 0)
            continue;
        faceCount = face->num_faces;
        bool usable = face->family_name != nullptr && (face->face_flags & FT_FACE_FLAG_SCALABLE) != 0;
        if (usable)
            Add(FontFaceKey(face->family_name, StyleBitsOfFace(face)), path, static_cast<int32_t>(i));
        FT_Done_Face(face);
    }
}

SystemFontSource* SetSystemFontSource(SystemFontSource* source)
{
    SystemFontSource* previous = gSourceOverride;
    gSourceOverride = source;
    DropIndex();
    return previous;
}

SystemFontIndex& GetSystemFontIndex()
{
    if (gIndex == nullptr)
    {
        gIndex = ORVAN_NEW(SystemFontIndex, kMemFont);
        for (const SystemFontInfo& info : CurrentSource().EnumerateSystemFonts())
        {
            if (info.familyName.size() == 0)
                continue;
            uint32_t style = (info.bold ? kFontStyleBold : 0u) | (info.italic ? kFontStyleItalic : 0u);
            // The enumeration does not say which face of the file this is, hence -1.
            gIndex->Add(FontFaceKey(std::string_view(info.familyName.c_str(), info.familyName.size()), style), info.path, -1);
        }
    }
    return *gIndex;
}

FT_Face OpenSystemFace(FontFaceCache& cache, const FontFaceKey& key)
{
    SystemFontIndex& index = GetSystemFontIndex();
    const SystemFontEntry* found = index.Find(key);
    SystemFontEntry entry;
    // This covers missing records too, which skip the match and return null below.
    if (found != nullptr && found->faceIndex != -1)
    {
        entry = *found;
    }
    else
    {
        bool bold = (key.style & kFontStyleBold) != 0;
        bool italic = (key.style & kFontStyleItalic) != 0;
        SystemFontInfo match = CurrentSource().MatchSystemFont(key.name.c_str(), bold, italic);
        if (match.path.size() == 0)
        {
            index.RecordMissing(key);
        }
        else
        {
            index.IndexFontFile(match.path);
            // The file has just been scanned, so the key should now have a face index. If it has
            // none, for example because the file holds just another style of the family, the key
            // counts as missing.
            if (SameFontText(match.familyName, key.name))
            {
                const SystemFontEntry* now = index.Find(key);
                if (now == nullptr || now->faceIndex == -1)
                    index.RecordMissing(key);
            }
            else
            {
                uint32_t matchStyle = (match.bold ? kFontStyleBold : 0u) | (match.italic ? kFontStyleItalic : 0u);
                FontFaceKey matchKey(std::string_view(match.familyName.c_str(), match.familyName.size()), matchStyle);
                const SystemFontEntry* substitute = index.Find(matchKey);
                if (substitute != nullptr && substitute->faceIndex != -1)
                {
                    SystemFontEntry copy = *substitute;
                    // Stores the substitute's file under the requested key, so the next lookup
                    // finds it directly.
                    index.Set(key, copy);
                }
                else
                {
                    index.RecordMissing(key);
                    index.RecordMissing(matchKey);
                }
            }
        }
        // Each branch above leaves an entry for the key, so Find cannot return null here.
        entry = *index.Find(key);
    }

    if (entry.path.size() == 0)
        return nullptr;
    FT_Face face = nullptr;
    FT_Library library = GetFontLibrary();
    if (library == nullptr || FT_New_Face(library, entry.path.c_str(), entry.faceIndex, &face) != 0)
        face = nullptr;
    // A failed open is stored as null.
    cache.Set(key, face);
    return face;
}

// An override source stays set, so a later lookup would build a new index from it.
void ShutdownSystemFonts()
{
    DropIndex();
    ShutdownFallbackFontNames();
    ShutdownDefaultSystemFontSource();
}
}
