#pragma once
// A preference store in memory for the analytics tests, installed while it lives.
#include <map>
#include <string>

#include "Runtime/Misc/PreferenceStore.h"

namespace orvan::test
{
class MemoryPreferences
{
public:
    MemoryPreferences()
    {
        s_Values.clear();
        s_Flushes = 0;
        PreferenceStore store;
        store.setPreferenceString = [](const core::string& key, const core::string& value) {
            s_Values[key.c_str()] = value.c_str();
            return true;
        };
        store.getPreferenceString = [](const core::string& key, const core::string& fallback) {
            auto found = s_Values.find(key.c_str());
            return found != s_Values.end() ? core::string(found->second.c_str()) : fallback;
        };
        store.deleteAllPreferences = [] { s_Values.clear(); };
        store.flushPlayerPrefs = [] { ++s_Flushes; };
        SetPreferenceStore(store);
    }
    ~MemoryPreferences() { SetPreferenceStore(PreferenceStore{}); }
    MemoryPreferences(const MemoryPreferences&) = delete;
    MemoryPreferences& operator=(const MemoryPreferences&) = delete;

    std::map<std::string, std::string>& Values() { return s_Values; }
    int Flushes() const { return s_Flushes; }

private:
    static inline std::map<std::string, std::string> s_Values;
    static inline int s_Flushes = 0;
};
}
