// The GLES device's sparse-texture slots: storage made of tiles, committed and filled one tile at a time.
#include <algorithm>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/SparseTextureDescs.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesTextureRecord.h"
#include "Runtime/Logging/LogAssert.h"

// Creates sparse textures and remembers their tile geometry in m_SparseTextures, which
// LoadSparseTile needs to turn tile coordinates into texels. MakeSparseTexture has to succeed
// first: tiles for a texture without an entry are ignored. The entry is dropped before anything
// can fail, so a failed creation leaves no stale geometry behind and reports a 1x1 tile size.
std::pair<int, int> GfxDeviceGLES::MakeSparseTexture(TextureID texture, const SparseTextureDesc& desc)
{
    m_SparseTextures.erase(texture);
    GlesTextureRecord* record = PrepareUploadTarget(m_Api, m_State, texture, GL_TEXTURE_2D);
    if (record == nullptr)
        return {1, 1};
    record->format = static_cast<uint32_t>(desc.format);
    record->width = static_cast<uint32_t>(desc.width);
    record->height = static_cast<uint32_t>(desc.height);
    record->depth = 1;
    record->mipCount = static_cast<uint32_t>(desc.mipCount);
    int tileWidth = 0;
    int tileHeight = 0;
    int sparseLevels = 0;
    if (!m_Api.CreateSparseTexture(GL_TEXTURE_2D, desc.mipCount, desc.format, desc.width, desc.height, &tileWidth, &tileHeight, &sparseLevels))
        return {1, 1};
    m_SparseTextures[texture] = {desc.width, desc.height, tileWidth, tileHeight, sparseLevels, desc.format};
    return {tileWidth, tileHeight};
}

void GfxDeviceGLES::LoadSparseTile(TextureID texture, const SparseTileDesc& desc)
{
    const auto found = m_SparseTextures.find(texture);
    if (found == m_SparseTextures.end())
        return;
    const SparseTextureInfo& info = found->second;
    GlesTextureRecord* record = PrepareUploadTarget(m_Api, m_State, texture, GL_TEXTURE_2D);
    if (record == nullptr)
        return;
    // Tile indices become texel offsets within the mip: tileX 3 with 128-texel tiles starts at
    // 384.
    const int x = desc.tileX * info.tileWidth;
    const int y = desc.tileY * info.tileHeight;
    const bool filled = desc.data != nullptr && desc.dataSize != 0;
    // A mip smaller than a tile shrinks the upload: a 1024-wide texture at mip 4 is 64 wide, so a
    // 128-wide tile uploads 64 texels. The inner max keeps tiny mips at one texel.
    const int width = std::min(info.tileWidth, std::max(info.width >> desc.mip, 1));
    const int height = std::min(info.tileHeight, std::max(info.height >> desc.mip, 1));
    const size_t size = GraphicsFormatImageSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height), info.format);
    // The upload reads a whole tile.
    if (filled && desc.dataSize < size)
    {
        ErrorString(FormatString("LoadSparseTile: %u bytes of data for a %zu-byte tile", desc.dataSize, size).c_str());
        return;
    }
    // Levels from sparseLevels upwards are not committed tile by tile. Below that, a tile with
    // data is committed before the upload, since GL discards writes to uncommitted pages, and a
    // tile without data is released.
    if (desc.mip < info.sparseLevels)
        m_Api.CommitSparseTile(GL_TEXTURE_2D, desc.mip, x, y, 0, info.tileWidth, info.tileHeight, 1, filled);
    if (!filled)
        return;
    m_Api.UploadSubImage(record->name, GL_TEXTURE_2D, info.format, desc.mip, x, y, 0, width, height, 1, static_cast<GLsizei>(size), desc.data);
}
