#pragma once
// The player preferences, kept in the app's standard user defaults. Every "@" of a key is
// stored as "_". Getters fall back to the caller's default for a missing key or a value of
// another kind.
#include <string>

std::string PrefsStoredKey(std::string key);

bool PrefsSetInt(const std::string& key, int value);
bool PrefsSetString(const std::string& key, const std::string& value);
// Only integer-kinded numbers count; a stored float, double or string gives `fallback`.
int PrefsGetInt(const std::string& key, int fallback);
std::string PrefsGetString(const std::string& key, const std::string& fallback);
bool PrefsHasKey(const std::string& key);
// Removes every key the app can see, not only those the engine wrote.
void PrefsDeleteAll();
// Writes the preferences out; false when the file could not be written (the old one then stays).
bool FlushPlayerPrefs();
