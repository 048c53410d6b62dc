#include "Runtime/Animation/AnimatorParameterID.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Core/Crc32.h"
#include "Runtime/Logging/LogAssert.h"

uint32_t AnimatorParameterID(const char* utf8Name)
{
    if (utf8Name == nullptr)
        return 0;
    uint32_t crc = 0xFFFFFFFFu;
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8Name);
    CRC32Update(crc, bytes, bytes + std::strlen(utf8Name));
    return ~crc;
}

void PostAnimatorParameterStatus(int32_t status, const char* utf8Name, int32_t instanceID)
{
    const char* format = nullptr;
    switch (status)
    {
    case 2: format = "Parameter type '%s' does not match."; break;
    case 4: format = "Parameter '%s' does not exist."; break;
    case 16: format = "Parameter '%s' is controlled by a curve."; break;
    default: return;
    }
    char text[512];
    std::snprintf(text, sizeof text, format, utf8Name != nullptr ? utf8Name : "");
    DebugStringToFile(text, __FILE__, __LINE__, kScriptingWarning, instanceID);
}
