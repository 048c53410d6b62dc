#pragma once
// The process-wide index of installed font files by (family, style), built from one enumeration
// of the installed fonts, completed file by file as matches name them, and remembering keys that
// have no installed face. Main thread only.
#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "Runtime/TextRendering/FontFaceCache.h"
#include "Runtime/TextRendering/SystemFontSource.h"

namespace TextRendering
{
struct SystemFontEntry
{
    core::string path{kMemFont};
    // -1: the file is known but not which of its faces this is.
    int32_t faceIndex = -1;
};

class SystemFontIndex
{
public:
    // Inserts, or replaces under the rules that keep a known face index over an unknown one.
    void Add(const FontFaceKey& key, const core::string& path, int32_t faceIndex);
    // Records that the key has no installed face.
    void RecordMissing(const FontFaceKey& key);
    const SystemFontEntry* Find(const FontFaceKey& key) const;
    void Set(const FontFaceKey& key, const SystemFontEntry& entry);

    // Adds every scalable face of the file with a family name, once per path.
    void IndexFontFile(const core::string& path);
    bool IsScanned(const core::string& path) const;

private:
    std::map<FontFaceKey, SystemFontEntry, std::less<FontFaceKey>, stl_allocator<std::pair<const FontFaceKey, SystemFontEntry>>> m_Entries{
        stl_allocator<std::pair<const FontFaceKey, SystemFontEntry>>(kMemFont)};
    struct PathLess
    {
        bool operator()(const core::string& a, const core::string& b) const
        {
            return std::string_view(a.c_str(), a.size()) < std::string_view(b.c_str(), b.size());
        }
    };
    std::set<core::string, PathLess, stl_allocator<core::string>> m_Scanned{stl_allocator<core::string>(kMemFont)};
};

// Replaces the installed-font source (null: the fontconfig one) and drops the index, so the
// next lookup enumerates again. Returns the previous override.
SystemFontSource* SetSystemFontSource(SystemFontSource* source);

// The index, built on first use from the current source.
SystemFontIndex& GetSystemFontIndex();

// Opens the installed face for the key into the cache (creating the cache entry whatever the
// outcome) and returns it, or null.
FT_Face OpenSystemFace(FontFaceCache& cache, const FontFaceKey& key);

// Frees the index, the scanned files, the fallback names and the fontconfig source.
void ShutdownSystemFonts();
}
