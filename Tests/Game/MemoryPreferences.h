// A preference store in memory for the game's tests: installed for one test, read back by key afterwards.
#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace GameTests {

struct MemoryPreferences
{
    std::map<std::string, int32_t> ints;
    std::map<std::string, std::string> strings;

    // Installs this store for the engine's preference calls; the destructor removes it.
    MemoryPreferences();
    ~MemoryPreferences();
    MemoryPreferences(const MemoryPreferences&) = delete;
    MemoryPreferences& operator=(const MemoryPreferences&) = delete;
};

}  // namespace GameTests
