/*
 * Holds the preferences in memory between one load and explicit saves. The constructor reads the
 * file, setters and removals change the app domain and mark it dirty, and Synchronize writes that
 * whole domain and clears the mark. Destroying the object saves nothing, so changes since the last
 * successful Synchronize are lost. One mutex covers look-ups, changes and the write itself.
 */
#include "Host/Foundation/UserDefaults.h"

#include "Host/Foundation/Log.h"
#include "Host/Foundation/Plist.h"

namespace host::foundation
{
UserDefaults::UserDefaults(std::filesystem::path file, PlistValue::Dictionary globalDomain)
    : m_File(std::move(file)), m_Global(std::move(globalDomain))
{
    PlistFileResult result = ReadPlistFile(m_File);
    // No file yet is a normal start: nothing is logged, and the file appears only once a change is
    // synchronized.
    if (result.error == PlistFileError::NotFound)
        return;
    // A list that parses well but whose root is not a dictionary also counts as damaged.
    if (result.value && result.value->AsDictionary())
    {
        m_App = *result.value->AsDictionary();
        return;
    }
    const char* fault = result.error == PlistFileError::Unreadable ? "could not be read"
                                                                   : "is not a valid XML property list dictionary";
    // The next write would replace the file: what it held stays beside it instead.
    std::filesystem::path aside = m_File;
    aside += ".damaged";
    std::error_code ec;
    std::filesystem::rename(m_File, aside, ec);
    // The original name is now free, so later saves may write a new file there.
    if (!ec)
    {
        Log("Preferences file '%s' %s; kept as '%s', starting with empty preferences", m_File.c_str(), fault,
            aside.c_str());
        return;
    }
    // Set only here, so it blocks saving for the object's whole life.
    m_KeepFile = true;
    Log("Preferences file '%s' %s and could not be set aside (%s); starting with empty preferences, which are not "
        "saved over it",
        m_File.c_str(), fault, ec.message().c_str());
}

void UserDefaults::SetObject(const std::string& key, PlistValue value)
{
    std::lock_guard lock(m_Mutex);
    m_App[key] = std::move(value);
    // Set even when the new value equals the old one.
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
    // Removing a key the app domain lacks leaves nothing to save.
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
    // Comes before the m_KeepFile check, so a kept file makes this fail only once there are
    // changes to save.
    if (!m_Dirty)
        return true;
    if (m_KeepFile)
    {
        Log("Preferences not saved: '%s' could not be loaded and is kept as it was", m_File.c_str());
        return false;
    }
    std::error_code ec;
    // ec is not examined: without the folder, the write below fails and reports it.
    std::filesystem::create_directories(m_File.parent_path(), ec);
    if (!WritePlistFileAtomically(m_File, PlistValue::MakeDictionary(m_App)))
        return false;
    // Cleared only after a successful write, so a failed one is tried again by the next call.
    m_Dirty = false;
    return true;
}
}
