#pragma once
// The CPU copy of a GLSL program's loose uniform values. Writes that change nothing are dropped,
// and a flush sends only what changed since the stamp the caller last flushed at.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

class GlesApi;
struct ProgramValueParam;

enum GlslUniformBaseType : int32_t
{
    kGlslUniformFloat = 0,
    kGlslUniformInt = 1,
    kGlslUniformBool = 2,
    kGlslUniformUInt = 5,
};

struct GlslUniformEntry
{
    int32_t name = -1;
    uint32_t offset = 0;     // in floats, into the value block
    uint32_t floatCount = 0;
    int32_t changeStamp = 0;
    int32_t baseType = kGlslUniformFloat;
    uint8_t rows = 1;
    uint8_t columns = 1;
    int32_t arraySize = 0;
    bool vectorized = false;
};

class GlslUniformCache
{
public:
    // One entry per value parameter, in order; `vectorized` flags matrices sent as vec4 columns.
    // Every value starts as NaN so the first write always counts as a change.
    void Build(const std::vector<ProgramValueParam>& values, const std::vector<bool>& vectorized);

    // Stores the value's floats (ints and bools as their bit patterns); false when nothing changed
    // or the entry cannot hold them. Values of more than 16 floats are copied without comparing.
    bool Write(size_t entry, const void* data, size_t floatCount, int32_t stamp);

    // Sends every entry changed at or after sinceStamp to its location.
    void Flush(GlesApi& api, int32_t sinceStamp, const std::vector<GLint>& locations) const;

    const std::vector<GlslUniformEntry>& Entries() const { return m_Entries; }
    const float* Values(size_t entry) const { return m_Values.data() + m_Entries[entry].offset; }

private:
    std::vector<GlslUniformEntry> m_Entries;
    std::vector<float> m_Values;
};
