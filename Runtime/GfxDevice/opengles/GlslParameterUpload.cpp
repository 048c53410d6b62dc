// Writing one draw's packed parameter block for a GLSL program: loose values into the uniform
// cache, constant-buffer values into the device's constant buffers, then the resource sections.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PackedValueGroup.h"
#include "Runtime/GfxDevice/opengles/GlesConstantBufferList.h"
#include "Runtime/GfxDevice/opengles/GlesDeviceState.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Conversions up to this many floats stay on the stack.
constexpr size_t kStackFloats = 500;

// Bools count as integers here, so a bool uniform also receives integer bits rather than a float.
bool IsIntegerType(int32_t typeCode)
{
    return typeCode == kGlslUniformInt || typeCode == kGlslUniformBool || typeCode == kGlslUniformUInt;
}

// Float to the parameter's integer type; out-of-range and non-finite inputs must not reach the
// conversion, so they are clamped (NaN gives 0). The bits travel in the float's place.
void ConvertToIntegers(float* numbers, size_t count, bool isUnsigned)
{
    // The limits are doubles because a float cannot hold 2147483647 or 4294967295 exactly: it
    // would round up to one past the range, and the cast below would be undefined.
    const double low = isUnsigned ? 0.0 : -2147483648.0;
    const double high = isUnsigned ? 4294967295.0 : 2147483647.0;
    for (size_t i = 0; i < count; ++i)
    {
        // The later cast drops the fraction, so 3.7 becomes 3. For a signed target 3e9 becomes
        // 2147483647, for an unsigned one -1 becomes 0. Infinities give 0 too, not the nearest
        // limit.
        const double clamped = std::isfinite(numbers[i]) ? std::clamp<double>(numbers[i], low, high) : 0.0;
        // Negative numbers pass through int32_t first, since casting a negative double straight to
        // uint32_t is undefined; -2 ends as the bits 0xFFFFFFFE.
        const uint32_t bits = isUnsigned ? static_cast<uint32_t>(clamped) : static_cast<uint32_t>(static_cast<int32_t>(clamped));
        std::memcpy(&numbers[i], &bits, sizeof(bits));
    }
}

// Needs at <= end, because a negative distance would turn into a huge size. On failure neither at
// nor out changes. The copy goes through memcpy, so the stream need not be aligned for T.
template<typename T>
bool ReadValue(const uint8_t*& at, const uint8_t* end, T& out)
{
    if (static_cast<size_t>(end - at) < sizeof(T))
        return false;
    std::memcpy(&out, at, sizeof(T));
    at += sizeof(T);
    return true;
}
}

// WalkPackedValueGroup steps through the stream and the callback unpacks each value into a scratch
// buffer. The next value reuses that buffer, so write must consume the floats before it returns.
template<typename Write>
const uint8_t* GlslGpuProgramGLES::ForEachValue(const std::vector<ProgramValueParam>& values, uint32_t floatCount, uint32_t vectorCount,
    const uint8_t* stream, const uint8_t* end, Write write)
{
    float onStack[kStackFloats];
    std::vector<float> onHeap;
    return WalkPackedValueGroup(values, floatCount, vectorCount, stream, end,
        [&](uint32_t index, const ProgramValueParam& value, int kind, uint32_t elements, const uint8_t* payload) {
            // Kind 1 holds vectors and kind 2 matrices; any other kind yields one float per
            // element.
            uint32_t perElement = 1;
            if (kind == 1)
                perElement = std::clamp<uint32_t>(value.columns, 1, 4);
            else if (kind == 2)
            {
                // Other matrix shapes leave the callback without calling write, so the destination
                // keeps what it held.
                if (value.rows == 4 && value.columns == 4)
                    perElement = 16;
                else if (value.rows == 3 && value.columns == 3)
                    perElement = 9;
                else
                    return;
            }
            const size_t total = static_cast<size_t>(elements) * perElement;
            float* converted = onStack;
            // 31 matrices of 4x4 need 496 floats and stay on the stack; 32 need 512 and go to the
            // heap.
            if (total > kStackFloats)
            {
                onHeap.resize(total);
                converted = onHeap.data();
            }
            const size_t stride = kPackedElementBytes[kind] / sizeof(float);
            for (uint32_t element = 0; element < elements; ++element)
            {
                const uint8_t* in = payload + static_cast<size_t>(element) * stride * sizeof(float);
                float* out = converted + static_cast<size_t>(element) * perElement;
                if (perElement == 9)
                {
                    // Columns start every four floats in the stream but are packed tightly in the
                    // output: input floats 0-2, 4-6 and 8-10 become output floats 0-8.
                    for (int column = 0; column < 3; ++column)
                        std::memcpy(out + column * 3, in + static_cast<size_t>(column) * 4 * sizeof(float), 3 * sizeof(float));
                }
                else
                    std::memcpy(out, in, perElement * sizeof(float));
            }
            if (IsIntegerType(value.typeCode))
                ConvertToIntegers(converted, total, value.typeCode == kGlslUniformUInt);
            // For integer types these floats now carry integer bits, so they may only be copied,
            // not used in arithmetic.
            write(index, value, converted, total);
        });
}

const uint8_t* GlslGpuProgramGLES::ApplyValueGroup(int32_t stamp, const ProgramParameterSet& parameters, const uint8_t* stream, const uint8_t* end)
{
    const size_t entries = m_UniformCache.Entries().size();
    return ForEachValue(parameters.values, parameters.floatCount, parameters.vectorCount, stream, end,
        [&](uint32_t index, const ProgramValueParam&, const float* floats, size_t count) {
            // Values the cache has no entry for are dropped, yet the group is still walked to its
            // end, so the returned position is right even when nothing is written.
            if (!m_Variants.empty() && index < entries)
                m_UniformCache.Write(index, floats, count, stamp);
        });
}

// The sections have no offsets of their own: each begins where the previous one ended, so they
// must be read in this order. A false return does not undo the sections already applied.
bool GlslGpuProgramGLES::ApplyParameters(int32_t stamp, const ProgramParameterSet& parameters, const uint8_t* stream, const uint8_t* end,
    GlesConstantBufferList& constantBuffers, GfxDevice& device, bool rebindBuffers)
{
    // With no linked variant there is nothing to feed, so the block is left unread and this counts
    // as success.
    if (m_Variants.empty())
        return true;
    stream = ApplyValueGroup(stamp, parameters, stream, end);
    for (const ProgramConstantBufferInfo& buffer : parameters.constantBuffers)
    {
        // Checks the result of the previous group, be it the loose values or the buffer before;
        // the last buffer's result is checked after the loop.
        if (stream == nullptr)
            return false;
        const int entry = constantBuffers.FindOrCreate(buffer.Identity(), nullptr, static_cast<uint32_t>(buffer.size));
        if (rebindBuffers)
            constantBuffers.SetBindingPoint(entry, buffer.bindPoint);
        stream = ForEachValue(buffer.values, buffer.floatCount, buffer.vectorCount, stream, end,
            [&](uint32_t, const ProgramValueParam& value, const float* floats, size_t count) {
                // value.index serves as the byte offset inside the constant buffer here, not as a
                // uniform location.
                constantBuffers.Write(entry, static_cast<uint32_t>(value.index), floats, static_cast<uint32_t>(count * sizeof(float)));
            });
    }
    if (stream == nullptr)
        return false;

    // Textures: a count, then that many bindings.
    uint32_t textureCount = 0;
    const uint8_t* at = stream;
    // Dividing the bytes left, instead of multiplying the count, keeps a huge count from
    // overflowing past the check.
    if (!ReadValue(at, end, textureCount) || static_cast<size_t>(end - at) / sizeof(GfxTextureBinding) < textureCount)
        return false;
    if (textureCount != 0)
        device.BindStageTextures(kShaderSetFragmentSlot, static_cast<int>(textureCount), reinterpret_cast<const GfxTextureBinding*>(at));
    at += static_cast<size_t>(textureCount) * sizeof(GfxTextureBinding);

    // Buffers: {parameter index, handle} records up to the end mark.
    for (;;)
    {
        uint32_t index = 0;
        if (!ReadValue(at, end, index))
            return false;
        if (index == kPackedBuffersEnd)
            break;
        uint64_t handle = 0;
        if (!ReadValue(at, end, handle))
            return false;
        // The handle is read even when it is ignored, since the next record starts after it. A
        // non-zero one for a known buffer only logs an error and reading goes on.
        if (handle != 0 && index < parameters.buffers.size())
            ErrorString("OpenGL ES device: binding buffers to programs is not available");
    }

    // Samplers: a count, then that many 8-byte entries.
    uint32_t samplerCount = 0;
    if (!ReadValue(at, end, samplerCount) || static_cast<size_t>(end - at) / sizeof(uint64_t) < samplerCount)
        return false;
    if (samplerCount != 0)
    {
        // The entries sit at 4-byte alignment in the block; the device reads them as pointers.
        std::vector<void*> samplers(samplerCount);
        std::memcpy(samplers.data(), at, static_cast<size_t>(samplerCount) * sizeof(uint64_t));
        device.BindStageBuffers(kShaderSetFragmentSlot, static_cast<int>(samplerCount), samplers.data());
    }
    return true;
}
