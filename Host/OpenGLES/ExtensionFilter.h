#pragma once
// Which of the driver's GL ES extensions the host lets contexts report. "mesa" reports all of
// them; "ios-like" keeps only those a phone GPU of the stood-in kind reports, so the engine's
// capability choices look like a device's. The filter only removes: it never claims an extension
// the driver lacks. Contexts read it when they are first made current.
#include <string_view>
#include <vector>

namespace host::gles
{
enum class ExtensionSet
{
    Mesa,
    IosLike,
};

void ConfigureExtensionSet(ExtensionSet set);
ExtensionSet ConfiguredExtensionSet();

// Whether a context reports `name` under the configured set.
bool ExtensionAllowed(std::string_view name);
// The names the ios-like set allows (before meeting the driver's list).
const std::vector<std::string_view>& IosLikeExtensions();
}
