/*
 * Extends the camera-sprite stage with two scripts on its camera and with the shaders they need.
 * The shader half hangs on the boot data: one hook creates the shaders in the global assets file
 * and preloads them, the other registers them by name in the script mapper. The script half runs
 * later, from the scene callback, once the boot files exist. The zone shader is put together here
 * from GLSL text, and its local ID and name are what join the hooks.
 */
#include "Tools/SampleData/CommandBuffersData.h"

#include <optional>

#include "Game/Stages/CommandBufferSamples.h"
#include "Game/Stages/CustomRenderTextureSamples.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"
#include "Tools/SampleData/CameraScripts.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/ImageEffectsData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleShaders.h"

namespace orvan::sample
{
namespace
{
constexpr const char* kZoneShaderAssetsFileName = "globalgamemanagers.assets";
constexpr int32_t kZoneShaderGles3ProgramType = 4;
constexpr uint32_t kZoneShaderGles3Platform = 9;

// Zone z of a batch draws vertices 6z .. 6z + 5, two triangles over its rectangle read from the zone arrays;
// primitive 0 is red, the others green.
constexpr const char* kZoneShaderText =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp vec4 CustomRenderTextureCenters[16]; uniform highp vec4 CustomRenderTextureSizesAndRotations[16];\n"
    "uniform highp float CustomRenderTexturePrimitiveIDs[16];\n"
    "flat out highp float v_id;\n"
    "const vec2 corners[6] = vec2[6](vec2(0,0), vec2(1,0), vec2(0,1), vec2(0,1), vec2(1,0), vec2(1,1));\n"
    "void main(){ int zone = gl_VertexID / 6; vec2 corner = corners[gl_VertexID % 6];\n"
    "  vec2 p = CustomRenderTextureCenters[zone].xy + (corner - 0.5) * CustomRenderTextureSizesAndRotations[zone].xy;\n"
    "  v_id = CustomRenderTexturePrimitiveIDs[zone]; gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float;\n"
    "flat in highp float v_id; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ o_col = v_id < 0.5 ? vec4(1.0, 0.0, 0.0, 1.0) : vec4(0.0, 1.0, 0.0, 1.0); }\n"
    "#endif\n";

// Packs the GLSL text as a single program entry and describes a shader of one subshader with one
// pass around it. The text serves both stages, because its VERTEX and FRAGMENT sections are chosen
// by the preprocessor, so one entry is enough.
std::vector<uint8_t> ZoneShaderBytes()
{
    test::ProgramEntryDesc desc;
    desc.gpuProgramType = kZoneShaderGles3ProgramType;
    desc.code = kZoneShaderText;
    desc.blocks = {test::ProgramEntryBlock{}};
    std::vector<std::vector<uint8_t>> entries = {test::WriteProgramDataEntry(desc)};
    ShaderPackedPlatforms packed = test::PackShaderPlatforms({{kZoneShaderGles3Platform, entries}});
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    parsed.subShaders.resize(1);
    parsed.subShaders[0].passes.resize(1);
    SerializedPass& pass = parsed.subShaders[0].passes[0];
    // Every texel of a zone replaced: no blending, no depth, no culling.
    pass.state = test::MakeSpriteRenderState();
    // Source factor one and destination factor zero, for colour and alpha alike, so the zone's
    // colour lands as it is; these lines override the sprite state taken as the starting point.
    pass.state.rtBlend[0].srcBlend.val = 1.0f;
    pass.state.rtBlend[0].destBlend.val = 0.0f;
    pass.state.rtBlend[0].srcBlendAlpha.val = 1.0f;
    pass.state.rtBlend[0].destBlendAlpha.val = 0.0f;
    pass.state.zWrite.val = 0.0f;
    pass.state.zTest.val = 8.0f;
    pass.state.culling.val = 0.0f;
    // Bits 1 and 2, the same stage numbers the loop below fills with programs; the mask and the
    // loop have to change together.
    pass.programMask = 0x6;
    for (int stage : {1, 2})
    {
        SerializedSubProgram variant;
        // Both stages point at entry 0, the only one packed above.
        variant.blobIndex = 0;
        variant.gpuProgramType = kZoneShaderGles3ProgramType;
        pass.programs[stage].subPrograms.push_back(variant);
    }
    // The same constant is the name given to the script mapper, so the stored shader and its
    // registration cannot drift apart.
    parsed.name = Game::CustomRenderTextureZones::ShaderName;
    return test::WriteStoredShader(parsed.name.c_str(), form, packed);
}

// The image-effect shaders go in first, then the zone shader: created as an object, given its
// stored bytes, and listed for preloading. Its bytes come from ZoneShaderBytes rather than from
// the created object's own state. False when an object could not be made or the builder has
// failed.
bool AddCommandBufferStageShaders(SampleFileBuilder& assets, PreloadData& preload)
{
    if (!AddSampleImageEffectShaders(assets, preload) || assets.Create<Shader>(kCustomRenderTextureZoneShaderLocalID) == nullptr)
        return false;
    assets.SetWrittenData(kCustomRenderTextureZoneShaderLocalID, ZoneShaderBytes());
    preload.GetAssets().push_back(assets.InstanceIDOf(kCustomRenderTextureZoneShaderLocalID));
    return !assets.Failed();
}

void MapCommandBufferStageShaders(SampleFileBuilder& managers)
{
    MapSampleImageEffectShaders(managers);
    // A global manager's local ID is its index plus one, as IDs count from 1.
    auto* mapper = dynamic_cast<ScriptMapper*>(InstanceIdToObject(managers.InstanceIDOf(kScriptMapperIndex + 1)));
    if (mapper == nullptr)
    {
        ErrorString("The command-buffers stage needs the ScriptMapper of the global managers.");
        return;
    }
    // The shader lives in another file than the mapper, so it is named by path and local ID, the
    // same ID AddCommandBufferStageShaders creates it under.
    mapper->AddShader(managers.Session().Manager().GetInstanceIDFromPathAndFileID(kZoneShaderAssetsFileName,
                          kCustomRenderTextureZoneShaderLocalID),
        Game::CustomRenderTextureZones::ShaderName);
}
} // namespace

DataFiles MakeCommandBuffersData(SampleDataSession& session)
{
    // Made once the global managers' file is written, whose own stored scripting manager would take its place.
    std::optional<LevelScripting> scripting;
    // The callback holds the optional by reference and the scene is written inside this call, so
    // the runtime declared above outlives the script objects' use there and ends when this
    // function returns.
    return MakeCameraSpriteData(
        session,
        [&scripting](SampleFileBuilder& scene) {
            return AddMainCameraScripts(scripting, scene, "command-buffers", kCommandBufferScriptAssetLocalID,
                [](GameObject& camera, LevelScripts& scripts) {
                    // The second script is added only if the first one was; either failure fails
                    // the whole stage.
                    return scripts.Add(camera, kCommandBufferInvertLocalID, Game::CommandBufferInvert::StaticClass()) != nullptr &&
                           scripts.Add(camera, kCustomRenderTextureZonesLocalID, Game::CustomRenderTextureZones::StaticClass()) != nullptr;
                });
        },
        false,
        [](BootDataVariation& variation) {
            variation.fillManagers = &MapCommandBufferStageShaders;
            variation.addAssets = &AddCommandBufferStageShaders;
        });
}
}
