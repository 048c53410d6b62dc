#pragma once
// The built-in constant buffers of single-pass stereo rendering: eight names with fixed byte sizes.
// The shader module registers the names at start-up; until then every name handle is -1.
#include <cstdint>

enum BuiltinStereoConstantBuffer : int32_t
{
    kStereoCBGlobals = 0,
    kStereoCBGlobalsLeftRight = 1,
    kStereoCBEyeIndex = 2,
    kStereoCBEyeIndexLeft = 3,
    kStereoCBEyeIndexRight = 4,
    kStereoCBEyeIndices = 5,
    kStereoCBEyeIndicesLeftRight = 6,
    kStereoCBDrawCallInfo = 7,
    kBuiltinStereoConstantBufferCount = 8,
};

struct StereoConstantBufferRecord
{
    int32_t name;
    int32_t size;
};

const char* GetBuiltinStereoConstantBufferName(int index);
int32_t GetBuiltinStereoConstantBufferSize(int index);
// The records, in table order.
StereoConstantBufferRecord* GetBuiltinStereoConstantBuffers();
