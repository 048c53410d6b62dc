/*
 * Creates, fills, configures and deletes GL textures and sampler objects. The format row decides
 * the path: formats with immutable storage get their levels in one allocation and are then written
 * through sub-image calls, while for others an upload usually specifies the level itself. Methods
 * that take a texture name bind it to the active unit first; ApplySamplerState and SetSwizzle act
 * on whatever is bound to the target already. Binds go through the shadow of GlesApi, so deletion
 * has to clear that shadow before the name is given up.
 */
#include <algorithm>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/GfxDevice/opengles/GlesScopedTextureBinding.h"
#include "Runtime/GfxDevice/opengles/GlesTextures.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"

#ifndef GL_TEXTURE_LOD_BIAS
#define GL_TEXTURE_LOD_BIAS 0x8501
#endif

namespace
{
// Marks a handle whose object has been deleted, as distinct from 0 for one that was not created.
constexpr GLuint kNoName = ~0u;

bool IsMultisampleTarget(GLenum target)
{
    return target == GL_TEXTURE_2D_MULTISAMPLE || target == GL_TEXTURE_2D_MULTISAMPLE_ARRAY;
}

bool IsVolumeOrArrayTarget(GLenum target)
{
    return target == GL_TEXTURE_3D || target == GL_TEXTURE_2D_ARRAY || target == GL_TEXTURE_CUBE_MAP_ARRAY ||
           target == GL_TEXTURE_2D_MULTISAMPLE_ARRAY;
}

// Multisample arrays are left out because this test steers pixel uploads, which GL does not offer
// for multisample textures.
bool IsArrayTarget(GLenum target) { return target == GL_TEXTURE_2D_ARRAY || target == GL_TEXTURE_CUBE_MAP_ARRAY; }

// Number of mips of a square texture of the given side.
int MipCountForSide(uint32_t side)
{
    int count = 1;
    // Side 4 goes 4, 2, 1 and gives 3; sides 0 and 1 both give 1.
    while (side > 1)
    {
        side >>= 1;
        ++count;
    }
    return count;
}

// Returns a default row for a format outside the table, so callers can read the result without a
// check. The row is static, which keeps the reference valid.
const GlesFormatDesc& FormatRow(const GlesTranslation& translation, int format)
{
    static const GlesFormatDesc kNone{};
    if (format < 0 || format >= kGlesGraphicsFormatCount)
        return kNone;
    return translation.formats[format];
}
}

// Only reserves a name. The texture gets its type from the target of its first bind.
GLuint GlesApi::GenTexture()
{
    GLuint name = 0;
    Call(glGenTextures, 1, &name);
    return name;
}

// The level count that AllocateStorage returns is dropped here; a caller that needs it has to
// allocate the storage itself.
GLuint GlesApi::CreateTexture(GLenum target, int format, int mipCount, int samples, int width, int height, int depth)
{
    const GLuint name = GenTexture();
    AllocateStorage(name, target, format, mipCount, samples, width, height, depth);
    return name;
}

// Returns the number of usable levels, which can be lower than mipCount for compressed formats.
// Calling it again on a texture with immutable storage changes nothing in that texture and returns
// the same kind of count.
int GlesApi::AllocateStorage(GLuint name, GLenum target, int format, int mipCount, int samples, int width, int height, int depth)
{
    const GraphicsCaps& caps = Caps();
    const GlesFormatDesc& row = FormatRow(*m_Translation, format);
    const GraphicsFormat graphicsFormat = static_cast<GraphicsFormat>(format);
    const bool compressed = IsCompressedGraphicsFormat(graphicsFormat);

    // 1. No level smaller than one block.
    int levels = std::max(mipCount, 1);
    // A 256 texel texture has 9 mips. With 4 texel blocks, 9 - 3 + 1 leaves 7, and the last one,
    // level 6, is 4 texels wide. The outer maximum keeps one level when the chain is shorter than
    // that.
    if (mipCount >= 2 && compressed)
        levels = std::max(1, mipCount - MipCountForSide(GetLargestBlockDimension(graphicsFormat)) + 1);
    // With hasTextureMaxLevel the storage gets the full chain, 9 levels in that example, while the
    // returned count and GL_TEXTURE_MAX_LEVEL stay with the trimmed 7.
    const int storageLevels = caps.gles.hasTextureMaxLevel ? std::max(mipCount, 1) : levels;

    // 2.
    ScopedActiveUnitTexture bound(*this, name, target);
    const bool multisampled = IsMultisampleTarget(target) && caps.gles.hasMultisampleTexture;

    // 3. Immutable storage cannot be made twice.
    if (caps.gles.hasTextureStorage && glGetTexParameteriv != nullptr)
    {
        // Starts at 0 so that a query which writes nothing counts as "not immutable".
        GLint immutable = 0;
        glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        if (immutable == 1)
            return levels;
    }

    // 4.
    if (!multisampled)
    {
        // GL's default minification filter expects mips, so a texture with a single level would be
        // incomplete without this.
        Call(glTexParameteri, target, static_cast<GLenum>(GL_TEXTURE_MIN_FILTER), static_cast<GLint>(levels == 1 ? GL_NEAREST : GL_NEAREST_MIPMAP_NEAREST));
        Call(glTexParameteri, target, static_cast<GLenum>(GL_TEXTURE_MAG_FILTER), static_cast<GLint>(GL_NEAREST));
        if (caps.gles.hasTextureBaseLevel)
            Call(glTexParameteri, target, static_cast<GLenum>(GL_TEXTURE_BASE_LEVEL), 0);
        if (caps.hasMipMaxLevel)
            Call(glTexParameteri, target, static_cast<GLenum>(GL_TEXTURE_MAX_LEVEL), levels - 1);
    }

    // 5. Immutable storage.
    const bool volume = IsVolumeOrArrayTarget(target);
    // Immutable storage reserves the whole level range in one call, after which size and format
    // are fixed and only the contents can change.
    if (row.immutableStorage != 0 && (!IsMultisampleTarget(target) || caps.gles.hasMultisampleTexture))
    {
        if (volume)
        {
            if (multisampled)
                Call(glTexStorage3DMultisample, target, samples, row.internalFormat, width, height, depth, static_cast<GLboolean>(GL_FALSE));
            else
                Call(glTexStorage3D, target, storageLevels, row.internalFormat, width, height, depth);
        }
        else if (multisampled)
            Call(glTexStorage2DMultisample, target, samples, row.internalFormat, width, height, static_cast<GLboolean>(GL_TRUE));
        else
            Call(glTexStorage2D, target, storageLevels, row.internalFormat, width, height);
        return levels;
    }

    // 6. Mutable storage: level 0 only, the rest comes from glGenerateMipmap.
    const GLenum internal = compressed || caps.gles.level != kGlesLevelES2 ? row.internalFormat : row.externalFormat;
    if (compressed)
    {
        if (target == GL_TEXTURE_CUBE_MAP)
        {
            // A cube map has no image of its own: the six faces follow POSITIVE_X as consecutive
            // enum values and need one call each.
            for (GLenum face = 0; face < 6; ++face)
                Call(glCompressedTexImage2D, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, internal, width, height, 0, 0, static_cast<const void*>(nullptr));
        }
        else if (!volume)
            Call(glCompressedTexImage2D, target, 0, internal, width, height, 0, 0, static_cast<const void*>(nullptr));
        // Compressed volumes and arrays have no allocation call without immutable storage.
    }
    else if (target == GL_TEXTURE_CUBE_MAP)
    {
        for (GLenum face = 0; face < 6; ++face)
            Call(glTexImage2D, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, static_cast<GLint>(internal), width, height, 0, row.externalFormat, row.type,
                 static_cast<const void*>(nullptr));
    }
    else if (volume)
        Call(glTexImage3D, target, 0, static_cast<GLint>(internal), width, height, depth, 0, row.externalFormat, row.type, static_cast<const void*>(nullptr));
    else if (multisampled)
        Call(glTexImage2DMultisample, target, samples, internal, width, height, static_cast<GLboolean>(GL_TRUE));
    else
        Call(glTexImage2D, target, 0, static_cast<GLint>(internal), width, height, 0, row.externalFormat, row.type, static_cast<const void*>(nullptr));
    // External textures have a single level, so there is nothing to generate for them.
    if (target != GL_TEXTURE_EXTERNAL_OES && mipCount > 1)
        Call(glGenerateMipmap, target);
    return levels;
}

// GL may hand out a deleted name again. A shadow that still held it would match the new texture
// and skip its first bind.
void GlesApi::UnbindTextureFromUnits(GLuint name)
{
    // BindTextureOnUnit moves the active unit, so the old one is restored at the end, unless it
    // was unknown and lies past the table.
    const uint32_t previous = m_ActiveTextureUnit;
    const int units = std::min(Caps().maxTextureUnits, kGlesMaxTextureUnits);
    for (int unit = 0; unit < units; ++unit)
    {
        if (m_BoundTextures[unit] == name)
            BindTextureOnUnit(unit, m_BoundTargets[unit], 0);
    }
    if (previous < static_cast<uint32_t>(kGlesMaxTextureUnits))
        SetActiveTextureUnit(static_cast<int>(previous));
}

// The units are cleared while the name is still valid. The caller's variable then becomes kNoName,
// which makes a second call on it do nothing.
void GlesApi::DeleteTexture(GLuint& name)
{
    if (name == 0 || name == kNoName)
        return;
    UnbindTextureFromUnits(name);
    Call(glDeleteTextures, 1, &name);
    name = kNoName;
}

// Replaces a whole level of one slice. `slice` is the face for a cube map and the layer for an
// array; other targets do not use it.
void GlesApi::UploadLevel(GLuint name, GLenum target, int slice, int format, int level, int width, int height, int depth, GLsizei imageSize,
                          const void* data)
{
    const GlesFormatDesc& row = FormatRow(*m_Translation, format);
    const bool compressed = IsCompressedGraphicsFormat(static_cast<GraphicsFormat>(format));
    ScopedActiveUnitTexture bound(*this, name, target);
    const bool array = IsArrayTarget(target);
    // Slice 2 of a cube map, for example, gives GL_TEXTURE_CUBE_MAP_POSITIVE_Y. The bind above
    // still needs the cube target, as a face cannot be bound.
    const GLenum imageTarget = target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(slice) : target;

    if (compressed && (array || target == GL_TEXTURE_3D))
    {
        // Compressed volumes have no upload entry; arrays write their layer into the storage.
        if (array)
            Call(glCompressedTexSubImage3D, target, level, 0, 0, slice, width, height, depth, row.internalFormat, imageSize, data);
        return;
    }
    // GL rejects glTexImage calls on immutable storage, so these uploads write into the levels
    // that AllocateStorage reserved.
    if (row.immutableStorage != 0)
    {
        if (compressed)
            Call(glCompressedTexSubImage2D, imageTarget, level, 0, 0, width, height, row.internalFormat, imageSize, data);
        else if (target == GL_TEXTURE_3D)
            Call(glTexSubImage3D, target, level, 0, 0, 0, width, height, depth, row.externalFormat, row.type, data);
        else if (array)
            Call(glTexSubImage3D, target, level, 0, 0, slice, width, height, depth, row.externalFormat, row.type, data);
        else
            Call(glTexSubImage2D, imageTarget, level, 0, 0, width, height, row.externalFormat, row.type, data);
        return;
    }
    const GLenum internal = Caps().gles.level != kGlesLevelES2 ? row.internalFormat : row.externalFormat;
    // With mutable storage these calls define the level and fill it at once. Arrays are the
    // exception: glTexImage3D would replace the whole level with its other layers, so one layer is
    // written into a level that must exist already.
    if (compressed)
        Call(glCompressedTexImage2D, imageTarget, level, row.internalFormat, width, height, 0, imageSize, data);
    else if (target == GL_TEXTURE_3D)
        Call(glTexImage3D, target, level, static_cast<GLint>(internal), width, height, depth, 0, row.externalFormat, row.type, data);
    else if (array)
        Call(glTexSubImage3D, target, level, 0, 0, slice, width, height, depth, row.externalFormat, row.type, data);
    else
        Call(glTexImage2D, imageTarget, level, static_cast<GLint>(internal), width, height, 0, row.externalFormat, row.type, data);
}

// Writes a rectangle into a level that must already have storage. For a compressed format the
// rectangle has to follow the block grid, and z and depth are not used.
void GlesApi::UploadSubImage(GLuint name, GLenum target, int format, int level, int x, int y, int z, int width, int height, int depth,
                             GLsizei imageSize, const void* data)
{
    const GlesFormatDesc& row = FormatRow(*m_Translation, format);
    ScopedActiveUnitTexture bound(*this, name, target);
    if (IsCompressedGraphicsFormat(static_cast<GraphicsFormat>(format)))
        Call(glCompressedTexSubImage2D, target, level, x, y, width, height, row.internalFormat, imageSize, data);
    else if (target == GL_TEXTURE_3D)
        Call(glTexSubImage3D, target, level, x, y, z, width, height, depth, row.externalFormat, row.type, data);
    else
        Call(glTexSubImage2D, target, level, x, y, width, height, row.externalFormat, row.type, data);
}

// Rebuilds the smaller levels from the base level, so it has to run after the upload of that
// level. External textures cannot have mips.
void GlesApi::GenerateMipmaps(GLuint name, GLenum target)
{
    if (target == GL_TEXTURE_EXTERNAL_OES)
        return;
    ScopedActiveUnitTexture bound(*this, name, target);
    Call(glGenerateMipmap, target);
}

// Changes the texture bound to `target` on the active unit, so the caller binds it first.
// Multisample targets return at once because GL accepts no sampler parameters for them.
void GlesApi::ApplySamplerState(GLenum target, const GlesSamplerSettings& sampler, bool sRGBDecode)
{
    if (IsMultisampleTarget(target))
        return;
    const GraphicsCaps& caps = Caps();
    const bool external = target == GL_TEXTURE_EXTERNAL_OES;
    // External textures allow only clamping to the edge, whatever mode is asked for.
    auto wrap = [&](int mode) { return static_cast<GLint>(external ? GL_CLAMP_TO_EDGE : TranslateWrapMode(mode, caps.hasMirrorOnceWrap)); };
    Call(glTexParameteri, target, static_cast<GLenum>(GL_TEXTURE_WRAP_S), wrap(sampler.wrapU));
    Call(glTexParameteri, target, static_cast<GLenum>(GL_TEXTURE_WRAP_T), wrap(sampler.wrapV));
    if (caps.has3DTextures)
        Call(glTexParameteri, target, static_cast<GLenum>(GL_TEXTURE_WRAP_R), wrap(sampler.wrapW));
    Call(glTexParameteri, target, static_cast<GLenum>(GL_TEXTURE_MAG_FILTER), static_cast<GLint>(TranslateMagFilter(sampler.filter)));
    Call(glTexParameteri, target, static_cast<GLenum>(GL_TEXTURE_MIN_FILTER),
         static_cast<GLint>(TranslateMinFilter(sampler.filter, sampler.hasMips, external)));
    // The level is capped by the driver: a request for 16 with a maximum of 8 sets 8. A level
    // below 1 leaves the texture's present value in place.
    if (sampler.anisoLevel >= 1 && caps.hasAnisotropicFiltering)
        Call(glTexParameterf, target, static_cast<GLenum>(GL_TEXTURE_MAX_ANISOTROPY_EXT),
             static_cast<GLfloat>(std::min(caps.maxAnisotropy, sampler.anisoLevel)));
    if (caps.hasMipLevelBias)
        Call(glTexParameterf, target, static_cast<GLenum>(GL_TEXTURE_LOD_BIAS), sampler.mipBias);
    if (caps.hasShadowCompare)
    {
        // Mode 1 turns depth comparison off and 0 turns it on with less-or-equal; another value
        // leaves the setting as it was.
        if (sampler.compareMode == 1)
            Call(glTexParameteri, target, static_cast<GLenum>(GL_TEXTURE_COMPARE_MODE), static_cast<GLint>(GL_NONE));
        else if (sampler.compareMode == 0)
        {
            Call(glTexParameteri, target, static_cast<GLenum>(GL_TEXTURE_COMPARE_MODE), static_cast<GLint>(GL_COMPARE_REF_TO_TEXTURE));
            Call(glTexParameteri, target, static_cast<GLenum>(GL_TEXTURE_COMPARE_FUNC), static_cast<GLint>(GL_LEQUAL));
        }
    }
    if (caps.gles.hasSRGBDecode)
        Call(glTexParameteri, target, static_cast<GLenum>(GL_TEXTURE_SRGB_DECODE_EXT), static_cast<GLint>(TranslateSRGBDecode(sRGBDecode)));
}

// Sets which source channel the shader reads for each of r, g, b and a, on the texture bound to
// `target`.
void GlesApi::SetSwizzle(GLenum target, int r, int g, int b, int a)
{
    Call(glTexParameteri, target, static_cast<GLenum>(GL_TEXTURE_SWIZZLE_R), static_cast<GLint>(TranslateSwizzle(r)));
    Call(glTexParameteri, target, static_cast<GLenum>(GL_TEXTURE_SWIZZLE_G), static_cast<GLint>(TranslateSwizzle(g)));
    Call(glTexParameteri, target, static_cast<GLenum>(GL_TEXTURE_SWIZZLE_B), static_cast<GLint>(TranslateSwizzle(b)));
    Call(glTexParameteri, target, static_cast<GLenum>(GL_TEXTURE_SWIZZLE_A), static_cast<GLint>(TranslateSwizzle(a)));
}

// A bound sampler object overrides the parameters of the texture, so the wrap and filter values
// are set here again in full. `target` only serves to recognise external textures.
GLuint GlesApi::CreateSampler(GLenum target, int filter, int wrapU, int wrapV, int wrapW, int anisotropy)
{
    const GraphicsCaps& caps = Caps();
    const bool external = target == GL_TEXTURE_EXTERNAL_OES;
    GLuint sampler = 0;
    Call(glGenSamplers, 1, &sampler);
    auto wrap = [&](int mode) { return static_cast<GLint>(external ? GL_CLAMP_TO_EDGE : TranslateWrapMode(mode, caps.hasMirrorOnceWrap)); };
    Call(glSamplerParameteri, sampler, static_cast<GLenum>(GL_TEXTURE_WRAP_S), wrap(wrapU));
    Call(glSamplerParameteri, sampler, static_cast<GLenum>(GL_TEXTURE_WRAP_T), wrap(wrapV));
    if (caps.has3DTextures)
        Call(glSamplerParameteri, sampler, static_cast<GLenum>(GL_TEXTURE_WRAP_R), wrap(wrapW));
    Call(glSamplerParameteri, sampler, static_cast<GLenum>(GL_TEXTURE_MAG_FILTER), static_cast<GLint>(TranslateMagFilter(filter)));
    // Passing false for the mips gives plain nearest or linear, so sampling through this object
    // stays on the base level.
    Call(glSamplerParameteri, sampler, static_cast<GLenum>(GL_TEXTURE_MIN_FILTER), static_cast<GLint>(TranslateMinFilter(filter, false, external)));
    if (anisotropy > 0 && caps.hasAnisotropicFiltering)
        Call(glSamplerParameteri, sampler, static_cast<GLenum>(GL_TEXTURE_MAX_ANISOTROPY_EXT), std::min(caps.maxAnisotropy, anisotropy));
    return sampler;
}

// Marks the caller's variable as DeleteTexture does, so that a repeated call does nothing.
void GlesApi::DeleteSampler(GLuint& sampler)
{
    if (sampler == 0 || sampler == kNoName)
        return;
    Call(glDeleteSamplers, 1, &sampler);
    sampler = kNoName;
}

// Goes through the shadow when the active unit is known and inside the table. Otherwise, as with
// kUnknown, there is no entry to compare or update, and the bind goes straight to GL.
void GlesApi::BindTextureOnActiveUnit(GLuint name, GLenum target)
{
    const uint32_t unit = m_ActiveTextureUnit;
    if (unit < static_cast<uint32_t>(kGlesMaxTextureUnits))
    {
        BindTextureOnUnit(static_cast<int>(unit), target, name);
        return;
    }
    Call(glBindTexture, target, name);
}
