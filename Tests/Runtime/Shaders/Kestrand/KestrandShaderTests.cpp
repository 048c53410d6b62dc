/*
 * Builds small shaders from hand-made passes and checks what the runtime makes of them: render
 * queue, active subshader, render path table, support checks, fallback chains and dependencies.
 * The helpers work inwards out: a pass gets its tags and stage programs, a subshader takes the
 * passes, and a shader takes the subshader through its list. The calls under test then read those
 * tags and change the lists in place. The fixture keeps a name registry, the shader module and a
 * fake GLES3 device alive around each shader test, while a captured log shows which problems are
 * reported and where.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/KestrandModuleScope.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/ShaderTestDevice.h"

namespace orvan::test
{
inline namespace kestrand_shader_tests
{
// Puts a one-byte program into the given stage, enough for the support check to find the stage
// filled. The variant refers to the pass's own usedPropertyNames, so the program belongs to this
// pass and is not meant to be shared with another.
void GiveRuntimeProgram(Pass& pass, int stage)
{
    const uint8_t code[] = {'x'};
    ShaderProgram* program = NewShaderProgram(1, stage);
    program->AddVariant(ORVAN_NEW(SubProgram, kMemShader, core::string("Test/Runtime"), 4, code, sizeof(code), &pass.usedPropertyNames,
        ShaderKeywordSet{}));
    pass.state.SetProgram(stage, program);
    // Drops the reference from NewShaderProgram once the pass state has the program, so that the
    // state's reference is the one that keeps it alive.
    program->Release();
}

// A pass with the light mode (none when null); supported passes have both stage programs.
Pass* RuntimePass(const char* lightMode, bool supported, const char* name = "P")
{
    Pass* pass = NewPass(kPassKindNormal);
    pass->name = name;
    // The light mode is stored only as a tag here. Tests that depend on the derived
    // state.lightMode call ComputeLightModeAndOptions themselves, after the last tag is set.
    if (lightMode != nullptr)
        pass->tags[gShaderTags.lightMode] = GetShaderTagID(lightMode);
    // An unsupported pass is still of the normal kind and merely lacks programs, which is why the
    // expected warnings speak of a missing vertex shader.
    if (supported)
    {
        GiveRuntimeProgram(*pass, 1);
        GiveRuntimeProgram(*pass, 2);
    }
    return pass;
}

// Wraps the passes and tags in a new subshader. The result must either go into a shader's
// subShaders list or be freed with ORVAN_DELETE. The passes' initial references move to the
// subshader, as the reference counts checked in the fallback and collection tests show.
SubShader* RuntimeSubShader(std::vector<Pass*> passes, std::map<std::string, std::string> tags = {})
{
    SubShader* subShader = ORVAN_NEW(SubShader, kMemShader);
    for (Pass* pass : passes)
        subShader->AddPass(pass);
    for (const auto& [name, value] : tags)
        subShader->tags[GetShaderTagID(name.c_str())] = GetShaderTagID(value.c_str());
    // The table is built from the passes, so it comes after the loop that adds them.
    subShader->BuildLightModePassTable();
    return subShader;
}

// Stands in for the project's shader lookup and can give three answers: a name absent from the map
// is not found, a name mapped to null is found but has no runtime shader, and any other name
// yields its shader. The map only borrows the pointers, so the shaders must live as long as
// lookups are made.
class FakeShaderLookup : public KestrandShaderLookup
{
public:
    Result FindShaderForBuild(const core::string& name) override
    {
        asked.push_back(std::string(name.c_str()));
        const auto found = shaders.find(std::string(name.c_str()));
        if (found == shaders.end())
            return {};
        return {true, found->second};
    }

    std::map<std::string, KestrandShader*> shaders;
    std::vector<std::string> asked;
};

// Surroundings for the shader tests. Members are destroyed in reverse order, so the device goes
// before the module and the name registry goes last.
class KestrandShaders : public testing::Test
{
protected:
    // Runs before the members are destroyed, so variants whose destruction was deferred still go
    // while the device and the module exist. Shaders local to a test body are already gone by
    // then.
    ~KestrandShaders() override { DestroyDeferredShaderVariants(); }

    PropertyNameRegistryScope m_Names;
    KestrandModuleScope m_Module;
    ShaderTestDeviceScope m_Scope{ApiKindGLES3};
    SerializedShader m_Parsed;
};
}

TEST(RenderQueues, NamesTakeSignedOffsetsAndOverflowSaturates)
{
    struct Case
    {
        const char* text;
        bool parsed;
        int32_t queue;
    };
    // Names match in either case, and a bare number counts as a positive offset: "Overlay5" is
    // 4000 + 5. A sign without digits fails. Oversized offsets saturate before the base is added,
    // so "Overlay-99999999999" gives INT32_MIN + 4000, while "Geometry+99999999999" saturates once
    // more in the sum and stays at INT32_MAX.
    const Case cases[] = {
        {"Geometry+1", true, 2001},
        {"transparent-10", true, 2990},
        {"Transparent+1", true, 3001},
        {"Overlay5", true, 4005},
        {"AlphaTest", true, 2450},
        {"background", true, 1000},
        {"Geometry+", false, -7},
        {"Opaque", false, -7},
        {"", false, -7},
        {"Geometry+99999999999", true, INT32_MAX},
        {"Overlay-99999999999", true, INT32_MIN + 4000},
    };
    for (const Case& c : cases)
    {
        // The start value -7 is no valid result of these cases, so finding it again proves that a
        // failed parse leaves the output untouched.
        int32_t queue = -7;
        EXPECT_EQ(ParseRenderQueue(c.text, queue), c.parsed) << c.text;
        EXPECT_EQ(queue, c.queue) << c.text;
    }
}

TEST_F(KestrandShaders, TheQueueComesFromTheActiveSubshaderAndAnUndefinedOneIsLogged)
{
    KestrandShader shader;
    shader.subShaders.push_back(RuntimeSubShader({RuntimePass(nullptr, true)}, {{"Queue", "Transparent+1"}}));
    shader.SelectSubShaders(nullptr);
    EXPECT_EQ(shader.renderQueue, 3001);
    EXPECT_EQ(shader.GetSubShaderQueue(0), 3001);

    // "Geometry+" does not parse, so the subshader keeps -1 as its own queue, while the shader and
    // GetSubShaderQueue both report the default 2000.
    KestrandShader undefined;
    undefined.subShaders.push_back(RuntimeSubShader({RuntimePass(nullptr, true)}, {{"Queue", "Geometry+"}}));
    const KestrandShaderOwner owner{"Test/Queue", 42, nullptr};
    LogCapture log;
    undefined.SelectSubShaders(&owner);
    // Selection logs two entries here. The first is the queue error, and it carries the owner's
    // name and instance ID.
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Entries()[0].message, "Shader Test/Queue uses undefined Queue: 'Geometry+'");
    EXPECT_EQ(log.Entries()[0].instanceID, 42);
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);
    EXPECT_EQ(undefined.renderQueue, 2000);
    EXPECT_EQ(undefined.subShaders[0]->queue, -1);
    EXPECT_EQ(undefined.GetSubShaderQueue(0), 2000);

    // Without an owner there is no name to print, so the message says "Unknown".
    KestrandShader noQueue;
    noQueue.subShaders.push_back(RuntimeSubShader({RuntimePass(nullptr, true)}, {{"Queue", "Opaque"}}));
    noQueue.SelectSubShaders(nullptr);
    EXPECT_EQ(log.Entries().back().message, "Shader Unknown uses undefined Queue: 'Opaque'");
}

// Each block builds its own subshader and frees it, as no shader owns it. A false result means
// that the subshader cannot be used, whatever its pass count says.
TEST_F(KestrandShaders, UnsupportedPassesAreRemovedInTwoSweepsOrTakeTheirSubshader)
{
    LogCapture log;
    {
        SCOPED_TRACE("an unsupported pass for every path drops the subshader silently");
        SubShader* subShader = RuntimeSubShader({RuntimePass("ForwardBase", true), RuntimePass(nullptr, false)});
        EXPECT_FALSE(subShader->RemoveUnsupportedPasses("S"));
        // The pass without a light mode fails the whole subshader before anything is removed, so
        // both passes are still there and the "All passes removed" line is not printed.
        EXPECT_EQ(subShader->passCount, 2);
        EXPECT_EQ(log.ConsoleText(), "WARNING: Shader Unsupported: 'S' - Pass 'P' has no vertex shader\n");
        ORVAN_DELETE(subShader, kMemShader);
    }
    {
        SCOPED_TRACE("a lone unsupported forward-add pass");
        SubShader* subShader = RuntimeSubShader({RuntimePass("ForwardAdd", false)});
        // The captured console text grows over the blocks, so the earlier length marks where this
        // block's output starts.
        const size_t before = log.ConsoleText().size();
        EXPECT_FALSE(subShader->RemoveUnsupportedPasses("S"));
        EXPECT_EQ(subShader->passCount, 0);
        EXPECT_EQ(log.ConsoleText().substr(before),
            "WARNING: Shader Unsupported: 'S' - Pass 'P' has no vertex shader\nWARNING: Shader Unsupported: 'S' - All passes removed\n");
        ORVAN_DELETE(subShader, kMemShader);
    }
    {
        // C has its programs but goes with B, since additive light passes have no base pass to add
        // to. A and D stay in their order.
        SCOPED_TRACE("an unsupported forward-base pass takes the forward-add passes along");
        SubShader* subShader = RuntimeSubShader({RuntimePass("Always", true, "A"), RuntimePass("ForwardBase", false, "B"),
            RuntimePass("ForwardAdd", true, "C"), RuntimePass("ShadowCaster", true, "D")});
        EXPECT_TRUE(subShader->RemoveUnsupportedPasses("S"));
        ASSERT_EQ(subShader->passCount, 2);
        EXPECT_EQ(subShader->passes[0]->name, "A");
        EXPECT_EQ(subShader->passes[1]->name, "D");
        // The index is that of the shortened list: D was at 3 and is now at 1.
        EXPECT_EQ(subShader->shadowCasterPass, 1);
        ORVAN_DELETE(subShader, kMemShader);
    }
    {
        SCOPED_TRACE("a subshader left with one grab pass");
        // Capabilities are shared by the whole process, so the old value is put back at the end.
        // Setting the field to 1 makes the grab pass itself supported, so it is dropped only
        // because nothing else is left.
        GraphicsCaps& caps = GetGraphicsCaps();
        const int32_t saved = caps.npotRenderTextureSupport;
        caps.npotRenderTextureSupport = 1;
        SubShader* subShader = RuntimeSubShader({NewPass(kPassKindGrab), RuntimePass("ForwardAdd", false)});
        EXPECT_FALSE(subShader->RemoveUnsupportedPasses("S"));
        EXPECT_EQ(subShader->passCount, 0);
        EXPECT_NE(log.ConsoleText().find("All passes removed"), std::string::npos);
        caps.npotRenderTextureSupport = saved;
        ORVAN_DELETE(subShader, kMemShader);
    }
}

// The middle subshader has a pass for every path without programs and is dropped. The third then
// moves from index 1 + 1 to 1, and no removed subshader stays behind in removedSubShaders.
TEST_F(KestrandShaders, TheSupportCheckKeepsTheOrderOfTheSubshadersLeft)
{
    KestrandShader shader;
    shader.name = "S";
    shader.subShaders.push_back(RuntimeSubShader({RuntimePass(nullptr, true, "first")}));
    shader.subShaders.push_back(RuntimeSubShader({RuntimePass(nullptr, false)}));
    shader.subShaders.push_back(RuntimeSubShader({RuntimePass(nullptr, true, "third")}));
    LogCapture log;
    shader.DeleteRemovedSubShaders();
    ASSERT_EQ(shader.subShaders.size(), 2u);
    EXPECT_EQ(shader.subShaders[0]->passes[0]->name, "first");
    EXPECT_EQ(shader.subShaders[1]->passes[0]->name, "third");
    EXPECT_TRUE(shader.removedSubShaders.empty());
    log.ConsoleText();
}

// The same two subshaders are tried in both orders. Path 2 is served by ForwardBase and path 4 by
// Deferred. With forward first, path 2 is found at subshader 0 and path 4 only at 1, so path 4
// gets -1. With deferred first, path 4 is found at 0 and path 2 at 1, and both entries stand.
TEST_F(KestrandShaders, RenderPathsGoToTheFirstSubshaderServingThemUnlessAnEarlierPathIsServedEarlier)
{
    KestrandShader forwardFirst;
    forwardFirst.subShaders.push_back(RuntimeSubShader({RuntimePass("ForwardBase", true)}));
    forwardFirst.subShaders.push_back(RuntimeSubShader({RuntimePass("Deferred", true)}));
    // The helper only sets the tag, so the light mode is derived here before selection looks at
    // it.
    for (SubShader* s : forwardFirst.subShaders)
        s->passes[0]->ComputeLightModeAndOptions();
    forwardFirst.SelectSubShaders(nullptr);
    EXPECT_EQ(forwardFirst.renderPathSubShader[2], 0);
    EXPECT_EQ(forwardFirst.renderPathSubShader[4], -1);
    EXPECT_EQ(forwardFirst.activeSubShader, 0);

    KestrandShader deferredFirst;
    deferredFirst.subShaders.push_back(RuntimeSubShader({RuntimePass("Deferred", true)}));
    deferredFirst.subShaders.push_back(RuntimeSubShader({RuntimePass("ForwardBase", true)}));
    for (SubShader* s : deferredFirst.subShaders)
        s->passes[0]->ComputeLightModeAndOptions();
    deferredFirst.SelectSubShaders(nullptr);
    EXPECT_EQ(deferredFirst.renderPathSubShader[4], 0);
    EXPECT_EQ(deferredFirst.renderPathSubShader[2], 1);
}

// The first subshader asks for a pipeline called Custom and is passed over, so everything the
// shader reports comes from the second.
TEST_F(KestrandShaders, AlwaysPassesServePathsZeroAndTwoAndPipelineSubshadersAreSkipped)
{
    KestrandShader shader;
    shader.subShaders.push_back(RuntimeSubShader({RuntimePass(nullptr, true)}, {{"RenderPipeline", "Custom"}}));
    shader.subShaders.push_back(RuntimeSubShader({RuntimePass(nullptr, true)}, {{"IgnoreProjector", "True"}, {"DisableBatching", "LodFading"}}));
    shader.SelectSubShaders(nullptr);
    // Bit n of the mask stands for path n: 5 is 1 + 4, hence paths 0 and 2.
    EXPECT_EQ(shader.subShaders[1]->renderPathMask, 5u);
    EXPECT_EQ(shader.activeSubShader, 1);
    EXPECT_EQ(shader.renderPathSubShader[0], 1);
    EXPECT_EQ(shader.renderPathSubShader[2], 1);
    EXPECT_TRUE(shader.ignoreProjector);
    EXPECT_EQ(shader.disableBatching, 2);
    // Only the skipped subshader has this tag. With false it is still found there, and with true
    // the answer is 0 because the active subshader lacks it.
    EXPECT_EQ(shader.GetTag(gShaderTags.renderPipeline, false), GetShaderTagID("Custom"));
    EXPECT_EQ(shader.GetTag(gShaderTags.renderPipeline, true), 0);

    // When no subshader qualifies, the active index falls back to 0, but the path table stays at
    // -1, so the two must not be taken for each other.
    KestrandShader allSkipped;
    allSkipped.subShaders.push_back(RuntimeSubShader({RuntimePass(nullptr, true)}, {{"RenderPipeline", "Custom"}}));
    allSkipped.SelectSubShaders(nullptr);
    EXPECT_EQ(allSkipped.activeSubShader, 0);
    for (int32_t entry : allSkipped.renderPathSubShader)
        EXPECT_EQ(entry, -1);
}

TEST_F(KestrandShaders, AnalysisFindsTheShadowCasterAndTheForwardFlags)
{
    SubShader* subShader = RuntimeSubShader({RuntimePass("ForwardBase", true), RuntimePass("ShadowCaster", true), RuntimePass("ForwardAdd", true)},
        {{"ForceNoShadowCasting", "true"}});
    // These tags are added after the helper has built the subshader, so they have to be in place
    // before ComputeLightModeAndOptions runs and before the analysis reads the results.
    subShader->passes[0]->tags[gShaderTags.passFlags] = GetShaderTagID("OnlyDirectional");
    subShader->passes[2]->tags[gShaderTags.shadowSupport] = GetShaderTagID("x");
    for (Pass* pass : subShader->passes)
        pass->ComputeLightModeAndOptions();
    subShader->AnalyzePasses(nullptr);
    // Both forward passes serve path 2, giving 1 << 2 = 4. The shadow caster adds no path.
    EXPECT_EQ(subShader->renderPathMask, 4u);
    EXPECT_EQ(subShader->shadowCasterPass, 1);
    EXPECT_TRUE(subShader->forwardBaseOnlyDirectional);
    EXPECT_TRUE(subShader->hasForwardAddPass);
    EXPECT_TRUE(subShader->forwardAddSupportsShadows);
    EXPECT_TRUE(subShader->hasLightingPasses);
    // ForceNoShadowCasting wins over the shadow caster pass, although that pass is still recorded
    // at index 1.
    EXPECT_FALSE(subShader->castsShadows);
    ORVAN_DELETE(subShader, kMemShader);
}

TEST_F(KestrandShaders, FallbackChainsFlattenInOrderAndShareTheirPasses)
{
    FakeShaderLookup lookup;
    KestrandShader c;
    c.subShaders.push_back(RuntimeSubShader({RuntimePass(nullptr, true, "c")}));
    KestrandShader b;
    b.fallbackName = "C";
    b.subShaders.push_back(RuntimeSubShader({RuntimePass(nullptr, true, "b")}));
    lookup.shaders["C"] = &c;
    // b is resolved before a, so its list already reads b, c when a appends it. Resolving a then
    // yields the whole chain a, b, c.
    b.ResolveFallback(m_Parsed, lookup);
    lookup.shaders["B"] = &b;
    KestrandShader a;
    a.fallbackName = "B";
    a.subShaders.push_back(RuntimeSubShader({RuntimePass(nullptr, true, "a")}));
    a.ResolveFallback(m_Parsed, lookup);
    ASSERT_EQ(a.subShaders.size(), 3u);
    const char* expected[] = {"a", "b", "c"};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(a.subShaders[i]->passes[0]->name, expected[i]);
        EXPECT_EQ(a.subShaders[i]->fromFallback, i > 0);
    }
    // The pass is shared and not copied: c, b and a each hold one reference.
    EXPECT_EQ(c.subShaders[0]->passes[0]->GetReferenceCount(), 3);
}

// "Gone" is unknown to the lookup, while "NoRuntime" is known but null, and a fallback gets a
// different message for each. For dependencies only the unknown name is printed. The messages take
// the shader's name from the parsed shader.
TEST_F(KestrandShaders, MissingFallbacksAndDependenciesArePrinted)
{
    m_Parsed.name = "Test/Main";
    FakeShaderLookup lookup;
    lookup.shaders["NoRuntime"] = nullptr;
    KestrandShader shader;
    LogCapture log;
    shader.fallbackName = "Gone";
    shader.ResolveFallback(m_Parsed, lookup);
    shader.fallbackName = "NoRuntime";
    shader.ResolveFallback(m_Parsed, lookup);
    shader.dependencies.push_back(SerializedShaderDependency{"BaseMapShader", "Missing/Base"});
    shader.dependencies.push_back(SerializedShaderDependency{"Other", "NoRuntime"});
    shader.ResolveDependencies(m_Parsed, lookup);
    EXPECT_EQ(log.ConsoleText(), "Shader 'Test/Main': fallback shader 'Gone' not found\n"
                                 "Shader 'Test/Main': failed to set fallback shader 'NoRuntime'\n"
                                 "Shader 'Test/Main': dependency 'BaseMapShader' shader 'Missing/Base' not found\n");
    // These lines go to the console alone and leave no log entries.
    EXPECT_EQ(log.Count(), 0u);
}

// _Cull is used by both passes but listed once, and names keep the order in which they are first
// met: _Cull, then _ZTest. A property counts as declared when the default sheet has it, so only
// the second pass, which also uses _ZTest, refers to an undeclared one.
TEST_F(KestrandShaders, ResolvingDependenciesCollectsEveryReferencedStatePropertyOnce)
{
    FastPropertyName cull;
    InitFastPropertyName(cull, "_Cull");
    FastPropertyName zTest;
    InitFastPropertyName(zTest, "_ZTest");
    KestrandShader shader;
    ShaderPropertySheet* defaults = ORVAN_NEW(ShaderPropertySheet, kMemShader, kMemShader);
    defaults->SetFloat(cull, 2.0f);
    shader.SetDefaultProperties(defaults);
    Pass* first = RuntimePass(nullptr, true);
    first->state.culling = ShaderFloatValue{0.0f, cull};
    Pass* second = RuntimePass(nullptr, true);
    second->state.culling = ShaderFloatValue{0.0f, cull};
    second->state.depthTest = ShaderFloatValue{0.0f, zTest};
    shader.subShaders.push_back(RuntimeSubShader({first, second}));
    FakeShaderLookup lookup;
    shader.ResolveDependencies(m_Parsed, lookup);
    EXPECT_EQ(std::vector<int32_t>(shader.statePropertyNames.begin(), shader.statePropertyNames.end()), (std::vector<int32_t>{cull.index, zTest.index}));
    EXPECT_FALSE(first->state.RefersToUndeclaredProperty());
    EXPECT_TRUE(second->state.RefersToUndeclaredProperty());
}

TEST_F(KestrandShaders, PassesAreCollectedByNameIgnoringCase)
{
    SubShader* subShader = RuntimeSubShader({RuntimePass(nullptr, true, "ShadowCaster"), RuntimePass(nullptr, true, "Main"),
        RuntimePass(nullptr, true, "SHADOWCASTER")});
    std::vector<Pass*> found;
    subShader->CollectPassesByName("shadowcaster", found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], subShader->passes[0]);
    // Collecting adds a reference to each pass found, on top of the subshader's own. The caller
    // has to release them, as the loop below does.
    EXPECT_EQ(found[1]->GetReferenceCount(), 2);
    for (Pass* pass : found)
        pass->Release();
    ORVAN_DELETE(subShader, kMemShader);
}
}
