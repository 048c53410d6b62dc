#pragma once
// Classes looked up by name (application delegate, connection delegate, request provider). Each
// class is registered with the base types it derives from, so a caller can check that a named
// class is a subclass of what it needs before making one.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>

namespace host::foundation
{
class ClassRegistry
{
public:
    // Registers `Derived` under `name`, creatable as each of `Bases` (and as itself).
    template <typename Derived, typename... Bases>
    void Register(const std::string& name)
    {
        Entry entry;
        entry.factories.emplace(std::type_index(typeid(Derived)), [] { return std::shared_ptr<void>(std::make_shared<Derived>()); });
        (entry.factories.emplace(std::type_index(typeid(Bases)),
                                 [] { return std::shared_ptr<void>(std::shared_ptr<Bases>(std::make_shared<Derived>())); }),
         ...);
        std::lock_guard lock(m_Mutex);
        m_Classes[name] = std::move(entry);
    }

    bool Contains(const std::string& name) const;
    // Whether the named class exists and derives from `Base` (or is it).
    template <typename Base>
    bool IsSubclassOf(const std::string& name) const
    {
        return FindFactory(name, typeid(Base)) != nullptr;
    }
    // A new instance of the named class as `Base`; null when the name is unknown or the class
    // is not a `Base`.
    template <typename Base>
    std::shared_ptr<Base> Create(const std::string& name) const
    {
        auto factory = FindFactory(name, typeid(Base));
        return factory ? std::static_pointer_cast<Base>(factory()) : nullptr;
    }

private:
    using Factory = std::function<std::shared_ptr<void>()>;
    struct Entry
    {
        std::map<std::type_index, Factory> factories;
    };
    Factory FindFactory(const std::string& name, const std::type_info& base) const;

    mutable std::mutex m_Mutex;
    std::map<std::string, Entry> m_Classes;
};

// The process's class registry.
ClassRegistry& HostClasses();
}
