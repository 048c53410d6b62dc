/*
 * Answers look-ups in two steps: a path finds a present framework, and the framework then answers
 * from its own table, but only while it is loaded. Enabling a path makes a new, unloaded
 * framework, so Load must be called before its names resolve. A shared pointer already handed out
 * stays usable after Disable.
 */
#include "Host/Darwin/Frameworks.h"

namespace host::darwin
{
const void* Framework::ClassNamed(const std::string& name) const
{
    if (!m_Loaded)
        return nullptr;
    auto it = m_Table.classes.find(name);
    return it == m_Table.classes.end() ? nullptr : it->second;
}

void* Framework::Symbol(const std::string& name) const
{
    if (!m_Loaded)
        return nullptr;
    auto it = m_Table.symbols.find(name);
    return it == m_Table.symbols.end() ? nullptr : it->second;
}

void Frameworks::Enable(const std::string& path, FrameworkTable table)
{
    std::lock_guard lock(m_Mutex);
    m_Frameworks[path] = std::make_shared<Framework>(path, std::move(table));
}

void Frameworks::Disable(const std::string& path)
{
    std::lock_guard lock(m_Mutex);
    m_Frameworks.erase(path);
}

std::shared_ptr<Framework> Frameworks::BundleAtPath(const std::string& path) const
{
    std::lock_guard lock(m_Mutex);
    auto it = m_Frameworks.find(path);
    return it == m_Frameworks.end() ? nullptr : it->second;
}

void* Frameworks::LookupSymbol(const std::string& name) const
{
    std::lock_guard lock(m_Mutex);
    // The map is ordered by path, so if two loaded frameworks define the symbol, the path that
    // sorts first wins.
    for (const auto& [path, framework] : m_Frameworks)
    {
        if (void* symbol = framework->Symbol(name))
            return symbol;
    }
    return nullptr;
}

Frameworks& HostFrameworks()
{
    static Frameworks frameworks;
    return frameworks;
}
}
