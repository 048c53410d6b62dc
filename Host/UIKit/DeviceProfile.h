#pragma once
// The device the host stands in for: model, system, screen and processor facts. Profiles come
// from a small table; a profile file (an XML property list of field overrides) may change single
// fields of one of them.
#include <filesystem>
#include <string>
#include <vector>

#include "Host/UIKit/Orientation.h"

namespace host::uikit
{
enum class UserInterfaceIdiom
{
    Phone = 0,
    Pad = 1,
};

struct DeviceProfile
{
    std::string name;
    std::string model;              // machine identifier, e.g. "iPhone10,1"
    std::string deviceName;         // the user-visible device name
    std::string modelName;          // "iPhone", "iPad"
    std::string systemName;
    std::string systemVersion;
    UserInterfaceIdiom idiom = UserInterfaceIdiom::Phone;
    double screenWidth = 0.0;       // points, portrait
    double screenHeight = 0.0;
    double scale = 1.0;
    double nativeScale = 1.0;
    int maximumFramesPerSecond = 60;
    EdgeInsets safeAreaPortrait;
    int processorCount = 0;         // 0: the machine's affinity count
    std::string architecture;
    std::vector<std::string> languages;
    std::string locale;
    // The vendor identifier the device gives this app.
    std::string vendorIdentifier = "6F1C2A4E-3B7D-4E59-9A0C-5D2E8B71C3F4";
    // The screen's colour gamut: 0 sRGB, 1 P3.
    int displayGamut = 0;
    // Whether the screen measures how hard a finger presses.
    bool forceTouch = false;
};

inline constexpr const char* kDefaultDeviceProfile = "iphone8";

// The built-in profile of that name; null when there is none.
const DeviceProfile* FindDeviceProfile(const std::string& name);
// Names of the built-in profiles.
std::vector<std::string> DeviceProfileNames();

// `base` with the fields the file sets. A missing, damaged or invalid file is reported with its
// name and `base` comes back unchanged: a file applies whole or not at all.
DeviceProfile ApplyDeviceProfileFile(const std::filesystem::path& file, const DeviceProfile& base);
}
