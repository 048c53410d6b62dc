#include "Classes/ShellScriptHooks.h"

#include "Classes/DeviceServices.h"
#include "Classes/LocalNotifications.h"
#include "Classes/ManagedCrashException.h"
#include "Classes/ShellURLOpening.h"
#include "Classes/TouchTable.h"
#include "Host/UIKit/Pasteboard.h"

namespace
{
LocalNotificationHandle* ShellNotificationHandle(void* handle)
{
    return static_cast<LocalNotificationHandle*>(handle);
}

const LocalNotificationHandle* ShellNotificationHandle(const void* handle)
{
    return static_cast<const LocalNotificationHandle*>(handle);
}

void AddNotificationHooks(ScriptPlatformHooks& hooks)
{
    hooks.notificationCreateLocal = [] { return static_cast<void*>(NotificationHelperCreateLocal()); };
    hooks.notificationDestroyLocal = [](void* handle) { NotificationHelperDestroyLocal(ShellNotificationHandle(handle)); };
    hooks.notificationSetFireDate = [](void* handle, double seconds) {
        LocalNotificationSetFireDate(ShellNotificationHandle(handle), seconds);
    };
    hooks.notificationAlertBody = [](const void* handle) { return LocalNotificationGetAlertBody(ShellNotificationHandle(handle)); };
    hooks.notificationSetAlertBody = [](void* handle, const char* text) {
        LocalNotificationSetAlertBody(ShellNotificationHandle(handle), text);
    };
    hooks.notificationSchedule = [](const void* handle) { LocalNotificationSchedule(ShellNotificationHandle(handle)); };
    hooks.notificationReceivedCount = [] { return static_cast<int32_t>(NotificationServicesLocalNotificationCount()); };
    hooks.notificationCopyReceived = [](int32_t index) {
        return static_cast<void*>(NotificationServicesGetLocalNotification(index));
    };
    hooks.notificationClearReceived = NotificationServicesClearLocalNotifications;
    hooks.notificationCancelAll = NotificationServicesCancelAllLocalNotifications;
    hooks.notificationRegister = [](uint32_t types, bool registerForRemote) {
        NotificationServicesRegister(types, registerForRemote);
    };
}
}

ScriptPlatformHooks ShellScriptPlatformHooks()
{
    ScriptPlatformHooks hooks;
    hooks.openURL = ShellOpenURL;
    hooks.storeManagedException = RecordManagedCrashException;
    hooks.crash = EndProcessForManagedException;
    hooks.touchCount = TouchSnapshotCount;
    hooks.copyTouch = TouchSnapshotGet;
    hooks.touchPressureSupported = TouchPressureSupported;
    hooks.lastAcceleration = AccelerationLast;
    hooks.vibrate = VibrateDevice;
    // The copy buffer is the general pasteboard's text.
    hooks.clipboardText = [] {
        const std::optional<std::string> text = host::uikit::GeneralPasteboard().String();
        return core::string(text ? text->c_str() : "");
    };
    hooks.setClipboardText = [](const core::string& text) { host::uikit::GeneralPasteboard().SetString(std::string(text.c_str())); };
    AddNotificationHooks(hooks);
    return hooks;
}
