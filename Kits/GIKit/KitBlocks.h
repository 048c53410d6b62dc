#pragma once
// The kit's data blocks as the engine loads them from GI data files, and their readers.
//
// A block is: uint32 signature, uint32 format version, a fixed part, then its sections in a fixed
// order, each {uint16 index, uint16 mask bit (0 = always loaded), uint32 byte length, bytes}.
// Fixed parts: a 16-byte GUID, a uint16 solver platform and a uint16 zero, then for a system core
// int32 output width and height, for a probe-set core uint32 probe count, for material data uint32
// cluster count. Visibility data is an int32 byte length and the bytes.
//
// Every length and count is checked against the bytes left before anything is allocated, so a
// damaged file fails instead of asking for a huge block.
#include <cstddef>
#include <cstdint>

#include "Kits/GIKit/GeoGuid.h"

namespace Geo
{
class IGeoInputStream;
}

namespace Enlighten
{
constexpr uint32_t kBlockSignature = 0xAD105174u;
constexpr int kMaxBlockSections = 5;

enum BlockKind : int
{
    kBlockInputWorkspace = 0,
    kBlockRadSystemCore,
    kBlockRadProbeSetCore,
    kBlockClusterAlbedoWorkspaceMaterialData,
    kBlockKindCount
};

struct BlockLayout
{
    uint32_t version;
    int sectionCount;
    // Per section in stored order; 0 marks a section that is always loaded.
    uint16_t maskBits[kMaxBlockSections];
    const char* readerName;
};

const BlockLayout& GetBlockLayout(BlockKind kind);

struct BlockSection
{
    uint32_t length = 0;
    // Null when the section was skipped by the mask.
    void* data = nullptr;
};

struct KitBlock
{
    BlockKind kind;
    Geo::GeoGuid guid;
    uint16_t platform = 0;
    BlockSection sections[kMaxBlockSections];
};

struct InputWorkspace : KitBlock
{
};

struct RadSystemCore : KitBlock
{
    int32_t outputWidth = 0;
    int32_t outputHeight = 0;
};

struct RadProbeSetCore : KitBlock
{
    uint32_t probeCount = 0;
};

struct ClusterAlbedoWorkspaceMaterialData : KitBlock
{
    uint32_t clusterCount = 0;
};

// Null on failure; the result belongs to the caller (FreeKitBlock / FreeVisibilityData).
InputWorkspace* ReadInputWorkspace(Geo::IGeoInputStream& stream, uint32_t sectionMask);
ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoWorkspaceMaterialData(Geo::IGeoInputStream& stream);
RadSystemCore* ReadRadSystemCore(Geo::IGeoInputStream& stream, uint32_t sectionMask);
RadProbeSetCore* ReadRadProbeSetCore(Geo::IGeoInputStream& stream, uint32_t sectionMask);

struct VisibilityData
{
    uint32_t length = 0;
    void* data = nullptr;
};
VisibilityData* ReadVisibilityData(Geo::IGeoInputStream& stream);

// Frees the sections' data, then the record. Null is ignored.
void FreeKitBlock(KitBlock* block);
void FreeVisibilityData(VisibilityData* data);

// The output size of a system core for an output kind (1 is the irradiance output); nothing for null.
void GetTextureSize(const RadSystemCore* core, int outputKind, int32_t& width, int32_t& height);
}
