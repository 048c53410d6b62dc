#pragma once
// ASCII comparisons and searches. Case folding maps only "A"-"Z" to "a"-"z".
#include <cstddef>

#include "Runtime/Core/CoreString.h"

// Differences of the first differing (folded) bytes, 0 when equal.
int StrICmp(const char* a, const char* b);
int StrCmp(const char* a, const char* b);
// At most n bytes, stopping at a terminator.
int StrNICmp(const char* a, const char* b, size_t n);
int StrNCmp(const char* a, const char* b, size_t n);

bool BeginsWith(const char* text, const char* prefix);
bool BeginsWithCaseInsensitive(const char* text, const char* prefix);
// False when the suffix is longer than the text.
bool EndsWith(const char* text, size_t length, const char* suffix, size_t suffixLength);
bool EndsWithCaseInsensitive(const char* text, size_t length, const char* suffix, size_t suffixLength);

const char* FindString(const char* text, const char* pattern);
// The first occurrence that lies within the first n characters; an empty pattern matches at the
// start; null when there is none.
const char* FindStringInPrefix(const char* text, const char* pattern, size_t n);
// Index of the first character at or after the position that is not in the set; -1 when none.
int FindFirstNotOf(const core::string& text, const char* characters, size_t position);
