/*
 * Builds the image-effects stage by giving the camera-sprite scene's builder three hooks: one adds
 * the scripts to the scene, one stores the shaders in an assets file, and one maps them by name in
 * the global managers. A single table drives both the storing and the mapping of the shared
 * shaders, so IDs and names agree on both sides. Each shader starts as GLSL text, becomes a
 * program entry, and is packed with its parsed form into bytes set as the created object's written
 * data. The full-screen builders near the end serve other callers too, and the plain one forwards
 * to the one with variants.
 */
#include "Tools/SampleData/ImageEffectsData.h"

#include <optional>
#include <string>

#include "Game/EffectScripts/BlitImageEffects.h"
#include "Game/Stages/ImageEffectSamples.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleShaders.h"

namespace orvan::sample
{
namespace
{
constexpr const char* kImageEffectAssetsFileName = "globalgamemanagers.assets";
constexpr int32_t kImageEffectGles3ProgramType = 4;
constexpr uint32_t kImageEffectGles3Platform = 9;
// Vertex channels of the blit quad: 0 position, 4 first UV set.
constexpr uint32_t kImageEffectChannels[] = {0, 4};
constexpr int32_t kImageEffectTexturePropertyType = 4;
constexpr float kImageEffectBlendOne = 1.0f;
constexpr float kImageEffectBlendZero = 0.0f;
constexpr float kImageEffectCompareAlways = 8.0f;

// kCameraMotionStep reads both matrices, so a pass that runs it must be given these declarations
// as its uniforms. The step halves the difference because device coordinates span 2 where texture
// coordinates span 1: a point that went from x 0.0 to 0.2 gives a motion of 0.1.
constexpr const char* kMotionUniforms = "uniform highp mat4 _PreviousVP; uniform highp mat4 _NonJitteredVP;\n";
// The camera's motion at this pixel in texture coordinates: where the point seen now was seen last frame.
constexpr const char* kCameraMotionStep =
    "highp vec4 ndc = vec4(v_uv * 2.0 - 1.0, 0.0, 1.0); highp vec4 world = inverse(_NonJitteredVP) * ndc;"
    " highp vec4 previous = _PreviousVP * world; c = vec4((ndc.xy - previous.xy / previous.w) * 0.5, 0.0, 1.0);";
// Motion is signed, so it is centred on 0.5 to be visible as a colour: no motion gives 0.5 and
// 0.05 gives 0.7. Motion beyond 0.125 either way leaves the range 0 to 1.
constexpr const char* kEncodeMotionStep = "c = vec4(vec2(0.5) + 4.0 * c.rg, 0.0, 1.0);";

struct ImageEffectShaderPass
{
    // GLSL statements that change the texel c in place; they are pasted into main, so they need
    // their own semicolons.
    const char* step;
    const char* source;
    const char* uniforms;
    // Null leaves the pass without a LIGHTMODE tag.
    const char* lightMode;
};

struct ImageEffectShaderRow
{
    int64_t localID;
    const char* name;
    // Null gives the shader no property at all, so no material value can stand in for a global
    // texture of the sampler's name.
    const char* textureProperty;
    std::vector<ImageEffectShaderPass> passes;
};
// A row added here is stored, preloaded and mapped without further code, for this stage and for
// those that share these shaders. The order of a row's passes is the order of the stored passes,
// which users pick by index.
const ImageEffectShaderRow kImageEffectShaderRows[] = {
    {kImageInvertShaderLocalID, Game::InvertImageEffect::ShaderName, "_MainTex", {{"c.rgb = vec3(1.0) - c.rgb;", "_MainTex", "", nullptr}}},
    {kImageHalveRedShaderLocalID, Game::HalveRedImageEffect::ShaderName, "_MainTex", {{"c.r *= 0.5;", "_MainTex", "", nullptr}}},
    // The texture is the global one: a property of the shader would take the material's value instead.
    {kShowMotionVectorsShaderLocalID, Game::MotionVectorProbe::ShaderName, nullptr,
        {{kEncodeMotionStep, "_CameraMotionVectorsTexture", "", nullptr}}},
    // Objects keep the camera's motion here: the stage's moving camera sees no moving object.
    {kMotionVectorShaderLocalID, kMotionVectorShaderName, "_MainTex",
        {{kCameraMotionStep, "_MainTex", kMotionUniforms, "MotionVectors"}, {kCameraMotionStep, "_MainTex", kMotionUniforms, nullptr},
            {kCameraMotionStep, "_MainTex", kMotionUniforms, nullptr}}},
};

std::vector<uint8_t> ImageEffectProgramEntry(const std::string& text, const std::vector<std::string>& keywords = {})
{
    test::ProgramEntryDesc desc;
    desc.gpuProgramType = kImageEffectGles3ProgramType;
    desc.keywords = keywords;
    desc.code = text;
    // Each channel sets its own bit and is bound to its own number: channels 0 and 4 set the bits
    // 0x11. The vertex text must read just these two inputs.
    for (uint32_t channel : kImageEffectChannels)
    {
        desc.sourceMap |= 1u << channel;
        desc.channelBindings.emplace_back(static_cast<int32_t>(channel), static_cast<int32_t>(channel));
    }
    // The GL program reflects its own uniforms.
    desc.blocks = {test::ProgramEntryBlock{}};
    return test::WriteProgramDataEntry(desc);
}

// Every texel replaced: no blending, no depth.
SerializedShaderState ImageEffectRenderState()
{
    // Starts from the sprite state, so whatever is not overridden below stays as sprites have it.
    // With factors one and zero the result is source x 1 + target x 0, for colour and alpha alike.
    SerializedShaderState state = test::MakeSpriteRenderState();
    state.rtBlend[0].srcBlend.val = kImageEffectBlendOne;
    state.rtBlend[0].destBlend.val = kImageEffectBlendZero;
    state.rtBlend[0].srcBlendAlpha.val = kImageEffectBlendOne;
    state.rtBlend[0].destBlendAlpha.val = kImageEffectBlendZero;
    state.zWrite.val = 0.0f;
    state.zTest.val = kImageEffectCompareAlways;
    return state;
}

// Splits the row's passes into two parallel lists. A null light mode is pushed as well, so that
// index i means the same pass in both.
std::vector<uint8_t> ImageEffectShaderBytes(const ImageEffectShaderRow& row)
{
    std::vector<std::string> texts;
    std::vector<const char*> lightModes;
    for (const ImageEffectShaderPass& pass : row.passes)
    {
        texts.push_back(ImageEffectShaderText(pass.step, pass.source, pass.uniforms));
        lightModes.push_back(pass.lightMode);
    }
    return FullScreenShaderBytes(row.name, row.textureProperty, texts, lightModes);
}

// Stops at the first shader that cannot be created, leaving the earlier ones in the file and the
// preload list; the caller has to treat false as a failed build.
bool AddImageEffectShaders(SampleFileBuilder& assets, PreloadData& preload)
{
    for (const ImageEffectShaderRow& row : kImageEffectShaderRows)
    {
        if (assets.Create<Shader>(row.localID) == nullptr)
            return false;
        // The bytes are set under the same local ID the object was created with, and that ID also
        // gives the preload entry below.
        assets.SetWrittenData(row.localID, ImageEffectShaderBytes(row));
        preload.GetAssets().push_back(assets.InstanceIDOf(row.localID));
    }
    return !assets.Failed();
}

// The shaders live in another file than the managers, so their instance IDs come from the
// session's manager by path and local ID, not from this builder. assetsFile must therefore name
// the file that AddImageEffectShaders filled.
void MapImageEffectShaders(SampleFileBuilder& managers, const char* assetsFile)
{
    auto* graphics = dynamic_cast<GraphicsSettings*>(InstanceIdToObject(managers.InstanceIDOf(kGraphicsSettingsIndex + 1)));
    // Missing graphics settings are passed over, while a missing ScriptMapper is logged, since
    // without it no shader gets its name.
    if (graphics != nullptr)
    {
        BuiltinShaderSettings& motion = graphics->GetBuiltinShaderSettings(GraphicsSettings::kMotionVectors);
        motion.m_Mode = 1;
        motion.m_Shader = managers.Session().Manager().GetInstanceIDFromPathAndFileID(assetsFile, kMotionVectorShaderLocalID);
    }
    auto* mapper = dynamic_cast<ScriptMapper*>(InstanceIdToObject(managers.InstanceIDOf(kScriptMapperIndex + 1)));
    if (mapper == nullptr)
    {
        ErrorString("The image-effects stage needs the ScriptMapper of the global managers.");
        return;
    }
    for (const ImageEffectShaderRow& row : kImageEffectShaderRows)
        mapper->AddShader(managers.Session().Manager().GetInstanceIDFromPathAndFileID(assetsFile, row.localID), row.name);
}

// Needs the scene's render texture to go by kCameraTargetTextureLocalID, and shares the caller's
// LevelScripts, so both cameras' scripts go through one helper.
bool AddMotionCamera(SampleFileBuilder& scene, LevelScripts& scripts)
{
    GameObject* gameObject = scene.Create<GameObject>(kMotionCameraGameObjectLocalID);
    Transform* transform = scene.Create<Transform>(kMotionCameraTransformLocalID);
    Camera* camera = scene.Create<Camera>(kMotionCameraLocalID);
    if (scene.Failed() || gameObject == nullptr || transform == nullptr || camera == nullptr)
        return false;
    gameObject->SetName("Motion Camera");
    gameObject->SetIsActiveInternal(true);
    transform->SetSerializedLocalValues(Vector3f(0.0f, 0.0f, -10.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
    gameObject->InsertTransformFirst(*transform);
    gameObject->AppendComponentNoAwake(*camera);
    // The common camera values are filled first; the depth and target set after it replace what it
    // may have written.
    FillMainCamera(*camera);
    camera->SetDepth(-1.0f);
    camera->SetTargetTextureID(scene.InstanceIDOf(kCameraTargetTextureLocalID));
    return scripts.Add(*gameObject, kMotionVectorProbeLocalID, Game::MotionVectorProbe::StaticClass()) != nullptr;
}

// In component order on the camera: invert, then halve red, then the shader image effect.
bool AddCameraImageEffects(SampleFileBuilder& scene)
{
    // The main camera is looked up, not made, so the camera-sprite scene's objects must exist
    // before this runs.
    auto* camera = dynamic_cast<GameObject*>(InstanceIdToObject(scene.InstanceIDOf(kMainCameraGameObjectLocalID)));
    if (camera == nullptr)
        return false;
    LevelScripts scripts(scene, kImageEffectScriptAssetLocalID);
    // The order of these calls is the order of the effects, and the first failure skips the rest.
    // AddMotionCamera may sit between them because its script goes on another object, which leaves
    // the main camera's component order alone.
    return scripts.Add(*camera, kInvertImageEffectLocalID, Game::InvertImageEffect::StaticClass()) != nullptr &&
        scripts.Add(*camera, kHalveRedImageEffectLocalID, Game::HalveRedImageEffect::StaticClass()) != nullptr && AddMotionCamera(scene, scripts) &&
        scripts.Add(*camera, kShaderImageEffectLocalID, Game::ShaderImageEffect::StaticClass()) != nullptr;
}

std::vector<uint8_t> ShaderImageEffectShaderBytes()
{
    const std::string uniforms = std::string("uniform highp float ") + Game::BlitEffectText::FirstParameter + "; uniform highp float " +
        Game::BlitEffectText::SecondParameter + ";\n";
    const std::string step =
        std::string("c.rgb = c.rgb * ") + Game::BlitEffectText::FirstParameter + " + vec3(" + Game::BlitEffectText::SecondParameter + ");";
    return FullScreenShaderBytes(Game::BlitEffectText::ShaderName, "_MainTex", {ImageEffectShaderText(step.c_str(), "_MainTex", uniforms.c_str())});
}

// The extra shader is added here and not in the table, because a table row would also reach the
// stages that call AddSampleImageEffectShaders.
bool AddStageImageEffectShaders(SampleFileBuilder& assets, PreloadData& preload)
{
    if (!AddImageEffectShaders(assets, preload) || assets.Create<Shader>(kShaderImageEffectShaderLocalID) == nullptr)
        return false;
    assets.SetWrittenData(kShaderImageEffectShaderLocalID, ShaderImageEffectShaderBytes());
    preload.GetAssets().push_back(assets.InstanceIDOf(kShaderImageEffectShaderLocalID));
    return !assets.Failed();
}

void MapStageImageEffectShaders(SampleFileBuilder& managers)
{
    MapImageEffectShaders(managers, kImageEffectAssetsFileName);
    // A missing mapper has already been logged by the call above, so it is passed over quietly
    // here.
    if (auto* mapper = dynamic_cast<ScriptMapper*>(InstanceIdToObject(managers.InstanceIDOf(kScriptMapperIndex + 1))))
        mapper->AddShader(managers.Session().Manager().GetInstanceIDFromPathAndFileID(kImageEffectAssetsFileName, kShaderImageEffectShaderLocalID),
            Game::BlitEffectText::ShaderName);
}
}

bool AddSampleImageEffectShaders(SampleFileBuilder& assets, PreloadData& preload)
{
    return AddImageEffectShaders(assets, preload);
}

// Call it with the name of the file given to AddSampleImageEffectShaders, as the IDs are resolved
// through that path.
void MapSampleImageEffectShaders(SampleFileBuilder& managers, const char* assetsFile)
{
    MapImageEffectShaders(managers, assetsFile);
}

// One text serves both stages, with VERTEX or FRAGMENT choosing the part. The version directive
// has to stay at the very start. No argument may be null, since each is appended to a string, and
// uniforms must be empty or hold complete declarations.
std::string ImageEffectShaderText(const char* step, const char* source, const char* uniforms)
{
    return std::string("#version 300 es\n"
                       "#ifdef VERTEX\n"
                       "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
                       "in highp vec4 in_POSITION0; in highp vec2 in_TEXCOORD0; out highp vec2 v_uv;\n"
                       "void main(){ v_uv = in_TEXCOORD0; gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
                       "#endif\n"
                       "#ifdef FRAGMENT\n"
                       "precision highp float; uniform highp sampler2D ") +
        source + ";\n" + uniforms +
        "in highp vec2 v_uv; layout(location = 0) out highp vec4 o_col;\n"
        "void main(){ vec4 c = texture(" + source + ", v_uv); " + step + " o_col = c; }\n#endif\n";
}

// Wraps each text as a pass with a single variant without keywords, and gives no blends, so each
// pass keeps the replacing state.
std::vector<uint8_t> FullScreenShaderBytes(const char* name, const char* textureProperty, const std::vector<std::string>& passTexts,
    const std::vector<const char*>& lightModes)
{
    std::vector<std::vector<PassVariantText>> passes;
    for (const std::string& text : passTexts)
        passes.push_back({PassVariantText{text, {}}});
    return FullScreenVariantShaderBytes(name, textureProperty, passes, lightModes);
}

std::vector<uint8_t> FullScreenVariantShaderBytes(const char* name, const char* textureProperty,
    const std::vector<std::vector<PassVariantText>>& passVariants, const std::vector<const char*>& lightModes,
    const std::vector<PassBlend>& blends)
{
    // Flattened pass by pass, then variant by variant; the blob indices below count in this same
    // order.
    std::vector<std::vector<uint8_t>> entries;
    for (const std::vector<PassVariantText>& variants : passVariants)
        for (const PassVariantText& variant : variants)
            entries.push_back(ImageEffectProgramEntry(variant.text, variant.keywords));
    ShaderPackedPlatforms packed = test::PackShaderPlatforms({{kImageEffectGles3Platform, entries}});
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    if (textureProperty != nullptr)
    {
        parsed.propInfo.props.resize(1);
        SerializedProperty& mainTex = parsed.propInfo.props[0];
        mainTex.name = textureProperty;
        mainTex.type = kImageEffectTexturePropertyType;
        mainTex.defTexture.defaultName = "white";
        mainTex.defTexture.texDim = 2;
    }
    parsed.subShaders.resize(1);
    parsed.subShaders[0].passes.resize(passVariants.size());
    // Runs on across passes and is not reset: with two variants in the first pass and one in the
    // second, the indices are 0 and 1, then 2. Changing either loop's order alone would pair
    // variants with the wrong text.
    uint32_t blob = 0;
    for (size_t i = 0; i < passVariants.size(); ++i)
    {
        SerializedPass& pass = parsed.subShaders[0].passes[i];
        pass.state = ImageEffectRenderState();
        // The blends and light modes may be shorter than the passes; a pass past their end keeps
        // the defaults.
        if (i < blends.size())
        {
            pass.state.rtBlend[0].srcBlend.val = blends[i].source;
            pass.state.rtBlend[0].destBlend.val = blends[i].destination;
            pass.state.rtBlend[0].srcBlendAlpha.val = blends[i].sourceAlpha;
            pass.state.rtBlend[0].destBlendAlpha.val = blends[i].destinationAlpha;
        }
        if (i < lightModes.size() && lightModes[i] != nullptr)
            pass.state.tags.tags[GetShaderTagID("LIGHTMODE")] = GetShaderTagID(lightModes[i]);
        // Bits 1 and 2, matching the two program stages filled below.
        pass.programMask = 0x6;
        for (size_t v = 0; v < passVariants[i].size(); ++v, ++blob)
        {
            // Both stages refer to the same blob, because one GL text holds the vertex and the
            // fragment part.
            for (int stage : {1, 2})
            {
                SerializedSubProgram variant;
                variant.blobIndex = blob;
                variant.gpuProgramType = kImageEffectGles3ProgramType;
                // The keywords stand by name in the program entry and by index here; both come
                // from the same list, so they describe the same variant.
                for (const std::string& keyword : passVariants[i][v].keywords)
                    variant.keywords.Enable(GetShaderKeywordIndex(keyword.c_str()));
                pass.programs[stage].subPrograms.push_back(variant);
            }
        }
    }
    parsed.name = name;
    return test::WriteStoredShader(name, form, packed);
}

// The hook captures scripting by reference, so scripting is declared here to outlive the whole
// build and is destroyed only after the data is made.
DataFiles MakeImageEffectsData(SampleDataSession& session)
{
    // Made once the global managers' file is written, whose own stored scripting manager would take its place.
    std::optional<LevelScripting> scripting;
    return MakeCameraSpriteData(
        session,
        [&scripting](SampleFileBuilder& scene) {
            scripting.emplace();
            // Without a running managed runtime the scripts cannot be added, so the hook reports
            // failure before touching the scene.
            if (!scripting->Ready())
            {
                ErrorString("The image effects need the managed runtime, which did not start.");
                return false;
            }
            return AddCameraImageEffects(scene);
        },
        false,
        [](BootDataVariation& variation) {
            variation.fillManagers = &MapStageImageEffectShaders;
            variation.addAssets = &AddStageImageEffectShaders;
        });
}
}
