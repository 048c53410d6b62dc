#pragma once
// An animator parameter's identifier: the CRC-32 of its name's UTF-8 bytes (no terminator); a null name is 0.
#include <cstdint>

uint32_t AnimatorParameterID(const char* utf8Name);
