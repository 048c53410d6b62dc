/*
 * These tests apply shader passes to a device that records its calls as text, then compare the
 * calls, the returned value and the chosen variants. The ApplyPasses fixture builds a pass with
 * one vertex and one fragment variant, a cached render state for key 0, and a material that
 * supplies the stencil reference. ApplyAndRecord empties the call list, applies the pass and keeps
 * the result and variants in the fixture. A successful apply returns the vertex variant's channel
 * mask, while grab passes, null passes and a missing device give -1.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/Kestrand/ApplyShaderPass.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/ShaderTestDevice.h"

namespace orvan::test
{
inline namespace apply_shader_pass_tests
{
constexpr int32_t kApplyProgramType = 4;

// Puts a program with a single variant that asks for no keywords into one stage. The channel mask
// matters for the vertex stage, since an apply returns it.
void GiveApplyProgram(Pass& pass, int stage, int32_t channelMask)
{
    const uint8_t code[] = {'x'};
    ShaderProgram* program = NewShaderProgram(1, stage);
    SubProgram* variant = ORVAN_NEW(SubProgram, kMemShader, core::string("Test/Apply"), kApplyProgramType, code, sizeof(code),
        &pass.usedPropertyNames, ShaderKeywordSet{});
    variant->SetChannelMask(channelMask);
    program->AddVariant(variant);
    pass.state.SetProgram(stage, program);
    // The pass state holds its own reference after SetProgram, so the one from creation is given
    // up here and the program lives as long as the pass needs it.
    program->Release();
}

FastPropertyName ApplyName(const char* text)
{
    FastPropertyName name;
    InitFastPropertyName(name, text);
    return name;
}

class ApplyPasses : public testing::Test
{
protected:
    ApplyPasses()
    {
        m_Pass = NewPass(kPassKindNormal);
        // 0x19 has bits 0, 3 and 4 set, and it is the value the tests expect back from a
        // successful apply.
        GiveApplyProgram(*m_Pass, 1, 0x19);
        GiveApplyProgram(*m_Pass, 2, 0);
        m_Pass->state.blend[0].srcBlend = ShaderFloatValue{1.0f, {}};
        m_Pass->state.stencilRef = ShaderFloatValue{0.0f, ApplyName("_Ref")};
        // The reference comes from the material and is cut down to an integer, so 3.9 shows up as
        // 3 in the recorded stencil calls.
        m_Material.SetFloat(ApplyName("_Ref"), 3.9f);
        m_Pass->state.FindOrAddRenderState(0, nullptr, nullptr);
    }
    // The pass is released first and the deferred variants are destroyed after it. Both happen
    // while the device still exists, because the members go only after this body has run.
    ~ApplyPasses() override
    {
        m_Pass->Release();
        DestroyDeferredShaderVariants();
    }

    // The list is emptied first, so the returned calls and any later CountOf cover this one apply
    // only.
    std::vector<std::string> ApplyAndRecord(int32_t key, const RenderStateBlock* block = nullptr)
    {
        Device().ClearCalls();
        m_Result = ApplyShaderPass(m_Pass, key, &m_Material, m_Context, 5, nullptr, m_Variants, block);
        return Device().Calls();
    }

    RecordingGfxDevice& Device() { return m_Scope.Device(); }

    // The registry is declared first, so it is up before the constructor body makes "_Ref" and
    // goes down after the other members are destroyed.
    PropertyNameRegistryScope m_Names;
    ShaderTestDeviceScope m_Scope{ApiKindGLES3};
    ShaderPropertySheet m_Material{kMemShader};
    ShaderPassContext m_Context;
    Pass* m_Pass = nullptr;
    SubProgram* m_Variants[kPassProgramStageCount] = {};
    int32_t m_Result = 0;
};

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}
}

TEST_F(ApplyPasses, AnApplyCountsTheCallSetsTheProgramsThenBlendDepthRasterAndStencil)
{
    // One apply runs before the recorded one, so work that is done only the first time does not
    // show up among the six calls.
    ApplyAndRecord(0);
    const int32_t setPassesBefore = Device().GetFrameStats().setPassCalls;
    const std::vector<std::string> calls = ApplyAndRecord(0);
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0], "TallyPassSetup()");
    // A dash marks a stage without a program: stage 0 at the front and the three stages after the
    // fragment program at the end. The text between depends on the programs made, so only both
    // ends are compared.
    EXPECT_TRUE(StartsWith(calls[1], "SetStageShadersOnWorker(-,")) << calls[1];
    const std::string emptyLaterStages = ",-,-,-)";
    EXPECT_EQ(calls[1].substr(calls[1].size() - emptyLaterStages.size()), emptyLaterStages);
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 2, calls.end()),
        (std::vector<std::string>{"ApplyBlendState()", "ApplyDepthState()", "ApplyRasterState()", "ApplyStencilState(3)"}));
    EXPECT_EQ(Device().GetFrameStats().setPassCalls, setPassesBefore + 1);
    EXPECT_EQ(m_Result, 0x19);
    EXPECT_EQ(m_Variants[1], m_Pass->state.GetProgram(1)->GetVariantAt(0));
    EXPECT_EQ(m_Variants[2], m_Pass->state.GetProgram(2)->GetVariantAt(0));
    EXPECT_EQ(m_Variants[0], nullptr);
}

TEST_F(ApplyPasses, WithoutStencilStateOnlyTheReferenceIsSet)
{
    // The stencil state itself is left alone, but the reference still has to reach the device,
    // through a call of its own.
    m_Context.applyStencilState = false;
    const std::vector<std::string> calls = ApplyAndRecord(0);
    EXPECT_EQ(calls.back(), "StoreStencilRefBits(3)");
    EXPECT_EQ(Device().CountOf("ApplyStencilState"), 0u);
}

TEST_F(ApplyPasses, AStateBlockReplacesTheMaskedStatesAndTheReference)
{
    RenderStateBlock block;
    block.stencilRef = 9;
    block.mask = RenderStateBlock::kStencil;
    EXPECT_EQ(ApplyAndRecord(0, &block).back(), "ApplyStencilState(9)");
    // The block still holds 9, but its reference counts only while the stencil bit is in the mask,
    // so the material's 3 comes back.
    block.mask = RenderStateBlock::kBlend;
    EXPECT_EQ(ApplyAndRecord(0, &block).back(), "ApplyStencilState(3)");
}

TEST_F(ApplyPasses, CachedKeysMakeNoStatesWhileUndeclaredPropertiesResolveOnEveryApply)
{
    ApplyAndRecord(12345);
    EXPECT_EQ(Device().CountOf("Make"), 0u);

    ShaderPropertySheet defaults(kMemShader);
    dynamic_array<int32_t> shaderNames(kMemDynamicArray);
    m_Pass->state.depthTest = ShaderFloatValue{0.0f, ApplyName("_NotDeclared")};
    // The default sheet is empty, so "_NotDeclared" is not found in it and the state is marked as
    // using an undeclared property. The names are collected after depthTest is set, or the new
    // name would be missed.
    m_Pass->state.CollectStatePropertyNames(&defaults, shaderNames);
    ASSERT_TRUE(m_Pass->state.RefersToUndeclaredProperty());
    m_Material.SetFloat(ApplyName("_NotDeclared"), 6.0f);
    // Two rounds show that the states are made again on the second apply and not kept from the
    // first, although key 0 has a cached entry.
    for (int draw = 0; draw < 2; ++draw)
    {
        ApplyAndRecord(0);
        EXPECT_EQ(Device().CountOf("MakeBlendStateObject"), 1u);
        EXPECT_EQ(Device().CountOf("MakeStencilStateObject"), 1u);
    }
}

TEST_F(ApplyPasses, GrabPassesAndNullPassesReturnMinusOneAndClearTheVariants)
{
    Pass* grab = NewPass(kPassKindGrab);
    for (SubProgram*& variant : m_Variants)
        variant = reinterpret_cast<SubProgram*>(uintptr_t(8));
    {
        LogCapture log;
        EXPECT_EQ(ApplyShaderPass(grab, 0, &m_Material, m_Context, 5, nullptr, m_Variants, nullptr), -1);
        log.Messages();
    }
    for (SubProgram* variant : m_Variants)
        EXPECT_EQ(variant, nullptr);
    EXPECT_EQ(Device().CountOf("ApplyBlendState"), 0u);
    grab->Release();

    // The pointer is only a non-null marker and is not followed; it shows that the slot gets
    // cleared. A null pass makes no device call at all, whereas a grab pass is still counted with
    // TallyPassSetup.
    m_Variants[1] = reinterpret_cast<SubProgram*>(uintptr_t(8));
    Device().ClearCalls();
    EXPECT_EQ(ApplyShaderPass(nullptr, 0, &m_Material, m_Context, 5, nullptr, m_Variants, nullptr), -1);
    EXPECT_EQ(m_Variants[1], nullptr);
    EXPECT_TRUE(Device().Calls().empty());
}

TEST_F(ApplyPasses, WithoutAVertexVariantTheResultIsMinusOne)
{
    Pass* fragmentOnly = NewPass(kPassKindNormal);
    GiveApplyProgram(*fragmentOnly, 2, 0);
    // The pass gets a cached state like the fixture's, so the missing vertex program is what makes
    // the apply fail.
    fragmentOnly->state.FindOrAddRenderState(0, nullptr, nullptr);
    LogCapture log;
    // A GLSL fragment program alone draws with the error programs, and there are none here.
    EXPECT_EQ(ApplyShaderPass(fragmentOnly, 0, &m_Material, m_Context, 5, nullptr, nullptr, nullptr), -1);
    // Reported once per process: an earlier test may have posted it already.
    const std::vector<std::string> messages = log.Messages();
    EXPECT_LE(messages.size(), 1u);
    for (const std::string& message : messages)
        EXPECT_EQ(message, "The error shader is missing: passes whose programs are unsupported draw nothing");
    fragmentOnly->Release();
}
}

namespace orvan::test
{
TEST_F(ApplyPasses, VariantHashesFollowThePassTheKeywordsAndTheChosenVariantsValues)
{
    ShaderKeywordSet keywords{};
    const uint32_t first = ComputeVariantHash(*m_Pass, keywords, &m_Material);
    EXPECT_EQ(ComputeVariantHash(*m_Pass, keywords, &m_Material), first);
    keywords.Enable(50);
    EXPECT_NE(ComputeVariantHash(*m_Pass, keywords, &m_Material), first);
    Pass* other = NewPass(kPassKindNormal);
    // A fresh keyword set is passed because the other one now holds keyword 50, which would change
    // the hash by itself.
    EXPECT_NE(ComputeVariantHash(*other, ShaderKeywordSet{}, &m_Material), first);
    other->Release();
}

TEST_F(ApplyPasses, RenderStateCachesGainOneEntryPerKeyOnEveryPass)
{
    SubShader* subShader = ORVAN_NEW(SubShader, kMemShader);
    // The extra reference is for the subshader. Deleting it below then leaves the pass alive for
    // the fixture's destructor, which releases it once more.
    m_Pass->Retain();
    subShader->AddPass(m_Pass);
    std::vector<SubShader*> subShaders{subShader};
    UpdateRenderStateCaches(subShaders, 99, &m_Material, nullptr);
    // The second call with key 99 finds the entry and adds nothing, so the list holds key 0 from
    // the fixture and 99 after it.
    UpdateRenderStateCaches(subShaders, 99, &m_Material, nullptr);
    EXPECT_EQ(m_Pass->state.GetRenderStates().size(), 2u);
    EXPECT_EQ(m_Pass->state.GetRenderStates()[1].key, 99);
    ORVAN_DELETE(subShader, kMemShader);
}
}

namespace orvan::test
{
TEST_F(ApplyPasses, AMaterialsKeywordsJoinTheContextsForTheChoiceOnly)
{
    // A second vertex variant for keyword 60 wins once the material asks for it.
    const uint8_t code[] = {'y'};
    ShaderKeywordSet materialKeywords{};
    materialKeywords.Enable(60);
    m_Pass->state.GetProgram(1)->AddVariant(
        ORVAN_NEW(SubProgram, kMemShader, core::string("Test/Apply"), kApplyProgramType, code, sizeof(code), &m_Pass->usedPropertyNames, materialKeywords));
    m_Context.keywords.Enable(61);
    const ShaderKeywordSet before = m_Context.keywords;
    // The new variant was given no channel mask, so the result is -1 although the variant is
    // chosen; the check on m_Variants tells the two cases apart.
    EXPECT_EQ(ApplyShaderPassWithMaterial(materialKeywords, 0, &m_Material, m_Context, 5, m_Pass, nullptr, m_Variants, nullptr), -1);
    EXPECT_EQ(m_Variants[1], m_Pass->state.GetProgram(1)->GetVariantAt(1));
    // Keyword 60 must not stay in the context. The apply below, without material keywords, would
    // otherwise pick the second variant again.
    EXPECT_EQ(std::memcmp(&m_Context.keywords, &before, sizeof(before)), 0);
    ApplyShaderPassWithMaterial(ShaderKeywordSet{}, 0, &m_Material, m_Context, 5, m_Pass, nullptr, m_Variants, nullptr);
    EXPECT_EQ(m_Variants[1], m_Pass->state.GetProgram(1)->GetVariantAt(0));
}
}

namespace orvan::test
{
// There is no fixture here and so no device: no render state is stored, and the apply fails but
// still clears the variant slot.
TEST(ApplyPassesWithoutADevice, NothingIsCachedOrDrawn)
{
    Pass* pass = NewPass(kPassKindNormal);
    EXPECT_FALSE(pass->state.FindOrAddRenderState(0, nullptr, nullptr));
    EXPECT_TRUE(pass->state.GetRenderStates().empty());
    ShaderPassContext context;
    SubProgram* variants[kPassProgramStageCount];
    variants[1] = reinterpret_cast<SubProgram*>(uintptr_t(8));
    EXPECT_EQ(ApplyShaderPass(pass, 0, nullptr, context, 0, nullptr, variants, nullptr), -1);
    EXPECT_EQ(variants[1], nullptr);
    pass->Release();
}
}

namespace orvan::test
{
TEST_F(ApplyPasses, GrabPassesBindTheRecordedTextureOrGrabTheScreenByTheirTextureName)
{
    // The hooks capture nothing and reach the list because it is static. It outlives the test, so
    // it is emptied first.
    static std::vector<std::pair<char, int32_t>> grabs;
    grabs.clear();
    GrabPassServices& services = GetGrabPassServices();
    services.grabScreen = [](FastPropertyName name, ShaderPassContext&) { grabs.emplace_back('S', name.index); };
    services.bindRecordedGrabTexture = [](GrabPassTextureMap&, FastPropertyName name, ShaderPassContext&) { grabs.emplace_back('B', name.index); };
    Pass* grab = NewPass(kPassKindGrab);
    grab->grabTextureName = ApplyName("_Behind");
    EXPECT_EQ(ApplyShaderPass(grab, 0, &m_Material, m_Context, 5, nullptr, nullptr, nullptr), -1);
    // The map is a marker that the replaced hook ignores. Without a map the screen is grabbed
    // ('S'), and with one the recorded texture is bound ('B').
    GrabPassTextureMap* map = reinterpret_cast<GrabPassTextureMap*>(uintptr_t(16));
    EXPECT_EQ(ApplyShaderPass(grab, 0, &m_Material, m_Context, 5, map, nullptr, nullptr), -1);
    EXPECT_EQ(grabs, (std::vector<std::pair<char, int32_t>>{{'S', ApplyName("_Behind").index}, {'B', ApplyName("_Behind").index}}));
    EXPECT_EQ(Device().CountOf("TallyPassSetup"), 2u);
    // The services are shared by the whole process, so the test's hooks are taken out again before
    // other tests run.
    services = {};
    grab->Release();
}
}
