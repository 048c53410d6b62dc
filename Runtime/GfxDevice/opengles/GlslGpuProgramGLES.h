#pragma once
// A GLSL program built from one text holding every stage: split, patched, linked, reflected into
// the engine's parameter tables, and relinked per instancing array size on demand.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlslProgramSource.h"
#include "Runtime/GfxDevice/opengles/GlslReflection.h"
#include "Runtime/GfxDevice/opengles/GlslUniformCache.h"

class GlesApi;

// Creation flag: the program must be able to make instancing variants.
constexpr uint32_t kGpuProgramSupportsInstancingVariants = 0x2000000u;

struct GlslProgramCreation
{
    const char* shaderName = nullptr;
    uint32_t flags = 0;
    ProgramParameterSet* parameters = nullptr;
    std::vector<int32_t>* propertyNames = nullptr;
    uint32_t channelMask = 0;  // written by the program
};

struct GlslProgramVariant
{
    int arraySize = 0;
    GLuint program = 0;
    int32_t flushStamp = 0;
    std::vector<GLint> uniformLocations;
    GLint builtinLocations[kBuiltinMatrixSlotCount] = {-1, -1, -1, -1, -1, -1};
};

class GlslGpuProgramGLES : public GpuProgram
{
public:
    GlslGpuProgramGLES(GlesApi& api, const std::string& source, GlslProgramCreation& creation);
    ~GlslGpuProgramGLES() override;

    void SetName(const char* name);

    // True when the current variant changed.
    bool SelectInstancingVariant(int arraySize);
    // Before a draw: the variant for the array size bound, and the values changed since its last flush sent.
    void PrepareDraw(int32_t stamp, int arraySize);
    // Writes the loose value group of a packed parameter block into the uniform cache and answers
    // the position after it; null when the group runs past end.
    const uint8_t* ApplyParameters(int32_t stamp, const ProgramParameterSet& parameters, const uint8_t* stream, const uint8_t* end);
    void MarkNeedsBind() { m_Dirty = true; }

    uint32_t GetChannelMask() const { return m_ChannelMask; }
    uint32_t GetClipDistanceMask() const { return m_ClipDistanceMask; }
    const std::vector<GlslProgramVariant>& Variants() const { return m_Variants; }
    size_t CurrentVariant() const { return m_Current; }
    const GlslUniformCache& UniformCache() const { return m_UniformCache; }

private:
    // Compiles and links one variant; 0 on failure.
    GLuint CompileGlslProgram(const GlslStageSources& stages);
    GLuint TryCompile(const GlslStageSources& stages, bool highPrecisionFallback, bool* linkFailed);
    bool ReadStageInfo();
    void Bind(GLuint program);
    void DeleteVariants();

    GlesApi& m_Api;
    std::string m_ShaderName;
    std::vector<GlslProgramVariant> m_Variants;
    size_t m_Current = 0;
    bool m_Dirty = true;
    bool m_KeepsStageTexts = false;
    GlslStageSources m_UnpatchedStages;
    std::vector<size_t> m_PatchPositions[kGlslStageCount];
    GlslUniformIndexMap m_IndexMap;
    bool m_HasIndexMap = false;
    std::string m_DebugName;
    bool m_StagePresent[kGlslStageCount] = {};
    int m_GeometryInputTopology = -1;
    int m_PatchVertices = 0;
    GlslUniformCache m_UniformCache;
    uint32_t m_ChannelMask = 0;
    uint32_t m_ClipDistanceMask = 0;
};
