/*
 * Numbers registered joystick names from the end of the platform's list. Registration first brings
 * the platform count up to date, then adds the name's position among the registered ones. Entries
 * are marked connected or disconnected instead of being removed singly, so the names behind them
 * keep their places. All functions share one list and take no lock.
 */
#include "Runtime/Input/JoystickNames.h"

#include <chrono>
#include <cstring>

#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/Core/StlAllocator.h"

namespace
{
constexpr double kPlatformRefreshSeconds = 1.0;

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct JoystickName
{
    core::string name;
    bool connected;
};

struct JoystickNameList
{
    explicit JoystickNameList(MemLabelId label) : names(stl_allocator<JoystickName>(label)) {}

    std::vector<JoystickName, stl_allocator<JoystickName>> names;
    size_t platformCount = 0;
    bool platformRead = false;
    double platformReadTime = 0.0;
    PlatformJoystickNamesFunction platformNames = nullptr;
    JoystickClockFunction clock = &SteadySeconds;
};

RuntimeStatic<JoystickNameList> s_JoystickNames(kMemInput, "Input", "JoystickNames");

void RefreshPlatformCount(JoystickNameList& list)
{
    const double now = list.clock();
    // The flag makes the first read happen whatever the clock shows. Setting a function or a
    // clock, or clearing the list, resets it to force a new read.
    if (list.platformRead && now - list.platformReadTime < kPlatformRefreshSeconds)
        return;
    list.platformRead = true;
    list.platformReadTime = now;
    list.platformCount = 0;
    if (list.platformNames == nullptr)
        return;
    std::vector<core::string> names;
    list.platformNames(names);
    list.platformCount = names.size();
}
}

void SetPlatformJoystickNamesFunction(PlatformJoystickNamesFunction function)
{
    JoystickNameList& list = *s_JoystickNames;
    list.platformNames = function;
    list.platformRead = false;
}

void SetJoystickNamesClock(JoystickClockFunction clock)
{
    JoystickNameList& list = *s_JoystickNames;
    list.clock = clock != nullptr ? clock : &SteadySeconds;
    list.platformRead = false;
}

int RegisterJoystickName(const char* name)
{
    if (name == nullptr)
        return -1;
    JoystickNameList& list = *s_JoystickNames;
    RefreshPlatformCount(list);
    size_t index = 0;
    while (index < list.names.size() && std::strcmp(list.names[index].name.c_str(), name) != 0)
        ++index;
    // A name already listed keeps its place and its flag: registering a disconnected name again
    // does not connect it.
    if (index == list.names.size())
        list.names.push_back({core::string(name, kMemInput), true});
    // With 2 platform joysticks the second registered name gets 2 + 1 = 3. The sum is worked out
    // on each call, so it moves when the platform count does.
    return static_cast<int>(list.platformCount + index);
}

void SetJoystickNameConnected(const char* name, bool connected)
{
    if (name == nullptr)
        return;
    for (JoystickName& entry : s_JoystickNames->names)
        if (std::strcmp(entry.name.c_str(), name) == 0)
            entry.connected = connected;
}

bool IsJoystickNameConnected(const char* name)
{
    if (name == nullptr)
        return false;
    for (const JoystickName& entry : s_JoystickNames->names)
        if (std::strcmp(entry.name.c_str(), name) == 0)
            return entry.connected;
    return false;
}

void GetJoystickNames(std::vector<core::string>& names)
{
    JoystickNameList& list = *s_JoystickNames;
    names.clear();
    if (list.platformNames != nullptr)
        list.platformNames(names);
    for (const JoystickName& entry : list.names)
        names.push_back(entry.connected ? entry.name : core::string());
}

void ClearJoystickNames()
{
    JoystickNameList& list = *s_JoystickNames;
    // The platform function and the clock stay set.
    list.names.clear();
    list.platformRead = false;
    list.platformCount = 0;
}
