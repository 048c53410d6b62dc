// A recording stand-in for the shell's local notifications, behind the scripts' notification calls: notifications
// by handle, scheduling copies them, a received list the test fills, and a journal of the services' calls.
#pragma once
#include <map>
#include <memory>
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
    std::vector<std::unique_ptr<Notification>> live;
    std::vector<Notification> scheduled;
    std::vector<Notification> received;
    // "register TYPES remote", "create", "schedule", "clear", "cancel", in call order.
    std::vector<std::string> calls;
};

State& Get();
// Empties the state and puts the stand-in behind the script platform hooks.
void Install();

}  // namespace NotificationFakes
