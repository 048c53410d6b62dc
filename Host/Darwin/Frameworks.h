#pragma once
// The frameworks the platform can load by path ("/System/Library/Frameworks/X.framework").
// A framework is present only when the host enabled it (from the device profile or host options),
// so every "framework absent" branch of the callers can be exercised. Each present framework
// answers class and symbol look-ups by name from its own table.
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace host::darwin
{
struct FrameworkTable
{
    // Class name -> an opaque host class record, symbol name -> an address.
    std::map<std::string, const void*> classes;
    std::map<std::string, void*> symbols;
};

class Framework
{
public:
    Framework(std::string path, FrameworkTable table) : m_Path(std::move(path)), m_Table(std::move(table)) {}

    const std::string& Path() const { return m_Path; }
    bool IsLoaded() const { return m_Loaded; }
    void Load() { m_Loaded = true; }
    void Unload() { m_Loaded = false; }
    // Null when the class is unknown or the framework is not loaded.
    const void* ClassNamed(const std::string& name) const;
    void* Symbol(const std::string& name) const;

private:
    std::string m_Path;
    FrameworkTable m_Table;
    bool m_Loaded = false;
};

class Frameworks
{
public:
    // Makes the framework at `path` present with the given table (replacing an earlier one).
    void Enable(const std::string& path, FrameworkTable table);
    void Disable(const std::string& path);
    // The framework at `path`, or null when it is not present.
    std::shared_ptr<Framework> BundleAtPath(const std::string& path) const;
    // Looks `name` up in every loaded framework, as a process-wide symbol search does; null when none has it.
    void* LookupSymbol(const std::string& name) const;

private:
    mutable std::mutex m_Mutex;
    std::map<std::string, std::shared_ptr<Framework>> m_Frameworks;
};

// The process's framework registry.
Frameworks& HostFrameworks();
}
