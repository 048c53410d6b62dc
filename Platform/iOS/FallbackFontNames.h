#pragma once
// The platform's own fallback font families, after the engine's fixed ones: the first four are
// ordered for the user's first preferred language ("ko" and "zh" put their scripts first).
#include <string_view>

namespace ios
{
// Null-terminated; built once, from the first entry of the user defaults' "AppleLanguages".
const char* const* PlatformFallbackFontNames();
// The list for a given first language (empty: the default order); the result stays valid until
// the next call.
const char* const* FallbackFontNamesForLanguage(std::string_view firstLanguage);
// Hands PlatformFallbackFontNames to the text module's fallback search.
void InstallPlatformFallbackFontNames();
}
