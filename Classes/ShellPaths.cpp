#include "Classes/ShellPaths.h"

#include "Classes/DeviceSettings.h"
#include "Host/Foundation/Sandbox.h"
#include "Host/Foundation/SearchPaths.h"

#include <array>
#include <cstring>
#include <mutex>

namespace
{
using host::foundation::SearchPathDirectory;

std::optional<std::string> FolderString(const std::filesystem::path& home, SearchPathDirectory directory)
{
    if (home.empty())
        return std::nullopt;
    std::optional<std::filesystem::path> folder = host::foundation::SearchPathForDirectory(home, directory);
    if (!folder)
        return std::nullopt;
    return folder->string();
}

const ShellPathSet& CachedPaths()
{
    // Made once: the engine keeps the returned pointers for the process's life.
    static const ShellPathSet paths = [] {
        std::shared_ptr<const host::foundation::Bundle> bundle = host::foundation::MainBundle();
        return FindShellPaths(bundle.get(), host::foundation::HomeFolder());
    }();
    return paths;
}

const char* CString(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

constexpr std::size_t kFontCount = 18;
using FontList = std::array<const char*, kFontCount + 1>;

constexpr FontList kDefaultFonts = {
    "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "Apple SD Gothic Neo", ".Sukhumvit Set UI", "AppleGothic",
    "Noto Sans Yi", "Helvetica", "Helvetica Neue", "Arial Hebrew", "Kohinoor Devanagari", "Kohinoor Bangla",
    "Kohinoor Telugu", "Lao Sangam MN", "Geeza Pro", "Kailasa", ".PhoneFallback", ".LastResort", nullptr};

constexpr FontList WithHead(const char* a, const char* b, const char* c, const char* d)
{
    FontList list = kDefaultFonts;
    list[0] = a;
    list[1] = b;
    list[2] = c;
    list[3] = d;
    return list;
}

constexpr FontList kKoreanFonts = WithHead("Apple SD Gothic Neo", "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC");
constexpr FontList kChineseFonts = WithHead("Heiti TC", "Heiti SC", "Hiragino Kaku Gothic ProN", "Apple SD Gothic Neo");

bool StartsWith(const char* text, const char* head) { return std::strncmp(text, head, std::strlen(head)) == 0; }
}

ShellPathSet FindShellPaths(const host::foundation::Bundle* bundle, const std::filesystem::path& home)
{
    ShellPathSet paths;
    if (bundle && !bundle->BundlePath().empty())
        paths.bundle = bundle->BundlePath().string();
    paths.documents = FolderString(home, SearchPathDirectory::Documents);
    paths.library = FolderString(home, SearchPathDirectory::Library);
    paths.caches = FolderString(home, SearchPathDirectory::Caches);
    return paths;
}

const char* ShellBundlePath() { return CString(CachedPaths().bundle); }
const char* ShellDocumentsPath() { return CString(CachedPaths().documents); }
const char* ShellLibraryPath() { return CString(CachedPaths().library); }
const char* ShellCachesPath() { return CString(CachedPaths().caches); }

const char* const* FontFallbacksForLanguage(const char* preferredLanguage)
{
    if (preferredLanguage && StartsWith(preferredLanguage, "ko"))
        return kKoreanFonts.data();
    if (preferredLanguage && StartsWith(preferredLanguage, "zh"))
        return kChineseFonts.data();
    return kDefaultFonts.data();
}

const char* const* ShellFontFallbacks()
{
    // The language is read once; a later change of preference leaves the list as it was.
    static const char* const* fonts = FontFallbacksForLanguage(GetDeviceSettings().PreferredLanguage());
    return fonts;
}
