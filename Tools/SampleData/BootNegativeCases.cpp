/*
 * Lists start-up failures as data: each case takes the default boot data, changes one thing in its
 * variation, and states the exit status and the texts expected from the player. BootNegativeCases
 * holds the list, and BootNegativeManifest flattens it into tab-separated rows, one per expected
 * text, escaped so that a row stays on one line.
 */
#include "Tools/SampleData/BootNegativeCases.h"

#include "Runtime/PlayerLoop/BuildSettings.h"

namespace orvan::sample
{
namespace
{
const char* const kEngineFailed = "engine intialization failed";
const char* const kGfxFailed = "gfx intialization failed";

// The index is the manager's slot, not its local ID: the build settings are #10 here but object 11
// in the file.
std::string FailedToLoadManager(const char* className, int index)
{
    return std::string("PlayerInitEngineNoGraphics settings: Failed to load ") + className + " (internal index #" + std::to_string(index) +
        ").\r\nMost likely data file is corrupted, or built with mismatching\r\neditor and platform support versions.";
}

std::vector<BootNegativeCase> MakeCases()
{
    std::vector<BootNegativeCase> cases;
    {
        BootNegativeCase c{"no-globalgamemanagers", {}, 1, {}};
        c.variation.globalManagers = false;
        c.expectedTexts = {std::string("No GlobalGameManagers file was found at ") + kDataFolderPlaceholder + ", quitting player!", kEngineFailed};
        cases.push_back(c);
    }
    {
        BootNegativeCase c{"build-settings-wrong-class", {}, 1, {}};
        c.variation.wrongClassForBuildSettings = true;
        c.expectedTexts = {FailedToLoadManager("BuildSettings", 10), kEngineFailed};
        cases.push_back(c);
    }
    {
        BootNegativeCase c{"no-preload-data", {}, 1, {}};
        c.variation.preloadData = false;
        c.expectedTexts = {"PlayerInitEngineGraphics: PreloadData is missing. It should always be there.", kGfxFailed};
        cases.push_back(c);
    }
    {
        BootNegativeCase c{"target-platform-2", {}, 1, {}};
        c.variation.managersFormat.targetPlatform = 2;
        // The header concerns the whole file, so the failure is expected at the first manager,
        // slot 0, while the single wrong object in the case above is met at slot 10.
        c.expectedTexts = {"The file can not be loaded because it was created for another build target that is not compatible with this "
                           "platform.\nPlease make sure to build AssetBundles using the build target platform that it is used by.\nFile's "
                           "Build target is: 2\n",
            FailedToLoadManager("PlayerSettings", 0), kEngineFailed};
        cases.push_back(c);
    }
    {
        BootNegativeCase c{"header-version-18", {}, 1, {}};
        c.variation.managersFormat.version = 18;
        c.expectedTexts = {FailedToLoadManager("PlayerSettings", 0), kEngineFailed};
        cases.push_back(c);
    }
    {
        BootNegativeCase c{"build-settings-version-4.6.9f1", {}, 1, {}};
        c.variation.buildSettingsVersion = "4.6.9f1";
        c.expectedTexts = {kIncompatibleBuildSettingsMessage};
        cases.push_back(c);
    }
    {
        // The OpenGL ES 2 device has no sRGB reads and writes.
        BootNegativeCase c{"linear-color-space-gles2", {}, 1, {}};
        c.variation.linearColorSpace = true;
        // The message is cut in two around the GPU's name, which varies with the device; each
        // piece gets its own manifest row.
        c.expectedTexts = {"PlayerInitEngineGraphics: GPU not supported; Your GPU (", ") or driver doesn't support linear rendering\n", kGfxFailed};
        c.playerOptions = "--host-gpu gles2";
        cases.push_back(c);
    }
    return cases;
}
}

const std::vector<BootNegativeCase>& BootNegativeCases()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<BootNegativeCase> cases = MakeCases();
    return cases;
}

// Backslashes are doubled so that a literal one cannot be mistaken for the start of an escape.
// Each input character is handled once, so the backslashes added here are not escaped again.
std::string EscapeManifestText(const std::string& text)
{
    std::string escaped;
    for (char c : text)
    {
        switch (c)
        {
        case '\\': escaped += "\\\\"; break;
        case '\t': escaped += "\\t"; break;
        case '\r': escaped += "\\r"; break;
        case '\n': escaped += "\\n"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

std::string BootNegativeManifest()
{
    std::string manifest = "# folder\texit status\ttext the player prints (C escapes; " + std::string(kDataFolderPlaceholder) +
        " is the data folder given to the player)\tplayer options\n";
    // A case with three texts gives three rows that repeat its folder, status and options; one
    // without texts would give none. Folder and options are written unescaped, so they must hold
    // no tab or line break.
    for (const BootNegativeCase& c : BootNegativeCases())
        for (const std::string& text : c.expectedTexts)
            manifest += std::string(c.folder) + "\t" + std::to_string(c.exitStatus) + "\t" + EscapeManifestText(text) + "\t" + c.playerOptions + "\n";
    return manifest;
}
}
