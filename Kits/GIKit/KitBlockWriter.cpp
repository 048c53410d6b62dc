/*
 * Builds byte images of blocks, visibility data and texel images in the order the readers consume
 * them. WriteKitBlock takes version, section count and mask bits from the layout table the reader
 * checks against, so the two stay in step.
 */
#include "Kits/GIKit/KitBlockWriter.h"

namespace Enlighten
{
void AppendU16(ByteBuffer& out, uint16_t value)
{
    // Low byte first on any host: 0x1234 is stored as 34 12, and AppendU32 extends the same order
    // to four bytes.
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void AppendU32(ByteBuffer& out, uint32_t value)
{
    AppendU16(out, uint16_t(value));
    AppendU16(out, uint16_t(value >> 16));
}

void AppendBytes(ByteBuffer& out, const void* bytes, size_t size)
{
    const uint8_t* begin = static_cast<const uint8_t*>(bytes);
    out.insert(out.end(), begin, begin + size);
}

ByteBuffer WriteKitBlock(BlockKind kind, const KitBlockContents& contents)
{
    const BlockLayout& layout = GetBlockLayout(kind);
    ByteBuffer out;
    AppendU32(out, kBlockSignature);
    AppendU32(out, layout.version);
    AppendBytes(out, contents.guid.bytes, sizeof(contents.guid.bytes));
    AppendU16(out, contents.platform);
    // The reserved word, which the reader consumes without checking.
    AppendU16(out, 0);
    if (kind == kBlockRadSystemCore)
    {
        AppendU32(out, uint32_t(contents.outputWidth));
        AppendU32(out, uint32_t(contents.outputHeight));
    }
    else if (kind == kBlockRadProbeSetCore)
        AppendU32(out, contents.probeCount);
    else if (kind == kBlockClusterAlbedoWorkspaceMaterialData)
        AppendU32(out, contents.clusterCount);
    // Each section of the layout gets its 8-byte header even when empty, because the reader
    // expects all of them in order. A system core without section data is thus 36 + 4 x 8 = 68
    // bytes. Entries beyond the layout's count are not written.
    for (int i = 0; i < layout.sectionCount; ++i)
    {
        static const ByteBuffer kEmpty;
        const ByteBuffer& bytes = size_t(i) < contents.sections.size() ? contents.sections[size_t(i)] : kEmpty;
        AppendU16(out, uint16_t(i));
        AppendU16(out, layout.maskBits[i]);
        AppendU32(out, uint32_t(bytes.size()));
        AppendBytes(out, bytes.data(), bytes.size());
    }
    return out;
}

ByteBuffer WriteVisibilityData(const ByteBuffer& bytes)
{
    ByteBuffer out;
    AppendU32(out, uint32_t(bytes.size()));
    AppendBytes(out, bytes.data(), bytes.size());
    return out;
}

ByteBuffer WriteTexelImage(int32_t width, int32_t height, const std::vector<uint32_t>& texels)
{
    ByteBuffer out;
    AppendU32(out, uint32_t(width));
    AppendU32(out, uint32_t(height));
    for (uint32_t texel : texels)
        AppendU32(out, texel);
    return out;
}
}
