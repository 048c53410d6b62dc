/*
 * Maps a directory number to a folder under the home and makes sure it exists before handing out
 * its path.
 */
#include "Host/Foundation/SearchPaths.h"

#include <cstring>

#include "Host/Foundation/Log.h"

namespace host::foundation
{
std::optional<std::filesystem::path> SearchPathForDirectory(const std::filesystem::path& home,
                                                            SearchPathDirectory directory)
{
    std::filesystem::path relative;
    switch (directory)
    {
        case SearchPathDirectory::Library: relative = "Library"; break;
        case SearchPathDirectory::Documents: relative = "Documents"; break;
        case SearchPathDirectory::Caches: relative = "Library/Caches"; break;
        default: return std::nullopt;
    }
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(home, ec) / relative;
    // Tested before create_directories, which sets ec anew and would hide this failure.
    if (ec)
        return std::nullopt;
    // The return value is false for a folder that already exists too, so ec and the is_directory
    // check decide instead.
    std::filesystem::create_directories(path, ec);
    if (ec || !std::filesystem::is_directory(path))
    {
        Log("Could not create folder '%s': %s", path.c_str(), ec ? ec.message().c_str() : "not a folder");
        return std::nullopt;
    }
    return path;
}
}
