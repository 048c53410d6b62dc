#pragma once
// The application's standard folders as C strings, and the system fonts used as fallbacks for
// characters the game's fonts lack. Both are worked out on first use and kept for the process's
// life, so the engine may hold on to the pointers.
#include <filesystem>
#include <optional>
#include <string>

namespace host::foundation
{
class Bundle;
}

struct ShellPathSet
{
    std::optional<std::string> bundle;
    std::optional<std::string> documents;
    std::optional<std::string> library;
    std::optional<std::string> caches;
};

// The folders of `bundle` (may be null) and of the sandbox at `home`; a folder that cannot be
// had stays empty.
ShellPathSet FindShellPaths(const host::foundation::Bundle* bundle, const std::filesystem::path& home);

// Null when the system gives no such folder; a null answer is kept like a path.
const char* ShellBundlePath();
const char* ShellDocumentsPath();
const char* ShellLibraryPath();
const char* ShellCachesPath();
// The bundle path, or `fallback` when the system gives none.
inline const char* ShellBundlePathOr(const char* fallback)
{
    const char* path = ShellBundlePath();
    return path ? path : fallback;
}

// The fallback font list for a preferred language (null: none), null-terminated. Korean and
// Chinese put their own scripts' fonts first.
const char* const* FontFallbacksForLanguage(const char* preferredLanguage);
// The list for the device's preferred language, chosen on the first call.
const char* const* ShellFontFallbacks();
