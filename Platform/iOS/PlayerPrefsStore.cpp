/*
 * Fills a PreferenceStore with callbacks that convert between core::string and std::string and
 * forward to the user-defaults functions, then hands it to the engine in InstallPlayerPrefsStore.
 */
#include "Platform/iOS/PlayerPrefsStore.h"

#include <string>

#include "Platform/iOS/PlayerPrefs.h"
#include "Runtime/Misc/PreferenceStore.h"

namespace
{
// Copies by length, so a null character inside the text does not cut it short.
std::string Text(const core::string& text)
{
    return std::string(text.data(), text.size());
}

bool SetInt(const core::string& key, int32_t value)
{
    return PrefsSetInt(Text(key), value);
}

bool SetString(const core::string& key, const core::string& value)
{
    return PrefsSetString(Text(key), Text(value));
}

int32_t GetInt(const core::string& key, int32_t fallback)
{
    return PrefsGetInt(Text(key), fallback);
}

core::string GetString(const core::string& key, const core::string& fallback)
{
    const std::string answer = PrefsGetString(Text(key), Text(fallback));
    return core::string(answer.data(), answer.size());
}

// The write's result stops here; a caller going through the store does not learn of a failure.
void Flush()
{
    FlushPlayerPrefs();
}
}

void InstallPlayerPrefsStore()
{
    PreferenceStore store;
    store.setPreferenceInt = SetInt;
    store.setPreferenceString = SetString;
    store.getPreferenceInt = GetInt;
    store.getPreferenceString = GetString;
    store.deleteAllPreferences = PrefsDeleteAll;
    store.flushPlayerPrefs = Flush;
    SetPreferenceStore(store);
}
