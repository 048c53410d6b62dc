#pragma once
// Sets or clears environment variables for one scope and puts the old values back after it.
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvan::test
{
class EnvironmentScope
{
public:
    // A null value clears the variable.
    explicit EnvironmentScope(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& [name, value] : values)
        {
            const char* old = std::getenv(name);
            m_Saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            value ? setenv(name, value, 1) : unsetenv(name);
        }
    }
    ~EnvironmentScope()
    {
        for (auto it = m_Saved.rbegin(); it != m_Saved.rend(); ++it)
            it->value ? setenv(it->name.c_str(), it->value->c_str(), 1) : unsetenv(it->name.c_str());
    }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    struct Saved
    {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Saved> m_Saved;
};
}
