/*
 * Keeps a program's loose uniform values in one flat float array, with an entry per value
 * recording its place, shape and last change. Build lays the entries end to end, Write compares
 * and copies new data in and stamps the entry, and Flush walks the entries and picks a GL call by
 * shape and base type. Build has to come first, and the locations given to Flush must follow the
 * same order as its values.
 */
#include "Runtime/GfxDevice/opengles/GlslUniformCache.h"

#include <cstring>
#include <limits>

#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"

void GlslUniformCache::Build(const std::vector<ProgramValueParam>& values, const std::vector<bool>& vectorized)
{
    m_Entries.clear();
    uint32_t offset = 0;
    for (size_t i = 0; i < values.size(); ++i)
    {
        const ProgramValueParam& value = values[i];
        GlslUniformEntry entry;
        entry.name = value.name;
        entry.offset = offset;
        // An arraySize of 0 or 1 counts as one element. A 4x4 array of 3 takes 48 floats, so a
        // vec3 placed after it starts at offset 48 and the next value at 51.
        entry.floatCount = static_cast<uint32_t>(value.rows) * value.columns * static_cast<uint32_t>(value.arraySize > 1 ? value.arraySize : 1);
        entry.baseType = value.typeCode;
        entry.rows = value.rows;
        entry.columns = value.columns;
        entry.arraySize = value.arraySize;
        entry.vectorized = i < vectorized.size() && vectorized[i];
        offset += entry.floatCount;
        m_Entries.push_back(entry);
    }
    // A quiet NaN never compares equal, whatever is written first.
    m_Values.assign(offset, std::numeric_limits<float>::quiet_NaN());
}

bool GlslUniformCache::Write(size_t entry, const void* data, size_t floatCount, int32_t stamp)
{
    if (entry >= m_Entries.size())
        return false;
    GlslUniformEntry& target = m_Entries[entry];
    // Never write past the entry, whatever count the caller hands in.
    if (floatCount > target.floatCount)
        floatCount = target.floatCount;
    float* stored = m_Values.data() + target.offset;
    const size_t bytes = floatCount * sizeof(float);
    // Comparing bytes rather than floats also suits int and bool patterns, and treats 0.0 and -0.0
    // as different. A count of zero compares equal, so the stamp stays as it was.
    if (floatCount <= 16 && std::memcmp(stored, data, bytes) == 0)
        return false;
    std::memcpy(stored, data, bytes);
    target.changeStamp = stamp;
    return true;
}

void GlslUniformCache::Flush(GlesApi& api, int32_t sinceStamp, const std::vector<GLint>& locations) const
{
    for (size_t i = 0; i < m_Entries.size() && i < locations.size(); ++i)
    {
        const GlslUniformEntry& entry = m_Entries[i];
        if (entry.changeStamp < sinceStamp)
            continue;
        const GLint location = locations[i];
        const GLsizei count = entry.arraySize > 1 ? entry.arraySize : 1;
        const float* data = m_Values.data() + entry.offset;
        if (entry.rows == 4 && entry.columns == 4)
        {
            // An array of three vectorized matrices goes out as 12 vec4s, but as a count of 3
            // through the matrix call.
            if (entry.vectorized && api.glUniform4fv != nullptr)
                api.glUniform4fv(location, 4 * count, data);
            else if (!entry.vectorized && api.glUniformMatrix4fv != nullptr)
                api.glUniformMatrix4fv(location, count, GL_FALSE, data);
            continue;
        }
        if (entry.rows != 1 || entry.columns < 1 || entry.columns > 4)
            continue;
        const int columns = entry.columns;
        if (entry.baseType == kGlslUniformFloat)
        {
            decltype(api.glUniform1fv) calls[4] = {api.glUniform1fv, api.glUniform2fv, api.glUniform3fv, api.glUniform4fv};
            if (calls[columns - 1] != nullptr)
                calls[columns - 1](location, count, data);
        }
        else if (entry.baseType == kGlslUniformUInt)
        {
            decltype(api.glUniform1uiv) calls[4] = {api.glUniform1uiv, api.glUniform2uiv, api.glUniform3uiv, api.glUniform4uiv};
            if (calls[columns - 1] != nullptr)
                calls[columns - 1](location, count, reinterpret_cast<const GLuint*>(data));
        }
        else
        {
            // Ints and bools share the signed calls; the cast hands over the stored bits without
            // converting them from float.
            decltype(api.glUniform1iv) calls[4] = {api.glUniform1iv, api.glUniform2iv, api.glUniform3iv, api.glUniform4iv};
            if (calls[columns - 1] != nullptr)
                calls[columns - 1](location, count, reinterpret_cast<const GLint*>(data));
        }
    }
}
