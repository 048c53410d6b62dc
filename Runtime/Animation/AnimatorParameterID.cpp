#include "Runtime/Animation/AnimatorParameterID.h"

#include <cstring>

#include "Runtime/Core/Crc32.h"

uint32_t AnimatorParameterID(const char* utf8Name)
{
    if (utf8Name == nullptr)
        return 0;
    uint32_t crc = 0xFFFFFFFFu;
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8Name);
    CRC32Update(crc, bytes, bytes + std::strlen(utf8Name));
    return ~crc;
}
