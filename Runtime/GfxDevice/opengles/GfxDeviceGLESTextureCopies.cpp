// Whole-texture copies on the GPU, refused with the engine's own errors when either texture has no
// GL object yet or the two formats do not share a block size.
#include <algorithm>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesTextureRecord.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// The depth a mip level copies: 3D textures shrink with their mips, faces and layers do not.
GLsizei CopyDepth(const GlesTextureRecord& record, int level)
{
    // A 3D texture of depth 8 copies 2 slices at level 2, and at level 5 the shift gives 0, which
    // is raised to 1. A cube map recorded with depth 6 copies six faces at every level.
    if (record.target == GL_TEXTURE_3D)
        return std::max<GLsizei>(static_cast<GLsizei>(record.depth) >> level, 1);
    return std::max<GLsizei>(static_cast<GLsizei>(record.depth), 1);
}
}

bool GfxDeviceGLES::CheckTextureCopy(const GlesTextureRecord* source, const GlesTextureRecord* destination) const
{
    // Both null tests must stay ahead of the format lookups, which dereference the records.
    if (source == nullptr || source->name == 0)
    {
        ErrorString("Graphics.CopyTexture could not find source GL texture object. Maybe it is a RenderTexture that is not created yet?");
        return false;
    }
    if (destination == nullptr || destination->name == 0)
    {
        ErrorString("Graphics.CopyTexture could not find destination GL texture object. Maybe it is a RenderTexture that is not created yet?");
        return false;
    }
    const int sourceBlock = GetGraphicsFormatDesc(static_cast<GraphicsFormat>(source->format)).blockSize;
    const int destinationBlock = GetGraphicsFormatDesc(static_cast<GraphicsFormat>(destination->format)).blockSize;
    // Only the block sizes are compared, so two different formats pass when their blocks take the
    // same number of bytes.
    if (sourceBlock != destinationBlock)
    {
        const GlesTranslation& translation = m_Api.GetTranslation();
        auto internalOf = [&](uint32_t format) {
            // The format indexes a fixed table, so a value past its end is reported as 0 instead
            // of being read.
            return format < kGlesGraphicsFormatCount ? static_cast<int>(translation.formats[format].internalFormat) : 0;
        };
        ErrorString(FormatString("Graphics.CopyTexture can only copy between same texture format groups (OpenGL internal formats: src=%i, blockSize=%i ; dst=%i, blockSize=%i)",
            internalOf(source->format), sourceBlock, internalOf(destination->format), destinationBlock).c_str());
        return false;
    }
    return true;
}

void GfxDeviceGLES::CopyWholeTexture(TextureID source, TextureID destination)
{
    const GlesTextureRecord* from = FindGlesTextureRecord(source);
    const GlesTextureRecord* to = FindGlesTextureRecord(destination);
    // The check comes first because it logs its own error and rules out null records. A missing
    // copy entry point returns without a message.
    if (!CheckTextureCopy(from, to) || m_Api.glCopyImageSubData == nullptr)
        return;
    // The source's mip count drives the loop and the same level number is used on both sides, so
    // the destination needs matching levels.
    for (int level = 0; level < static_cast<int>(from->mipCount); ++level)
    {
        // A 256 by 64 texture at level 7 gives 2 and 0, and the 0 is raised to 1.
        const GLsizei width = std::max<GLsizei>(static_cast<GLsizei>(from->width) >> level, 1);
        const GLsizei height = std::max<GLsizei>(static_cast<GLsizei>(from->height) >> level, 1);
        m_Api.glCopyImageSubData(from->name, from->target, level, 0, 0, 0, to->name, to->target, level, 0, 0, 0, width, height, CopyDepth(*from, level));
    }
}
