#pragma once
// One draw of DrawGeometry: a range of indices (or of vertices when no index buffer is bound).
#include <cstdint>

struct DrawRangeRecord
{
    int32_t topology = 0;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t instanceCount = 0;
    uint32_t firstInstance = 0;
};
static_assert(sizeof(DrawRangeRecord) == 32, "draw records are 32 bytes");
