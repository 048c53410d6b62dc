#pragma once
// A reference to characters owned elsewhere, and two searches over text.
#include <cstddef>
#include <cstring>

#include "Runtime/Core/CoreString.h"

struct TextRef
{
    static constexpr size_t npos = static_cast<size_t>(-1);

    const char* data = "";
    size_t length = 0;

    constexpr TextRef() = default;
    constexpr TextRef(const char* chars, size_t count) : data(chars), length(count) {}
    TextRef(const char* text) : data(text), length(std::strlen(text)) {}
    TextRef(const core::string& text) : data(text.data()), length(text.size()) {}
};

// First index at or after the position where the characters occur, or npos; a length of 0
// returns the position.
size_t TextRefFind(TextRef text, const char* chars, size_t position, size_t length);
// Last index at or before the position where the characters occur, or npos; a length of 0
// returns the smaller of the position and the size.
size_t CoreStringRFind(const core::string& text, const char* chars, size_t position, size_t length);
