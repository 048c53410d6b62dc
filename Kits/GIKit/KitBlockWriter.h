#pragma once
// Writes the kit's data blocks byte for byte as the readers expect them, for tests and sample
// data. Section masks come from the block's layout; missing sections are written empty.
#include <cstdint>
#include <vector>

#include "Kits/GIKit/KitBlocks.h"

namespace Enlighten
{
using ByteBuffer = std::vector<uint8_t>;

struct KitBlockContents
{
    Geo::GeoGuid guid;
    uint16_t platform = 0;
    int32_t outputWidth = 0;     // system core
    int32_t outputHeight = 0;    // system core
    uint32_t probeCount = 0;     // probe-set core
    uint32_t clusterCount = 0;   // material data
    std::vector<ByteBuffer> sections;
};

ByteBuffer WriteKitBlock(BlockKind kind, const KitBlockContents& contents);
ByteBuffer WriteVisibilityData(const ByteBuffer& bytes);
// The RGBX texture and the engine's chart map share one layout: int32 width, int32 height, texels.
ByteBuffer WriteTexelImage(int32_t width, int32_t height, const std::vector<uint32_t>& texels);

// Little-endian appends, shared with the engine's own file writers in tests.
void AppendU16(ByteBuffer& out, uint16_t value);
void AppendU32(ByteBuffer& out, uint32_t value);
void AppendBytes(ByteBuffer& out, const void* bytes, size_t size);
}
