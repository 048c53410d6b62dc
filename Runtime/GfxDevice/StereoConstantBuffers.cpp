/*
 * Serves fixed tables of names and byte sizes by index, plus one mutable array of records that all
 * callers share.
 */
#include "Runtime/GfxDevice/StereoConstantBuffers.h"

namespace
{
const char* const kNames[kBuiltinStereoConstantBufferCount] = {
    "OrvanStereoGlobals",
    "OrvanStereoGlobals_LeftRight",
    "OrvanStereoEyeIndex",
    "OrvanEyeIndex_Left",
    "OrvanEyeIndex_Right",
    "OrvanStereoEyeIndices",
    "OrvanStereoEyeIndices_LeftRight",
    "OrvanDrawCallInfo",
};

const int32_t kSizes[kBuiltinStereoConstantBufferCount] = {1088, 1088, 16, 16, 16, 32, 32, 16};

// The sizes repeat kSizes entry by entry, so a size changed in one table has to change in the
// other.
StereoConstantBufferRecord s_Records[kBuiltinStereoConstantBufferCount] = {
    {-1, 1088}, {-1, 1088}, {-1, 16}, {-1, 16}, {-1, 16}, {-1, 32}, {-1, 32}, {-1, 16}};
}

const char* GetBuiltinStereoConstantBufferName(int index)
{
    // An index outside 0 to 7 yields an empty name, not null.
    return index >= 0 && index < kBuiltinStereoConstantBufferCount ? kNames[index] : "";
}

int32_t GetBuiltinStereoConstantBufferSize(int index)
{
    return index >= 0 && index < kBuiltinStereoConstantBufferCount ? kSizes[index] : 0;
}

StereoConstantBufferRecord* GetBuiltinStereoConstantBuffers()
{
    return s_Records;
}
