#pragma once
// Property names for tests that reflect programs: each new text gets the next id. While a
// ScopedPropertyNames is alive its table starts empty and is the device services' name lookup.
#include <cstdint>
#include <map>
#include <string>

#include "Runtime/GfxDevice/GfxDeviceServices.h"

namespace orvan::test
{
class ScopedPropertyNames
{
public:
    ScopedPropertyNames()
    {
        Table().clear();
        GetGfxDeviceServices().lookupPropertyName = &Lookup;
    }
    ~ScopedPropertyNames() { GetGfxDeviceServices().lookupPropertyName = nullptr; }
    ScopedPropertyNames(const ScopedPropertyNames&) = delete;
    ScopedPropertyNames& operator=(const ScopedPropertyNames&) = delete;

    static int32_t Lookup(const char* text) { return Table().emplace(text, static_cast<int32_t>(Table().size() + 1)).first->second; }
    // The id a text was given; throws (failing the test) when it never was.
    static int32_t Id(const std::string& text) { return Table().at(text); }
    // The text behind an id, "?" when unknown.
    static std::string Text(int32_t id)
    {
        for (const auto& [text, known] : Table())
            if (known == id)
                return text;
        return "?";
    }

private:
    static std::map<std::string, int32_t>& Table()
    {
        static std::map<std::string, int32_t> table;
        return table;
    }
};
}
