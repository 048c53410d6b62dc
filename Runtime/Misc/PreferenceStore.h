#pragma once
// The platform's preference store, as the player-preference script calls and the engine's own
// settings reach it. The platform installs it at start-up; until then setters answer false and
// getters give the caller's default.
#include <cstdint>

#include "Runtime/Core/CoreString.h"

struct PreferenceStore
{
    bool (*setPreferenceInt)(const core::string& key, int32_t value) = nullptr;
    bool (*setPreferenceString)(const core::string& key, const core::string& value) = nullptr;
    int32_t (*getPreferenceInt)(const core::string& key, int32_t fallback) = nullptr;
    core::string (*getPreferenceString)(const core::string& key, const core::string& fallback) = nullptr;
    // Removes every key of the application's store.
    void (*deleteAllPreferences)() = nullptr;
    // Writes the store to disk.
    void (*flushPlayerPrefs)() = nullptr;
};

const PreferenceStore& GetPreferenceStore();
void SetPreferenceStore(const PreferenceStore& store);
