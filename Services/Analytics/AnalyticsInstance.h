// The analytics instance as the scripts' custom-event calls reach it: the analytics object installs itself while it
// lives (the online-services module makes it). Without one, scripts are told that analytics is not initialised and
// nothing is sent.
#pragma once
#include <cstdint>

#include "Runtime/Core/CoreString.h"

namespace OrvanEngine::Analytics
{
class UserCustomEvent;

class IAnalyticsInstance
{
public:
    virtual ~IAnalyticsInstance() = default;
    // Each answers a result code of the custom-event calls (0 accepted and submitted).
    virtual int32_t SendCustomEventName(const core::string& name) = 0;
    virtual int32_t SendCustomEvent(UserCustomEvent& event) = 0;
};

// Null when there is no analytics instance.
IAnalyticsInstance* GetAnalyticsInstance();
// The instance's owner installs it after making it and clears it (null) before destroying it.
void SetAnalyticsInstance(IAnalyticsInstance* instance);
}
