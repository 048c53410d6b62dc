/*
 * Skins vertices by drawing them as points through a generated vertex shader whose outputs are
 * captured into the destination buffer. UploadBones packs matrices into a pose buffer and settles
 * its capacity and storage kind; SkinOnGPU turns those into a program key, finds or builds the
 * program and queues a job; RunJobs drains the queue on a flush. Bones must be uploaded before a
 * request, because a pose buffer without storage is refused. Programs, jobs and the fragment
 * shader share one static cache. Jobs keep raw pointers to pose buffers and destinations, so both
 * must outlive the flush.
 */
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinning.h"

#include <algorithm>
#include <map>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/GfxDevice/opengles/GlesDeviceState.h"
#include "Runtime/GfxDevice/opengles/GlslVertexAttributes.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
constexpr int kFragmentStage = 4;
constexpr int kVertexStage = 0;

struct SkinningProgram
{
    // 0 when the build failed: its requests are dropped, and the failure is reported once.
    GLuint program = 0;
    GLuint vertexShader = 0;
    // The uniform location, or the uniform block index for the uniform-buffer kind.
    GLint bonesLocation = -1;
};

struct SkinningJob
{
    // Points into the cache's program map. Inserting into a std::map moves no existing node, so
    // the pointer holds while further programs are added, until the map is cleared.
    const SkinningProgram* program = nullptr;
    GpuSkinningStream streams[GpuSkinningDesc::kMaxStreams];
    int streamCount = 0;
    TransformFeedbackSkinPoseBuffer* poseBuffer = nullptr;
    GfxBuffer* destination = nullptr;
    int bonesPerVertex = 0;
    int vertexCount = 0;
    VertexChannelsInfo layout{};
    uint32_t channelFlags = 0;
};

// Process-wide, touched only by the thread that owns the GL context.
struct SkinningCache
{
    GLuint fragmentShader = 0;
    std::map<uint64_t, SkinningProgram> programs;
    // Keyed by GL program name, so a flush handles the jobs of one program together. Jobs of the
    // same program keep their queue order, but jobs of different programs do not, so none may
    // depend on the output of one queued earlier.
    std::multimap<GLuint, SkinningJob> jobs;
};

SkinningCache& Cache()
{
    static SkinningCache cache;
    return cache;
}

// Gives 8 for 1 to 8 bones and 16 for 9: (9 + 7) / 8 is 2, times 8.
int RoundUpToEight(int count) { return (count + 7) / 8 * 8; }

// Tries plain uniforms first, then a uniform buffer. The texture is the fallback and is taken
// without a Fits check.
std::unique_ptr<TFMethod> ChooseMethod(GlesApi& api, int boneCapacity)
{
    const GraphicsCaps& caps = api.Caps();
    if (UniformTFMethod::Fits(caps, boneCapacity))
        return std::make_unique<UniformTFMethod>(api);
    if (UniformBufferTFMethod::Fits(caps, boneCapacity))
        return std::make_unique<UniformBufferTFMethod>(api);
    return std::make_unique<TextureTFMethod>(api);
}

bool EnsureFragmentShader(GlesApi& api, GlesContextLevel level)
{
    SkinningCache& cache = Cache();
    // Only a successful compile is remembered, so after a failure the next program build tries
    // again.
    if (cache.fragmentShader != 0)
        return true;
    const std::string source = MakeSkinningFragmentShaderSource(level);
    GLuint shader = api.CompileShader(kFragmentStage, source.c_str());
    if (!api.CheckShader(shader))
    {
        printf_console("ERROR: Unable to compile Transform Feedback fragment shader!\n");
        return false;
    }
    cache.fragmentShader = shader;
    return true;
}

// Returns an entry with program 0 on failure. The caller caches that entry as well, so a failing
// combination is not compiled again on each request.
SkinningProgram BuildProgram(GlesApi& api, int boneCapacity, int bonesPerVertex, uint32_t channelFlags, int methodKind)
{
    SkinningProgram entry;
    const GlesContextLevel level = api.Caps().gles.level;
    if (!EnsureFragmentShader(api, level))
        return entry;
    const std::string source = MakeSkinningVertexShaderSource(level, boneCapacity, bonesPerVertex, channelFlags, methodKind);
    GLuint vertexShader = api.CompileShader(kVertexStage, source.c_str());
    if (!api.CheckShader(vertexShader))
    {
        printf_console("ERROR: Unable to compile Transform Feedback vertex shader!\n");
        return entry;
    }
    GLuint program = api.CreateProgram(vertexShader, 0, 0, 0, Cache().fragmentShader);
    // The order of the names is the order of the data in each output vertex: position, normal,
    // tangent, with the channels not asked for left out and no gap in their place.
    const char* varyings[3];
    GLsizei varyingCount = 0;
    if ((channelFlags & kGpuSkinningCapturePositions) != 0)
        varyings[varyingCount++] = "out_pos";
    if ((channelFlags & kGpuSkinningNormals) != 0)
        varyings[varyingCount++] = "out_normal";
    if ((channelFlags & kGpuSkinningTangents) != 0)
        varyings[varyingCount++] = "out_tangent";
    // GL applies the varyings at link time, so they have to be set before LinkProgram.
    if (api.glTransformFeedbackVaryings != nullptr)
        api.glTransformFeedbackVaryings(program, varyingCount, varyings, GL_INTERLEAVED_ATTRIBS);
    api.LinkProgram(program);
    if (!api.CheckProgram(program))
    {
        printf_console("ERROR: Unable to link Transform Feedback shader!\n");
        api.DeleteShader(vertexShader);
        return entry;
    }

    GLint location = -1;
    if (methodKind == kTFMethodUniformBuffer)
    {
        if (api.glGetUniformBlockIndex != nullptr)
            location = static_cast<GLint>(api.glGetUniformBlockIndex(program, "MtxBlock"));
        // Ties the block to binding point 0, the one RunJobs clears after its loop.
        if (api.glUniformBlockBinding != nullptr)
            api.glUniformBlockBinding(program, static_cast<GLuint>(location), 0);
    }
    else
    {
        if (api.glGetUniformLocation != nullptr)
            location = api.glGetUniformLocation(program, "bones");
        if (methodKind == kTFMethodTexture)
        {
            // glUniform1i writes to the program in use, so this one is made current first. The
            // sampler then reads texture unit 0.
            api.UseProgram(program, false);
            if (api.glUniform1i != nullptr)
                api.glUniform1i(location, 0);
        }
    }
    entry.program = program;
    entry.vertexShader = vertexShader;
    entry.bonesLocation = location;
    return entry;
}

void RunJobs(GlesDeviceState& state)
{
    SkinningCache& cache = Cache();
    if (cache.jobs.empty())
        return;
    GlesApi& api = *state.api;
    // Nothing is to reach the screen: the points exist only for their captured outputs.
    api.Enable(kGlesCapRasterizerDiscard);
    for (auto& [name, job] : cache.jobs)
    {
        auto* destination = static_cast<BufferGLES*>(job.destination);
        DataBufferGLES* output = destination->GetDataBuffer(destination->GetDesc().size);
        api.BindTransformFeedbackBufferBase(0, output->GetName());
        api.UseProgram(name, false);
        api.SetClipDistances(0);
        state.builtinsDirty = true;
        // The storage is looked up when the job runs, not when it was queued. Two jobs sharing a
        // pose buffer in one flush therefore both see its latest upload.
        TFMethod& method = *job.poseBuffer->method;
        method.BindBones(state, job.program->bonesLocation);

        GlesVertexStream streams[GpuSkinningDesc::kMaxStreams];
        for (int i = 0; i < job.streamCount; ++i)
        {
            const auto* source = static_cast<const BufferGLES*>(job.streams[i].buffer);
            const DataBufferGLES* data = source != nullptr ? source->GetData() : nullptr;
            streams[i] = {data != nullptr ? data->GetName() : 0u, job.streams[i].stride};
        }
        // Normals and tangents are fetched only when the flags ask for them. The capture-positions
        // flag is masked out because it selects an output, not an input. One bone per vertex gives
        // 0x21; two or four give 0x61, which adds bit 0x40.
        const uint32_t channelMask = (job.channelFlags & (kGpuSkinningNormals | kGpuSkinningTangents)) | (job.bonesPerVertex == 1 ? 0x21u : 0x61u);
        SetVertexAttributes(api, channelMask, job.layout, streams, job.streamCount, 0, nullptr);
        api.DrawTransformFeedback(kPrimitivePoints, job.vertexCount);
        method.UnbindBones(state);
        output->MarkWritten();
    }
    // Left enabled, discard would make every later ordinary draw produce no pixels.
    api.Disable(kGlesCapRasterizerDiscard);
    if (api.Caps().gles.maxUniformBufferBindings > 0)
        api.BindUniformBufferBase(0, 0);
    api.BindTransformFeedbackBufferBase(0, 0);
    cache.jobs.clear();
}

// A request the queue can run: its pose buffer holds bones, and its shape is one the shader covers.
bool IsRunnable(const GpuSkinningDesc& desc)
{
    const auto* pose = static_cast<const TransformFeedbackSkinPoseBuffer*>(desc.poseBuffer);
    const bool bonesOk = desc.bonesPerVertex == 1 || desc.bonesPerVertex == 2 || desc.bonesPerVertex == 4;
    // The upper bound protects the fixed stream arrays in SkinningJob and RunJobs. A null stream
    // pointer is accepted only with a count of 0, where nothing is copied from it.
    const bool streamsOk = desc.streamCount >= 0 && desc.streamCount <= GpuSkinningDesc::kMaxStreams && (desc.streamCount == 0 || desc.streams != nullptr);
    if (pose != nullptr && pose->method != nullptr && desc.destination != nullptr && desc.layout != nullptr && bonesOk && streamsOk)
        return true;
    ErrorString(FormatString("GPU skinning request refused: %s (%d bones per vertex, %d streams)",
        pose == nullptr || pose->method == nullptr ? "the pose buffer has no bones" : "bad destination, layout or vertex shape",
        desc.bonesPerVertex, desc.streamCount).c_str());
    return false;
}
}

void UploadBones(GlesApi& api, TransformFeedbackSkinPoseBuffer& poseBuffer, const Matrix4x4f* matrices, int boneCount)
{
    // An empty upload changes nothing: earlier bones, capacity and storage stay.
    if (matrices == nullptr || boneCount <= 0)
        return;
    // 1.
    const int capacity = RoundUpToEight(boneCount);
    // Storage that can hold the new capacity is kept. Otherwise it is dropped here, so that the
    // next step may pick another kind. Going from 20 to 23 bones stays at capacity 24 and skips
    // the test.
    if (static_cast<uint32_t>(capacity) != poseBuffer.boneCapacity && poseBuffer.method != nullptr && !poseBuffer.method->CanHold(capacity))
        poseBuffer.method.reset();
    // The capacity is part of the program key, so a new value selects another program even when
    // the storage is kept.
    poseBuffer.boneCapacity = static_cast<uint32_t>(capacity);
    // 2.
    if (poseBuffer.method == nullptr)
        poseBuffer.method = ChooseMethod(api, capacity);
    // 3. Rows 0-2 of each column-major matrix.
    float* out = poseBuffer.method->MapBones(capacity * kTFFloatsPerBone);
    if (out == nullptr)
        return;
    const int written = std::min(capacity, boneCount);
    for (int bone = 0; bone < written; ++bone)
    {
        const float* m = matrices[bone].GetPtr();
        float* rows = out + bone * kTFFloatsPerBone;
        // Turns columns into rows: for r = 1, floats 4 to 7 come from m[1], m[5], m[9] and m[13],
        // the last being the y translation. Dropping the fourth row loses nothing for affine
        // matrices.
        for (int r = 0; r < 3; ++r)
        {
            rows[r * 4 + 0] = m[r];
            rows[r * 4 + 1] = m[4 + r];
            rows[r * 4 + 2] = m[8 + r];
            rows[r * 4 + 3] = m[12 + r];
        }
    }
    poseBuffer.method->CommitBones();
}

void SkinOnGPU(GlesDeviceState& state, const GpuSkinningDesc& desc)
{
    SkinningCache& cache = Cache();
    if (IsRunnable(desc))
    {
        auto* pose = static_cast<TransformFeedbackSkinPoseBuffer*>(desc.poseBuffer);
        const int capacity = static_cast<int>(pose->boneCapacity);
        const int kind = pose->method->kind;
        // The storage kind is in the key because the shader source differs with it, even at equal
        // capacity.
        const uint64_t key = MakeSkinningProgramKey(desc.bonesPerVertex, desc.channelFlags, capacity, kind);
        auto found = cache.programs.find(key);
        if (found == cache.programs.end())
            found = cache.programs.emplace(key, BuildProgram(*state.api, capacity, desc.bonesPerVertex, desc.channelFlags, kind)).first;
        const SkinningProgram& program = found->second;
        if (program.program != 0)
        {
            SkinningJob job;
            job.program = &program;
            job.streamCount = desc.streamCount;
            // Streams and layout are copied, so the caller's arrays may go away once this returns.
            // The buffers that the streams name may not.
            std::copy_n(desc.streams, desc.streamCount, job.streams);
            job.poseBuffer = pose;
            job.destination = desc.destination;
            job.bonesPerVertex = desc.bonesPerVertex;
            job.vertexCount = desc.vertexCount;
            job.layout = *desc.layout;
            job.channelFlags = desc.channelFlags;
            cache.jobs.emplace(program.program, job);
        }
    }
    // Stands outside the checks, so a refused request, or one whose program failed to build, still
    // runs the jobs queued before it.
    if (desc.flush)
        RunJobs(state);
}

void ReleaseSkinningPrograms(GlesApi& api)
{
    SkinningCache& cache = Cache();
    // Queued requests point at the programs.
    cache.jobs.clear();
    api.DeleteShader(cache.fragmentShader);
    // Zero makes EnsureFragmentShader compile a fresh shader on the next build.
    cache.fragmentShader = 0;
    for (auto& [key, entry] : cache.programs)
    {
        api.DeleteProgram(entry.program);
        api.DeleteShader(entry.vertexShader);
    }
    // Failed entries go too, which gives their combinations another attempt.
    cache.programs.clear();
}

// Counts failed builds as well, since they are cached like the others.
size_t GetSkinningProgramCount() { return Cache().programs.size(); }
size_t GetQueuedSkinningJobCount() { return Cache().jobs.size(); }
