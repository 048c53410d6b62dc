/*
 * Builds a stored shader with one sub-shader from GLSL passes. Every keyword set of every pass
 * becomes one program entry in a single list, and the parsed form points into that list by index.
 * The parsed form and the packed entries are written out together at the end, so index and list
 * order have to agree. SingleGles3PassShaderBytes wraps its arguments as one pass and takes the
 * same path.
 */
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

std::vector<uint8_t> Gles3PassesShaderBytes(const char* name, const std::vector<SampleGles3Pass>& passes,
    const std::vector<std::string>& colourProperties, const std::vector<SampleTextureProperty>& textureProperties, bool ignoreProjector)
{
    std::vector<std::vector<uint8_t>> entries;
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    for (const std::string& property : colourProperties)
    {
        SerializedProperty declared;
        declared.name = property.c_str();
        parsed.propInfo.props.push_back(declared);
    }
    for (const SampleTextureProperty& property : textureProperties)
    {
        SerializedProperty declared;
        declared.name = property.name;
        declared.type = 4;
        declared.defTexture.defaultName = "white";
        declared.defTexture.texDim = property.dimension;
        parsed.propInfo.props.push_back(declared);
    }
    parsed.subShaders.resize(1);
    if (ignoreProjector)
        parsed.subShaders[0].tags.tags[GetShaderTagID("IGNOREPROJECTOR")] = GetShaderTagID("true");
    dynamic_array<SerializedPass>& stored = parsed.subShaders[0].passes;
    // Sized once before the loop, so the reference taken to each stored pass stays valid while it
    // is filled.
    stored.resize_initialized(passes.size());
    for (size_t p = 0; p < passes.size(); ++p)
    {
        const SampleGles3Pass& source = passes[p];
        SerializedPass& pass = stored[p];
        pass.state = source.state;
        if (source.lightMode != nullptr)
            pass.state.tags.tags[GetShaderTagID("LIGHTMODE")] = GetShaderTagID(source.lightMode);
        // 0x6 sets bits 1 and 2, the same two indices of pass.programs that are filled below.
        pass.programMask = 0x6;
        // A program without keywords needs an empty set of its own: {{}, {"A"}} makes two
        // programs, while an empty list makes none.
        for (const std::vector<std::string>& keywords : source.keywordSets)
        {
            test::ProgramEntryDesc desc;
            desc.gpuProgramType = kSinglePassGles3ProgramType;
            desc.keywords = keywords;
            desc.code = source.code;
            for (int32_t channel : source.channels)
            {
                // One bit per channel, each bound to itself: channels {0, 3} give 1 | 8 = 9.
                desc.sourceMap |= 1u << channel;
                desc.channelBindings.emplace_back(channel, channel);
            }
            // The GL program reflects its own uniforms.
            desc.blocks = {test::ProgramEntryBlock{}};
            SerializedSubProgram program;
            // Read before the entry is pushed, so it is that entry's index. It runs on across
            // passes: two sets in the first pass take 0 and 1, and the next pass starts at 2.
            program.blobIndex = uint32_t(entries.size());
            program.gpuProgramType = kSinglePassGles3ProgramType;
            for (const std::string& keyword : keywords)
                program.keywords.Enable(GetShaderKeywordIndex(keyword.c_str()));
            // Both slots get the same record and so share one entry of the list.
            pass.programs[1].subPrograms.push_back(program);
            pass.programs[2].subPrograms.push_back(program);
            entries.push_back(test::WriteProgramDataEntry(desc));
        }
    }
    // The second platform gets as many entries as the first, all empty, so a blobIndex is in range
    // on either.
    const std::vector<std::vector<uint8_t>> none(entries.size());
    ShaderPackedPlatforms packed = test::PackShaderPlatforms({{kSinglePassGles3Platform, entries}, {kSinglePassGles2Platform, none}});
    parsed.name = name;
    return test::WriteStoredShader(name, form, packed);
}

std::vector<uint8_t> SingleGles3PassShaderBytes(const char* name, const char* code, const std::vector<int32_t>& channels,
    const std::vector<std::vector<std::string>>& keywordSets, const SerializedShaderState& state, const char* lightMode,
    const std::vector<SampleTextureProperty>& textureProperties)
{
    return Gles3PassesShaderBytes(name, {SampleGles3Pass{code, channels, keywordSets, state, lightMode}}, {}, textureProperties);
}
}
