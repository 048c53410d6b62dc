#pragma once
// Player data folders that must not boot, each with the exit status and the exact texts the
// player must print for it, and the manifest that lists them for a runner.
#include <string>
#include <vector>

#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
// Stands for the data folder the player was given (APP_FOLDER/Data) in an expected text.
inline constexpr const char* kDataFolderPlaceholder = "{DATA}";

struct BootNegativeCase
{
    const char* folder;
    BootDataVariation variation;
    int exitStatus;
    // Each must appear in the player's output.
    std::vector<std::string> expectedTexts;
    // Extra player options of the run, separated by blanks.
    std::string playerOptions{};
};

const std::vector<BootNegativeCase>& BootNegativeCases();

// One line per expected text: folder, status, text and the player options separated by tabs, the
// text with C escapes (\\, \t, \r, \n); '#' starts a comment line.
std::string BootNegativeManifest();
// The escaping the manifest uses.
std::string EscapeManifestText(const std::string& text);
}
