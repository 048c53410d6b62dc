#include "Tools/SampleData/SampleSinglePassShader.h"

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"

namespace orvan::sample
{
namespace
{
constexpr int32_t kSinglePassGles3ProgramType = 4;
constexpr uint32_t kSinglePassGles3Platform = 9;
constexpr uint32_t kSinglePassGles2Platform = 5;
}

std::vector<uint8_t> SingleGles3PassShaderBytes(const char* name, const char* code, const std::vector<int32_t>& channels,
    const std::vector<std::vector<std::string>>& keywordSets, const SerializedShaderState& state, const char* lightMode)
{
    std::vector<std::vector<uint8_t>> entries;
    for (const std::vector<std::string>& keywords : keywordSets)
    {
        test::ProgramEntryDesc desc;
        desc.gpuProgramType = kSinglePassGles3ProgramType;
        desc.keywords = keywords;
        desc.code = code;
        for (int32_t channel : channels)
        {
            desc.sourceMap |= 1u << channel;
            desc.channelBindings.emplace_back(channel, channel);
        }
        // The GL program reflects its own uniforms.
        desc.blocks = {test::ProgramEntryBlock{}};
        entries.push_back(test::WriteProgramDataEntry(desc));
    }
    const std::vector<std::vector<uint8_t>> none(entries.size());
    ShaderPackedPlatforms packed = test::PackShaderPlatforms({{kSinglePassGles3Platform, entries}, {kSinglePassGles2Platform, none}});
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    parsed.subShaders.resize(1);
    dynamic_array<SerializedPass>& passes = parsed.subShaders[0].passes;
    passes.resize_initialized(1);
    SerializedPass& pass = passes[0];
    pass.state = state;
    if (lightMode != nullptr)
        pass.state.tags.tags[GetShaderTagID("LIGHTMODE")] = GetShaderTagID(lightMode);
    pass.programMask = 0x6;
    for (size_t i = 0; i < keywordSets.size(); ++i)
    {
        SerializedSubProgram program;
        program.blobIndex = uint32_t(i);
        program.gpuProgramType = kSinglePassGles3ProgramType;
        for (const std::string& keyword : keywordSets[i])
            program.keywords.Enable(GetShaderKeywordIndex(keyword.c_str()));
        pass.programs[1].subPrograms.push_back(program);
        pass.programs[2].subPrograms.push_back(program);
    }
    parsed.name = name;
    return test::WriteStoredShader(name, form, packed);
}
}
