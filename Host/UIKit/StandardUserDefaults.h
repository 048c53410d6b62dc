#pragma once
// The app's standard defaults: the app domain in the host home's preferences file for the main
// bundle, the global domain (languages, locale) from the device. When the home or the bundle
// changes (a fresh sandbox, as each test takes), the next call syncs the old store and opens the
// new one.
#include <memory>

#include "Host/Foundation/UserDefaults.h"
#include "Host/UIKit/DeviceProfile.h"

namespace host::uikit
{
std::shared_ptr<foundation::UserDefaults> StandardUserDefaults();
// "AppleLanguages" and "AppleLocale" as the device gives them.
foundation::PlistValue::Dictionary GlobalDefaultsDomain(const DeviceProfile& profile);
}
