#pragma once
// Text helpers the OpenGL ES back end uses on GLSL programs. They work byte by byte, with no
// notion of comments or string literals.
#include <cstddef>

#include "Runtime/Core/CoreString.h"

// The concatenated bodies of every block of the source opened by "#ifdef " and the name (followed
// by white space) and closed by its matching "#endif" (nested "#if" directives counted). When a
// remainder is given it receives the source without those blocks (the whole source when there
// is none); an unterminated block stays in the remainder with everything after it.
core::string ExtractDefineBlock(const char* defineName, const core::string& source, core::string* remainder);

// True when the name ends in "[0]" (names of 4 or more characters) or the reported array size is
// above 1; endsWithZeroIndex receives the first test alone.
bool IsArrayUniformName(const char* name, size_t length, int arraySize, bool* endsWithZeroIndex);

// True when the name belongs to an array of structures; bad names set the error text and still
// answer true so the caller can decide.
bool ParseStructUniformName(const char* name, core::string& arrayName, core::string& memberName, int& index,
    core::string& error);
