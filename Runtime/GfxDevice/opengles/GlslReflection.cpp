/*
 * Reads a linked GL program's uniforms, blocks, samplers, images and counters into the engine's
 * parameter tables, and carries the result over to other links of the same source.
 * ReflectGlslProgram does the full walk on a base program and notes in an index map which uniform
 * stands behind each value, built-in matrix and texture unit. CopyVariantBindings then uses that
 * map to look the same names up in a new program, without reflecting again. Both set sampler units
 * through glUniform1i, which acts on the program in use, so the program being set up must be
 * current.
 */
#include "Runtime/GfxDevice/opengles/GlslReflection.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GlslSourceUtilities.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/InstancingDraw.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"
#include "Runtime/GfxDevice/opengles/GlslUniformCache.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Size of the name buffers, including the terminating zero.
constexpr GLsizei kMaxNameLength = 1024;
constexpr char kInstancingBlockPrefix[] = "OrvanInstancing";
constexpr char kVectorizedMatrixPrefix[] = "pelcor_mtx";
constexpr size_t kVectorizedMatrixPrefixLength = 13;  // the prefix, rows, 'x', columns
constexpr char kDepthCompareSamplerPrefix[] = "pelcor_zcmp";
// This flag and the next sit in the top bits of a binding, above the unit number, to mark what
// kind of buffer resource it is.
constexpr uint32_t kTextureBufferBinding = 0x80000000u;
constexpr uint32_t kBufferImageBinding = 0x40000000u;
constexpr uint32_t kShaderCompute = 0x4000u;
// Cutting this off a counter's name gives the name of the storage block it belongs to.
constexpr char kCounterSuffix[] = "_counter";

// One row means a scalar or vector; two or more mean a matrix.
struct UniformShape
{
    int32_t baseType;
    int rows;
    int columns;
};

// GL uniform types the parameter tables can hold; false for any other.
bool ShapeOfType(GLenum type, UniformShape& shape)
{
    // GL names matrices by columns first, so GL_FLOAT_MAT2x3 has 2 columns of 3 rows and is stored
    // here as rows 3, columns 2.
    static const struct
    {
        GLenum type;
        UniformShape shape;
    } kShapes[] = {
        {GL_FLOAT, {kGlslUniformFloat, 1, 1}}, {GL_FLOAT_VEC2, {kGlslUniformFloat, 1, 2}},
        {GL_FLOAT_VEC3, {kGlslUniformFloat, 1, 3}}, {GL_FLOAT_VEC4, {kGlslUniformFloat, 1, 4}},
        {GL_INT, {kGlslUniformInt, 1, 1}}, {GL_INT_VEC2, {kGlslUniformInt, 1, 2}},
        {GL_INT_VEC3, {kGlslUniformInt, 1, 3}}, {GL_INT_VEC4, {kGlslUniformInt, 1, 4}},
        {GL_UNSIGNED_INT, {kGlslUniformUInt, 1, 1}}, {GL_UNSIGNED_INT_VEC2, {kGlslUniformUInt, 1, 2}},
        {GL_UNSIGNED_INT_VEC3, {kGlslUniformUInt, 1, 3}}, {GL_UNSIGNED_INT_VEC4, {kGlslUniformUInt, 1, 4}},
        {GL_BOOL, {kGlslUniformBool, 1, 1}}, {GL_BOOL_VEC2, {kGlslUniformBool, 1, 2}},
        {GL_BOOL_VEC3, {kGlslUniformBool, 1, 3}}, {GL_BOOL_VEC4, {kGlslUniformBool, 1, 4}},
        {GL_FLOAT_MAT2, {kGlslUniformFloat, 2, 2}}, {GL_FLOAT_MAT3, {kGlslUniformFloat, 3, 3}},
        {GL_FLOAT_MAT4, {kGlslUniformFloat, 4, 4}}, {GL_FLOAT_MAT2x3, {kGlslUniformFloat, 3, 2}},
        {GL_FLOAT_MAT2x4, {kGlslUniformFloat, 4, 2}}, {GL_FLOAT_MAT3x2, {kGlslUniformFloat, 2, 3}},
        {GL_FLOAT_MAT3x4, {kGlslUniformFloat, 4, 3}}, {GL_FLOAT_MAT4x2, {kGlslUniformFloat, 2, 4}},
        {GL_FLOAT_MAT4x3, {kGlslUniformFloat, 3, 4}},
    };
    for (const auto& row : kShapes)
    {
        if (row.type == type)
        {
            shape = row.shape;
            return true;
        }
    }
    return false;
}

// The format must contain exactly one %s, which takes the name.
void Report(const char* format, const char* name) { ErrorString(FormatString(format, name).c_str()); }

bool IsImageType(GLenum type, bool* isBuffer)
{
    static const GLenum kImages[] = {
        GL_IMAGE_2D, GL_IMAGE_3D, GL_IMAGE_CUBE, GL_IMAGE_BUFFER, GL_IMAGE_2D_ARRAY,
        GL_INT_IMAGE_2D, GL_INT_IMAGE_3D, GL_INT_IMAGE_CUBE, GL_INT_IMAGE_BUFFER, GL_INT_IMAGE_2D_ARRAY,
        GL_UNSIGNED_INT_IMAGE_2D, GL_UNSIGNED_INT_IMAGE_3D, GL_UNSIGNED_INT_IMAGE_CUBE, GL_UNSIGNED_INT_IMAGE_BUFFER, GL_UNSIGNED_INT_IMAGE_2D_ARRAY,
    };
    *isBuffer = type == GL_IMAGE_BUFFER || type == GL_INT_IMAGE_BUFFER || type == GL_UNSIGNED_INT_IMAGE_BUFFER;
    for (GLenum image : kImages)
        if (image == type)
            return true;
    return false;
}

// Without the entry point the count stays 0, so the callers' loops simply do not run.
GLint ActiveResourceCount(GlesApi& api, GLuint program, GLenum interface)
{
    GLint count = 0;
    if (api.glGetProgramInterfaceiv != nullptr)
        api.glGetProgramInterfaceiv(program, interface, GL_ACTIVE_RESOURCES, &count);
    return count;
}

// Answers -1 when the entry point is absent, which callers take as no binding or no index.
GLint ResourceProperty(GlesApi& api, GLuint program, GLenum interface, GLuint index, GLenum property)
{
    GLint value = -1;
    if (api.glGetProgramResourceiv != nullptr)
        api.glGetProgramResourceiv(program, interface, index, 1, &property, 1, nullptr, &value);
    return value;
}

GLint ResourceBinding(GlesApi& api, GLuint program, GLenum interface, GLuint index)
{
    return ResourceProperty(api, program, interface, index, GL_BUFFER_BINDING);
}

// An atomic counter waiting for the storage block of its name.
struct HeldCounter
{
    // The name is kept without its "_counter" suffix, so that it can equal the block's name.
    std::string name;
    GLint offset;
    GLint binding;
};

// Storage blocks in binding order, each with the counter of its name; counters without a block
// follow on their own.
void ReflectStorageBlocks(GlesApi& api, GLuint program, ProgramParameterSet& params, std::vector<HeldCounter>& counters, std::vector<int32_t>* names)
{
    struct Block
    {
        std::string name;
        GLint binding;
        // -1 in both counter fields means that the block has no counter.
        GLint counterOffset = -1;
        GLint counterBinding = -1;
    };
    std::vector<Block> blocks;
    const GLint count = ActiveResourceCount(api, program, GL_SHADER_STORAGE_BLOCK);
    for (GLint i = 0; i < count; ++i)
    {
        char name[kMaxNameLength] = {};
        GLsizei length = 0;
        if (api.glGetProgramResourceName != nullptr)
            api.glGetProgramResourceName(program, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(i), kMaxNameLength, &length, name);
        // The reported length is clamped to the buffer, so a bad length cannot make the string
        // read past it.
        Block block{std::string(name, static_cast<size_t>(std::clamp<GLsizei>(length, 0, kMaxNameLength - 1))),
            ResourceBinding(api, program, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(i))};
        const auto counter = std::find_if(counters.begin(), counters.end(), [&](const HeldCounter& held) { return held.name == block.name; });
        if (counter != counters.end())
        {
            block.counterOffset = counter->offset;
            block.counterBinding = counter->binding;
            // Matched counters leave the list, so the ones still in it after this loop are those
            // without a block.
            counters.erase(counter);
        }
        blocks.push_back(std::move(block));
    }
    // The stable sort keeps GL's order among blocks that share a binding.
    std::stable_sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.binding < b.binding; });
    for (const Block& block : blocks)
    {
        AppendBufferBinding(params, block.name.c_str(), block.binding, names);
        // The counter's data goes on the entry just appended, so nothing may be added to
        // params.buffers in between.
        params.buffers.back().extraA = block.counterOffset;
        params.buffers.back().extraB = block.counterBinding;
    }
    for (const HeldCounter& counter : counters)
    {
        // A counter without a block has no buffer binding of its own, hence -1; its place is found
        // through the two extra fields.
        AppendBufferBinding(params, counter.name.c_str(), -1, names);
        params.buffers.back().extraA = counter.offset;
        params.buffers.back().extraB = counter.binding;
    }
}

// Fills the constant-buffer list in GL block order. The struct handling later indexes that list by
// GL block index, so one entry has to be appended per block and none skipped.
void ReflectUniformBlocks(GlesApi& api, GLuint program, ProgramParameterSet& params)
{
    params.constantBuffers.clear();
    GLint blockCount = 0;
    if (api.glGetProgramiv != nullptr)
        api.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blockCount);
    for (GLint block = 0; block < blockCount; ++block)
    {
        // Block i is tied to binding point i, so the block index passed to AppendConstantBuffer is
        // also the point to bind the buffer at.
        if (api.glUniformBlockBinding != nullptr)
            api.glUniformBlockBinding(program, static_cast<GLuint>(block), static_cast<GLuint>(block));
        char name[kMaxNameLength] = {};
        GLsizei length = 0;
        if (api.glGetActiveUniformBlockName != nullptr)
            api.glGetActiveUniformBlockName(program, static_cast<GLuint>(block), kMaxNameLength, &length, name);
        GLint size = 0;
        if (api.glGetActiveUniformBlockiv != nullptr)
            api.glGetActiveUniformBlockiv(program, static_cast<GLuint>(block), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        // Only the start of the name is compared, so "OrvanInstancingProps" counts as an
        // instancing block too.
        const bool instancing = std::strncmp(name, kInstancingBlockPrefix, sizeof(kInstancingBlockPrefix) - 1) == 0;
        AppendConstantBuffer(params, name, size, block, instancing ? kConstantBufferInstancing : kConstantBufferOrdinary);
    }
}

// Answers -1 when the entry point is absent. GL itself gives -1 as the block index of a uniform
// outside any block.
GLint ActiveUniformInteger(GlesApi& api, GLuint program, GLuint index, GLenum property)
{
    GLint value = -1;
    if (api.glGetActiveUniformsiv != nullptr)
        api.glGetActiveUniformsiv(program, 1, &index, property, &value);
    return value;
}
}

// Order matters. Uniform blocks come first because struct members refer to them, and
// counter-buffer bindings precede the uniforms that look them up. Storage blocks wait until all
// counters are collected, and the value-based results are built after the tables are finalized.
// indexMap may be null when no variants will be made from this program.
void ReflectGlslProgram(GlesApi& api, GLuint program, ProgramParameterSet& params, std::vector<int32_t>* names, GlslUniformIndexMap* indexMap,
    GlslReflectionResult& result)
{
    const GraphicsCaps& caps = api.Caps();
    const bool uniformBuffers = caps.gles.hasUniformBuffer;
    const bool compute = (caps.shaderCaps & kShaderCompute) != 0;
    if (uniformBuffers)
        ReflectUniformBlocks(api, program, params);
    result.atomicCounterBindings.clear();
    if (compute)
    {
        const GLint buffers = ActiveResourceCount(api, program, GL_ATOMIC_COUNTER_BUFFER);
        for (GLint i = 0; i < buffers; ++i)
            result.atomicCounterBindings.push_back(ResourceBinding(api, program, GL_ATOMIC_COUNTER_BUFFER, static_cast<GLuint>(i)));
    }
    std::vector<HeldCounter> counters;
    // Structures by constant buffer and name, with the members registered so far.
    std::map<std::pair<GLint, std::string>, int32_t> structs;

    std::map<GLint, GLint> looseUniformIndex;  // location -> uniform index
    // Locations of loose matrices that the shader declares as vec4 arrays, needed at the end to
    // mark their values.
    std::map<GLint, bool> vectorizedLocations;
    GLint uniformCount = 0;
    if (api.glGetProgramiv != nullptr)
        api.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniformCount);
    int nextTextureUnit = 0;
    for (GLint uniform = 0; uniform < uniformCount; ++uniform)
    {
        char nameBuffer[kMaxNameLength] = {};
        GLsizei length = 0;
        GLint arraySize = 0;
        GLenum type = 0;
        if (api.glGetActiveUniform == nullptr)
            break;
        api.glGetActiveUniform(program, static_cast<GLuint>(uniform), kMaxNameLength, &length, &arraySize, &type, nameBuffer);
        // An unusable length is replaced by the real length of the zero-terminated text.
        if (length < 0 || length >= kMaxNameLength)
            length = static_cast<GLsizei>(std::strlen(nameBuffer));
        std::string name(nameBuffer, static_cast<size_t>(length));
        // GL's own built-in variables are not parameters and are left out.
        if (name.compare(0, 3, "gl_") == 0)
            continue;

        GLint location = api.glGetUniformLocation != nullptr ? api.glGetUniformLocation(program, name.c_str()) : -1;
        GLint block = -1;
        // Block members have no location, so their byte offset takes its place. Atomic counters
        // have none either; for them GL answers the offset in the counter buffer, and the block
        // index stays -1.
        if (location == -1 && uniformBuffers)
        {
            location = ActiveUniformInteger(api, program, static_cast<GLuint>(uniform), GL_UNIFORM_OFFSET);
            block = ActiveUniformInteger(api, program, static_cast<GLuint>(uniform), GL_UNIFORM_BLOCK_INDEX);
        }
        // Block members stay out of this map because their byte offsets could equal the location
        // of a loose uniform.
        if (block < 0 && location != -1)
            looseUniformIndex[location] = uniform;

        core::string structName, memberName, parseError;
        int structElement = 0;
        // Stays -1 for a uniform that is not a struct member, and is passed on that way to the
        // append calls.
        int32_t structIndex = -1;
        if (ParseStructUniformName(name.c_str(), structName, memberName, structElement, parseError))
        {
            if (!IsInstancingArrayEnabled())
            {
                Report("GLSL: ignoring struct parameter '%s'.", name.c_str());
                continue;
            }
            // The size check also covers a block index for which no constant-buffer entry exists.
            if (block < 0 || static_cast<size_t>(block) >= params.constantBuffers.size())
            {
                Report("GLSL: struct parameter '%s' resides outside of a uniform block.", name.c_str());
                continue;
            }
            if (!parseError.empty())
            {
                Report("GLSL: %s. Ignoring.", parseError.c_str());
                continue;
            }
            std::vector<StructParameter>& blockStructs = params.constantBuffers[static_cast<size_t>(block)].structs;
            const auto known = structs.find({block, structName.c_str()});
            // Members are recorded from element 0 alone. Later elements only stretch the array: a
            // member of element 3 raises the array size to at least 4.
            if (structElement > 0)
            {
                if (known == structs.end())
                {
                    Report("GLSL: unexpected struct parameter '%s'.", name.c_str());
                    continue;
                }
                StructParameter& record = blockStructs[static_cast<size_t>(known->second)];
                record.arraySize = std::max(record.arraySize, structElement + 1);
                continue;
            }
            // The element size is the distance to the same member of the next element.
            const std::string next = std::string(structName.c_str()) + "[1]." + memberName.c_str();
            const GLchar* nextName = next.c_str();
            // Preset to the invalid index, so a missing entry point ends in the same error as a
            // name GL does not know. A struct array of one element has no [1] and is refused here
            // too.
            GLuint nextIndex = GL_INVALID_INDEX;
            if (api.glGetUniformIndices != nullptr)
                api.glGetUniformIndices(program, 1, &nextName, &nextIndex);
            if (nextIndex == GL_INVALID_INDEX)
            {
                Report("GLSL: Cannot determine the struct size for '%s'.", name.c_str());
                continue;
            }
            // With a member at offset 16 in element 0 and at 48 in element 1, the element size is
            // 32.
            const GLint elementSize = ActiveUniformInteger(api, program, nextIndex, GL_UNIFORM_OFFSET) - location;
            if (known == structs.end())
            {
                structIndex = AppendStructParameter(params, block, structName.c_str(), location, elementSize, 1);
                structs[{block, structName.c_str()}] = structIndex;
            }
            else
                structIndex = known->second;
            StructParameter& record = blockStructs[static_cast<size_t>(structIndex)];
            // Members can arrive in any order. If the first one seen sits at 16, the base is 16
            // and that member is at 0; a second one at 0 lowers the base to 0 and moves the first
            // to 16.
            if (location < record.index)
            {
                // An earlier member moves the base down; the members already seen move up by as much.
                const int32_t lowered = record.index - location;
                for (ProgramStructMember& member : record.members)
                    member.index += lowered;
                record.index = location;
            }
            // From here on the uniform is treated as an ordinary value, with an offset relative to
            // the struct's base and its bare member name.
            location -= record.index;
            name = memberName.c_str();
        }

        UniformShape shape{};
        // Tested before the general array handling, because the array size here counts vec4
        // columns, not matrices.
        if (name.compare(0, sizeof(kVectorizedMatrixPrefix) - 1, kVectorizedMatrixPrefix) == 0)
        {
            if (type != GL_FLOAT_VEC4)
            {
                ErrorString("GLSL: Invalid type in pelcor vectorized matrix");
                continue;
            }
            // The row and column digits are read only when the name is long enough to hold them.
            const int rows = name.size() >= kVectorizedMatrixPrefixLength ? name[10] - '0' : 0;
            const int columns = name.size() >= kVectorizedMatrixPrefixLength ? name[12] - '0' : 0;
            // A name too short for its digits has both set to 0 above and fails here as well.
            if (rows < 2 || rows > 4 || columns < 2 || columns > 4)
            {
                ErrorString("GLSL: Invalid matrix dimensions in shader!");
                continue;
            }
            // "pelcor_mtx4x4Bones[0]" with 8 vectors gives 8 / 4 = 2 matrices named "Bones". With
            // 4 vectors there is one matrix, stored with array size 0 as a plain value.
            const int matrices = arraySize / columns;
            std::string shortName = name.substr(kVectorizedMatrixPrefixLength);
            // Arrays lose the index too, so that materials find them by their plain name.
            if (shortName.size() >= 3 && shortName.compare(shortName.size() - 3, 3, "[0]") == 0)
                shortName.resize(shortName.size() - 3);
            AppendMatrixValue(params, shortName.c_str(), location, matrices <= 1 ? 0 : matrices, kGlslUniformFloat, rows, columns, block, structIndex, names, 2u);
            // Only loose matrices are noted; inside a block, location is a byte offset and could
            // be mistaken for another uniform's location.
            if (block < 0)
                vectorizedLocations[location] = true;
            continue;
        }

        bool endsWithZeroIndex = false;
        const bool isArray = IsArrayUniformName(name.c_str(), name.size(), arraySize, &endsWithZeroIndex);
        // Only names ending in [0] are taken, since the code below removes exactly those three
        // characters.
        if (isArray && !endsWithZeroIndex)
        {
            Report("GLSL: unsupported array parameter '%s'", name.c_str());
            continue;
        }
        if (isArray)
            name.resize(name.size() - 3);
        else
        {
            // GL reports size 1 for a plain uniform, whereas the tables use 0 for a value that is
            // not an array.
            arraySize = 0;
            // The prefix is dropped so that the texture is found by its plain name:
            // "pelcor_zcmpShadowMap" becomes "ShadowMap".
            if (name.compare(0, sizeof(kDepthCompareSamplerPrefix) - 1, kDepthCompareSamplerPrefix) == 0)
                name.erase(0, sizeof(kDepthCompareSamplerPrefix) - 1);
        }

        if (ShapeOfType(type, shape))
        {
            if (shape.rows == 1)
                AppendVectorValue(params, name.c_str(), location, arraySize, shape.baseType, shape.columns, block, structIndex, names);
            else
                AppendMatrixValue(params, name.c_str(), location, arraySize, shape.baseType, shape.rows, shape.columns, block, structIndex, names);
            continue;
        }
        if (type == GL_UNSIGNED_INT_ATOMIC_COUNTER)
        {
            const size_t suffix = sizeof(kCounterSuffix) - 1;
            // Counters without the suffix are ignored, as are all counters when compute is not
            // supported.
            if (!compute || name.size() < suffix || name.compare(name.size() - suffix, suffix, kCounterSuffix) != 0)
                continue;
            name.resize(name.size() - suffix);
            const GLint buffer = ResourceProperty(api, program, GL_UNIFORM, static_cast<GLuint>(uniform), GL_ATOMIC_COUNTER_BUFFER_INDEX);
            const bool known = buffer >= 0 && static_cast<size_t>(buffer) < result.atomicCounterBindings.size();
            // GL names the counter buffer by index; the list read before the loop turns that index
            // into the binding point, or -1 when it is out of range.
            counters.push_back({name, location, known ? result.atomicCounterBindings[static_cast<size_t>(buffer)] : -1});
            continue;
        }
        bool bufferImage = false;
        if (IsImageType(type, &bufferImage))
        {
            // The image unit is read from the program rather than assigned, so the unit chosen in
            // the shader is kept.
            GLint unit = 0;
            if (api.glGetUniformiv != nullptr)
                api.glGetUniformiv(program, location, &unit);
            const int32_t binding = static_cast<int32_t>(static_cast<uint32_t>(unit) | (bufferImage ? kBufferImageBinding : 0u));
            AppendRandomWriteTarget(params, name.c_str(), binding, unit, names);
            continue;
        }
        // A negative dimension means the type is no known sampler, and the uniform is dropped
        // without a message.
        const int dimension = SamplerTypeToDimension(api.GetTranslation(), type);
        if (dimension >= 0)
        {
            // Units are handed out in the order samplers are met, with buffer samplers and texture
            // samplers sharing one sequence.
            const int unit = nextTextureUnit++;
            if (api.glUniform1i != nullptr)
                api.glUniform1i(location, unit);
            // Buffer samplers are listed among the buffers, with the flag telling them from
            // storage blocks; unit 3 is stored as 0x80000003.
            if (type == GL_SAMPLER_BUFFER || type == GL_INT_SAMPLER_BUFFER || type == GL_UNSIGNED_INT_SAMPLER_BUFFER)
                AppendBufferBinding(params, name.c_str(), static_cast<int32_t>(static_cast<uint32_t>(unit) | kTextureBufferBinding), names);
            else
                AppendTextureBinding(params, name.c_str(), unit, -1, type == GL_SAMPLER_2D_MULTISAMPLE, dimension, names);
            // One index is added for each unit handed out, so the position in this list is the
            // unit number. CopyVariantBindings relies on that.
            if (indexMap != nullptr)
                indexMap->samplerIndices.push_back(uniform);
        }
    }

    if (compute)
        ReflectStorageBlocks(api, program, params, counters, names);
    // Everything below goes by position in params.values, so it must run after this call has
    // settled the table.
    FinalizeGpuProgramParameters(params);

    result.vectorized.assign(params.values.size(), false);
    for (size_t i = 0; i < params.values.size(); ++i)
        result.vectorized[i] = vectorizedLocations.count(params.values[i].index) != 0;
    if (indexMap == nullptr)
        return;
    // Turns a location back into the uniform index it was read from; -1 for anything not recorded
    // as loose, such as most block members.
    auto indexOf = [&](GLint location) {
        const auto found = looseUniformIndex.find(location);
        return found != looseUniformIndex.end() ? found->second : -1;
    };
    // Built parallel to params.values, so entry i of the map belongs to value i.
    indexMap->valueIndices.clear();
    for (const ProgramValueParam& value : params.values)
        indexMap->valueIndices.push_back(indexOf(value.index));
    // A built-in matrix the program does not read has a negative index and stays -1 in the map.
    for (int slot = 0; slot < kBuiltinMatrixSlotCount; ++slot)
        indexMap->builtinIndices[slot] = params.builtinMatrices[slot].index >= 0 ? indexOf(params.builtinMatrices[slot].index) : -1;
}

namespace
{
// Goes through the name because a uniform's location may differ from one link to the next. The
// index is only meaningful in baseProgram, so that program must still exist.
GLint LocationInNewProgram(GlesApi& api, GLuint newProgram, GLuint baseProgram, GLint uniformIndex)
{
    // An unmapped uniform keeps its place in the output as -1, a location for which GL ignores
    // uniform writes.
    if (uniformIndex < 0 || api.glGetActiveUniform == nullptr || api.glGetUniformLocation == nullptr)
        return -1;
    char name[kMaxNameLength] = {};
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    api.glGetActiveUniform(baseProgram, static_cast<GLuint>(uniformIndex), kMaxNameLength, &length, &size, &type, name);
    return api.glGetUniformLocation(newProgram, name);
}
}

// Gives a newly linked variant the same setup as the base program. indexMap must come from
// reflecting baseProgram, and newProgram must be in use because of the glUniform1i calls below.
void CopyVariantBindings(GlesApi& api, GLuint newProgram, GLuint baseProgram, const GlslUniformIndexMap& indexMap, std::vector<GLint>& outLocations,
    GLint outBuiltins[kBuiltinMatrixSlotCount])
{
    // Block bindings belong to a single linked program and start at 0, so the block i to point i
    // rule has to be set again.
    if (api.Caps().gles.hasUniformBuffer && api.glGetProgramiv != nullptr && api.glUniformBlockBinding != nullptr)
    {
        GLint blockCount = 0;
        api.glGetProgramiv(newProgram, GL_ACTIVE_UNIFORM_BLOCKS, &blockCount);
        for (GLint block = 0; block < blockCount; ++block)
            api.glUniformBlockBinding(newProgram, static_cast<GLuint>(block), static_cast<GLuint>(block));
    }
    // One location is written per mapped value, -1 included, so outLocations lines up with the
    // value table.
    outLocations.clear();
    for (GLint index : indexMap.valueIndices)
        outLocations.push_back(LocationInNewProgram(api, newProgram, baseProgram, index));
    for (int slot = 0; slot < kBuiltinMatrixSlotCount; ++slot)
        outBuiltins[slot] = LocationInNewProgram(api, newProgram, baseProgram, indexMap.builtinIndices[slot]);
    // The position in the list is the unit the base program used, so textures bound for one
    // variant fit the others.
    for (size_t unit = 0; unit < indexMap.samplerIndices.size(); ++unit)
    {
        const GLint location = LocationInNewProgram(api, newProgram, baseProgram, indexMap.samplerIndices[unit]);
        if (api.glUniform1i != nullptr)
            api.glUniform1i(location, static_cast<GLint>(unit));
    }
}
