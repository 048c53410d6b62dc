#pragma once
// What script calls ask of the application shell: opening a URL, handing an unhandled managed exception to the
// crash report, the touches and acceleration its input layer gathered, its local notifications and the clipboard. The shell installs them at start-up; a
// URL opener it has not installed does nothing, without a crash hook the process aborts, and without the input
// hooks there are no touches, no touch pressure and no acceleration.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Input/TouchRecord.h"

struct ScriptPlatformHooks
{
    // Opens the URL through the shared application object.
    void (*openURL)(const char* url) = nullptr;
    // Keeps copies of the texts and marks the crash report as a managed exception.
    void (*storeManagedException)(const char* typeName, const char* message, const char* stackTrace) = nullptr;
    // Ends the process abnormally so the crash reporter records the report.
    void (*crash)() = nullptr;
    // The current frame's touch list.
    int32_t (*touchCount)() = nullptr;
    // False when the touch of that index cannot be read.
    bool (*copyTouch)(int32_t index, TouchPublicRecord& out) = nullptr;
    bool (*touchPressureSupported)() = nullptr;
    void (*lastAcceleration)(float& x, float& y, float& z) = nullptr;
    // One short vibration of the device; a device without one has no hook.
    void (*vibrate)() = nullptr;
    // The shell's local notifications: opaque handles, each a notification a script owns; the list of received
    // ones (a copy comes back as a new handle, null for an index outside it); registration (badge 1, sound 2,
    // alert 4). Without them no notification can be made.
    void* (*notificationCreateLocal)() = nullptr;
    void (*notificationDestroyLocal)(void* handle) = nullptr;
    void (*notificationSetFireDate)(void* handle, double secondsSince2001) = nullptr;
    // Null when the notification has no alert body.
    const char* (*notificationAlertBody)(const void* handle) = nullptr;
    void (*notificationSetAlertBody)(void* handle, const char* text) = nullptr;
    void (*notificationSchedule)(const void* handle) = nullptr;
    int32_t (*notificationReceivedCount)() = nullptr;
    void* (*notificationCopyReceived)(int32_t index) = nullptr;
    void (*notificationClearReceived)() = nullptr;
    void (*notificationCancelAll)() = nullptr;
    void (*notificationRegister)(uint32_t types, bool registerForRemote) = nullptr;
    // The system clipboard's text (UTF-8; empty when it holds none). Without them the copy buffer is unsupported.
    core::string (*clipboardText)() = nullptr;
    void (*setClipboardText)(const core::string& text) = nullptr;
};

const ScriptPlatformHooks& GetScriptPlatformHooks();
void SetScriptPlatformHooks(const ScriptPlatformHooks& hooks);
