#pragma once
// Building engine strings from pieces: concatenating, joining, trimming, splitting, replacing.
#include <cstddef>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"

core::string ConcatCStrings(const char* a, const char* b);
core::string Concat(const core::string& text, const char* tail);
// a, then the separator only when both are non-empty, then b.
core::string JoinWithSeparator(const core::string& a, const char* separator, const core::string& b);
// The part between the first and the last character not in the set; "" when all are in it.
core::string Trim(const core::string& text, const char* characters);
// Appends the non-empty pieces between separators. With maxParts n > 1, the rest of the text after
// n - 1 pieces is the last piece; 1 keeps the whole text as one piece; 0 means no limit.
void SplitString(const core::string& text, char separator, dynamic_array<core::string>& parts, size_t maxParts = 0);
// Replaces every occurrence of from at or after the start position.
void ReplaceString(core::string& text, const core::string& from, const core::string& to, size_t start = 0);
// Copies the smaller of length and size - 1 characters and terminates; a size of 0 writes nothing.
void CopyBoundedString(char* destination, const char* source, size_t size, size_t length);
// One or more letters followed by "://".
bool IsUrl(const core::string& text);
