/*
 * Answers identity questions from its own copy of a DeviceProfile, for which it has no setter.
 * What changes is a count of orientation-notification requests: begin raises it, end lowers it,
 * and notifications are on while it is above zero. The count is a plain int, so calls must not
 * overlap between threads.
 */
#pragma once
// The current device's identity from the profile, and whether it is generating
// device-orientation notifications (nested begin/end calls, as the platform counts them).
#include <string>

#include "Host/Darwin/SystemFacts.h"
#include "Host/UIKit/DeviceProfile.h"

namespace host::uikit
{
class Device
{
public:
    explicit Device(DeviceProfile profile) : m_Profile(std::move(profile)) {}

    const std::string& SystemName() const { return m_Profile.systemName; }
    const std::string& SystemVersion() const { return m_Profile.systemVersion; }
    const std::string& Name() const { return m_Profile.deviceName; }
    const std::string& Model() const { return m_Profile.modelName; }
    UserInterfaceIdiom Idiom() const { return m_Profile.idiom; }
    darwin::SystemFacts Facts() const { return {m_Profile.model, m_Profile.architecture, m_Profile.processorCount}; }
    const DeviceProfile& Profile() const { return m_Profile; }

    void BeginGeneratingOrientationNotifications() { ++m_OrientationNotificationRequests; }
    void EndGeneratingOrientationNotifications()
    {
        // An end with no matching begin is ignored, so the next begin still takes the count to 1.
        // Begin, begin, end also leaves 1.
        if (m_OrientationNotificationRequests > 0)
            --m_OrientationNotificationRequests;
    }
    bool IsGeneratingOrientationNotifications() const { return m_OrientationNotificationRequests > 0; }

private:
    DeviceProfile m_Profile;
    int m_OrientationNotificationRequests = 0;
};
}
