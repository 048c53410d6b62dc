#pragma once
// Property names for instancing tests: each new text gets the next id, and the device services
// can turn ids back into text for warnings. While a ScopedInstancingNames is alive it is the
// services' name lookup and name text.
#include <cstdint>
#include <deque>
#include <string>

#include "Runtime/GfxDevice/GfxDeviceServices.h"

namespace orvan::test
{
class ScopedInstancingNames
{
public:
    ScopedInstancingNames()
    {
        Table().clear();
        GfxDeviceServices& services = GetGfxDeviceServices();
        m_SavedLookup = services.lookupPropertyName;
        m_SavedText = services.propertyNameText;
        services.lookupPropertyName = &Id;
        services.propertyNameText = &Text;
    }
    ~ScopedInstancingNames()
    {
        GfxDeviceServices& services = GetGfxDeviceServices();
        services.lookupPropertyName = m_SavedLookup;
        services.propertyNameText = m_SavedText;
    }
    ScopedInstancingNames(const ScopedInstancingNames&) = delete;
    ScopedInstancingNames& operator=(const ScopedInstancingNames&) = delete;

    static int32_t Id(const char* text)
    {
        std::deque<std::string>& names = Table();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == text)
                return int32_t(i);
        names.emplace_back(text);
        return int32_t(names.size() - 1);
    }
    static const char* Text(int32_t id) { return id >= 0 && size_t(id) < Table().size() ? Table()[size_t(id)].c_str() : nullptr; }

private:
    // A deque keeps the texts in place as names are added.
    static std::deque<std::string>& Table()
    {
        static std::deque<std::string> table;
        return table;
    }
    int32_t (*m_SavedLookup)(const char*) = nullptr;
    const char* (*m_SavedText)(int32_t) = nullptr;
};
}
