/*
 * Fills the notification slots of the script platform hooks with lambdas that all work on one
 * function-local state, so a test can arrange what the scripts receive and read back what they
 * did. A handle is the raw address of a notification owned by the live list, while the scheduled
 * and received lists hold independent copies. Install has to run before the code under test makes
 * a notification call; running it again frees the handles given out earlier.
 */
#include "Tests/Game/NotificationFakes.h"

#include <algorithm>

#include "Runtime/Mono/Bindings/ScriptPlatformHooks.h"

namespace NotificationFakes {

namespace {

Notification& Of(const void* handle)
{
    return *static_cast<Notification*>(const_cast<void*>(handle));
}

void* NewHandle(const Notification& notification)
{
    // Each notification has its own allocation, so its address, which is the handle, stays the
    // same when the vector grows.
    Get().live.push_back(std::make_unique<Notification>(notification));
    return Get().live.back().get();
}

}  // namespace

State& Get()
{
    static State state;
    return state;
}

void Install()
{
    Get() = State{};
    // Starting from the current hooks keeps the slots that are not assigned below.
    ScriptPlatformHooks hooks = GetScriptPlatformHooks();
    hooks.notificationCreateLocal = [] {
        Get().calls.push_back("create");
        return NewHandle({});
    };
    hooks.notificationDestroyLocal = [](void* handle) {
        auto& live = Get().live;
        live.erase(std::remove_if(live.begin(), live.end(), [handle](const auto& n) { return n.get() == handle; }), live.end());
    };
    hooks.notificationSetFireDate = [](void* handle, double seconds) { Of(handle).fireDate = seconds; };
    hooks.notificationAlertBody = [](const void* handle) {
        const std::optional<std::string>& body = Of(handle).alertBody;
        // The pointer borrows the stored string: it lasts until the body is set again or the
        // notification is destroyed. Null means that no body was set, which differs from an empty
        // one.
        return body ? body->c_str() : nullptr;
    };
    hooks.notificationSetAlertBody = [](void* handle, const char* text) {
        Of(handle).alertBody = text ? std::optional<std::string>(text) : std::nullopt;
    };
    hooks.notificationSchedule = [](const void* handle) {
        Get().calls.push_back("schedule");
        Get().scheduled.push_back(Of(handle));
    };
    hooks.notificationReceivedCount = [] { return static_cast<int32_t>(Get().received.size()); };
    hooks.notificationCopyReceived = [](int32_t index) -> void* {
        if (index < 0 || static_cast<size_t>(index) >= Get().received.size())
            return nullptr;
        // The caller gets a handle to a fresh copy, so clearing the received list does not
        // invalidate it.
        return NewHandle(Get().received[static_cast<size_t>(index)]);
    };
    hooks.notificationClearReceived = [] {
        Get().calls.push_back("clear");
        Get().received.clear();
    };
    hooks.notificationCancelAll = [] {
        Get().calls.push_back("cancel");
        Get().scheduled.clear();
    };
    hooks.notificationRegister = [](uint32_t types, bool remote) {
        Get().calls.push_back("register " + std::to_string(types) + (remote ? " remote" : ""));
    };
    SetScriptPlatformHooks(hooks);
}

}  // namespace NotificationFakes
