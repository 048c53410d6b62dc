#pragma once
// A typed start-up option, declared as a static object by the unit that reads it. It reads the
// boot configuration each time it is asked, falling back to its default.
#include <cstdio>

#include "Runtime/Core/BootConfig.h"

template<typename T>
class BootConfigParameter;

template<>
class BootConfigParameter<int>
{
public:
    constexpr BootConfigParameter(const char* key, int defaultValue) : m_Key(key), m_Default(defaultValue) {}

    // The value at the index parsed with "%d"; the default when the key or value is missing or
    // the value does not start with a number.
    int operator[](size_t index) const
    {
        const char* value = BootConfigGetValue(GetBootConfig(), m_Key, index);
        int parsed = 0;
        if (value == nullptr || std::sscanf(value, "%d", &parsed) != 1)
            return m_Default;
        return parsed;
    }
    int Get() const { return (*this)[0]; }
    const char* GetKey() const { return m_Key; }

private:
    const char* m_Key;
    int m_Default;
};

template<>
class BootConfigParameter<bool>
{
public:
    constexpr BootConfigParameter(const char* key, bool defaultValue) : m_Key(key), m_Default(defaultValue) {}

    // A present key reads through ParseBootBool, so a key without a value reads true.
    bool operator[](size_t index) const
    {
        const BootConfigData& store = GetBootConfig();
        if (!BootConfigHasKey(store, m_Key))
            return m_Default;
        return ParseBootBool(BootConfigGetValue(store, m_Key, index), m_Default);
    }
    bool Get() const { return (*this)[0]; }
    const char* GetKey() const { return m_Key; }

private:
    const char* m_Key;
    bool m_Default;
};

template<>
class BootConfigParameter<const char*>
{
public:
    constexpr BootConfigParameter(const char* key, const char* defaultValue) : m_Key(key), m_Default(defaultValue) {}

    const char* operator[](size_t index) const
    {
        const char* value = BootConfigGetValue(GetBootConfig(), m_Key, index);
        return value != nullptr ? value : m_Default;
    }
    const char* Get() const { return (*this)[0]; }
    const char* GetKey() const { return m_Key; }

private:
    const char* m_Key;
    const char* m_Default;
};
