// What a compute dispatch reads: the kernel's resources found by reflecting its program, values set
// on the program directly, constant buffers, and the textures, images and buffers bound per dispatch.
#include <algorithm>
#include <string>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxComputeDescs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBarriers.h"
#include "Runtime/GfxDevice/opengles/GlesBufferPool.h"
#include "Runtime/GfxDevice/opengles/GlesComputeProgram.h"
#include "Runtime/GfxDevice/opengles/GlesTextureRecord.h"
#include "Runtime/GfxDevice/opengles/GlesTextures.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"
#include "Runtime/GfxDevice/opengles/GlslReflection.h"
#include "Runtime/GfxDevice/opengles/GlslUniformCache.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr uint32_t kComputeShaderCap = 0x4000;
constexpr uint32_t kOutputTextureBit = 0x80000000u;

// The GL entry that sets `count` elements of a uniform of this type and shape; false when none fits.
bool SetProgramUniform(GlesApi& api, GLuint program, const ComputeParameterDesc& uniform, GLsizei count, const void* data)
{
    // The program is named in each call, so these entries set uniforms without making it current.
    // The type code 0 is float, 1 is int, and all others are treated as unsigned.
    const GLint location = static_cast<GLint>(uniform.location);
    const auto* floats = static_cast<const GLfloat*>(data);
    const auto* ints = static_cast<const GLint*>(data);
    const auto* uints = static_cast<const GLuint*>(data);
    const uint32_t rows = uniform.rows;
    const uint32_t columns = uniform.columns;
    if (uniform.type == 0 && columns == 1)
    {
        // All four entries share one signature, so the component count can pick one from an array:
        // 3 rows take glProgramUniform3fv. An entry that was not loaded is null and gives false.
        decltype(api.glProgramUniform1fv) vectors[] = {api.glProgramUniform1fv, api.glProgramUniform2fv, api.glProgramUniform3fv,
            api.glProgramUniform4fv};
        if (rows < 1 || rows > 4 || vectors[rows - 1] == nullptr)
            return false;
        vectors[rows - 1](program, location, count, floats);
        return true;
    }
    if (uniform.type == 0)
    {
        if (columns < 2 || columns > 4 || rows < 2 || rows > 4)
            return false;
        // By columns, then rows: [c][r] is glProgramUniformMatrix{c}x{r}fv.
        decltype(api.glProgramUniformMatrix2fv) matrices[3][3] = {
            {api.glProgramUniformMatrix2fv, api.glProgramUniformMatrix2x3fv, api.glProgramUniformMatrix2x4fv},
            {api.glProgramUniformMatrix3x2fv, api.glProgramUniformMatrix3fv, api.glProgramUniformMatrix3x4fv},
            {api.glProgramUniformMatrix4x2fv, api.glProgramUniformMatrix4x3fv, api.glProgramUniformMatrix4fv},
        };
        // A matrix of 4 columns and 3 rows reads matrices[2][1], which is
        // glProgramUniformMatrix4x3fv. The range test above keeps both indices between 0 and 2.
        const auto entry = matrices[columns - 2][rows - 2];
        if (entry == nullptr)
            return false;
        // GL_FALSE means no transposing, so the data has to be laid out column by column.
        entry(program, location, count, GL_FALSE, floats);
        return true;
    }
    // Integers have no matrix entries, so only the row count matters from here on and the columns
    // are not looked at.
    if (rows < 1 || rows > 4)
        return false;
    if (uniform.type == 1)
    {
        decltype(api.glProgramUniform1iv) vectors[] = {api.glProgramUniform1iv, api.glProgramUniform2iv, api.glProgramUniform3iv,
            api.glProgramUniform4iv};
        if (vectors[rows - 1] == nullptr)
            return false;
        vectors[rows - 1](program, location, count, ints);
        return true;
    }
    decltype(api.glProgramUniform1uiv) vectors[] = {api.glProgramUniform1uiv, api.glProgramUniform2uiv, api.glProgramUniform3uiv,
        api.glProgramUniform4uiv};
    if (vectors[rows - 1] == nullptr)
        return false;
    vectors[rows - 1](program, location, count, uints);
    return true;
}

int32_t ComputeTypeOf(int32_t typeCode)
{
    if (typeCode == kGlslUniformFloat)
        return 0;
    // Whatever is neither float nor unsigned ends up as 1, the signed integer type.
    return typeCode == kGlslUniformUInt ? 2 : 1;
}

// Reflected resources into a kernel list. Keeping bindings, entries the program still has take its
// new bind points, the others go, and new ones are appended.
void MergeResources(std::vector<ComputeKernelResource>& list, const std::vector<ComputeKernelResource>& reflected, bool keepBindings)
{
    if (!keepBindings)
    {
        // Without keeping, the reflected list replaces the old one whole, in the program's own
        // order.
        list = reflected;
        return;
    }
    std::vector<ComputeKernelResource> merged;
    for (const ComputeKernelResource& entry : list)
    {
        const auto found = std::find_if(reflected.begin(), reflected.end(), [&](const ComputeKernelResource& r) { return r.name == entry.name; });
        if (found == reflected.end())
            continue;
        // The copy starts from the old entry, so whatever it holds beyond bind points and resolved
        // values survives. Those two are taken from the reflection, because a newly linked program
        // may number its resources differently.
        ComputeKernelResource kept = entry;
        kept.bindPoint = found->bindPoint;
        kept.samplerBindPoint = found->samplerBindPoint;
        kept.resolved[0] = found->resolved[0];
        kept.resolved[1] = found->resolved[1];
        merged.push_back(kept);
    }
    for (const ComputeKernelResource& entry : reflected)
    {
        // Testing against the merged list, not the old one, also means that a name reflected twice
        // is appended once.
        if (std::none_of(merged.begin(), merged.end(), [&](const ComputeKernelResource& m) { return m.name == entry.name; }))
            merged.push_back(entry);
    }
    // Surviving entries keep their old order, with new names after them: a list of A, B, C merged
    // with a reflected D, C, A becomes A, C, D.
    list = std::move(merged);
}
}

// Reflects the linked program into the kernel description. The kernel's own lists are replaced or
// merged, while constantBuffers and parameters belong to the caller and are only added to, so
// several kernels can be gathered into the same two lists.
void GfxDeviceGLES::BindComputeKernelResources(ComputeProgram* program, ComputeKernelDesc& kernel, std::vector<ComputeConstantBufferDesc>& constantBuffers,
    std::vector<ComputeParameterDesc>& parameters, bool keepBindings)
{
    if (program == nullptr)
        return;
    if (!keepBindings)
    {
        kernel.textures.clear();
        kernel.samplers.clear();
        kernel.images.clear();
        kernel.buffers.clear();
    }
    // This list is cleared even when bindings are kept, because each block of the program is
    // appended to it again below.
    kernel.constantBuffers.clear();
    const GLuint name = AsGlesComputeProgram(program)->program;
    m_Api.UseProgram(name, false);
    ProgramParameterSet reflected;
    GlslReflectionResult result;
    ReflectGlslProgram(m_Api, name, reflected, nullptr, nullptr, result);
    // The zeros remain if the entry is not loaded. The query writes three integers, one for each
    // axis of the local group size.
    GLint groupSize[3] = {0, 0, 0};
    if (m_Api.glGetProgramiv != nullptr)
        m_Api.glGetProgramiv(name, GL_COMPUTE_WORK_GROUP_SIZE, groupSize);
    // Negative values are raised to 0 before the cast, which would otherwise turn -1 into
    // 4294967295.
    for (int i = 0; i < 3; ++i)
        kernel.threadGroupSize[i] = static_cast<uint32_t>(std::max(groupSize[i], 0));

    for (const ProgramValueParam& value : reflected.values)
    {
        ComputeParameterDesc parameter;
        parameter.name = value.name;
        parameter.type = ComputeTypeOf(value.typeCode);
        parameter.location = static_cast<uint32_t>(value.index);
        // A value that reports no array size still counts as one element; a 0 here would make
        // SetComputeProgramUniform expect no data at all.
        parameter.arrayCount = static_cast<uint32_t>(std::max(value.arraySize, 1));
        // Vectors go by their component count in rows, as the program-uniform entries are chosen.
        parameter.rows = value.isMatrix ? value.rows : value.columns;
        parameter.columns = value.isMatrix ? value.columns : 1;
        parameters.push_back(parameter);
    }
    for (const ProgramConstantBufferInfo& block : reflected.constantBuffers)
    {
        // Blocks are shared by name. The first kernel to bring a block settles its size and
        // members in the common list, while each kernel records its own bind point and size below.
        auto known = std::find_if(constantBuffers.begin(), constantBuffers.end(), [&](const ComputeConstantBufferDesc& b) { return b.name == block.name; });
        if (known == constantBuffers.end())
        {
            ComputeConstantBufferDesc added;
            added.name = block.name;
            added.byteSize = block.size;
            for (const ProgramValueParam& value : block.values)
                added.params.push_back({value.name, ComputeTypeOf(value.typeCode), value.index, value.arraySize, value.rows, value.columns});
            constantBuffers.push_back(std::move(added));
        }
        kernel.constantBuffers.push_back({block.name, block.bindPoint, block.size});
    }

    std::vector<ComputeKernelResource> textures;
    // Only buffers use the resolved pair, for their counter, so textures and images get -1 in both
    // places.
    for (const TextureParameter& texture : reflected.textures)
        textures.push_back({texture.name, texture.index, texture.samplerIndex, {-1, -1}});
    std::vector<ComputeKernelResource> images;
    for (const UAVParameter& image : reflected.randomWriteTargets)
        images.push_back({image.name, image.index, -1, {-1, -1}});
    std::vector<ComputeKernelResource> buffers;
    for (const ProgramBufferParam& buffer : reflected.buffers)
    {
        // The counter travels as GL binding | byte offset << 16.
        const int32_t counter = buffer.extraB >= 0 ? static_cast<int32_t>((static_cast<uint32_t>(buffer.extraA) << 16) | static_cast<uint32_t>(buffer.extraB))
                                                   : -1;
        buffers.push_back({buffer.name, buffer.index, -1, {counter, -1}});
    }
    MergeResources(kernel.textures, textures, keepBindings);
    MergeResources(kernel.images, images, keepBindings);
    MergeResources(kernel.buffers, buffers, keepBindings);
}

void GfxDeviceGLES::MakeComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* outIds)
{
    if (count <= 0 || sizes == nullptr || outIds == nullptr)
        return;
    const bool compute = (m_Api.Caps().shaderCaps & kComputeShaderCap) != 0;
    for (int i = 0; i < count; ++i)
    {
        // Each id starts at 0, so without compute support the caller gets ids that the write and
        // dispose calls pass over.
        outIds[i] = 0;
        if (!compute)
            continue;
        const ComputeBufferID id = AllocateComputeBufferID();
        // The buffer belongs to the table until DisposeComputeConstantBuffers or
        // ReleaseComputeObjects gives it back to the pool.
        m_ComputeConstantBuffers[id] = GlesBufferPool::Get().Acquire(sizes[i], kDataBufferConstant, false);
        outIds[i] = id;
    }
}

void GfxDeviceGLES::DisposeComputeConstantBuffers(int count, const ComputeBufferID* ids)
{
    if (ids == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        // Unknown ids and 0 are skipped, and so is an id listed twice, since its first occurrence
        // has already erased the entry.
        const auto found = ids[i] != 0 ? m_ComputeConstantBuffers.find(ids[i]) : m_ComputeConstantBuffers.end();
        if (found == m_ComputeConstantBuffers.end())
            continue;
        GlesBufferPool::Get().Release(found->second);
        m_ComputeConstantBuffers.erase(found);
    }
}

void GfxDeviceGLES::WriteComputeConstantBuffers(int count, const ComputeBufferID* ids, uint32_t dirtyMask, const void* data, const uint32_t* sizes,
    const uint32_t* offsets, const int32_t* bindPoints)
{
    if (ids == nullptr || sizes == nullptr || offsets == nullptr || bindPoints == nullptr)
        return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The dirty mask has one bit for each buffer, so the loop stops at 32; shifting a 32-bit value
    // by 32 would be undefined.
    for (int i = 0; i < count && i < 32; ++i)
    {
        const auto found = m_ComputeConstantBuffers.find(ids[i]);
        if (bindPoints[i] < 0 || found == m_ComputeConstantBuffers.end())
            continue;
        // A reference into the table, so that a buffer swapped in below also replaces the stored
        // pointer.
        DataBufferGLES*& buffer = found->second;
        if ((dirtyMask & (1u << i)) != 0 && bytes != nullptr)
        {
            // Writing into a buffer the GPU may still be reading could stall or disturb an earlier
            // dispatch, so another one is taken. Nothing of the old contents has to be carried
            // over, because the upload fills all sizes[i] bytes.
            if (buffer->IsInFlight())
            {
                GlesBufferPool::Get().Release(buffer);
                buffer = GlesBufferPool::Get().Acquire(sizes[i], kDataBufferConstant, false);
            }
            buffer->Upload(0, sizes[i], bytes + offsets[i]);
        }
        buffer->EnsureStorage(sizes[i]);
        // Clean buffers are bound as well: a mask of 0x5 uploads buffers 0 and 2, yet buffer 1
        // still gets its bind point.
        m_Api.BindUniformBufferBase(bindPoints[i], buffer->GetName());
    }
}

void GfxDeviceGLES::SetComputeProgramUniform(ComputeProgram* program, const ComputeParameterDesc& uniform, const void* data, size_t size)
{
    if (program == nullptr || data == nullptr)
        return;
    // Both counts are in 4-byte components and not in array elements. An array of two
    // three-component vectors expects 6, so 28 bytes give 7 and a warning, while 20 bytes give 5
    // and an error.
    const uint64_t expected = static_cast<uint64_t>(uniform.arrayCount) * uniform.rows * uniform.columns;
    const uint64_t given = size / 4;
    if (given > expected)
        WarningString(FormatString("ComputeShader: Trying to set uniform with %i elements whereas only %i were expected. The excess data is being discarded.",
            static_cast<int>(given), static_cast<int>(expected)).c_str());
    else if (given < expected)
    {
        ErrorString(FormatString("ComputeShader: Trying to set uniform with %i elements whereas %i were expected. Could not set uniform.",
            static_cast<int>(given), static_cast<int>(expected)).c_str());
        return;
    }
    // The count comes from the uniform and not from the data, so surplus values are never read.
    SetProgramUniform(m_Api, AsGlesComputeProgram(program)->program, uniform, static_cast<GLsizei>(uniform.arrayCount), data);
}

void GfxDeviceGLES::BindComputeResources(const ComputeResourceBindings& bindings)
{
    for (int i = 0; i < bindings.textureCount; ++i)
    {
        const GlesTextureRecord* record = bindings.textures[i] != 0 ? FindGlesTextureRecord(bindings.textures[i]) : nullptr;
        if (record == nullptr)
            continue;
        NoteBarrierUse(m_State, kGlesBarrierTextureFetch, record->lastWriteStamp);
        // A built-in sampler at the texture's sampler bind point overrides the texture's own sampling.
        uint32_t samplerKey = kGlesNoSamplerKey;
        for (int s = 0; s < bindings.samplerCount; ++s)
        {
            // The search does not stop at a match, so if two samplers share the bind point the
            // later one wins. Only the low 8 bits of its state go into the key.
            if (bindings.samplerBindPoints[s] == bindings.textureSamplerBindPoints[i])
                samplerKey = bindings.samplerStates[s] & 0xFFu;
        }
        const GLenum target = TranslateTextureDimension(bindings.textureDimensions[i]);
        // When the declared dimension has no GL target, the target the texture was created with is
        // used.
        SetTextureUnit(m_State, record->name, target != 0 ? target : record->target, bindings.textureBindPoints[i], samplerKey);
    }
    // Inputs go before outputs because an output bind gives its buffer a new write stamp. A buffer
    // used both ways has its read noted against the earlier write, not against the write of this
    // dispatch.
    for (int i = 0; i < bindings.inputCount; ++i)
        BindComputeBuffer(bindings.inputBuffers[i], bindings.inputBindPoints[i], ComputeResolvedFirst(bindings.inputResolved[i]), true, false);
    for (int i = 0; i < bindings.outputCount; ++i)
    {
        const int32_t binding = bindings.outputBindPoints[i];
        // The top bit makes the binding negative and marks an output texture: 0x80000003 is image
        // unit 3. Other values go to BindComputeBuffer, which still looks at the image bit below
        // it.
        if (binding < 0)
            BindImageTexture(static_cast<int>(static_cast<uint32_t>(binding) & ~kOutputTextureBit), bindings.outputTextures[i], bindings.outputTextureMips[i]);
        else
            BindComputeBuffer(bindings.outputBuffers[i], binding, ComputeResolvedFirst(bindings.outputResolved[i]), false, true);
    }
}

void GfxDeviceGLES::RunComputeKernelIndirect(ComputeProgram** program, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    BufferGLES* arguments = FindComputeBuffer(argsBuffer);
    if (program == nullptr || *program == nullptr || arguments == nullptr || arguments->GetData() == nullptr)
        return;
    m_Api.UseProgram(AsGlesComputeProgram(*program)->program, false);
    // The arguments are read as commands: a shader write into them must be fenced with the command kind.
    NoteBarrierUse(m_State, kGlesBarrierCommand, arguments->GetCompute()->writeStamp);
    m_State.relevantBarriers = kGlesBarriersForIndirectDispatch;
    IssuePendingBarriers(m_State, m_Api);
    // GL reads the three group counts from the buffer at this byte offset when the dispatch runs,
    // so the CPU never has to know them.
    m_Api.DispatchComputeIndirect(arguments->GetData()->GetName(), argsOffset);
}
