/*
 * Keeps one defaults store for the process and replaces it when the preferences path changes. The
 * path is worked out on each call, so callers should ask again after a change of home rather than
 * hold on to a store.
 */
#include "Host/UIKit/StandardUserDefaults.h"

#include <mutex>

#include "Host/Foundation/Sandbox.h"
#include "Host/UIKit/Application.h"

namespace host::uikit
{
namespace
{
const DeviceProfile& CurrentProfile()
{
    if (Application* application = Application::Shared())
        return application->CurrentDevice().Profile();
    return *FindDeviceProfile(kDefaultDeviceProfile);
}

std::filesystem::path CurrentFile()
{
    const std::filesystem::path home = foundation::HomeFolder();
    // Without a home there is nowhere to keep preferences; the store then lives in memory only.
    if (home.empty())
        return {};
    return foundation::UserDefaults::FileForBundle(home, foundation::MainBundle()->Identifier());
}
}

foundation::PlistValue::Dictionary GlobalDefaultsDomain(const DeviceProfile& profile)
{
    foundation::PlistValue::Array languages;
    for (const std::string& language : profile.languages)
        languages.push_back(foundation::PlistValue::String(language));
    foundation::PlistValue::Dictionary domain{{"AppleLanguages", foundation::PlistValue::MakeArray(languages)}};
    // A profile without a locale leaves the key out.
    if (!profile.locale.empty())
        domain.emplace("AppleLocale", foundation::PlistValue::String(profile.locale));
    return domain;
}

std::shared_ptr<foundation::UserDefaults> StandardUserDefaults()
{
    static std::mutex mutex;
    static std::shared_ptr<foundation::UserDefaults> current;
    // Covers both the comparison and the swap, so two threads cannot open separate stores for one
    // file.
    std::lock_guard lock(mutex);
    std::filesystem::path file = CurrentFile();
    if (!current || current->FilePath() != file)
    {
        if (current)
            current->Synchronize();
        // The global domain is built only when a store opens; a new device profile with the same
        // path does not reopen it.
        current = std::make_shared<foundation::UserDefaults>(file, GlobalDefaultsDomain(CurrentProfile()));
    }
    return current;
}
}
