#pragma once
// An animator parameter's identifier: the CRC-32 of its name's UTF-8 bytes (no terminator); a null name is 0.
#include <cstdint>

uint32_t AnimatorParameterID(const char* utf8Name);

// What a setter by name tells the log about its status: a text for a wrong type (2), a missing parameter (4) and
// a parameter a curve drives (16), with the name; nothing for any other status, combined bits included.
void PostAnimatorParameterStatus(int32_t status, const char* utf8Name, int32_t instanceID);
