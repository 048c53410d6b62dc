// The three places a skinning pose buffer keeps its bones: uniforms, a uniform buffer, a texture.
#include <algorithm>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/GfxDevice/opengles/GlesBufferPool.h"
#include "Runtime/GfxDevice/opengles/GlesTextures.h"
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinning.h"

namespace
{
float* GrowTo(std::vector<float>& floats, int floatCount)
{
    if (floatCount < 0)
        return nullptr;
    if (floats.size() < static_cast<size_t>(floatCount))
        floats.resize(static_cast<size_t>(floatCount));
    return floats.data();
}
}

// ---- Uniform array ----

bool UniformTFMethod::Fits(const GraphicsCaps& caps, int boneCapacity)
{
    return boneCapacity < (caps.gles.maxVertexUniforms / 4 - 10) / 3;
}

bool UniformTFMethod::CanHold(int boneCapacity) const { return Fits(m_Api.Caps(), boneCapacity); }

float* UniformTFMethod::MapBones(int floatCount)
{
    m_FloatCount = std::max(floatCount, 0);
    return GrowTo(m_Floats, floatCount);
}

void UniformTFMethod::BindBones(GlesDeviceState&, GLint location)
{
    if (m_Api.glUniform4fv != nullptr)
        m_Api.glUniform4fv(location, m_FloatCount / 4, m_Floats.data());
}

// ---- Uniform buffer ----

bool UniformBufferTFMethod::Fits(const GraphicsCaps& caps, int boneCapacity)
{
    return caps.gles.hasUniformBuffer && caps.gles.maxUniformBlockSize / 48 >= boneCapacity;
}

bool UniformBufferTFMethod::CanHold(int boneCapacity) const { return Fits(m_Api.Caps(), boneCapacity); }

UniformBufferTFMethod::~UniformBufferTFMethod()
{
    if (m_Buffer == nullptr)
        return;
    if (m_Mapped)
        m_Buffer->Unmap();
    GlesBufferPool::Get().Release(m_Buffer);
}

float* UniformBufferTFMethod::MapBones(int floatCount)
{
    if (floatCount <= 0)
        return nullptr;
    const uint64_t bytes = static_cast<uint64_t>(floatCount) * sizeof(float);
    GlesBufferPool& pool = GlesBufferPool::Get();
    if (m_Buffer != nullptr && m_Mapped)
    {
        m_Buffer->Unmap();
        m_Mapped = false;
    }
    // A buffer the GPU may still read is never rewritten: it goes back and a fresh one is taken.
    if (m_Buffer != nullptr && (m_Buffer->IsInFlight() || m_Buffer->GetCapacity() < bytes))
    {
        pool.Release(m_Buffer);
        m_Buffer = nullptr;
    }
    if (m_Buffer == nullptr)
        m_Buffer = pool.Acquire(bytes, kDataBufferConstant, false);
    if (m_Buffer == nullptr)
        return nullptr;
    void* mapped = m_Buffer->Map(0, m_Buffer->GetCapacity(), GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    m_Mapped = mapped != nullptr;
    return static_cast<float*>(mapped);
}

void UniformBufferTFMethod::CommitBones()
{
    if (m_Buffer == nullptr)
        return;
    if (m_Mapped)
        m_Buffer->Unmap();
    m_Mapped = false;
    m_Buffer->MarkWritten();
}

void UniformBufferTFMethod::BindBones(GlesDeviceState&, GLint)
{
    if (m_Buffer != nullptr)
        m_Api.BindUniformBufferBase(0, m_Buffer->GetName());
}

void UniformBufferTFMethod::UnbindBones(GlesDeviceState&)
{
    if (m_Buffer != nullptr)
        m_Buffer->MarkUsed();
}

// ---- Float texture ----

bool TextureTFMethod::Fits(const GraphicsCaps& caps, int boneCapacity) { return caps.maxTextureSize >= boneCapacity; }

bool TextureTFMethod::CanHold(int boneCapacity) const { return Fits(m_Api.Caps(), boneCapacity); }

TextureTFMethod::TextureTFMethod(GlesApi& api)
    : TFMethod(kTFMethodTexture)
    , m_Api(api)
{
    for (GLuint& texture : m_Textures)
        texture = m_Api.GenTexture();
}

TextureTFMethod::~TextureTFMethod()
{
    for (GLuint& texture : m_Textures)
        m_Api.DeleteTexture(texture);
}

float* TextureTFMethod::MapBones(int floatCount)
{
    m_Rows = std::max(floatCount, 0) / kTFFloatsPerBone;
    return GrowTo(m_Floats, floatCount);
}

void TextureTFMethod::CommitBones()
{
    if (m_Rows <= 0)
        return;
    // New bones go to the next texture of the ring, so a texture an earlier draw may still read is
    // not rewritten, while every skinning until the next upload reads these bones.
    m_Current = (m_Current + 1) % kRingSize;
    // The shader finds row b at (b + 0.5) / capacity, so the texture must be exactly one row per
    // bone of the capacity: a taller one left from a larger capacity would be read at wrong rows.
    int& height = m_Heights[m_Current];
    GLuint& texture = m_Textures[m_Current];
    if (height != m_Rows)
    {
        m_Api.DeleteTexture(texture);
        texture = m_Api.CreateTexture(GL_TEXTURE_2D, kFormatRGBA32_SFloat, 1, 1, 3, m_Rows, 1);
        height = m_Rows;
    }
    const GLsizei bytes = static_cast<GLsizei>(static_cast<size_t>(m_Rows) * kTFFloatsPerBone * sizeof(float));
    m_Api.UploadLevel(texture, GL_TEXTURE_2D, 0, kFormatRGBA32_SFloat, 0, 3, m_Rows, 1, bytes, m_Floats.data());
}

void TextureTFMethod::BindBones(GlesDeviceState& state, GLint)
{
    SetTextureUnit(state, m_Textures[m_Current], GL_TEXTURE_2D, 0, kGlesNoSamplerKey);
}

void TextureTFMethod::UnbindBones(GlesDeviceState& state)
{
    SetTextureUnit(state, 0, GL_TEXTURE_2D, 0, kGlesNoSamplerKey);
}
