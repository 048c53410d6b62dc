/*
 * Loads the first line of the file in the constructor of a function-local static, so the first
 * call does the reading.
 */
#include "Runtime/Core/DeviceIdentifier.h"

#include <cstdio>
#include <cstring>

namespace
{
struct DeviceIdentifier
{
    char text[64] = {};
    bool known = false;

    DeviceIdentifier()
    {
        FILE* file = std::fopen("/etc/machine-id", "r");
        if (file == nullptr)
            return;
        if (std::fgets(text, sizeof(text), file) != nullptr)
        {
            // fgets keeps the line break, so it is cut here; a blank first line leaves the
            // identifier unknown.
            text[std::strcspn(text, "\r\n")] = 0;
            known = text[0] != 0;
        }
        std::fclose(file);
    }
};
}

const char* GetDeviceUniqueIdentifier()
{
    static const DeviceIdentifier s_Identifier;
    return s_Identifier.known ? s_Identifier.text : nullptr;
}
