// Texture-to-texture copies, buffer textures and sparse (partially resident) textures.
#include <algorithm>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/GfxDevice/opengles/GlesScopedTextureBinding.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"
#include "Runtime/Logging/LogAssert.h"

#ifndef GL_TEXTURE_SPARSE_EXT
// A header that defines the first token is taken to define the other three as well.
#define GL_TEXTURE_SPARSE_EXT 0x91A6
#define GL_NUM_SPARSE_LEVELS_EXT 0x91AA
#define GL_VIRTUAL_PAGE_SIZE_X_EXT 0x9195
#define GL_VIRTUAL_PAGE_SIZE_Y_EXT 0x9196
#endif

namespace
{
// A format outside the table gives 0, which GL does not accept as an internal format.
GLenum InternalFormat(const GlesTranslation& translation, int format)
{
    return format >= 0 && format < kGlesGraphicsFormatCount ? translation.formats[format].internalFormat : 0;
}

// A tile size of -1 takes any size; 0 takes only 0.
bool IsWholeTiles(int size, int tile)
{
    if (tile == -1)
        return true;
    // Testing for 0 first also avoids a division by zero. With a tile of 128, size 256 passes and
    // 300 fails, as it leaves 44.
    return tile == 0 ? size == 0 : size % tile == 0;
}
}

// Copies one slice of one mip per GL call. For a 3D texture the z offset chooses the slice, for
// other targets the slice number does. Sizes are halved per mip but stay at least 1: a width of 4
// gives 4, 2, 1, 1 for mips 0 to 3.
void GlesApi::CopyImage(GLuint source, GLenum sourceTarget, int sourceSlice, int sourceMip, int sourceX, int sourceY, int sourceZ, GLuint destination,
                        GLenum destinationTarget, int destinationSlice, int destinationMip, int destinationX, int destinationY, int destinationZ,
                        int sliceCount, int mipCount, int width, int height, int depth)
{
    if (Caps().copyTextureSupport == 0)
        return;
    const bool sourceVolume = sourceTarget == GL_TEXTURE_3D;
    const bool destinationVolume = destinationTarget == GL_TEXTURE_3D;
    for (int slice = 0; slice < sliceCount; ++slice)
        for (int mip = 0; mip < mipCount; ++mip)
            Call(glCopyImageSubData, source, sourceTarget, sourceMip + mip, sourceX, sourceY, (sourceVolume ? sourceZ : sourceSlice) + slice,
                 destination, destinationTarget, destinationMip + mip, destinationX, destinationY,
                 (destinationVolume ? destinationZ : destinationSlice) + slice, std::max(width >> mip, 1), std::max(height >> mip, 1),
                 destinationVolume ? std::max(depth >> mip, 1) : depth);
}

void GlesApi::AttachBufferToTexture(GLuint name, int format, GLuint buffer)
{
    // glTexBuffer acts on the texture bound to the active unit, so the binding has to last until
    // that call is done.
    ScopedActiveUnitTexture bound(*this, name, GL_TEXTURE_BUFFER);
    Call(glTexBuffer, GL_TEXTURE_BUFFER, InternalFormat(GetTranslation(), format), buffer);
}

// Works on the texture already bound to `target` on the active unit. The tile sizes are written
// even on failure, the sparse level count only on success.
bool GlesApi::CreateSparseTexture(GLenum target, int mipCount, int format, int width, int height, int* outTileWidth, int* outTileHeight,
                                  int* outSparseLevels)
{
    const GLenum internal = InternalFormat(GetTranslation(), format);
    GLint tileWidth = 0;
    GLint tileHeight = 0;
    // The tile size depends on target and format, and GL can report it before any storage exists.
    Call(glGetInternalformativ, target, internal, GL_VIRTUAL_PAGE_SIZE_X_EXT, 1, &tileWidth);
    Call(glGetInternalformativ, target, internal, GL_VIRTUAL_PAGE_SIZE_Y_EXT, 1, &tileHeight);
    *outTileWidth = tileWidth;
    *outTileHeight = tileHeight;
    if (!IsWholeTiles(width, tileWidth) || !IsWholeTiles(height, tileHeight))
    {
        ErrorString(FormatString("Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is %ix%i; trying to create "
                                 "texture of size %ix%i",
                                 tileWidth, tileHeight, width, height)
                        .c_str());
        return false;
    }
    // The sparse flag must be set before glTexStorage2D, because that call fixes how the storage
    // is made.
    Call(glTexParameteri, target, GL_TEXTURE_SPARSE_EXT, GL_TRUE);
    Call(glTexStorage2D, target, mipCount, internal, width, height);
    GLint sparseLevels = 0;
    // Known only once the storage exists. With 11 mips of a 1024 wide texture and 4 sparse levels,
    // the tail starts at level 4, which is 64 wide; one commit covers the tail, as GL commits it
    // as a unit.
    Call(glGetTexParameteriv, target, GL_NUM_SPARSE_LEVELS_EXT, &sparseLevels);
    *outSparseLevels = sparseLevels;
    // The mip tail is not made of tiles: it is made resident with the texture.
    if (sparseLevels < mipCount)
        CommitSparseTile(target, sparseLevels, 0, 0, 0, std::max(width >> sparseLevels, 1), std::max(height >> sparseLevels, 1), 1, true);
    return true;
}

// Makes a region of one level resident, or releases it when `commit` is false. It acts on the
// texture bound to `target`, and the region must follow the tile grid or reach the edge of the
// level.
void GlesApi::CommitSparseTile(GLenum target, int level, int x, int y, int z, int width, int height, int depth, bool commit)
{
    Call(glTexPageCommitment, target, level, x, y, z, width, height, depth, static_cast<GLboolean>(commit ? GL_TRUE : GL_FALSE));
}
