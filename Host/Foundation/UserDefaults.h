#pragma once
// The app's typed preferences. Two domains: the app domain, kept in an XML property-list file and
// written atomically on Synchronize, and a read-only global domain (preferred languages, locale)
// given by the device. Look-ups see the app domain first, then the global one; removing a key
// touches only the app domain, so global values survive a "delete everything".
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "Host/Foundation/PlistValue.h"

namespace host::foundation
{
class UserDefaults
{
public:
    // Loads the app domain from `file` when it exists. A file that cannot be read or is damaged is
    // reported with its name and set aside as "<file>.damaged", and the app domain starts empty;
    // when it cannot be set aside it is never written over.
    UserDefaults(std::filesystem::path file, PlistValue::Dictionary globalDomain);

    // Where the app domain lives: <home>/Library/Preferences/<bundle id>.plist.
    static std::filesystem::path FileForBundle(const std::filesystem::path& home, const std::string& bundleIdentifier)
    {
        return home / "Library" / "Preferences" / (bundleIdentifier + ".plist");
    }

    const std::filesystem::path& FilePath() const { return m_File; }

    void SetObject(const std::string& key, PlistValue value);
    void SetInteger(const std::string& key, int64_t value) { SetObject(key, PlistValue::Integer(value)); }
    void SetBool(const std::string& key, bool value) { SetObject(key, PlistValue::Bool(value)); }
    void SetFloat(const std::string& key, float value) { SetObject(key, PlistValue::Float(value)); }
    void SetDouble(const std::string& key, double value) { SetObject(key, PlistValue::Double(value)); }
    void SetString(const std::string& key, std::string value) { SetObject(key, PlistValue::String(std::move(value))); }

    std::optional<PlistValue> ObjectForKey(const std::string& key) const;
    void RemoveObjectForKey(const std::string& key);
    // Every visible key: the global domain overlaid by the app domain.
    PlistValue::Dictionary DictionaryRepresentation() const;
    // Writes the app domain when it changed since the last write; false when the write failed
    // (the old file then stays as it was).
    bool Synchronize();

private:
    std::filesystem::path m_File;
    PlistValue::Dictionary m_Global;
    mutable std::mutex m_Mutex;
    PlistValue::Dictionary m_App;
    bool m_Dirty = false;
    // A file that could be neither read nor set aside: its bytes are kept rather than replaced.
    bool m_KeepFile = false;
};
}
