/*
 * Keeps the process-wide bundle and home folder behind one mutex. The setters store an override as
 * an absolute path, or clear it; the getters work out a missing value once and keep it. The
 * default home is named after the bundle's identifier, so asking for the home may open the bundle
 * first. A home already worked out stays until SetHomeFolder replaces or clears it, even when the
 * bundle folder changes.
 */
#include "Host/Foundation/Sandbox.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

#include "Host/Foundation/Log.h"

namespace host::foundation
{
namespace
{
// Guards the three values below. It is not recursive, so code that holds it calls
// MainBundleLocked, not MainBundle.
std::mutex gMutex;
std::optional<std::filesystem::path> gBundleFolder;
std::shared_ptr<const Bundle> gBundle;
std::optional<std::filesystem::path> gHome;

std::filesystem::path ExecutableFolder()
{
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty())
        return ".";
    return executable.parent_path();
}

// The name becomes one path component: "../x" or "/x" is refused for its slash, since joining it
// would lead out of the parent folder.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Folders given on the command line may be relative; the device's sandbox paths are always absolute, and the
// engine resolves relative paths against folders of its own, so they are fixed against the working folder here.
std::optional<std::filesystem::path> Absolute(std::optional<std::filesystem::path> folder)
{
    std::error_code error;
    // An empty path is passed through as it is, and so is a relative one that cannot be resolved.
    if (folder && !folder->empty() && folder->is_relative())
        if (std::filesystem::path absolute = std::filesystem::absolute(*folder, error); !error)
            return absolute;
    return folder;
}

std::shared_ptr<const Bundle> MainBundleLocked()
{
    if (!gBundle)
        gBundle = std::make_shared<const Bundle>(gBundleFolder ? *gBundleFolder : ExecutableFolder());
    return gBundle;
}
}

void SetMainBundleFolder(std::optional<std::filesystem::path> folder)
{
    std::lock_guard lock(gMutex);
    gBundleFolder = Absolute(std::move(folder));
    // Drops only the reference held here: the next MainBundle opens the new folder.
    gBundle.reset();
}

std::shared_ptr<const Bundle> MainBundle()
{
    std::lock_guard lock(gMutex);
    return MainBundleLocked();
}

void SetHomeFolder(std::optional<std::filesystem::path> folder)
{
    std::lock_guard lock(gMutex);
    gHome = Absolute(std::move(folder));
}

std::filesystem::path HomeFolder()
{
    std::lock_guard lock(gMutex);
    // An empty result is stored as well, so the environment is not asked again until SetHomeFolder
    // clears it.
    if (!gHome)
        gHome = DefaultHomeFolder(MainBundleLocked()->Identifier());
    return *gHome;
}

std::filesystem::path DefaultHomeFolder(const std::string& bundleIdentifier)
{
    std::filesystem::path data;
    // Values that are unset, empty or relative are skipped. With only HOME=/home/u set, data
    // becomes /home/u/.local/share.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        data = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        data = std::filesystem::path(home) / ".local" / "share";
    else
        return {};
    std::string name = bundleIdentifier;
    if (!IsPlainFileName(name))
    {
        Log("Bundle identifier '%s' can't name a home folder; using '%s'", name.c_str(), Bundle::kDefaultIdentifier);
        name = Bundle::kDefaultIdentifier;
    }
    return data / "orvan-host" / name;
}
}
