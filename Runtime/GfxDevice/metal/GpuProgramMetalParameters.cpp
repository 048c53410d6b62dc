// A Metal program's packed parameter values for one draw: the loose values (nothing on Metal: its
// programs read constant buffers only), one group per constant buffer written converted into the
// device's constant-buffer state, then the texture, buffer and sampler sections.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/GfxDevice/PackedValueGroup.h"
#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalConstantBuffers.h"

namespace
{
// Converted values up to this many bytes stay on the stack.
constexpr size_t kStackBytes = 2000;

template<typename T>
bool ReadValue(const uint8_t*& at, const uint8_t* end, T& out)
{
    if (at == nullptr || static_cast<size_t>(end - at) < sizeof(T))
        return false;
    std::memcpy(&out, at, sizeof(T));
    at += sizeof(T);
    return true;
}

// Walks one group of value records to its end mark; `write` gets each value's floats, as bytes
// (any alignment), laid out as a Metal constant buffer has them. Null when the stream is cut short.
template<typename Write>
const uint8_t* ForEachValue(const std::vector<ProgramValueParam>& values, uint32_t floatCount, uint32_t vectorCount, const uint8_t* stream,
                            const uint8_t* end, Write write)
{
    uint8_t gathered[kStackBytes];
    std::vector<uint8_t> large;
    return WalkPackedValueGroup(values, floatCount, vectorCount, stream, end,
        [&](uint32_t, const ProgramValueParam& value, int kind, uint32_t elements, const uint8_t* payload) {
            // Floats taken from each stream element: a matrix whole, a float alone, a two-column
            // vector packed, three and four columns in 16 bytes.
            uint32_t perElement = 16;
            if (!value.isMatrix && kind != 2)
                perElement = value.columns <= 1 ? 1 : value.columns == 2 ? 2 : 4;
            const size_t stride = kPackedElementBytes[kind];
            const size_t bytesEach = std::min<size_t>(size_t{perElement} * sizeof(float), stride);
            const size_t total = size_t{elements} * (bytesEach / sizeof(float));
            // Elements the stream holds back to back are taken where they lie.
            if (elements <= 1 || bytesEach == stride)
            {
                write(value, payload, total);
                return;
            }
            uint8_t* out = gathered;
            if (total * sizeof(float) > kStackBytes)
            {
                large.resize(total * sizeof(float));
                out = large.data();
            }
            for (uint32_t element = 0; element < elements; ++element)
                std::memcpy(out + element * bytesEach, payload + element * stride, bytesEach);
            write(value, out, total);
        });
}
}

bool GpuProgramMetal::ApplyParameters(const ProgramParameterSet& parameters, const uint8_t* stream, const uint8_t* end,
                                      MetalConstantBufferState& constants, const MetalParameterBinder& binder)
{
    stream = ForEachValue(parameters.values, parameters.floatCount, parameters.vectorCount, stream, end,
                          [](const ProgramValueParam&, const uint8_t*, size_t) {});
    float floats[kStackBytes / sizeof(float)];
    uint8_t converted[kStackBytes];
    std::vector<float> largeFloats;
    std::vector<uint8_t> large;
    for (const ProgramConstantBufferInfo& buffer : parameters.constantBuffers)
    {
        if (stream == nullptr)
            return false;
        const int entry = constants.FindEntry(buffer.Identity());
        stream = ForEachValue(buffer.values, buffer.floatCount, buffer.vectorCount, stream, end,
                              [&](const ProgramValueParam& value, const uint8_t* bytes, size_t count) {
                                  if (entry < 0)
                                      return;
                                  const auto offset = static_cast<uint32_t>(std::max(value.index, 0));
                                  // Floats are stored as they come.
                                  if (value.typeCode == 0)
                                  {
                                      constants.WriteEntry(entry, offset, bytes, static_cast<uint32_t>(count * sizeof(float)));
                                      return;
                                  }
                                  float* in = floats;
                                  uint8_t* out = converted;
                                  if (count * sizeof(float) > kStackBytes)
                                  {
                                      largeFloats.resize(count);
                                      large.resize(count * sizeof(float));
                                      in = largeFloats.data();
                                      out = large.data();
                                  }
                                  std::memcpy(in, bytes, count * sizeof(float));
                                  const size_t written = ConvertMetalConstantValues(value.typeCode, in, count, out);
                                  constants.WriteEntry(entry, offset, out, static_cast<uint32_t>(written));
                              });
    }
    if (stream == nullptr)
        return false;

    uint32_t textureCount = 0;
    const uint8_t* at = stream;
    if (!ReadValue(at, end, textureCount) || static_cast<size_t>(end - at) / sizeof(GfxTextureBinding) < textureCount)
        return false;
    if (textureCount != 0 && binder.bindTextures != nullptr)
    {
        std::vector<GfxTextureBinding> bindings(textureCount);
        std::memcpy(bindings.data(), at, size_t{textureCount} * sizeof(GfxTextureBinding));
        binder.bindTextures(binder.context, GetStageKind(), static_cast<int>(textureCount), bindings.data());
    }
    at += size_t{textureCount} * sizeof(GfxTextureBinding);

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
        if (handle != 0 && index < parameters.buffers.size() && binder.bindBuffer != nullptr)
            binder.bindBuffer(binder.context, GetStageKind(), parameters.buffers[index].index, handle);
    }

    // Sampler states come with the textures on Metal: the section is passed over.
    uint32_t samplerCount = 0;
    return ReadValue(at, end, samplerCount) && static_cast<size_t>(end - at) / sizeof(uint64_t) >= samplerCount;
}
