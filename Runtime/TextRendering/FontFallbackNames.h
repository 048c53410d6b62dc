#pragma once
// The family names searched after a font's own names: a fixed list, then the platform's own
// fallback families, then "LastResort". Built on first use, kept until the font library shuts down.
#include <vector>

#include "Runtime/Core/CoreString.h"

namespace TextRendering
{
using FontNameList = std::vector<core::string>;

// The platform supplies a null-terminated list of its fallback families; without one only the
// fixed names and "LastResort" remain.
using PlatformFallbackFontNamesFunc = const char* const* (*)();
void SetPlatformFallbackFontNamesFunc(PlatformFallbackFontNamesFunc func);

const FontNameList& GetFallbackFontNames();
// Drops the list; the next call builds it again.
void ShutdownFallbackFontNames();
}
