/*
 * Validates, reads and writes block texture containers held in memory. GetTextureInfo walks the
 * whole container once, and UnpackContext::Begin makes a context only if that walk succeeds, so
 * UnpackLevel works on sizes already checked. The context copies the description but only points
 * at the container's bytes. WriteContainer applies the same description and size rules from the
 * other side, and UnpackEnd deletes what Begin made.
 */
#include "Kits/Crunch/CrunchContainer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace crunch
{
namespace
{
constexpr uint8_t kMagic[4] = {'O', 'C', 'R', 'N'};
constexpr uint8_t kVersion = 1;

uint32_t ReadWord(const uint8_t* bytes)
{
    // Assembling bytes makes the result independent of host byte order and alignment. Each byte is
    // widened before its shift, so a high top byte never lands in a signed int's sign bit.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void AppendWord(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// Shared by reader and writer. The level and face limits also keep both counts within their single
// header bytes and keep level shifts below 32.
bool ValidDescription(const TextureInfo& info)
{
    return info.width > 0 && info.height > 0 && info.width <= 65536 && info.height <= 65536 && info.levels > 0 && info.levels <= kMaxLevels
        && info.faces > 0 && info.faces <= kMaxFaces && GetBytesPerBlock(info.format) > 0;
}

// Offset of the size word of (level, face), walking the stored sizes; 0 when the data is short.
size_t FindFace(const uint8_t* data, size_t size, const TextureInfo& info, uint32_t level, uint32_t face)
{
    // Starting past the header means no real offset is 0, which frees 0 to signal failure.
    size_t offset = kHeaderBytes;
    for (uint32_t l = 0; l < info.levels; ++l)
        for (uint32_t f = 0; f < info.faces; ++f)
        {
            // The subtraction cannot wrap, because offset starts within the data and is checked
            // against size after each step.
            if (size - offset < 4)
                return 0;
            if (l == level && f == face)
                return offset;
            offset += 4 + size_t(ReadWord(data + offset));
            if (offset > size)
                return 0;
        }
    return 0;
}
}

uint32_t GetBitsPerTexel(uint32_t format)
{
    if (format == kFormatDXT1 || format == kFormatDXT5A || format == kFormatETC1 || format == kFormatETC2)
        return 4;
    return format < kFormatCount ? 8 : 0;
}

uint32_t GetBytesPerBlock(uint32_t format) { return GetBitsPerTexel(format) * 2; }

size_t GetLevelByteSize(const TextureInfo& info, uint32_t level)
{
    // Sides halve per level but stop at 1, and partial blocks round up. A 10 x 6 DXT5 texture
    // takes 3 x 2 blocks of 16 bytes, 96 in all; level 1 is 5 x 3, so 2 x 1 blocks and 32 bytes.
    const size_t width = std::max<size_t>(1, info.width >> level);
    const size_t height = std::max<size_t>(1, info.height >> level);
    return ((width + 3) / 4) * ((height + 3) / 4) * GetBytesPerBlock(info.format);
}

bool GetTextureInfo(const void* data, size_t size, TextureInfo& info)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (bytes == nullptr || size < kHeaderBytes || std::memcmp(bytes, kMagic, 4) != 0 || bytes[4] != kVersion)
        return false;
    // Fields go into a local first, so a rejected container leaves the caller's info untouched.
    TextureInfo read;
    read.format = bytes[5];
    read.levels = bytes[6];
    read.faces = bytes[7];
    read.width = ReadWord(bytes + 8);
    read.height = ReadWord(bytes + 12);
    read.userData[0] = ReadWord(bytes + 16);
    read.userData[1] = ReadWord(bytes + 20);
    if (!ValidDescription(read))
        return false;
    // Every face of every level must be present with exactly its level's size.
    size_t offset = kHeaderBytes;
    for (uint32_t level = 0; level < read.levels; ++level)
        for (uint32_t face = 0; face < read.faces; ++face)
        {
            if (size - offset < 4)
                return false;
            const size_t faceBytes = ReadWord(bytes + offset);
            // The 4 bytes of the size word were checked just above, so subtracting them cannot
            // wrap. An 8 x 8 DXT1 texture with three levels and one face must store 32, 8 and 8,
            // making 24 + 36 + 12 + 12 = 84 bytes.
            if (faceBytes != GetLevelByteSize(read, level) || size - offset - 4 < faceBytes)
                return false;
            offset += 4 + faceBytes;
        }
    // Trailing bytes are refused too.
    if (offset != size)
        return false;
    info = read;
    return true;
}

UnpackContext* UnpackContext::Begin(const void* data, size_t size)
{
    TextureInfo info;
    if (!GetTextureInfo(data, size, info))
        return nullptr;
    // A failed allocation also gives null, so callers cannot tell it from bad data.
    return new (std::nothrow) UnpackContext(static_cast<const uint8_t*>(data), size, info);
}

bool UnpackContext::UnpackLevel(void* const* faces, size_t faceBytes, uint32_t rowBytes, uint32_t level) const
{
    if (faces == nullptr || level >= m_Info.levels)
        return false;
    const uint32_t width = std::max<uint32_t>(1, m_Info.width >> level);
    const uint32_t height = std::max<uint32_t>(1, m_Info.height >> level);
    const size_t blockRowBytes = size_t((width + 3) / 4) * GetBytesPerBlock(m_Info.format);
    const size_t blockRows = (height + 3) / 4;
    // The last block row needs no padding after it. For 8 x 8 DXT1 with rowBytes 64, a face needs
    // 64 + 16 = 80 bytes, not 128.
    if (rowBytes < blockRowBytes || faceBytes < size_t(rowBytes) * (blockRows - 1) + blockRowBytes)
        return false;
    for (uint32_t face = 0; face < m_Info.faces; ++face)
    {
        const size_t offset = FindFace(m_Data, m_Size, m_Info, level, face);
        // Faces are checked as they are reached, so a null pointer for a later face returns false
        // after earlier faces have been written.
        if (offset == 0 || faces[face] == nullptr)
            return false;
        const uint8_t* source = m_Data + offset + 4;
        uint8_t* destination = static_cast<uint8_t*>(faces[face]);
        // Source rows are packed while destination rows sit rowBytes apart; bytes in the gaps are
        // left as they were.
        for (size_t row = 0; row < blockRows; ++row)
            std::memcpy(destination + row * rowBytes, source + row * blockRowBytes, blockRowBytes);
    }
    return true;
}

bool UnpackEnd(UnpackContext* context)
{
    if (context == nullptr)
        return false;
    delete context;
    return true;
}

std::vector<uint8_t> WriteContainer(const TextureInfo& info, const std::vector<std::vector<std::vector<uint8_t>>>& levels)
{
    if (!ValidDescription(info) || levels.size() != info.levels)
        return {};
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    out.push_back(kVersion);
    out.push_back(static_cast<uint8_t>(info.format));
    out.push_back(static_cast<uint8_t>(info.levels));
    out.push_back(static_cast<uint8_t>(info.faces));
    AppendWord(out, info.width);
    AppendWord(out, info.height);
    AppendWord(out, info.userData[0]);
    AppendWord(out, info.userData[1]);
    for (uint32_t level = 0; level < info.levels; ++level)
    {
        if (levels[level].size() != info.faces)
            return {};
        for (const std::vector<uint8_t>& face : levels[level])
        {
            // Any mismatch drops the partly built output, so a caller never receives a truncated
            // container.
            if (face.size() != GetLevelByteSize(info, level))
                return {};
            AppendWord(out, static_cast<uint32_t>(face.size()));
            out.insert(out.end(), face.begin(), face.end());
        }
    }
    return out;
}
}
