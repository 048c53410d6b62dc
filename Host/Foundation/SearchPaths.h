#pragma once
// The app's folders inside the host home (the sandbox): Documents, Library and Library/Caches,
// made on first use.
#include <filesystem>
#include <optional>

namespace host::foundation
{
// The platform's numbers for the folders callers ask about.
enum class SearchPathDirectory
{
    Library = 5,
    Documents = 9,
    Caches = 13,
};

// The folder's absolute path under `home`, created when missing; empty when it cannot be made
// or the directory is not one the host offers.
std::optional<std::filesystem::path> SearchPathForDirectory(const std::filesystem::path& home,
                                                            SearchPathDirectory directory);
}
