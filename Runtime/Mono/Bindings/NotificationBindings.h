#pragma once
// The scripts' local-notification calls over the shell's notification handles, through the script platform hooks.
// Without the shell no notification can be made: creation answers 0 (logged once) and the calls on such a
// notification raise as on any released handle.
#include <any>

#include "Runtime/Core/CoreString.h"

// A received remote notification as the scripts' RemoteNotification holds it; freed by DestroyRemote.
struct RemoteNotificationRecord
{
    core::string alertBody{kMemString};
    core::string soundName{kMemString};
    core::string actionName{kMemString};
    std::any userInfo;
};

RemoteNotificationRecord* NewRemoteNotificationRecord();

void RegisterNotificationBindings();
