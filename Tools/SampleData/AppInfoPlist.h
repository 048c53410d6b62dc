#pragma once
// The app's Info.plist beside its Data folder: identity, a portrait-only interface and the status
// bar and loading-indicator settings the shell reads at launch.
#include <filesystem>

namespace orvan::sample
{
bool WriteAppInfoPlist(const std::filesystem::path& appFolder);
}
