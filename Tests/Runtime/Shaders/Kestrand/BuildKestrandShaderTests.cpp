/*
 * These tests build runtime shaders from serialized forms and check which variants, passes and
 * subshaders survive, what is logged and which device calls are made. The helpers make a small
 * sprite shader whose variants point into the fixture's program data, where only entry 0 has
 * content. Each test changes one part of that form and calls Build, which returns a shader the
 * test must delete, or null when no subshader is left. Some tests go below Build and call
 * ConvertSerializedShaderState or CreateSubProgram directly. Derived fixtures run the same set-up
 * on the null device and on Metal, where other rules apply.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/Kestrand/ApplyShaderPass.h"
#include "Runtime/Shaders/Kestrand/BuildKestrandShader.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/KestrandModuleScope.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/ShaderBuildCapsScope.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"
#include "Tests/Support/Shaders/ShaderTestDevice.h"

namespace orvan::test
{
inline namespace build_kestrand_shader_tests
{
// One text serves both stages, which pick their part by VERTEX or FRAGMENT. Its length appears in
// the expected BuildGpuProgram calls.
constexpr const char* kBuildGlslText = "#version 300 es\n#ifdef VERTEX\nvoid main(){}\n#endif\n#ifdef FRAGMENT\nvoid main(){}\n#endif\n";

// Answers the builder's questions about other shaders from a plain map. A name that is not in the
// map gives an empty result, and the map does not own its shaders, so the tests delete them.
class BuildLookup : public KestrandShaderLookup
{
public:
    Result FindShaderForBuild(const core::string& name) override
    {
        const auto found = shaders.find(std::string(name.c_str()));
        if (found == shaders.end())
            return {};
        return {true, found->second};
    }
    std::map<std::string, KestrandShader*> shaders;
};

std::vector<uint8_t> BuildGlslEntry()
{
    ProgramEntryDesc desc;
    desc.gpuProgramType = 4;
    desc.code = kBuildGlslText;
    // 0x19 has bits 0, 3 and 4 set, the same channels that the three bindings below name as their
    // sources. The built vertex variant must report this mask.
    desc.sourceMap = 0x19;
    desc.channelBindings = {{0, 0}, {3, 3}, {4, 4}};
    desc.blocks = {ProgramEntryBlock{}};
    return WriteProgramDataEntry(desc);
}

// The blob index picks the variant's entry in the program data. Tests pass UINT32_MAX for a
// variant that has no entry and must be built from the stored record alone.
SerializedSubProgram BuildVariant(uint32_t blobIndex, int32_t type)
{
    SerializedSubProgram sub;
    sub.blobIndex = blobIndex;
    sub.gpuProgramType = type;
    return sub;
}

// The sprite-like pass of the sample data: GLES 3 in entry 0, GLES 2 and Metal variants after it.
SerializedPass BuildSpritePass()
{
    SerializedPass pass;
    pass.state = MakeSpriteRenderState();
    pass.state.name = "Main";
    // Bits 1 and 2 are set, one for each of the two stages filled below.
    pass.programMask = 0x6;
    for (const SerializedSubProgram& variant : {BuildVariant(0, 4), BuildVariant(1, 5), BuildVariant(2, 23)})
        pass.programs[1].subPrograms.push_back(variant);
    for (const SerializedSubProgram& variant : {BuildVariant(0, 4), BuildVariant(1, 5), BuildVariant(3, 24)})
        pass.programs[2].subPrograms.push_back(variant);
    return pass;
}

SerializedShader BuildSpriteForm()
{
    SerializedShader form;
    form.name = "Test/Sprite";
    SerializedProperty color;
    color.name = "_Color";
    color.defValue[0] = color.defValue[1] = color.defValue[2] = color.defValue[3] = 1.0f;
    form.propInfo.props.push_back(color);
    SerializedSubShader subShader;
    subShader.passes.push_back(BuildSpritePass());
    // The queue tag is what later gives the shader its render queue of 3000.
    subShader.tags.tags[GetShaderTagID("Queue")] = GetShaderTagID("Transparent");
    form.subShaders.push_back(subShader);
    return form;
}

class KestrandBuilds : public testing::Test
{
protected:
    // The device kind is a parameter so that the derived fixtures can reuse this set-up with
    // another device.
    explicit KestrandBuilds(GraphicsApiKind renderer = ApiKindGLES3) : m_Scope(renderer)
    {
        // Messages that are logged only once would otherwise stay silent here if an earlier test
        // had already caused them.
        ClearLogMessageOnceRecord();
        const std::vector<uint8_t> none;
        // Entries 1 to 3 exist but are empty, so a variant pointing there meets an empty entry,
        // while index 9, used in later tests, lies past the end of the table.
        const std::vector<uint8_t> unpacked = WriteUnpackedProgramData({BuildGlslEntry(), none, none, none});
        m_ProgramData.assign(unpacked.data(), unpacked.data() + unpacked.size());
        m_Owner.name = "Test/Sprite";
        m_Owner.instanceID = 31;
        // The owner points at the fixture's array, so a test can replace the bytes in place before
        // it builds.
        m_Owner.programData = &m_ProgramData;
    }
    ~KestrandBuilds() override { DestroyDeferredShaderVariants(); }

    // The caller owns the returned shader. m_Dependencies is passed along and may be rewritten,
    // which the dependency test relies on.
    KestrandShader* Build(const SerializedShader& form, bool baked = false)
    {
        return BuildKestrandShader(form, m_Dependencies, baked, &m_Owner, m_Lookup);
    }

    RecordingGfxDevice& Device() { return m_Scope.Device(); }

    PropertyNameRegistryScope m_Names;
    KestrandModuleScope m_Module;
    ShaderTestDeviceScope m_Scope;
    BuildCapsScope m_Caps;
    dynamic_array<uint8_t> m_ProgramData{kMemShader};
    KestrandShaderOwner m_Owner;
    BuildLookup m_Lookup;
    std::vector<int32_t> m_Dependencies;
};

// On this device program types are not filtered and missing data is not reported.
class KestrandBuildsOnTheNullDevice : public KestrandBuilds
{
protected:
    KestrandBuildsOnTheNullDevice() : KestrandBuilds(ApiKindNone) {}
};

class KestrandBuildsOnMetal : public KestrandBuilds
{
protected:
    KestrandBuildsOnMetal() : KestrandBuilds(ApiKindMetal) {}
};

ShaderTagID Tag(const char* text)
{
    return GetShaderTagID(text);
}

// Gives -1 when the sheet has no such property of this kind, 1 when it is flagged as a colour and
// 0 when it is not. A test can so tell a missing property from one without the flag.
int DescriptorOf(const ShaderPropertySheet& sheet, const char* text, ShaderPropertyKind kind)
{
    FastPropertyName name;
    InitFastPropertyName(name, text);
    const int position = sheet.FindProperty(name, kind);
    return position < 0 ? -1 : static_cast<int>(IsShaderPropertyColor(sheet.GetDescriptor(position)));
}
}

TEST_F(KestrandBuilds, TheBuilderShaderKeepsItsGles3VariantsAndMakesStatesThenTheFirstPrograms)
{
    LogCapture log;
    KestrandShader* shader = Build(BuildSpriteForm());
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(log.Count(), 0u);
    ASSERT_EQ(shader->subShaders.size(), 1u);
    ASSERT_EQ(shader->subShaders[0]->passCount, 1);
    Pass& pass = *shader->subShaders[0]->passes[0];
    EXPECT_EQ(pass.name, "Main");
    ASSERT_NE(pass.state.GetProgram(1), nullptr);
    ASSERT_NE(pass.state.GetProgram(2), nullptr);
    // Three variants are stored for each stage, but only the one of type 4 fits this device, so
    // the others are dropped without a message.
    EXPECT_EQ(pass.state.GetProgram(1)->GetVariantCount(), 1u);
    EXPECT_EQ(pass.state.GetProgram(2)->GetVariantCount(), 1u);
    EXPECT_EQ(pass.state.GetProgram(1)->GetVariantAt(0)->GetChannelMask(), 0x19);
    const std::string build = "BuildGpuProgram(4," + std::to_string(std::string(kBuildGlslText).size()) + ")";
    // Each made program reports its own parameters, which replace the built ones.
    EXPECT_EQ(Device().Calls(), (std::vector<std::string>{"MakeBlendStateObject()", "MakeDepthStateObject()", "MakeRasterStateObject()",
                                    "MakeStencilStateObject()", build, "DisposeProgramParameters()", build, "DisposeProgramParameters()"}));
    const GfxBlendState& blend = pass.state.GetRenderStates()[0].blend->sourceState;
    EXPECT_EQ(blend.renderTarget[0].srcBlend, 1);
    EXPECT_EQ(blend.renderTarget[0].dstBlend, 10);
    EXPECT_EQ(pass.state.GetRenderStates()[0].stencil->sourceState.stencilEnable, 0);
    EXPECT_EQ(pass.state.GetRenderStates()[0].raster->sourceState.cullMode, 0);

    shader->SelectSubShaders(&m_Owner);
    // Selecting the subshaders comes first, as the queue and the path mask are checked as its
    // result. The queue follows from the "Transparent" tag.
    EXPECT_EQ(shader->renderQueue, 3000);
    EXPECT_EQ(shader->subShaders[0]->renderPathMask, 5u);

    Device().ClearCalls();
    ShaderPassContext context;
    // The mask written into the program entry has come through the build unchanged and is what the
    // apply returns.
    EXPECT_EQ(ApplyShaderPass(&pass, 0, shader->GetDefaultProperties(), context, 31, nullptr, nullptr, nullptr), 0x19);
    const std::vector<std::string> calls = Device().Calls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0], "TallyPassSetup()");
    EXPECT_EQ(calls[1].rfind("SetStageShadersOnWorker(-,", 0), 0u);
    EXPECT_EQ(calls[5], "ApplyStencilState(0)");
    ORVAN_DELETE(shader, kMemShader);
    // Deleting the shader must free the programs of both stages at once, without waiting for the
    // fixture's destructor.
    EXPECT_EQ(Device().LivePrograms(), 0);
}

TEST_F(KestrandBuildsOnTheNullDevice, EveryProgramTypeIsTriedAndEmptyEntriesAreSkippedSilently)
{
    LogCapture log;
    KestrandShader* shader = Build(BuildSpriteForm());
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(log.Count(), 0u);
    const Pass& pass = *shader->subShaders[0]->passes[0];
    // Types 5 and 23 are not ruled out here, but their entries are empty, so only the variant from
    // entry 0 remains.
    EXPECT_EQ(pass.state.GetProgram(1)->GetVariantCount(), 1u);
    EXPECT_EQ(pass.state.GetProgram(1)->GetVariantAt(0)->GetGpuProgramType(), 4);
    ORVAN_DELETE(shader, kMemShader);
}

TEST_F(KestrandBuilds, AVariantWithoutItsEntryIsBuiltFromTheRecordWithAWarning)
{
    SerializedShader form = BuildSpriteForm();
    // The table has four entries, so 9 is out of range. Only the vertex variant is changed, which
    // is why exactly one warning is expected below.
    form.subShaders[0].passes[0].programs[1].subPrograms[0].blobIndex = 9;
    LogCapture log;
    KestrandShader* shader = Build(form);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Failed to find expected binary shader data in 'Test/Sprite'."});
    EXPECT_EQ(log.Entries()[0].instanceID, 31);
    // The variant is not lost: it is built from the serialized record, and the pass keeps its
    // vertex stage.
    EXPECT_EQ(shader->subShaders[0]->passes[0]->state.GetProgram(1)->GetVariantCount(), 1u);
    ORVAN_DELETE(shader, kMemShader);
}

TEST_F(KestrandBuildsOnTheNullDevice, AMissingEntryIsSilentOnTheNullDevice)
{
    SerializedShader form = BuildSpriteForm();
    // This is the same bad index as in the test before; the build succeeds again, but this device
    // gives no warning.
    form.subShaders[0].passes[0].programs[1].subPrograms[0].blobIndex = 9;
    LogCapture log;
    KestrandShader* shader = Build(form);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(log.Count(), 0u);
    ORVAN_DELETE(shader, kMemShader);
}

TEST_F(KestrandBuilds, PropertiesBecomeDefaultsWithTheirColourFlags)
{
    SerializedShader form = BuildSpriteForm();
    form.propInfo.props.clear();
    struct Case
    {
        const char* name;
        int32_t type;
        uint32_t flags;
    };
    // Type 0 is a colour by default: flag 0x10 alone takes that away, while 0x30 keeps it because
    // 0x20 is set as well. Type 1 is the other way round and becomes a colour only with 0x20. The
    // two float rows show the flag being set with 0x20 and left off without it.
    const Case cases[] = {{"_V0", 0, 0}, {"_V10", 0, 0x10}, {"_V30", 0, 0x30}, {"_W0", 1, 0}, {"_W20", 1, 0x20}, {"_F20", 2, 0x20}, {"_R0", 3, 0},
        {"_Tex", 4, 0}, {"_Other", 7, 0}};
    for (const Case& c : cases)
    {
        SerializedProperty property;
        property.name = c.name;
        property.type = c.type;
        property.flags = c.flags;
        property.defTexture.defaultName = "white";
        property.defTexture.texDim = 2;
        form.propInfo.props.push_back(property);
    }
    KestrandShader* shader = Build(form);
    ASSERT_NE(shader, nullptr);
    const ShaderPropertySheet& sheet = *shader->GetDefaultProperties();
    EXPECT_EQ(DescriptorOf(sheet, "_V0", kShaderPropVector), 1);
    EXPECT_EQ(DescriptorOf(sheet, "_V10", kShaderPropVector), 0);
    EXPECT_EQ(DescriptorOf(sheet, "_V30", kShaderPropVector), 1);
    EXPECT_EQ(DescriptorOf(sheet, "_W0", kShaderPropVector), 0);
    EXPECT_EQ(DescriptorOf(sheet, "_W20", kShaderPropVector), 1);
    EXPECT_EQ(DescriptorOf(sheet, "_F20", kShaderPropFloat), 1);
    EXPECT_EQ(DescriptorOf(sheet, "_R0", kShaderPropFloat), 0);
    EXPECT_NE(DescriptorOf(sheet, "_Tex", kShaderPropTexture), -1);
    FastPropertyName other;
    InitFastPropertyName(other, "_Other");
    // Type 7 makes no property of any kind, so the name must be missing altogether and not merely
    // lack a colour flag.
    EXPECT_FALSE(sheet.HasProperty(other));
    ORVAN_DELETE(shader, kMemShader);
}

TEST_F(KestrandBuilds, TierAndRequirementFiltersSkipVariants)
{
    struct Case
    {
        int32_t tier;
        int32_t requirements;
        size_t variants;
    };
    // Tiers 1 and 3 are kept while 0 and 2 are dropped, so this is not a plain lower or upper
    // limit. Of the two requirement bits tried, 0x2 is met by the capabilities set for the test
    // and 0x4 is not.
    const Case cases[] = {{1, 0, 1}, {0, 0, 0}, {2, 0, 0}, {3, 0, 1}, {1, 0x2, 1}, {1, 0x4, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "tier " << c.tier << " requirements " << c.requirements);
        SerializedShader form = BuildSpriteForm();
        // This is the only vertex variant of a type the device takes. If it is filtered out, the
        // two others cannot replace it.
        SerializedSubProgram& vertex = form.subShaders[0].passes[0].programs[1].subPrograms[0];
        vertex.shaderHardwareTier = c.tier;
        vertex.shaderRequirements = c.requirements;
        LogCapture log;
        KestrandShader* shader = Build(form);
        if (c.variants == 0)
        {
            // The vertex stage has no variant left, so the pass and the shader go.
            EXPECT_EQ(shader, nullptr);
            EXPECT_NE(log.ConsoleText().find("ERROR: Shader Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)"),
                std::string::npos);
            continue;
        }
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(shader->subShaders[0]->passes[0]->state.GetProgram(1)->GetVariantCount(), c.variants);
        ORVAN_DELETE(shader, kMemShader);
    }
}

TEST_F(KestrandBuilds, DeferredPassesAreDroppedWithoutDeferredSupportAndSilenceCanBeAsked)
{
    SerializedShader form = BuildSpriteForm();
    form.subShaders[0].passes[0].state.tags.tags[gShaderTags.lightMode] = Tag("Deferred");
    form.disableNoSubshadersMessage = true;
    LogCapture log;
    EXPECT_EQ(Build(form), nullptr);
    // The form's only pass is dropped, so nothing can be built. The flag removes the error about
    // missing subshaders that the tier test expects, and only this warning is left.
    EXPECT_EQ(log.ConsoleText(), "WARNING: Shader Unsupported: 'Test/Sprite' - All passes removed\n");
}

TEST_F(KestrandBuilds, FallbackNamesEqualToTheShaderAreIgnoredAndDependenciesAreRebuiltUnlessBaked)
{
    SerializedShader form = BuildSpriteForm();
    form.fallbackName = "Test/Sprite";
    m_Dependencies = {5, 6};
    // A baked build leaves the dependency list as it was. The second build below is not baked, so
    // it rebuilds the list, which ends up empty because the form names no other shader.
    KestrandShader* shader = Build(form, true);
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->fallbackName.empty());
    EXPECT_EQ(m_Dependencies, (std::vector<int32_t>{5, 6}));
    ORVAN_DELETE(shader, kMemShader);
    shader = Build(form, false);
    EXPECT_TRUE(m_Dependencies.empty());
    ORVAN_DELETE(shader, kMemShader);
}

TEST_F(KestrandBuilds, UsePassesCollectNamedPassesOrDropTheirSubshader)
{
    KestrandShader* other = Build(BuildSpriteForm());
    ASSERT_NE(other, nullptr);
    m_Lookup.shaders["Other/Shader"] = other;
    struct Case
    {
        const char* useName;
        bool kept;
    };
    // The text after the last slash is the pass and the text before it the shader. "MAIN" finds
    // the pass named "Main", so case does not matter. The failing cases are an unknown pass, no
    // slash at all, an empty shader name and a shader the lookup does not know.
    const Case cases[] = {{"Other/Shader/MAIN", true}, {"Other/Shader/Missing", false}, {"NoSlash", false}, {"/MAIN", false}, {"Gone/MAIN", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.useName);
        // The stored records hold maps, which the arrays move as raw bytes when they grow:
        // every array is sized before it is filled.
        SerializedShader form;
        form.name = "Test/User";
        form.subShaders.resize_initialized(2);
        form.subShaders[0].passes.resize_initialized(2);
        form.subShaders[0].passes[0] = BuildSpritePass();
        form.subShaders[0].passes[1].type = SerializedPass::kPassUse;
        form.subShaders[0].passes[1].useName = c.useName;
        // The second subshader needs no other shader. It keeps the result from being null when the
        // first one is dropped together with its own good pass.
        form.subShaders[1].passes.resize_initialized(1);
        form.subShaders[1].passes[0] = BuildSpritePass();
        LogCapture log;
        KestrandShader* shader = Build(form);
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(log.Count(), 0u);
        ASSERT_EQ(shader->subShaders.size(), c.kept ? 2u : 1u);
        if (c.kept)
        {
            EXPECT_EQ(shader->subShaders[0]->passCount, 2);
            // The pass is shared, not copied. Deleting the user shader in each round must
            // therefore leave it intact for the next round and for its first owner.
            EXPECT_EQ(shader->subShaders[0]->passes[1], other->subShaders[0]->passes[0]);
        }
        ORVAN_DELETE(shader, kMemShader);
    }
    ORVAN_DELETE(other, kMemShader);
}

TEST_F(KestrandBuilds, ShadowCastersLoseAFixedUnitOffsetAndEmptyNamesReadAsFixedValues)
{
    SerializedShaderState stored = MakeSpriteRenderState();
    stored.offsetUnits.val = 1.0f;
    stored.offsetFactor.val = 1.0f;
    // For shadow casters a fixed unit offset is dropped and the slope factor goes with it, so both
    // stored values of 1 read as 0 below.
    stored.tags.tags[gShaderTags.lightMode] = Tag("ShadowCaster");
    // A value stored with the empty name: handle 0, which names no property.
    stored.zTest = SerializedShaderFloatValue{6.0f, FastPropertyName{0}};
    PassState state;
    std::vector<int32_t> used;
    ConvertSerializedShaderState(state, stored, used);
    EXPECT_TRUE(state.depthBias.IsFixed());
    EXPECT_EQ(state.depthBias.value, 0.0f);
    EXPECT_EQ(state.slopeDepthBias.value, 0.0f);
    EXPECT_TRUE(state.depthTest.IsFixed());
    // The conversion also caches a first render state, and the stored depth test of 6 has to reach
    // it.
    EXPECT_EQ(state.GetRenderStates()[0].depth->sourceState.depthFunc, 6);
    EXPECT_TRUE(used.empty());

    FastPropertyName units;
    InitFastPropertyName(units, "_Units");
    // Here the unit offset comes from a property and is not fixed, so it is kept, and the slope
    // factor stays 1 although the pass is still a shadow caster.
    stored.offsetUnits = SerializedShaderFloatValue{1.0f, units};
    stored.stencilRef = SerializedShaderFloatValue{0.0f, units};
    PassState referenced;
    ConvertSerializedShaderState(referenced, stored, used);
    EXPECT_EQ(referenced.depthBias.name, units);
    EXPECT_EQ(referenced.slopeDepthBias.value, 1.0f);
    // Two states use the same property, yet its index is listed once.
    EXPECT_EQ(used, std::vector<int32_t>{units.index});
}

TEST_F(KestrandBuilds, TooManyTexturesDropTheVariantWithOneWarningPerShader)
{
    GetGraphicsCaps().maxTextureUnits = 1;
    SerializedShader form = BuildSpriteForm();
    for (SerializedSubProgram& variant : form.subShaders[0].passes[0].programs[1].subPrograms)
    {
        // Without a blob entry the variant is built from this record, whose two textures exceed
        // the limit of one set above.
        variant.blobIndex = UINT32_MAX;
        variant.textureParams.push_back(SerializedTextureParameter{"_A", -1, 0, -1, false, 2});
        variant.textureParams.push_back(SerializedTextureParameter{"_B", -1, 1, -1, false, 2});
    }
    // A second variant of a fitting type breaks the same limit, which shows that the warning comes
    // once per shader and not once per variant.
    form.subShaders[0].passes[0].programs[1].subPrograms.push_back(form.subShaders[0].passes[0].programs[1].subPrograms[0]);
    // The once-only record exists between runtime start-up and clean-up.
    RunRuntimeInitCallbacks();
    LogCapture log;
    // Both fitting vertex variants are dropped, so the pass cannot stay and no shader is left to
    // return.
    EXPECT_EQ(Build(form), nullptr);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{
                                  "Shader 'Test/Sprite' uses 2 texture parameters, more than the 1 supported by the current graphics device."});
    log.ConsoleText();
    RunRuntimeCleanupCallbacks();
}

TEST_F(KestrandBuilds, ConstantBuffersAreAnnouncedAndValuesPastTheirEndAreLeftOut)
{
    SerializedSubProgram stored = BuildVariant(UINT32_MAX, 4);
    SerializedConstantBuffer buffer;
    buffer.name = "OrvanInstancingProps";
    buffer.size = 20;
    buffer.vectorParams.push_back(SerializedVectorParameter{"_Inside", -1, 0, 0, 0, 4});
    // The buffer is stored with 20 bytes and grows to 32, the next multiple of 16. This value
    // starts at 32, just past even the enlarged end, while "_Inside" fills the first 16 bytes.
    buffer.vectorParams.push_back(SerializedVectorParameter{"_Past", -1, 32, 0, 0, 4});
    stored.constantBuffers.push_back(buffer);
    const KestrandBuildContext build{SerializedShader{}, m_Lookup, &m_Owner};
    std::vector<int32_t> used;
    LogCapture log;
    // No program data is given, so the variant comes from the stored record alone.
    SubProgram* variant = CreateSubProgram(stored, nullptr, 0, used, build);
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(log.Messages(),
        std::vector<std::string>{"Shader 'Test/Sprite': parameter '_Past' lies outside constant buffer 'OrvanInstancingProps' and is left out."});
    const ProgramParameterSet& params = variant->GetParameters();
    ASSERT_EQ(params.constantBuffers.size(), 1u);
    EXPECT_EQ(params.constantBuffers[0].size, 32);
    // The kind is found from the buffer's name, and only the value that fits is kept.
    EXPECT_EQ(params.constantBuffers[0].kind, kConstantBufferInstancing);
    EXPECT_EQ(params.constantBuffers[0].values.size(), 1u);
    EXPECT_EQ(Device().CountOf("WriteConstantBuffer"), 0u);
    ORVAN_DELETE(variant, kMemShader);
}

TEST_F(KestrandBuildsOnMetal, BuiltInBuffersOfAnotherSizeWarnAndMetalInputsAreRenumbered)
{
    struct Case
    {
        std::vector<std::pair<int32_t, int32_t>> bindings;
        size_t warnings;
        std::vector<int32_t> inputs;
    };
    // The lowest target is subtracted from each one, starting from an expected minimum of 13.
    // Targets 13, 14 and 15 give 0, 1 and 2 in silence. With 0, 1 and 2 the first lowers the
    // minimum and warns once. With 2, 1 and 0 each target is lower than the one before, so there
    // are three warnings and the inputs stay 2, 1 and 0.
    const Case cases[] = {
        {{{0, 13}, {3, 14}, {4, 15}}, 0, {0, 1, 2}},
        {{{0, 0}, {3, 1}, {4, 2}}, 1, {0, 1, 2}},
        {{{0, 2}, {3, 1}, {4, 0}}, 3, {2, 1, 0}},
    };
    for (const Case& c : cases)
    {
        SerializedSubProgram stored = BuildVariant(UINT32_MAX, 23);
        for (const auto& [source, target] : c.bindings)
            stored.channels.channels.push_back(ShaderBindChannel{source, target});
        const KestrandBuildContext build{SerializedShader{}, m_Lookup, &m_Owner};
        std::vector<int32_t> used;
        LogCapture log;
        SubProgram* variant = CreateSubProgram(stored, nullptr, 0, used, build);
        ASSERT_NE(variant, nullptr);
        EXPECT_EQ(log.Count(), c.warnings);
        if (c.warnings > 0)
        {
            EXPECT_EQ(log.Messages()[0], "Encountered vertex attr " + std::to_string(c.bindings[0].second) +
                                             " (expecting minimum to be 13). Assuming old AssetBundle and renumbering shader input bindings.");
        }
        // The bindings are indexed by source channel, so the three checks read slots 0, 3 and 4
        // and not three neighbours.
        EXPECT_EQ(variant->GetInputBindings()[0], c.inputs[0]);
        EXPECT_EQ(variant->GetInputBindings()[3], c.inputs[1]);
        EXPECT_EQ(variant->GetInputBindings()[4], c.inputs[2]);
        ORVAN_DELETE(variant, kMemShader);
    }

    SerializedSubProgram stereo = BuildVariant(UINT32_MAX, 23);
    SerializedConstantBuffer globals;
    globals.name = "OrvanStereoGlobals";
    // The expected size is 1088. The shorter buffer is still accepted, but with a warning and as
    // an ordinary buffer, while the eye index buffer below counts as an engine buffer.
    globals.size = 1000;
    stereo.constantBuffers.push_back(globals);
    SerializedConstantBuffer eyeIndex;
    eyeIndex.name = "OrvanStereoEyeIndex";
    eyeIndex.size = 16;
    stereo.constantBuffers.push_back(eyeIndex);
    const KestrandBuildContext build{SerializedShader{}, m_Lookup, &m_Owner};
    std::vector<int32_t> used;
    LogCapture log;
    SubProgram* variant = CreateSubProgram(stereo, nullptr, 0, used, build);
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Expected size of OrvanStereoGlobals constant buffer is 1088, but found 1000 in shader "
                                                       "'Test/Sprite'. Stereo rendering may not work."});
    EXPECT_EQ(variant->GetParameters().constantBuffers[0].kind, kConstantBufferOrdinary);
    EXPECT_EQ(variant->GetParameters().constantBuffers[1].kind, kConstantBufferEngine);
    ORVAN_DELETE(variant, kMemShader);
}

TEST_F(KestrandBuilds, AnEntryThatDoesNotParseFallsBackToTheStoredRecordWithAWarning)
{
    // Version and program type only: the type reads, the rest of the entry is missing.
    const std::vector<uint8_t> full = BuildGlslEntry();
    const std::vector<uint8_t> cut(full.begin(), full.begin() + 12);
    // The new table has just this one entry, and the vertex and fragment variants that fit the
    // device both point to it.
    const std::vector<uint8_t> unpacked = WriteUnpackedProgramData({cut});
    m_ProgramData.assign(unpacked.data(), unpacked.data() + unpacked.size());
    SerializedShader form = BuildSpriteForm();
    LogCapture log;
    KestrandShader* shader = Build(form);
    ASSERT_NE(shader, nullptr);
    // The message comes twice, once per stage, because both stages read the same cut entry.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Failed to load GpuProgram from binary shader data in 'Test/Sprite'.",
                                  "Failed to load GpuProgram from binary shader data in 'Test/Sprite'."}));
    const SubProgram* variant = shader->subShaders[0]->passes[0]->state.GetProgram(1)->GetVariantAt(0);
    // The type now comes from the serialized record, which stores the same 4 as the entry did.
    EXPECT_EQ(variant->GetGpuProgramType(), 4);
    ORVAN_DELETE(shader, kMemShader);
}
}
