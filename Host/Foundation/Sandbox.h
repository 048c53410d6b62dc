#pragma once
// The process's application bundle and home folder (its sandbox). The launcher chooses both; by
// default the bundle is the executable's folder and the home is
// "$XDG_DATA_HOME/orvan-host/<bundle identifier>", with XDG_DATA_HOME defaulting to
// "$HOME/.local/share". The bundle is opened, and the default home worked out, on first use.
#include <filesystem>
#include <memory>
#include <optional>

#include "Host/Foundation/Bundle.h"

namespace host::foundation
{
// No folder: back to the default. Setting another folder later leaves bundles already handed out
// as they were.
void SetMainBundleFolder(std::optional<std::filesystem::path> folder);
std::shared_ptr<const Bundle> MainBundle();

// No folder: back to the default.
void SetHomeFolder(std::optional<std::filesystem::path> folder);
// Empty when no home was set and neither XDG_DATA_HOME nor HOME names a folder.
std::filesystem::path HomeFolder();
// The home the host picks for a bundle identifier when none is set (empty: none can be picked).
// An identifier that is not a plain file name is replaced by the default one, so the home stays
// inside the host's folder.
std::filesystem::path DefaultHomeFolder(const std::string& bundleIdentifier);
}
