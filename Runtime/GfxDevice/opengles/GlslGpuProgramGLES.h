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

class GfxDevice;
class GlesApi;
class GlesConstantBufferList;

// Creation flag: the program must be able to make instancing variants.
constexpr uint32_t kGpuProgramSupportsInstancingVariants = 0x2000000u;

struct GlslProgramCreation
{
    const char* shaderName = nullptr;
    uint32_t flags = 0;
    ProgramParameterSet* parameters = nullptr;
    std::vector<int32_t>* propertyNames = nullptr;
    // Told about every constant buffer the program declares, so its list knows them before a draw.
    GfxDevice* device = nullptr;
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
    const uint8_t* ApplyValueGroup(int32_t stamp, const ProgramParameterSet& parameters, const uint8_t* stream, const uint8_t* end);
    // Writes a whole packed parameter block: the loose values into the uniform cache, each constant
    // buffer's values into the device's list entry (rebinding it to its declared point when asked),
    // then the textures, buffers and samplers to the device. False when the block runs past end.
    bool ApplyParameters(int32_t stamp, const ProgramParameterSet& parameters, const uint8_t* stream, const uint8_t* end,
        GlesConstantBufferList& constantBuffers, GfxDevice& device, bool rebindBuffers);
    void MarkNeedsBind() { m_Dirty = true; }

    // Stages by their place in the source: vertex, fragment, geometry, hull, domain.
    bool HasStage(int stage) const { return stage >= 0 && stage < kGlslStageCount && m_StagePresent[stage]; }
    int GetGeometryInputTopology() const { return m_GeometryInputTopology; }
    // The current variant's location of a built-in matrix; -1 when it does not read it.
    GLint GetBuiltinLocation(int slot) const;
    // The GL binding of each atomic-counter buffer the program declares.
    const std::vector<GLint>& GetAtomicCounterBindings() const { return m_AtomicCounterBindings; }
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
    // One value group: each value is converted to its declared shape and handed to write(index,
    // value, floats, count). Null when the group runs past end.
    template<typename Write>
    const uint8_t* ForEachValue(const std::vector<ProgramValueParam>& values, uint32_t floatCount, uint32_t vectorCount, const uint8_t* stream,
        const uint8_t* end, Write write);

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
    std::vector<GLint> m_AtomicCounterBindings;
    uint32_t m_ChannelMask = 0;
    uint32_t m_ClipDistanceMask = 0;
};
