#pragma once
// What the installed-font service reports: every installed font, and the best installed font for
// a family and traits. The engine's own source is fontconfig over a private configuration; tests
// put a double in its place.
#include <cstdint>
#include <vector>

#include "Runtime/Core/CoreString.h"

namespace TextRendering
{
struct SystemFontInfo
{
    core::string postScriptName{kMemFont};
    core::string familyName{kMemFont};
    core::string styleName{kMemFont};
    core::string path{kMemFont};
    uint8_t bold = 0;
    uint8_t italic = 0;
};

class SystemFontSource
{
public:
    virtual ~SystemFontSource() = default;
    virtual std::vector<SystemFontInfo> EnumerateSystemFonts() = 0;
    // An empty record (empty path) when nothing acceptable matches.
    virtual SystemFontInfo MatchSystemFont(const char* familyName, bool bold, bool italic) = 0;
};

// The fontconfig source, made on first use and kept until the font library shuts down.
SystemFontSource& GetDefaultSystemFontSource();
void ShutdownDefaultSystemFontSource();
}
