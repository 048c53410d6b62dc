// Letter tests and simple case mapping for the text field's name filter: one Unicode source for every platform,
// the C library's built-in UTF-8 character classes, whatever the machine's own locale is.
#pragma once

namespace Managed::OrvanEngine::UI {

bool IsUnicodeLetter(char16_t c);
bool IsUnicodeUpper(char16_t c);
bool IsUnicodeLower(char16_t c);
// Characters without a single-character mapping in the basic plane are returned unchanged.
char16_t ToUnicodeUpper(char16_t c);
char16_t ToUnicodeLower(char16_t c);

}  // namespace Managed::OrvanEngine::UI
