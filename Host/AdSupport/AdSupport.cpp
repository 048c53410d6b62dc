/*
 * Guards the advertising identifier and its tracking flag with one mutex and puts the single
 * manager's address in the host's framework table, so disabling the framework leaves the stored
 * values untouched.
 */
#include "Host/AdSupport/AdSupport.h"

#include "Host/Darwin/Frameworks.h"

namespace host::adsupport
{
std::string IdentifierManager::AdvertisingIdentifier() const
{
    std::lock_guard lock(m_Mutex);
    // Copied before the lock is released, so a later Set cannot change the caller's string.
    return m_Identifier;
}

bool IdentifierManager::IsAdvertisingTrackingEnabled() const
{
    std::lock_guard lock(m_Mutex);
    return m_TrackingEnabled;
}

void IdentifierManager::Set(std::string identifier, bool trackingEnabled)
{
    std::lock_guard lock(m_Mutex);
    m_Identifier = std::move(identifier);
    m_TrackingEnabled = trackingEnabled;
}

IdentifierManager& SharedIdentifierManager()
{
    static IdentifierManager manager;
    return manager;
}

void EnableAdSupport(bool enabled)
{
    if (!enabled)
    {
        darwin::HostFrameworks().Disable(kAdSupportFrameworkPath);
        return;
    }
    darwin::FrameworkTable table;
    table.classes[kIdentifierManagerClassName] = &SharedIdentifierManager();
    darwin::HostFrameworks().Enable(kAdSupportFrameworkPath, std::move(table));
}
}
