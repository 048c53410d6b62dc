#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// The GL layer's shader stage numbers.
constexpr int kGlStageVertex = 0;
constexpr int kGlStageFragment = 4;
const int kGlStageOf[kGlslStageCount] = {kGlStageVertex, kGlStageFragment, 3, 1, 2};

constexpr uint32_t kRequiresGeometryStage = 0x1000u;
constexpr uint32_t kRequiresTessellation = 0x20000u;
constexpr GLuint kNoProgram = ~0u;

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
    const size_t lineEnd = text.find('\n', at);
    text.erase(lineStart, (lineEnd == std::string::npos ? text.size() : lineEnd) - lineStart);
}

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
    m_NotSupported = true;
    m_ShaderName = creation.shaderName != nullptr ? creation.shaderName : "";
    const GraphicsCaps& caps = api.Caps();

    GlslStageSources stages = SplitGlslStages(source);
    bool mentioned = false;
    for (int stage = 0; stage < kGlslStageCount; ++stage)
    {
        bool stageMentions = false;
        m_PatchPositions[stage] = FindInstancingPatchPositions(stages.text[stage], &stageMentions);
        mentioned = mentioned || stageMentions;
    }
    if (mentioned)
    {
        m_KeepsStageTexts = true;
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
    if (m_Variants.empty() || !ReadStageInfo())
    {
        DeleteVariants();
        printf_console("Note: Creation of internal variant of shader '%s' failed.\n", ShownName(m_ShaderName));
        return;
    }

    creation.channelMask = m_ChannelMask;
    Bind(m_Variants[0].program);
    ProgramParameterSet scratch;
    ProgramParameterSet& parameters = creation.parameters != nullptr ? *creation.parameters : scratch;
    m_HasIndexMap = (creation.flags & kGpuProgramSupportsInstancingVariants) != 0;
    GlslReflectionResult reflection;
    ReflectGlslProgram(api, m_Variants[0].program, parameters, creation.propertyNames, m_HasIndexMap ? &m_IndexMap : nullptr, reflection);
    m_UniformCache.Build(parameters.values, reflection.vectorized);
    for (const ProgramValueParam& value : parameters.values)
        m_Variants[0].uniformLocations.push_back(value.index);
    for (int slot = 0; slot < kBuiltinMatrixSlotCount; ++slot)
        m_Variants[0].builtinLocations[slot] = parameters.builtinMatrices[slot].index;

    if (static_cast<int>(parameters.textures.size()) > caps.maxTextureUnits)
    {
        printf_console("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n", ShownName(m_ShaderName));
        return;
    }
    m_NotSupported = false;
}

GlslGpuProgramGLES::~GlslGpuProgramGLES() { DeleteVariants(); }

void GlslGpuProgramGLES::DeleteVariants()
{
    for (GlslProgramVariant& variant : m_Variants)
        m_Api.DeleteProgram(variant.program);
    m_Variants.clear();
    m_Current = 0;
}

bool GlslGpuProgramGLES::ReadStageInfo()
{
    const GLuint program = m_Variants[0].program;
    if (m_StagePresent[kGlslStageHull] && m_Api.glGetProgramiv != nullptr)
        m_Api.glGetProgramiv(program, GL_TESS_CONTROL_OUTPUT_VERTICES, &m_PatchVertices);
    if (m_StagePresent[kGlslStageGeometry])
    {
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
    m_Api.SetClipDistances(m_ClipDistanceMask);
}

GLuint GlslGpuProgramGLES::CompileGlslProgram(const GlslStageSources& stages)
{
    bool linkFailed = false;
    const GLuint program = TryCompile(stages, false, &linkFailed);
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
    if (!BindGlslAttributes(m_Api, program, text[kGlslStageVertex], caps.gles.maxVertexAttribs, &mask))
    {
        m_Api.DeleteProgram(program);
        deleteShaders();
        *linkFailed = true;
        return 0;
    }
    m_Api.LinkProgram(program);
    m_Api.DetachShaders(program, named(shaders[kGlslStageVertex]), named(shaders[kGlslStageHull]), named(shaders[kGlslStageDomain]),
        named(shaders[kGlslStageGeometry]), named(shaders[kGlslStageFragment]));
    const bool linked = m_Api.CheckProgram(program);
    deleteShaders();
    if (!linked)
    {
        *linkFailed = true;
        return 0;
    }
    m_ChannelMask = mask;
    return program;
}

void GlslGpuProgramGLES::SetName(const char* name)
{
    if (name == nullptr)
        return;
    if (m_KeepsStageTexts && !m_UnpatchedStages.text[kGlslStageVertex].empty())
        m_DebugName = name;
    for (const GlslProgramVariant& variant : m_Variants)
        m_Api.SetObjectLabel(kGlesLabelProgram, variant.program, name);
}

bool GlslGpuProgramGLES::SelectInstancingVariant(int arraySize)
{
    if (m_Variants.empty() || m_Variants[m_Current].arraySize == arraySize)
        return false;
    const auto found = std::lower_bound(m_Variants.begin(), m_Variants.end(), arraySize,
        [](const GlslProgramVariant& variant, int size) { return variant.arraySize < size; });
    if (found != m_Variants.end() && found->arraySize == arraySize)
    {
        m_Current = static_cast<size_t>(found - m_Variants.begin());
        return true;
    }
    if (!m_KeepsStageTexts)
        return false;
    GlslStageSources stages = m_UnpatchedStages;
    for (int stage = 0; stage < kGlslStageCount; ++stage)
        WriteInstancingArraySize(stages.text[stage], m_PatchPositions[stage], arraySize);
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
    const auto inserted = m_Variants.insert(at, std::move(variant));
    m_Current = static_cast<size_t>(inserted - m_Variants.begin());
    return true;
}

void GlslGpuProgramGLES::PrepareDraw(int32_t stamp, int arraySize)
{
    if (m_Variants.empty())
        return;
    if (SelectInstancingVariant(arraySize) || m_Dirty)
    {
        Bind(m_Variants[m_Current].program);
        m_Dirty = false;
    }
    GlslProgramVariant& variant = m_Variants[m_Current];
    m_UniformCache.Flush(m_Api, variant.flushStamp, variant.uniformLocations);
    variant.flushStamp = stamp;
}

const uint8_t* GlslGpuProgramGLES::ApplyParameters(int32_t stamp, const ProgramParameterSet& parameters, const uint8_t* stream, const uint8_t* end)
{
    static const uint32_t kElementBytes[3] = {4, 16, 64};
    const std::vector<GlslUniformEntry>& entries = m_UniformCache.Entries();
    while (stream != nullptr && stream + 4 <= end)
    {
        uint32_t header = 0;
        std::memcpy(&header, stream, 4);
        stream += 4;
        const uint32_t index = header & 0xFFFFu;
        if (index == kPackedGroupEnd)
            return stream;
        const uint32_t count = header >> 16;
        const uint32_t floats = parameters.floatCount;
        const uint32_t vectors = parameters.vectorCount;
        const int kind = index < floats ? 0 : (index < floats + vectors ? 1 : 2);
        const size_t payloadBytes = static_cast<size_t>(count) * kElementBytes[kind];
        if (static_cast<size_t>(end - stream) < payloadBytes)
            return nullptr;
        const uint8_t* payload = stream;
        stream += payloadBytes;
        if (m_Variants.empty() || index >= parameters.values.size() || index >= entries.size())
            continue;
        const ProgramValueParam& value = parameters.values[index];
        // Never more elements than the parameter declares, whatever the stream claims.
        const uint32_t elements = std::min<uint32_t>(count, static_cast<uint32_t>(std::max(1, value.arraySize)));
        const bool integers = value.typeCode == kGlslUniformInt || value.typeCode == kGlslUniformBool || value.typeCode == kGlslUniformUInt;
        std::vector<float> converted;
        const float* source = reinterpret_cast<const float*>(payload);
        for (uint32_t element = 0; element < elements; ++element)
        {
            float in[16];
            std::memcpy(in, source + element * (kElementBytes[kind] / 4), kElementBytes[kind]);
            if (kind == 2)
            {
                if (value.rows == 4 && value.columns == 4)
                    converted.insert(converted.end(), in, in + 16);
                else if (value.rows == 3 && value.columns == 3)
                    for (int column = 0; column < 3; ++column)
                        converted.insert(converted.end(), in + column * 4, in + column * 4 + 3);
                continue;
            }
            const int components = kind == 0 ? 1 : value.columns;
            converted.insert(converted.end(), in, in + components);
        }
        if (converted.empty())
            continue;
        if (integers)
        {
            for (float& number : converted)
            {
                // Out-of-range and non-finite inputs must not reach the conversion.
                const bool isUnsigned = value.typeCode == kGlslUniformUInt;
                const double low = isUnsigned ? 0.0 : -2147483648.0;
                const double high = isUnsigned ? 4294967295.0 : 2147483647.0;
                const double clamped = std::isfinite(number) ? std::clamp<double>(number, low, high) : 0.0;
                const uint32_t bits = isUnsigned ? static_cast<uint32_t>(clamped) : static_cast<uint32_t>(static_cast<int32_t>(clamped));
                std::memcpy(&number, &bits, sizeof(bits));
            }
        }
        m_UniformCache.Write(index, converted.data(), converted.size(), stamp);
    }
    return nullptr;
}
