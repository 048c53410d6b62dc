/*
 * Finds factories by class name and then by requested base type; a base that was not listed at
 * registration is not found, even if the class derives from it.
 */
#include "Host/Foundation/ClassRegistry.h"

namespace host::foundation
{
bool ClassRegistry::Contains(const std::string& name) const
{
    std::lock_guard lock(m_Mutex);
    return m_Classes.count(name) != 0;
}

ClassRegistry::Factory ClassRegistry::FindFactory(const std::string& name, const std::type_info& base) const
{
    std::lock_guard lock(m_Mutex);
    auto it = m_Classes.find(name);
    if (it == m_Classes.end())
        return nullptr;
    auto factory = it->second.factories.find(std::type_index(base));
    // Returned by value, so the caller runs it after the lock is released.
    return factory == it->second.factories.end() ? nullptr : factory->second;
}

ClassRegistry& HostClasses()
{
    static ClassRegistry registry;
    return registry;
}
}
