/*
 * Routes the engine's preference calls into the two maps of a live MemoryPreferences object. The
 * constructor records the object in a file-level pointer and installs a table of callbacks that
 * reach the maps through it; the destructor installs an empty table. With one pointer for all,
 * just one object may be live at a time.
 */
#include "Tests/Game/MemoryPreferences.h"

#include "Runtime/Misc/PreferenceStore.h"

namespace GameTests {

namespace {

MemoryPreferences* gInstalledPrefs = nullptr;

std::string MemoryPrefKey(const core::string& text)
{
    // Copies by length, so a zero byte inside a key or value does not cut it short.
    return std::string(text.data(), text.size());
}

PreferenceStore StoreOverInstalled()
{
    PreferenceStore store;
    store.setPreferenceInt = [](const core::string& key, int32_t value) {
        gInstalledPrefs->ints[MemoryPrefKey(key)] = value;
        return true;
    };
    store.setPreferenceString = [](const core::string& key, const core::string& value) {
        gInstalledPrefs->strings[MemoryPrefKey(key)] = MemoryPrefKey(value);
        return true;
    };
    store.getPreferenceInt = [](const core::string& key, int32_t fallback) {
        const auto found = gInstalledPrefs->ints.find(MemoryPrefKey(key));
        // A missing key gives the caller's fallback and stores nothing.
        return found != gInstalledPrefs->ints.end() ? found->second : fallback;
    };
    store.getPreferenceString = [](const core::string& key, const core::string& fallback) {
        const auto found = gInstalledPrefs->strings.find(MemoryPrefKey(key));
        return found != gInstalledPrefs->strings.end() ? core::string(found->second.data(), found->second.size()) : fallback;
    };
    store.deleteAllPreferences = [] {
        gInstalledPrefs->ints.clear();
        gInstalledPrefs->strings.clear();
    };
    return store;
}

}  // namespace

MemoryPreferences::MemoryPreferences()
{
    // Set before the callbacks are installed, since they use it unchecked; the destructor undoes
    // the two steps in reverse.
    gInstalledPrefs = this;
    SetPreferenceStore(StoreOverInstalled());
}

MemoryPreferences::~MemoryPreferences()
{
    SetPreferenceStore(PreferenceStore{});
    gInstalledPrefs = nullptr;
}

}  // namespace GameTests
