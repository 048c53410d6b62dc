/*
 * Builds the table of built-in device profiles and overlays a property-list file on one of them.
 * Fields() maps each key a file may use to a setter, which checks the value before writing it or
 * gives the reason it refuses. ApplyDeviceProfileFile runs the setters on a copy of the base and
 * returns that copy once every key has succeeded; the first failure is logged and the base comes
 * back.
 */
#include "Host/UIKit/DeviceProfile.h"

#include <cmath>
#include <functional>
#include <map>

#include "Host/Foundation/Log.h"
#include "Host/Foundation/Plist.h"

namespace host::uikit
{
namespace
{
using foundation::PlistValue;

// The other built-in profiles start as a copy of this one, so a change here reaches them too,
// except in the fields they set themselves.
DeviceProfile MakeIPhone8()
{
    DeviceProfile p;
    p.name = "iphone8";
    p.model = "iPhone10,1";
    p.deviceName = "iPhone";
    p.modelName = "iPhone";
    p.systemName = "iOS";
    p.systemVersion = "14.8";
    p.idiom = UserInterfaceIdiom::Phone;
    p.screenWidth = 375;
    p.screenHeight = 667;
    p.scale = 2;
    p.nativeScale = 2;
    p.maximumFramesPerSecond = 60;
    p.safeAreaPortrait = {20, 0, 0, 0};
    p.processorCount = 6;
    p.architecture = "arm64";
    p.languages = {"en"};
    p.locale = "en_US";
    return p;
}

// Not a real device: the iPhone 8's facts on a small, cheap screen for software rendering.
DeviceProfile MakeCiSmall()
{
    DeviceProfile p = MakeIPhone8();
    p.name = "ci-small";
    p.screenWidth = 320;
    p.screenHeight = 568;
    p.scale = 1;
    p.nativeScale = 1;
    return p;
}

// A tablet that takes a stylus (the second 12.9-inch iPad Pro), on a phone-sized screen so software
// rendering stays cheap.
DeviceProfile MakeIPadPro()
{
    DeviceProfile p = MakeIPhone8();
    p.name = "ipad-pro";
    p.model = "iPad7,1";
    p.deviceName = "iPad";
    p.modelName = "iPad";
    p.idiom = UserInterfaceIdiom::Pad;
    p.safeAreaPortrait = {20, 0, 0, 0};
    return p;
}

const std::vector<DeviceProfile>& Profiles()
{
    // Built once, on first use, and not changed afterwards, so the pointers FindDeviceProfile
    // hands out stay valid while the program runs.
    static const std::vector<DeviceProfile> profiles = {MakeIPhone8(), MakeCiSmall(), MakeIPadPro()};
    return profiles;
}

// One field of the profile file: how to apply a value, or why it is refused.
using FieldSetter = std::function<bool(DeviceProfile&, const PlistValue&, std::string& why)>;

// Makes the setter for whichever string member `field` points to, so the text keys share one
// check.
FieldSetter Text(std::string DeviceProfile::*field)
{
    return [field](DeviceProfile& p, const PlistValue& v, std::string& why) {
        if (!v.AsString())
        {
            why = "must be a string";
            return false;
        }
        p.*field = *v.AsString();
        return true;
    };
}

bool ReadNumber(const PlistValue& v, double& out)
{
    char code = v.NumberTypeCode();
    // 'q' is read as an integer, 'd' and 'f' as floating point. Any other code is refused,
    // including the 'c' that ApplyForceTouch reads as a boolean, so true does not pass for 1.
    if (code == 'q')
        out = double(v.AsInteger());
    else if (code == 'd' || code == 'f')
        out = v.AsDouble();
    else
        return false;
    // NaN has to stop here: its comparisons are false, so it would slip through the range tests in
    // Positive and ApplyInsets.
    return std::isfinite(out);
}

FieldSetter Positive(double DeviceProfile::*field)
{
    return [field](DeviceProfile& p, const PlistValue& v, std::string& why) {
        double value = 0;
        if (!ReadNumber(v, value) || value <= 0 || value > 100000)
        {
            why = "must be a positive number";
            return false;
        }
        p.*field = value;
        return true;
    };
}

FieldSetter Count(int DeviceProfile::*field, int minimum)
{
    return [field, minimum](DeviceProfile& p, const PlistValue& v, std::string& why) {
        // The type code is tested first, so 60 stored as a floating-point number is refused
        // although it is whole. The limit of 1000 also means the cast to int below loses nothing.
        if (v.NumberTypeCode() != 'q' || v.AsInteger() < minimum || v.AsInteger() > 1000)
        {
            why = "must be a whole number from " + std::to_string(minimum) + " to 1000";
            return false;
        }
        p.*field = int(v.AsInteger());
        return true;
    };
}

bool ApplyInsets(DeviceProfile& p, const PlistValue& v, std::string& why)
{
    const PlistValue::Array* items = v.AsArray();
    double values[4];
    if (!items || items->size() != 4)
    {
        why = "must be an array of four numbers (top, left, bottom, right)";
        return false;
    }
    for (size_t i = 0; i < 4; ++i)
    {
        if (!ReadNumber((*items)[i], values[i]) || values[i] < 0)
        {
            why = "must be an array of four numbers (top, left, bottom, right)";
            return false;
        }
    }
    // Written only after all four values have passed, in the member order of EdgeInsets: 20, 0, 0,
    // 0 is a top inset of 20.
    p.safeAreaPortrait = {values[0], values[1], values[2], values[3]};
    return true;
}

bool ApplyLanguages(DeviceProfile& p, const PlistValue& v, std::string& why)
{
    const PlistValue::Array* items = v.AsArray();
    std::vector<std::string> languages;
    for (size_t i = 0; items && i < items->size(); ++i)
    {
        // Stopping at the first non-string leaves the list short, which the size test below
        // catches: three items with a number in second place give one language against three
        // items.
        if (!(*items)[i].AsString())
            break;
        languages.push_back(*(*items)[i].AsString());
    }
    if (!items || languages.size() != items->size() || languages.empty())
    {
        why = "must be a non-empty array of strings";
        return false;
    }
    p.languages = std::move(languages);
    return true;
}

bool ApplyForceTouch(DeviceProfile& p, const PlistValue& v, std::string& why)
{
    // An integer 0 or 1 with code 'q' is refused; the value must be a real boolean.
    if (v.NumberTypeCode() != 'c')
    {
        why = "must be true or false";
        return false;
    }
    p.forceTouch = v.AsBool();
    return true;
}

bool ApplyIdiom(DeviceProfile& p, const PlistValue& v, std::string& why)
{
    const std::string* text = v.AsString();
    if (text && *text == "phone")
        p.idiom = UserInterfaceIdiom::Phone;
    else if (text && *text == "pad")
        p.idiom = UserInterfaceIdiom::Pad;
    else
    {
        why = "must be \"phone\" or \"pad\"";
        return false;
    }
    return true;
}

const std::map<std::string, FieldSetter>& Fields()
{
    // A key without an entry here makes the whole file fail, so a file cannot set `name` or
    // `vendorIdentifier`. The processor count may be 0 because the profile gives 0 a meaning of
    // its own; the frame rate must be at least 1.
    static const std::map<std::string, FieldSetter> fields = {
        {"model", Text(&DeviceProfile::model)},
        {"deviceName", Text(&DeviceProfile::deviceName)},
        {"modelName", Text(&DeviceProfile::modelName)},
        {"systemName", Text(&DeviceProfile::systemName)},
        {"systemVersion", Text(&DeviceProfile::systemVersion)},
        {"architecture", Text(&DeviceProfile::architecture)},
        {"locale", Text(&DeviceProfile::locale)},
        {"idiom", ApplyIdiom},
        {"screenWidth", Positive(&DeviceProfile::screenWidth)},
        {"screenHeight", Positive(&DeviceProfile::screenHeight)},
        {"scale", Positive(&DeviceProfile::scale)},
        {"nativeScale", Positive(&DeviceProfile::nativeScale)},
        {"maximumFramesPerSecond", Count(&DeviceProfile::maximumFramesPerSecond, 1)},
        {"processorCount", Count(&DeviceProfile::processorCount, 0)},
        {"safeAreaPortrait", ApplyInsets},
        {"languages", ApplyLanguages},
        {"forceTouch", ApplyForceTouch},
    };
    return fields;
}
}

const DeviceProfile* FindDeviceProfile(const std::string& name)
{
    for (const auto& profile : Profiles())
    {
        // The match is exact and case-sensitive: "iPhone8" does not find "iphone8".
        if (profile.name == name)
            return &profile;
    }
    return nullptr;
}

std::vector<std::string> DeviceProfileNames()
{
    std::vector<std::string> names;
    for (const auto& profile : Profiles())
        names.push_back(profile.name);
    return names;
}

DeviceProfile ApplyDeviceProfileFile(const std::filesystem::path& file, const DeviceProfile& base)
{
    auto refuse = [&](const std::string& reason) {
        foundation::Log("Device profile file '%s': %s; using the '%s' profile unchanged", file.c_str(), reason.c_str(),
                        base.name.c_str());
        return base;
    };
    foundation::PlistFileResult read = foundation::ReadPlistFile(file);
    if (read.error == foundation::PlistFileError::NotFound)
        return refuse("file not found");
    if (!read.value || !read.value->AsDictionary())
        return refuse("not a valid XML property list dictionary");

    // Setters write into this copy as the loop runs, so whatever was applied before a bad key is
    // dropped with it.
    DeviceProfile result = base;
    for (const auto& [key, value] : *read.value->AsDictionary())
    {
        auto field = Fields().find(key);
        if (field == Fields().end())
            return refuse("unknown key '" + key + "'");
        std::string why;
        if (!field->second(result, value, why))
            return refuse("'" + key + "' " + why);
    }
    return result;
}
}
