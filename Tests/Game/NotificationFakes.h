// A recording stand-in under the engine's names for the local-notification natives: notifications live in a
// table by handle, scheduling copies them, a received list the test fills, and a journal of the services' calls.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace NotificationFakes {

struct Notification
{
    std::optional<double> fireDate;
    std::optional<std::string> alertBody;
};

struct State
{
    std::map<intptr_t, Notification> live;
    intptr_t nextHandle = 0x200;
    std::vector<Notification> scheduled;
    std::vector<Notification> received;
    // "register TYPES REMOTE", "create", "schedule", "clear", "cancel", in call order.
    std::vector<std::string> calls;
};

State& Get();
void Reset();
// Before the scripting runtime starts.
void Register();

}  // namespace NotificationFakes
