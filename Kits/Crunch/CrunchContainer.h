#pragma once
// The Crunch kit. A container holds one texture's blocks, level by level and within a level face
// by face, each level's blocks row by row. All words are little-endian:
//   magic "OCRN", version byte (1), Crunch format byte, level count byte, face count byte,
//   width, height, user data 0, user data 1 (32-bit each),
//   then for each level and face: its byte size (32-bit) and its blocks.
// Readers check every size against the data length before they touch a byte.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace crunch
{
// Crunch formats: 0 DXT1, 1 DXT3, 2 DXT5, 3-8 DXT5 and two-channel variants, 9 DXT5A,
// 10 ETC1, 11 ETC2, 12 ETC2A.
enum Format : uint32_t
{
    kFormatDXT1 = 0,
    kFormatDXT3 = 1,
    kFormatDXT5 = 2,
    kFormatDXT5A = 9,
    kFormatETC1 = 10,
    kFormatETC2 = 11,
    kFormatETC2A = 12,
    kFormatCount = 13,
};

inline constexpr uint32_t kMaxLevels = 16;
inline constexpr uint32_t kMaxFaces = 6;
inline constexpr size_t kHeaderBytes = 24;

struct TextureInfo
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t levels = 0;
    uint32_t faces = 0;
    uint32_t format = 0;
    uint32_t userData[2] = {0, 0};
};

// 4 for formats 0, 9, 10 and 11; 8 for 1-8 and 12; 0 for numbers beyond.
uint32_t GetBitsPerTexel(uint32_t format);
// Bytes of one 4x4 block: twice the bits per texel.
uint32_t GetBytesPerBlock(uint32_t format);
// Bytes of one face of `level` (block rows x block columns x block bytes).
size_t GetLevelByteSize(const TextureInfo& info, uint32_t level);

// False for data that is not a whole, well-formed container.
bool GetTextureInfo(const void* data, size_t size, TextureInfo& info);

// An open container; the data must outlive it.
class UnpackContext
{
public:
    // Null when GetTextureInfo fails.
    static UnpackContext* Begin(const void* data, size_t size);
    // Writes every face of `level` into faces[face], block row by block row, `rowBytes` apart.
    // False when the level is out of range, rowBytes is below a block row, or a face's
    // `faceBytes` cannot hold the level.
    bool UnpackLevel(void* const* faces, size_t faceBytes, uint32_t rowBytes, uint32_t level) const;
    const TextureInfo& Info() const { return m_Info; }

private:
    UnpackContext(const uint8_t* data, size_t size, const TextureInfo& info) : m_Data(data), m_Size(size), m_Info(info) {}
    const uint8_t* m_Data;
    size_t m_Size;
    TextureInfo m_Info;
};

// Closes the context (null is refused).
bool UnpackEnd(UnpackContext* context);

// The writer: `levels[level][face]` holds that face's blocks. Empty when the description and the
// block counts disagree.
std::vector<uint8_t> WriteContainer(const TextureInfo& info, const std::vector<std::vector<std::vector<uint8_t>>>& levels);
}
