/*
 * Builds the app's property list in memory and writes it to the given folder, returning true, or
 * false after logging an error that names the path. Nothing is read back or merged, so the values
 * below are the whole file.
 */
#include "Tools/SampleData/AppInfoPlist.h"

#include "Host/Foundation/Plist.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"

namespace orvan::sample
{
bool WriteAppInfoPlist(const std::filesystem::path& appFolder)
{
    using host::foundation::PlistValue;
    // CFBundleExecutable names the binary the system launches, so if the player's executable is
    // renamed, this must change with it.
    const PlistValue info = PlistValue::MakeDictionary({
        {"CFBundleIdentifier", PlistValue::String("org.orvan.sample")},
        {"CFBundleExecutable", PlistValue::String("orvan-player")},
        {"CFBundleName", PlistValue::String("Orvan Sample")},
        {"CFBundleVersion", PlistValue::String("1.0")},
        {"CFBundleShortVersionString", PlistValue::String("1.0")},
        // The player settings ask for portrait too, so the first root view controller is portrait.
        {"UISupportedInterfaceOrientations",
         PlistValue::MakeArray({PlistValue::String("UIInterfaceOrientationPortrait")})},
        {"UIStatusBarHidden", PlistValue::Bool(true)},
        {"UIStatusBarStyle", PlistValue::String("UIStatusBarStyleDefault")},
        {"UIViewControllerBasedStatusBarAppearance", PlistValue::Bool(true)},
        // No activity indicator over the splash.
        {"Orvan_LoadingActivityIndicatorStyle", PlistValue::Integer(-1)},
    });
    const std::filesystem::path path = appFolder / "Info.plist";
    if (!host::foundation::WritePlistFileAtomically(path, info))
    {
        // The path is an argument, not part of the format, so a percent sign in it prints as it
        // stands.
        ErrorString(FormatString("Cannot write %s.", path.string().c_str()).c_str());
        return false;
    }
    return true;
}
}
