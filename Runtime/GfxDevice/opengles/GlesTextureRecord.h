#pragma once
// The GL side of one texture ID, kept in the texture-ID map.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

struct GlesTextureRecord
{
    GLuint name = 0;
    // When a shader last wrote the texture, against the barrier stamps.
    uint64_t lastWriteStamp = 0;
    GLenum target = GL_TEXTURE_2D;
    uint32_t format = 8;
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t depth = 1;
    uint32_t mipCount = 1;
    GLenum internalFormat = 0;
    // A linear-format view of the texture; 0 when there is none.
    GLuint linearView = 0;
};

// The record of an ID, or null (an ID past the map posts the resource-ID error).
GlesTextureRecord* FindGlesTextureRecord(TextureID texture);
// The record of an ID, made with the defaults on first use; null only for an ID past the map.
GlesTextureRecord* GetOrCreateGlesTextureRecord(TextureID texture);

class GlesApi;
struct GlesDeviceState;
// The texture's record, given a GL name (with `target`) when it has none yet and bound on unit 0
// with its own sampling parameters; null only for an ID past the map.
GlesTextureRecord* PrepareUploadTarget(GlesApi& api, GlesDeviceState& state, TextureID texture, GLenum target);
