#pragma once
// Skinning without compute shaders: a generated vertex shader blends up to four bone matrices per
// vertex and transform feedback writes the results into the destination vertex buffer, with
// rasterization off. Bones reach the shader as a uniform array, a uniform buffer or a float
// texture, chosen by bone capacity. Requests queue up and run together on a flush.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GpuSkinning.h"
#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

class DataBufferGLES;
class GlesApi;
class Matrix4x4f;
struct GlesDeviceState;
struct GraphicsCaps;

enum TFMethodKind : int
{
    kTFMethodUniforms = 0,
    kTFMethodUniformBuffer = 1,
    kTFMethodTexture = 2,
};

// 12 floats per bone: the first three rows of its matrix.
constexpr int kTFFloatsPerBone = 12;

// Where one pose buffer keeps its bones on the GPU.
class TFMethod
{
public:
    explicit TFMethod(int methodKind) : kind(methodKind) {}
    virtual ~TFMethod() = default;
    TFMethod(const TFMethod&) = delete;
    TFMethod& operator=(const TFMethod&) = delete;

    // A writable area of at least floatCount floats; null when none could be had.
    virtual float* MapBones(int floatCount) = 0;
    // Makes the written bones visible to the GPU.
    virtual void CommitBones() = 0;
    // `location` is the uniform location; the other kinds ignore it.
    virtual void BindBones(GlesDeviceState& state, GLint location) = 0;
    virtual void UnbindBones(GlesDeviceState& state) = 0;
    virtual bool CanHold(int boneCapacity) const = 0;

    const int kind;
};

class UniformTFMethod : public TFMethod
{
public:
    explicit UniformTFMethod(GlesApi& api) : TFMethod(kTFMethodUniforms), m_Api(api) {}
    // Ten vec4 uniforms stay free for the rest; three vec4 per bone.
    static bool Fits(const GraphicsCaps& caps, int boneCapacity);

    float* MapBones(int floatCount) override;
    void CommitBones() override {}
    void BindBones(GlesDeviceState& state, GLint location) override;
    void UnbindBones(GlesDeviceState&) override {}
    bool CanHold(int boneCapacity) const override;

private:
    GlesApi& m_Api;
    std::vector<float> m_Floats;
    int m_FloatCount = 0;
};

class UniformBufferTFMethod : public TFMethod
{
public:
    explicit UniformBufferTFMethod(GlesApi& api) : TFMethod(kTFMethodUniformBuffer), m_Api(api) {}
    ~UniformBufferTFMethod() override;
    static bool Fits(const GraphicsCaps& caps, int boneCapacity);

    float* MapBones(int floatCount) override;
    void CommitBones() override;
    void BindBones(GlesDeviceState& state, GLint location) override;
    void UnbindBones(GlesDeviceState& state) override;
    bool CanHold(int boneCapacity) const override;

private:
    GlesApi& m_Api;
    DataBufferGLES* m_Buffer = nullptr;
    bool m_Mapped = false;
};

class TextureTFMethod : public TFMethod
{
public:
    static constexpr int kRingSize = 3;

    explicit TextureTFMethod(GlesApi& api);
    ~TextureTFMethod() override;
    static bool Fits(const GraphicsCaps& caps, int boneCapacity);

    float* MapBones(int floatCount) override;
    void CommitBones() override;
    void BindBones(GlesDeviceState& state, GLint location) override;
    void UnbindBones(GlesDeviceState& state) override;
    bool CanHold(int boneCapacity) const override;

    GLuint GetTexture(int index) const { return m_Textures[index]; }
    int GetCurrentIndex() const { return m_Current; }

private:
    GlesApi& m_Api;
    std::vector<float> m_Floats;
    int m_Rows = 0;
    GLuint m_Textures[kRingSize] = {};
    int m_Heights[kRingSize] = {};
    // The texture last written; the first upload goes to texture 0.
    int m_Current = kRingSize - 1;
};

class TransformFeedbackSkinPoseBuffer : public GPUSkinPoseBuffer
{
public:
    // A multiple of 8, so small changes in bone count keep the program and the storage.
    uint32_t boneCapacity = 0;
    std::unique_ptr<TFMethod> method;
};

// The generated shaders of one program.
std::string MakeSkinningFragmentShaderSource(GlesContextLevel level);
std::string MakeSkinningVertexShaderSource(GlesContextLevel level, int boneCapacity, int bonesPerVertex, uint32_t channelFlags, int methodKind);
uint64_t MakeSkinningProgramKey(int bonesPerVertex, uint32_t channelFlags, int boneCapacity, int methodKind);

// Writes `boneCount` column-major matrices into the pose buffer, choosing its storage by capacity.
void UploadBones(GlesApi& api, TransformFeedbackSkinPoseBuffer& poseBuffer, const Matrix4x4f* matrices, int boneCount);
// Queues one request (building its program on first use) and, with `flush`, runs every queued one.
void SkinOnGPU(GlesDeviceState& state, const GpuSkinningDesc& desc);
// Deletes the shared fragment shader and every cached program; queued requests are dropped with them.
void ReleaseSkinningPrograms(GlesApi& api);

// For tests: the cached programs and the queued requests.
size_t GetSkinningProgramCount();
size_t GetQueuedSkinningJobCount();
