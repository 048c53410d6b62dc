// XML property lists: the input as the text of a file; every accepted list is written back and
// must read again into a list that is written the same way (texts compare where NaN values do not).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Host/Foundation/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto value = host::foundation::ParseXmlPlist(text);
    if (!value)
        return 0;
    const std::string written = host::foundation::ToXmlPlist(*value);
    const auto again = host::foundation::ParseXmlPlist(written);
    if (!again || host::foundation::ToXmlPlist(*again) != written)
        std::abort();
    return 0;
}
