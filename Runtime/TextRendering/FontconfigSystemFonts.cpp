// The installed-font source over fontconfig, with a configuration of the engine's own: the
// machine's configuration and fonts are never consulted.
#include <algorithm>
#include <cstring>
#include <string_view>

#include <fontconfig/fontconfig.h>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/TextRendering/FontFaceCache.h"
#include "Runtime/TextRendering/SystemFontSource.h"

namespace TextRendering
{
namespace
{
// The text is compiled in from the included file, so no configuration file has to be found at run
// time.
const char kEngineFontsConf[] =
#include "EngineFontsConf.inc"
    ;

// Returns the first value of the property, or an empty string when there is none. The value
// belongs to the pattern, so it is copied and outlives it.
core::string PatternString(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr)
        return core::string(kMemFont);
    return core::string(reinterpret_cast<const char*>(value), kMemFont);
}

int PatternInteger(FcPattern* pattern, const char* object, int fallback)
{
    int value = fallback;
    return FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch ? value : fallback;
}

SystemFontInfo Describe(FcPattern* pattern)
{
    SystemFontInfo info;
    info.path = PatternString(pattern, FC_FILE);
    info.familyName = PatternString(pattern, FC_FAMILY);
    info.postScriptName = PatternString(pattern, FC_POSTSCRIPT_NAME);
    info.styleName = PatternString(pattern, FC_STYLE);
    // Only weights from bold up set the flag. A demibold face passes IsListedFace below but is
    // described as not bold. A face without a weight or slant counts as regular and upright.
    info.bold = PatternInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR) >= FC_WEIGHT_BOLD ? 1 : 0;
    info.italic = PatternInteger(pattern, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN ? 1 : 0;
    return info;
}

// Condensed and light faces list their base family first, so they would stand for it in the
// index: only regular and bold faces of normal width are listed.
bool IsListedFace(FcPattern* pattern)
{
    int width = PatternInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    int weight = PatternInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    // Both ranges are closed: book to medium counts as regular and demibold to extra bold as bold,
    // which leaves out light faces below and black faces above.
    bool regular = weight >= FC_WEIGHT_BOOK && weight <= FC_WEIGHT_MEDIUM;
    bool bold = weight >= FC_WEIGHT_DEMIBOLD && weight <= FC_WEIGHT_EXTRABOLD;
    return width == FC_WIDTH_NORMAL && (regular || bold);
}

class FontconfigSystemFonts final : public SystemFontSource
{
public:
    // Any failure leaves m_Config null. The object stays usable then: enumeration returns an empty
    // list and matching returns an empty description.
    FontconfigSystemFonts()
    {
        m_Config = FcConfigCreate();
        if (m_Config == nullptr)
            return;
        // The configuration must be parsed before the fonts are built, because it names the
        // directories that are scanned.
        if (!FcConfigParseAndLoadFromMemory(m_Config, reinterpret_cast<const FcChar8*>(kEngineFontsConf), FcTrue) ||
            !FcConfigBuildFonts(m_Config))
        {
            ErrorString("Could not load the engine's font configuration; no installed fonts are available");
            FcConfigDestroy(m_Config);
            m_Config = nullptr;
        }
    }

    ~FontconfigSystemFonts() override
    {
        if (m_Config != nullptr)
            FcConfigDestroy(m_Config);
    }

    std::vector<SystemFontInfo> EnumerateSystemFonts() override
    {
        std::vector<SystemFontInfo> fonts;
        if (m_Config == nullptr)
            return fonts;
        // A pattern without properties matches every font of the configuration.
        FcPattern* all = FcPatternCreate();
        // The listed patterns carry only the properties named here, so anything Describe or
        // IsListedFace reads must be in this set; otherwise it silently takes its fallback. The
        // null ends the argument list and needs the pointer cast.
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_POSTSCRIPT_NAME, FC_STYLE, FC_WEIGHT, FC_SLANT,
                                                FC_WIDTH, FC_SCALABLE, static_cast<char*>(nullptr));
        FcFontSet* set = FcFontList(m_Config, all, objects);
        if (set != nullptr)
        {
            for (int i = 0; i < set->nfont; ++i)
            {
                if (IsListedFace(set->fonts[i]))
                    fonts.push_back(Describe(set->fonts[i]));
            }
            // The set owns its patterns; the descriptions hold copies of the strings and survive
            // this.
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(all);
        // fontconfig's listing order is not stable across machines; the index's later-wins rule
        // must not depend on it.
        std::stable_sort(fonts.begin(), fonts.end(), [](const SystemFontInfo& a, const SystemFontInfo& b) {
            // Paths are compared as bytes, without regard to locale. Faces from the same file
            // compare equal and keep their listed order.
            return std::string_view(a.path.c_str(), a.path.size()) < std::string_view(b.path.c_str(), b.path.size());
        });
        return fonts;
    }

    SystemFontInfo MatchSystemFont(const char* familyName, bool bold, bool italic) override
    {
        SystemFontInfo none;
        if (m_Config == nullptr || familyName == nullptr)
            return none;
        FcPattern* request = FcPatternCreate();
        FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName));
        FcPatternAddInteger(request, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(request, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        // Substitution edits the request by the configuration's rules and adds alias families to
        // it; the defaults then fill in what is still unset. FcFontMatch expects both to be done,
        // in this order.
        FcConfigSubstitute(m_Config, request, FcMatchPattern);
        FcDefaultSubstitute(request);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(m_Config, request, &result);
        SystemFontInfo info;
        if (match != nullptr)
        {
            // The match is a pattern owned by the caller, so it is destroyed once its strings are
            // copied.
            info = Describe(match);
            FcPatternDestroy(match);
        }
        // fontconfig always answers something; only the family itself or a family that the
        // configuration binds strongly to it stands for it.
        bool accepted = info.path.size() != 0 && IsStrongFamilyOf(request, info.familyName);
        // Destroyed only now, because the acceptance test walks the request's family list.
        FcPatternDestroy(request);
        return accepted ? info : none;
    }

private:
    // Looks for the matched family among the request's families after substitution. The requested
    // name was added with a strong binding, so it counts along with strongly bound aliases.
    static bool IsStrongFamilyOf(FcPattern* request, const core::string& family)
    {
        FcValue value;
        FcValueBinding binding;
        for (int i = 0; FcPatternGetWithBinding(request, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i)
        {
            // Weak families are general fallbacks; accepting one would let an unrelated font
            // answer for a family that is not installed.
            if (value.type != FcTypeString || binding == FcValueBindingWeak)
                continue;
            if (SameFontText(core::string(reinterpret_cast<const char*>(value.u.s), kMemFont), family))
                return true;
        }
        return false;
    }

    FcConfig* m_Config = nullptr;
};

FontconfigSystemFonts* gDefaultSource = nullptr;
}

SystemFontSource& GetDefaultSystemFontSource()
{
    // Created on first use, so the fonts are scanned only when someone asks for them.
    if (gDefaultSource == nullptr)
        gDefaultSource = ORVAN_NEW(FontconfigSystemFonts, kMemFont);
    return *gDefaultSource;
}

void ShutdownDefaultSystemFontSource()
{
    ORVAN_DELETE(gDefaultSource, kMemFont);
    // Cleared so that a later request builds a new source; references handed out before the
    // shutdown are no longer valid.
    gDefaultSource = nullptr;
}
}
