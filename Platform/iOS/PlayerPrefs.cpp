/*
 * Each read and write passes its key through PrefsStoredKey, so a value is found again under the
 * spelling it was stored with. The setters report true without asking the store, and the getters
 * check the stored kind before they convert. Writing out is a separate step, FlushPlayerPrefs.
 */
#include "Platform/iOS/PlayerPrefs.h"

#include <algorithm>
#include <cstring>

#include "Host/UIKit/StandardUserDefaults.h"

using host::foundation::PlistValue;

// Keys that differ only in these two characters share one entry: "a@b" and "a_b" both become
// "a_b".
std::string PrefsStoredKey(std::string key)
{
    std::replace(key.begin(), key.end(), '@', '_');
    return key;
}

bool PrefsSetInt(const std::string& key, int value)
{
    host::uikit::StandardUserDefaults()->SetInteger(PrefsStoredKey(key), value);
    return true;
}

bool PrefsSetString(const std::string& key, const std::string& value)
{
    host::uikit::StandardUserDefaults()->SetString(PrefsStoredKey(key), value);
    return true;
}

int PrefsGetInt(const std::string& key, int fallback)
{
    std::optional<PlistValue> value = host::uikit::StandardUserDefaults()->ObjectForKey(PrefsStoredKey(key));
    if (!value || !value->IsNumber())
        return fallback;
    const char code = value->NumberTypeCode();
    // The zero test is needed because strchr also matches the terminating null, so a code of 0
    // would pass as an integer.
    if (code == 0 || !std::strchr("cCiIsSlLqQ", code))
        return fallback;
    // Kind 'c' is read as a bool and so gives 0 or 1.
    return code == 'c' ? int(value->AsBool()) : int(value->AsInteger());
}

std::string PrefsGetString(const std::string& key, const std::string& fallback)
{
    std::optional<PlistValue> value = host::uikit::StandardUserDefaults()->ObjectForKey(PrefsStoredKey(key));
    const std::string* text = value ? value->AsString() : nullptr;
    return text ? *text : fallback;
}

bool PrefsHasKey(const std::string& key)
{
    return host::uikit::StandardUserDefaults()->ObjectForKey(PrefsStoredKey(key)).has_value();
}

void PrefsDeleteAll()
{
    std::shared_ptr<host::foundation::UserDefaults> defaults = host::uikit::StandardUserDefaults();
    // These keys come from the store itself, so they are removed as they stand.
    for (const auto& entry : defaults->DictionaryRepresentation())
        defaults->RemoveObjectForKey(entry.first);
}

bool FlushPlayerPrefs() { return host::uikit::StandardUserDefaults()->Synchronize(); }
