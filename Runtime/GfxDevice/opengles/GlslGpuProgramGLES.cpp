/*
 * Builds a GL program from one combined GLSL text and keeps a linked variant of it for each
 * instancing array size that draws ask for. The constructor splits and patches the text, links the
 * first variant, binds it and reflects its parameters into the uniform cache. PrepareDraw then
 * selects or builds the variant for a draw, binds it if needed and flushes cached uniforms to it.
 * The variants stay sorted by array size, with m_Current as the index of the one in use.
 * Compiling, binding and deleting go through the GlesApi reference, which must outlive the object.
 */
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// The GL layer's shader stage numbers.
constexpr int kGlStageVertex = 0;
constexpr int kGlStageFragment = 4;
// Indexed by the GLSL stage constants, whose order differs from the GL layer's: entries 2, 3 and 4
// give 3, 1 and 2, so a stage index must not be passed to CompileShader directly.
const int kGlStageOf[kGlslStageCount] = {kGlStageVertex, kGlStageFragment, 3, 1, 2};

// Bits looked up in the device's shaderCaps. TryCompile refuses a program that has the stage text
// but lacks the bit, before it makes any GL object.
constexpr uint32_t kRequiresGeometryStage = 0x1000u;
constexpr uint32_t kRequiresTessellation = 0x20000u;
constexpr GLuint kNoProgram = ~0u;

// A plain substring search, so texture2DLod counts as well, and so does a mention inside a
// comment.
bool UsesVertexTextures(const std::string& vertexText)
{
    return vertexText.find("texture2D") != std::string::npos || vertexText.find("tex2D") != std::string::npos;
}

// Drops the line that enables external images from a vertex text.
void RemoveExternalImageExtension(std::string& text)
{
    const size_t at = text.find("GL_OES_EGL_image_external");
    if (at == std::string::npos)
        return;
    const size_t lineStart = text.rfind("#extension", at);
    if (lineStart == std::string::npos)
        return;
    // The newline itself is kept, so later lines keep their numbers in compiler messages:
    // "#extension X : enable\nvoid" becomes "\nvoid". With no newline the text is cut to its end.
    const size_t lineEnd = text.find('\n', at);
    text.erase(lineStart, (lineEnd == std::string::npos ? text.size() : lineEnd) - lineStart);
}

// The inverse of the primitive table for the types a geometry shader may take. Adjacency inputs
// have no engine topology and give -1, which makes ReadStageInfo reject the program.
int TopologyOfGeometryInput(GLint type)
{
    switch (type)
    {
        case GL_POINTS: return 5;
        case GL_LINES: return 3;
        case GL_LINE_STRIP: return 4;
        case GL_TRIANGLES: return 0;
        case GL_TRIANGLE_STRIP: return 1;
        default: return -1;
    }
}

const char* ShownName(const std::string& name) { return name.empty() ? "<unknown>" : name.c_str(); }
}

GlslGpuProgramGLES::GlslGpuProgramGLES(GlesApi& api, const std::string& source, GlslProgramCreation& creation)
    : m_Api(api)
{
    m_StageKind = kGpuProgramStagesVertexAndFragment;
    if (source.empty())
        return;
    // Set before any work and cleared only on the last line, so each early return from here on
    // leaves the program marked unsupported. An empty source returns before this point.
    m_NotSupported = true;
    m_ShaderName = creation.shaderName != nullptr ? creation.shaderName : "";
    const GraphicsCaps& caps = api.Caps();

    GlslStageSources stages = SplitGlslStages(source);
    bool mentioned = false;
    for (int stage = 0; stage < kGlslStageCount; ++stage)
    {
        bool stageMentions = false;
        // The positions refer to the text as it is now, before any size is written into it.
        m_PatchPositions[stage] = FindInstancingPatchPositions(stages.text[stage], &stageMentions);
        mentioned = mentioned || stageMentions;
    }
    if (mentioned)
    {
        m_KeepsStageTexts = true;
        // The copy must be taken before the loop below patches the texts, because
        // SelectInstancingVariant applies the same positions to it for each new size.
        m_UnpatchedStages = stages;
        for (int stage = 0; stage < kGlslStageCount; ++stage)
            WriteInstancingArraySize(stages.text[stage], m_PatchPositions[stage], caps.gles.instancingArraySizeValue);
    }
    if (caps.gles.hasClipDistance)
        m_ClipDistanceMask = ReadClipDistanceMask(stages.text[kGlslStageVertex]);

    GlslProgramVariant first;
    first.program = CompileGlslProgram(stages);
    if (first.program != 0)
        m_Variants.push_back(first);
    // The empty test has to come first, since ReadStageInfo reads m_Variants[0].
    if (m_Variants.empty() || !ReadStageInfo())
    {
        DeleteVariants();
        printf_console("Note: Creation of internal variant of shader '%s' failed.\n", ShownName(m_ShaderName));
        return;
    }

    creation.channelMask = m_ChannelMask;
    Bind(m_Variants[0].program);
    ProgramParameterSet scratch;
    // Reflection needs somewhere to write even if the caller wants no parameters; the cache and
    // the location lists below are then filled from the scratch set.
    ProgramParameterSet& parameters = creation.parameters != nullptr ? *creation.parameters : scratch;
    m_HasIndexMap = (creation.flags & kGpuProgramSupportsInstancingVariants) != 0;
    GlslReflectionResult reflection;
    // The index map is recorded only for programs flagged for instancing variants; later variants
    // use it to find their own uniform locations.
    ReflectGlslProgram(api, m_Variants[0].program, parameters, creation.propertyNames, m_HasIndexMap ? &m_IndexMap : nullptr, reflection);
    m_UniformCache.Build(parameters.values, reflection.vectorized);
    m_AtomicCounterBindings = reflection.atomicCounterBindings;
    // Locations are stored in the order of parameters.values, the same list the uniform cache was
    // built from. Reordering one without the other would send values to the wrong uniforms.
    for (const ProgramValueParam& value : parameters.values)
        m_Variants[0].uniformLocations.push_back(value.index);
    for (int slot = 0; slot < kBuiltinMatrixSlotCount; ++slot)
        m_Variants[0].builtinLocations[slot] = parameters.builtinMatrices[slot].index;
    // The device's constant-buffer list learns every block now, so binding points exist before a draw.
    if (creation.device != nullptr)
    {
        for (const ProgramConstantBufferInfo& buffer : parameters.constantBuffers)
            creation.device->WriteConstantBuffer(buffer.name, nullptr, buffer.size, 0);
    }

    // Using exactly the limit is accepted: with 16 units, 16 textures pass and 17 do not. The
    // linked variant is kept on this path; only the unsupported mark remains.
    if (static_cast<int>(parameters.textures.size()) > caps.maxTextureUnits)
    {
        printf_console("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n", ShownName(m_ShaderName));
        return;
    }
    m_NotSupported = false;
}

GlslGpuProgramGLES::~GlslGpuProgramGLES() { DeleteVariants(); }

// Locations belong to one linked program, so the answer can change when another variant is
// selected. The -1 for a bad slot or an empty program is the location that glUniform calls ignore.
GLint GlslGpuProgramGLES::GetBuiltinLocation(int slot) const
{
    if (m_Variants.empty() || slot < 0 || slot >= kBuiltinMatrixSlotCount)
        return -1;
    return m_Variants[m_Current].builtinLocations[slot];
}

void GlslGpuProgramGLES::DeleteVariants()
{
    for (GlslProgramVariant& variant : m_Variants)
        m_Api.DeleteProgram(variant.program);
    m_Variants.clear();
    // Reset with the list, so that the index never points past its end.
    m_Current = 0;
}

// Needs a linked first variant and the stage flags that TryCompile sets. It must run before the
// first Bind, which passes on the patch size read here.
bool GlslGpuProgramGLES::ReadStageInfo()
{
    const GLuint program = m_Variants[0].program;
    if (m_StagePresent[kGlslStageHull] && m_Api.glGetProgramiv != nullptr)
        m_Api.glGetProgramiv(program, GL_TESS_CONTROL_OUTPUT_VERTICES, &m_PatchVertices);
    if (m_StagePresent[kGlslStageGeometry])
    {
        // The starting 0 equals GL_POINTS, so without the query function the topology comes out as
        // 5.
        GLint input = 0;
        if (m_Api.glGetProgramiv != nullptr)
            m_Api.glGetProgramiv(program, GL_GEOMETRY_INPUT_TYPE, &input);
        m_GeometryInputTopology = TopologyOfGeometryInput(input);
        if (m_GeometryInputTopology < 0)
        {
            ErrorString("GLSL shader program has a geometry shader with unsupported primitive input type");
            return false;
        }
    }
    return true;
}

void GlslGpuProgramGLES::Bind(GLuint program)
{
    const bool tessellation = m_StagePresent[kGlslStageHull] || m_StagePresent[kGlslStageDomain];
    m_Api.UseProgram(program, tessellation);
    if (tessellation)
        m_Api.SetPatchVertices(m_PatchVertices);
    // Passed for every program, including a mask of 0, so a program without clip distances also
    // states its need.
    m_Api.SetClipDistances(m_ClipDistanceMask);
}

GLuint GlslGpuProgramGLES::CompileGlslProgram(const GlslStageSources& stages)
{
    bool linkFailed = false;
    const GLuint program = TryCompile(stages, false, &linkFailed);
    // Only a link failure on a device without highp fragment floats earns a second attempt with
    // the precision fallback. Compile errors and missing stage support return 0 at once, as the
    // fallback is not meant for them.
    if (program != 0 || !linkFailed || m_Api.Caps().gles.hasHighpFloatInFragment)
        return program;
    return TryCompile(stages, true, &linkFailed);
}

GLuint GlslGpuProgramGLES::TryCompile(const GlslStageSources& stages, bool highPrecisionFallback, bool* linkFailed)
{
    *linkFailed = false;
    const GraphicsCaps& caps = m_Api.Caps();
    const std::string* text = stages.text;
    if (!text[kGlslStageGeometry].empty() && (caps.shaderCaps & kRequiresGeometryStage) == 0)
        return 0;
    if ((!text[kGlslStageHull].empty() || !text[kGlslStageDomain].empty()) && (caps.shaderCaps & kRequiresTessellation) == 0)
        return 0;
    // Recorded before compiling because Bind and ReadStageInfo rely on these flags to decide about
    // tessellation and geometry queries.
    for (int stage = 0; stage < kGlslStageCount; ++stage)
        m_StagePresent[stage] = !text[stage].empty();

    GLuint shaders[kGlslStageCount] = {};
    std::string vertexText = text[kGlslStageVertex];
    if (caps.gles.hasVertexTextures || !UsesVertexTextures(vertexText))
    {
        if (caps.gles.isNVIDIA && !caps.gles.hasVertexTextures)
            RemoveExternalImageExtension(vertexText);
        shaders[kGlslStageVertex] = m_Api.CompileShader(kGlStageVertex, vertexText.c_str());
    }
    else
        ErrorString("GLES20: vprog textures are used, but not supported.\n");
    const std::string fragmentText = PatchFragmentSource(text[kGlslStageFragment], highPrecisionFallback, caps.hasHighPrecisionFragment);
    shaders[kGlslStageFragment] = m_Api.CompileShader(kGlStageFragment, fragmentText.c_str());
    for (int stage = kGlslStageGeometry; stage < kGlslStageCount; ++stage)
    {
        if (!text[stage].empty())
            shaders[stage] = m_Api.CompileShader(kGlStageOf[stage], text[stage].c_str());
    }

    auto deleteShaders = [&]() {
        for (GLuint& shader : shaders)
            m_Api.DeleteShader(shader);
    };
    for (GLuint& shader : shaders)
    {
        // A failed compile releases every shader made so far and leaves linkFailed false, so
        // CompileGlslProgram does not retry.
        if (shader != 0 && !m_Api.CheckShader(shader))
        {
            deleteShaders();
            return 0;
        }
    }

    // A shader that was never made stays 0, which program creation and detaching skip.
    auto named = [](GLuint shader) { return shader == kNoProgram ? 0u : shader; };
    GLuint program = m_Api.CreateProgram(named(shaders[kGlslStageVertex]), named(shaders[kGlslStageHull]), named(shaders[kGlslStageDomain]),
        named(shaders[kGlslStageGeometry]), named(shaders[kGlslStageFragment]));
    uint32_t mask = 0;
    // Attribute locations take effect only at the next link, so they must be bound before
    // LinkProgram. A failure here is reported as a link failure and can therefore lead to the
    // precision retry.
    if (!BindGlslAttributes(m_Api, program, text[kGlslStageVertex], caps.gles.maxVertexAttribs, &mask))
    {
        m_Api.DeleteProgram(program);
        deleteShaders();
        *linkFailed = true;
        return 0;
    }
    m_Api.LinkProgram(program);
    // A linked program no longer needs its shader objects. GL frees a deleted shader only once it
    // is detached, so both steps are needed.
    m_Api.DetachShaders(program, named(shaders[kGlslStageVertex]), named(shaders[kGlslStageHull]), named(shaders[kGlslStageDomain]),
        named(shaders[kGlslStageGeometry]), named(shaders[kGlslStageFragment]));
    const bool linked = m_Api.CheckProgram(program);
    deleteShaders();
    if (!linked)
    {
        *linkFailed = true;
        return 0;
    }
    // Published only after a successful link, so a failed attempt does not disturb the mask
    // already stored.
    m_ChannelMask = mask;
    return program;
}

void GlslGpuProgramGLES::SetName(const char* name)
{
    if (name == nullptr)
        return;
    // The name is remembered only if more variants can be built later, which then receive the same
    // label. Existing variants are labelled right away.
    if (m_KeepsStageTexts && !m_UnpatchedStages.text[kGlslStageVertex].empty())
        m_DebugName = name;
    for (const GlslProgramVariant& variant : m_Variants)
        m_Api.SetObjectLabel(kGlesLabelProgram, variant.program, name);
}

// Returns true only when m_Current has moved to another variant, which tells PrepareDraw to bind.
// On false the variant in use stays selected.
bool GlslGpuProgramGLES::SelectInstancingVariant(int arraySize)
{
    if (m_Variants.empty() || m_Variants[m_Current].arraySize == arraySize)
        return false;
    // With sizes 8, 32 and 128 stored, a request for 64 lands on 128, which is not equal, so a new
    // variant has to be built.
    const auto found = std::lower_bound(m_Variants.begin(), m_Variants.end(), arraySize,
        [](const GlslProgramVariant& variant, int size) { return variant.arraySize < size; });
    if (found != m_Variants.end() && found->arraySize == arraySize)
    {
        m_Current = static_cast<size_t>(found - m_Variants.begin());
        return true;
    }
    // Without kept texts there is no array size to patch, and the one program serves all sizes.
    if (!m_KeepsStageTexts)
        return false;
    GlslStageSources stages = m_UnpatchedStages;
    for (int stage = 0; stage < kGlslStageCount; ++stage)
        WriteInstancingArraySize(stages.text[stage], m_PatchPositions[stage], arraySize);
    // A successful compile overwrites m_ChannelMask. The caller was given the first variant's
    // mask, so that value is put back.
    const uint32_t firstMask = m_ChannelMask;
    GlslProgramVariant variant;
    variant.arraySize = arraySize;
    variant.program = CompileGlslProgram(stages);
    m_ChannelMask = firstMask;
    if (variant.program == 0)
        return false;
    Bind(variant.program);
    if (m_HasIndexMap)
        CopyVariantBindings(m_Api, variant.program, m_Variants[0].program, m_IndexMap, variant.uniformLocations, variant.builtinLocations);
    if (!m_DebugName.empty())
        m_Api.SetObjectLabel(kGlesLabelProgram, variant.program, m_DebugName.c_str());
    const auto at = std::lower_bound(m_Variants.begin(), m_Variants.end(), arraySize,
        [](const GlslProgramVariant& existing, int size) { return existing.arraySize < size; });
    // Inserting in size order keeps both binary searches valid. It shifts larger variants and may
    // reallocate, so the index is taken from the returned iterator: 64 put into 8, 32, 128 gives
    // index 2.
    const auto inserted = m_Variants.insert(at, std::move(variant));
    m_Current = static_cast<size_t>(inserted - m_Variants.begin());
    return true;
}

void GlslGpuProgramGLES::PrepareDraw(int32_t stamp, int arraySize)
{
    if (m_Variants.empty())
        return;
    // The selection must stand first: with m_Dirty on the left, a dirty program would skip it and
    // draw with the old array size.
    if (SelectInstancingVariant(arraySize) || m_Dirty)
    {
        Bind(m_Variants[m_Current].program);
        m_Dirty = false;
    }
    // Taken after the selection, since an insertion there can move the vector's elements and leave
    // an earlier reference dangling.
    GlslProgramVariant& variant = m_Variants[m_Current];
    // Each GL program holds its own uniform values, so the stamp is kept per variant. If one was
    // last flushed at 10 and another drew until 20, returning to the first passes 10. The new
    // stamp is stored only afterwards, as Flush needs the old one.
    m_UniformCache.Flush(m_Api, variant.flushStamp, variant.uniformLocations);
    variant.flushStamp = stamp;
}

