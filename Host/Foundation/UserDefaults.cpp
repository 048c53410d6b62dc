#include "Host/Foundation/UserDefaults.h"

#include "Host/Foundation/Log.h"
#include "Host/Foundation/Plist.h"

namespace host::foundation
{
UserDefaults::UserDefaults(std::filesystem::path file, PlistValue::Dictionary globalDomain)
    : m_File(std::move(file)), m_Global(std::move(globalDomain))
{
    PlistFileResult result = ReadPlistFile(m_File);
    if (result.error == PlistFileError::NotFound)
        return;
    if (!result.value || !result.value->AsDictionary())
    {
        Log("Preferences file '%s' is not a valid XML property list dictionary; starting with empty preferences",
            m_File.c_str());
        return;
    }
    m_App = *result.value->AsDictionary();
}

void UserDefaults::SetObject(const std::string& key, PlistValue value)
{
    std::lock_guard lock(m_Mutex);
    m_App[key] = std::move(value);
    m_Dirty = true;
}

std::optional<PlistValue> UserDefaults::ObjectForKey(const std::string& key) const
{
    std::lock_guard lock(m_Mutex);
    if (auto it = m_App.find(key); it != m_App.end())
        return it->second;
    if (auto it = m_Global.find(key); it != m_Global.end())
        return it->second;
    return std::nullopt;
}

void UserDefaults::RemoveObjectForKey(const std::string& key)
{
    std::lock_guard lock(m_Mutex);
    if (m_App.erase(key) != 0)
        m_Dirty = true;
}

PlistValue::Dictionary UserDefaults::DictionaryRepresentation() const
{
    std::lock_guard lock(m_Mutex);
    PlistValue::Dictionary all = m_Global;
    for (const auto& [key, value] : m_App)
        all[key] = value;
    return all;
}

bool UserDefaults::Synchronize()
{
    std::lock_guard lock(m_Mutex);
    if (!m_Dirty)
        return true;
    std::error_code ec;
    std::filesystem::create_directories(m_File.parent_path(), ec);
    if (!WritePlistFileAtomically(m_File, PlistValue::MakeDictionary(m_App)))
        return false;
    m_Dirty = false;
    return true;
}
}
