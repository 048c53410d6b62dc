#pragma once
// Between the engine's strings and the platform's (UTF-8 text, or none). Text that is not valid
// UTF-8 does not convert: the result is empty, never a string with broken characters.
#include <string>

#include "Runtime/Core/CoreString.h"

bool IsValidUTF8(const char* text, size_t length);

// A missing string gives the empty string.
core::string NSStringToEngineString(const std::string* text);
std::string EngineStringToNSString(const core::string& text);
// A null pointer gives the empty string.
std::string CStringToNSString(const char* text);
