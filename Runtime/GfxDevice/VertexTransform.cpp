/*
 * Holds CPU-side helpers that work on raw vertex and index memory the caller has sized.
 * TransformVertices goes channel by channel, then vertex by vertex, and either applies the matrix
 * or copies the bytes. CopyIndicesWithOffset rebases 16-bit indices and can stitch strips
 * together.
 */
#include "Runtime/GfxDevice/VertexTransform.h"

#include <cstring>

int GetVertexFormatSize(int format)
{
    return format >= 0 && format < kVertexFormatCount ? kVertexFormatComponentSize[format] : 0;
}

namespace
{
void LoadFloats(const uint8_t* from, float* out, int count) { std::memcpy(out, from, size_t(count) * sizeof(float)); }
void StoreFloats(uint8_t* to, const float* in, int count) { std::memcpy(to, in, size_t(count) * sizeof(float)); }

bool IsFloat3(const ChannelInfo& channel) { return channel.format == 0 && channel.GetDimension() >= 3; }
}

void TransformVertices(uint8_t* destination, size_t destinationStride, const VertexChannelsInfo& destinationLayout, const uint8_t* source,
    size_t sourceStride, const VertexChannelsInfo& sourceLayout, uint32_t channelMask, size_t count, const Matrix4x4f& matrix)
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& from = sourceLayout.channels[c];
        const ChannelInfo& to = destinationLayout.channels[c];
        if ((channelMask & (1u << c)) == 0 || !from.IsValid() || !to.IsValid())
            continue;
        // The matrix is applied when both sides hold at least three components of format 0;
        // otherwise even a position is copied unchanged.
        const bool transformed = c <= kShaderChannelTangent && IsFloat3(from) && IsFloat3(to);
        // The size comes from the source record, so for copied channels the destination needs room
        // for that many bytes and no format conversion takes place.
        const size_t bytes = size_t(from.GetDimension()) * size_t(GetVertexFormatSize(from.format));
        for (size_t v = 0; v < count; ++v)
        {
            const uint8_t* in = source + v * sourceStride + from.offset;
            uint8_t* out = destination + v * destinationStride + to.offset;
            if (!transformed)
            {
                std::memcpy(out, in, bytes);
                continue;
            }
            float value[4];
            LoadFloats(in, value, from.GetDimension() >= 4 ? 4 : 3);
            const Vector3f xyz(value[0], value[1], value[2]);
            const Vector3f result = c == kShaderChannelVertex ? matrix.MultiplyPoint3(xyz) : matrix.MultiplyVector3(xyz);
            value[0] = result.x;
            value[1] = result.y;
            value[2] = result.z;
            // The fourth component is stored when both sides have one; value[3] is not loaded for
            // a three-component source.
            StoreFloats(out, value, to.GetDimension() >= 4 && from.GetDimension() >= 4 ? 4 : 3);
        }
    }
}

uint32_t CopyIndicesWithOffset(uint16_t* output, const uint16_t* input, uint32_t count, uint32_t firstVertex, uint32_t vertexBase, bool strip)
{
    // Signed, since the base may lie below the first vertex: firstVertex 10 and vertexBase 4 give
    // -6, turning index 12 into 6.
    const int32_t delta = int32_t(vertexBase) - int32_t(firstVertex);
    uint32_t written = 0;
    if (strip && vertexBase != 0 && count > 0)
    {
        // Reads the index just before the output, so the output must directly follow the previous
        // strip. If that strip ended in 7 and the new one starts at 8, the result runs 7, 7, 8, 8.
        output[0] = output[-1];
        output[1] = uint16_t(input[0] + delta);
        written = 2;
    }
    for (uint32_t i = 0; i < count; ++i)
        output[written++] = uint16_t(input[i] + delta);
    // Five indices after a join give 2 + 5 + 1 = 8 written, so the output needs room for up to
    // count + 3.
    if (strip && (count & 1) != 0)
    {
        output[written] = output[written - 1];
        ++written;
    }
    return written;
}
