#include "Runtime/Serialize/Hash128.h"

namespace
{
const char* const kByteFieldNames[16] = {
    "bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
    "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]",
};
}

const char* GetHash128ByteFieldName(int index)
{
    return index >= 0 && index < 16 ? kByteFieldNames[index] : "";
}
