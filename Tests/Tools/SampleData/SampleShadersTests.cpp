// The sample data's shaders read back as the player reads them: each platform's program data,
// and the runtime each builds on a GLES 3 device.
#include "Tools/SampleData/SampleShaders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPass.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPlatformData.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Shaders/KestrandModuleScope.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/ShaderBuildCapsScope.h"
#include "Tests/Support/Shaders/ShaderTestDevice.h"
#include "Tools/SampleData/EffectShaders.h"
#include "Tools/SampleData/ParticleLitShader.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Game/Effects/SpriteEffectNames.h"

namespace orvan::test
{
inline namespace sample_shaders_tests
{
// Which of the four entries hold a program on the device's platform.
std::vector<bool> FilledEntries(const std::vector<uint8_t>& bytes, GraphicsApiKind renderer)
{
    // The device scope is opened before the form is read, because the same bytes fill different
    // entries on different platforms: the sprite shader gives {true, false, false, false} under
    // GLES 3 and {false, false, true, true} under Metal. Inside a fixture test this scope nests
    // within the fixture's own GLES 3 scope.
    ShaderTestDeviceScope device(renderer);
    ShaderStoredForm form;
    MemoryReadTransfer reader(bytes);
    core::string name;
    // The name is stored ahead of the form, so it has to be read off first or the form would start
    // at the wrong place in the stream.
    reader.Transfer(name, "m_Name");
    // Capturing starts here so that anything logged while the form is read counts as a failure,
    // including a fallback to another platform's programs.
    LogCapture log;
    form.Transfer(reader);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    std::vector<bool> filled;
    for (uint32_t i = 0; i < 4; ++i)
    {
        const uint8_t* start = nullptr;
        size_t length = 0;
        // An entry counts as filled only when its block is found and also has bytes in it, so a
        // block of length 0 reads as false. The start pointer is only there because the call needs
        // somewhere to put it.
        filled.push_back(GetShaderProgramDataBlock(form.decompressedProgramData, i, &start, &length) && length > 0);
    }
    return filled;
}

// Sets up the names, the module, a GLES 3 device and the build caps, then keeps every shader a
// test parses. C++ builds the scopes in the order they are declared and tears them down in
// reverse, after the destructor body has run, so the shaders are deleted while the device, module
// and names are still in place.
class SampleShaders : public testing::Test
{
protected:
    // The engine start is in the body, so it runs once all the member scopes exist.
    SampleShaders() : m_Scope(ApiKindGLES3) { sample::EnsureSampleDataEngineStarted(); }
    ~SampleShaders() override
    {
        // The deletes come before the deferred variants are destroyed, and both come before the
        // member scopes go away. Moving either step into a member's destructor would change that
        // order.
        for (Shader* shader : m_Shaders)
            DeleteObject(shader);
        DestroyDeferredShaderVariants();
    }

    // Loads a shader in the order the steps need: transfer, prepare, awake. The result belongs to
    // the Shader kept in m_Shaders, so callers must not delete it, and it stays valid until the
    // fixture is destroyed. It can be null when parsing fails, which is why the tests assert on it
    // before use.
    KestrandShader* Parse(const std::vector<uint8_t>& bytes)
    {
        Shader* shader = CreateObject<Shader>(kMemResource);
        // The shader is recorded before anything is read into it, so it is deleted with the rest
        // even if a later check fails.
        m_Shaders.push_back(shader);
        MemoryReadTransfer reader(bytes);
        shader->TransferRead(reader);
        EXPECT_FALSE(reader.HadError());
        // The capture begins after the transfer, so the silence required below is that of
        // preparing and awaking the shader.
        LogCapture log;
        shader->PrepareLoadedAsset();
        shader->AwakeAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
        // The text is checked as well as the count, so console output that did not raise the count
        // would still fail.
        EXPECT_TRUE(log.ConsoleText().empty()) << log.ConsoleText();
        return shader->GetKestrandShader();
    }

    PropertyNameRegistryScope m_Names;
    KestrandModuleScope m_Module;
    ShaderTestDeviceScope m_Scope;
    BuildCapsScope m_Caps;
    std::vector<Shader*> m_Shaders;
};
}

TEST_F(SampleShaders, EveryShaderCarriesItsProgramsForGles3Gles2AndMetal)
{
    // The braced list owns the four byte vectors for the whole loop, so the references stay valid.
    // The last two entries are the two forms of the sprite shader.
    for (const std::vector<uint8_t>& bytes :
        {sample::ErrorShaderBytes(), sample::ClearShaderBytes(), sample::SpriteShaderBytes(), sample::SpriteShaderBytes(true)})
    {
        // The expectations give the entry layout: entry 0 for GLES 3, entry 1 for GLES 2, entries
        // 2 and 3 together for Metal. Each check also demands that the other platforms' entries
        // come back empty.
        EXPECT_EQ(FilledEntries(bytes, ApiKindGLES3), (std::vector<bool>{true, false, false, false}));
        EXPECT_EQ(FilledEntries(bytes, ApiKindGLES2), (std::vector<bool>{false, true, false, false}));
        EXPECT_EQ(FilledEntries(bytes, ApiKindMetal), (std::vector<bool>{false, false, true, true}));
    }
}

TEST_F(SampleShaders, TheErrorShaderIsOnePositionOnlyPass)
{
    KestrandShader* error = Parse(sample::ErrorShaderBytes());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->name, sample::kErrorShaderName);
    // The counts are asserted rather than expected, since the next lines index into the arrays and
    // a wrong count has to end the test first.
    ASSERT_EQ(error->subShaders.size(), 1u);
    ASSERT_EQ(error->subShaders[0]->passCount, 1);
    const Pass& pass = *error->subShaders[0]->passes[0];
    ASSERT_NE(pass.state.GetProgram(1), nullptr);
    ASSERT_NE(pass.state.GetProgram(2), nullptr);
    // Bit 0 alone is set, so the program reads one vertex channel, the position. A mesh with no
    // colours or texture coordinates therefore has all it needs.
    EXPECT_EQ(pass.state.GetProgram(1)->GetVariantAt(0)->GetChannelMask(), 0x1);
    // 15 is binary 1111, one bit for each of the four colour components, so the pass writes all of
    // them.
    EXPECT_EQ(pass.state.GetRenderStates()[0].blend->sourceState.renderTarget[0].writeMask, 15);
}

TEST_F(SampleShaders, TheClearShaderHasEightPassesEachClearingItsParts)
{
    KestrandShader* clear = Parse(sample::ClearShaderBytes());
    ASSERT_NE(clear, nullptr);
    ASSERT_EQ(clear->subShaders.size(), 1u);
    ASSERT_EQ(clear->subShaders[0]->passCount, 8);
    // The pass index is itself a bit mask of what to clear: 1 for colour, 2 for depth, 4 for
    // stencil. Pass 5 is 1 + 4, so it must have write mask 15, depth write 0 and stencil enabled
    // with replace. Pass 0 clears nothing. Reordering the passes would break this mapping even
    // though each pass stayed correct.
    for (int parts = 0; parts < 8; ++parts)
    {
        SCOPED_TRACE(parts);
        const PassState& state = clear->subShaders[0]->passes[static_cast<size_t>(parts)]->state;
        const RenderStateCacheEntry& states = state.GetRenderStates()[0];
        EXPECT_EQ(states.blend->sourceState.renderTarget[0].writeMask, (parts & 1) != 0 ? 15 : 0);
        EXPECT_EQ(states.depth->sourceState.depthWrite, (parts & 2) != 0 ? 1 : 0);
        // The depth test passes in all eight passes, including those that do not write depth, so
        // whatever the depth buffer holds cannot reject the clear.
        EXPECT_EQ(states.depth->sourceState.depthFunc, kFuncAlways);
        EXPECT_EQ(states.stencil->sourceState.stencilEnable, (parts & 4) != 0 ? 1 : 0);
        // Replace writes the reference value into the stencil buffer; the passes without the
        // stencil bit keep what is there.
        EXPECT_EQ(states.stencil->sourceState.stencilPassOpFront, (parts & 4) != 0 ? kStencilOpReplace : kStencilOpKeep);
        // 0x9 is bits 0 and 3, and it is the same in all eight passes, so one vertex layout serves
        // whichever pass is picked.
        EXPECT_EQ(state.GetProgram(1)->GetVariantAt(0)->GetChannelMask(), 0x9);
    }
}

// Both forms of the sprite shader, the plain one and the one that drops quads of colour alpha 0, are the same shader
// to the engine: a stage takes one or the other under the same name.
TEST_F(SampleShaders, TheSpriteShaderIsOnePremultipliedTransparentPassWithoutCullingOrStencil)
{
    for (const bool oneColourQuads : {false, true})
    {
        SCOPED_TRACE(oneColourQuads);
        KestrandShader* sprite = Parse(sample::SpriteShaderBytes(oneColourQuads));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->name, sample::kSpriteShaderName);
        EXPECT_EQ(sprite->renderQueue, 3000);
        EXPECT_TRUE(sprite->ignoreProjector);
        ASSERT_EQ(sprite->subShaders.size(), 1u);
        ASSERT_EQ(sprite->subShaders[0]->passCount, 1);
        const PassState& state = sprite->subShaders[0]->passes[0]->state;
        const RenderStateCacheEntry& states = state.GetRenderStates()[0];
        // One and one-minus-source-alpha suit colour already multiplied by its alpha. A source of
        // 0.5 with alpha 0.5 over a destination of 1.0 gives 0.5 + 1.0 * 0.5 = 1.0; multiplying
        // the source by alpha again would darken it to 0.75.
        EXPECT_EQ(states.blend->sourceState.renderTarget[0].srcBlend, kBlendOne);
        EXPECT_EQ(states.blend->sourceState.renderTarget[0].dstBlend, kBlendOneMinusSrcAlpha);
        // With culling off, a quad whose winding is reversed, for instance by a negative scale, is
        // still drawn.
        EXPECT_EQ(states.raster->sourceState.cullMode, 0);
        EXPECT_EQ(states.stencil->sourceState.stencilEnable, 0);
        // 0x19 is bits 0, 3 and 4: the two channels of the clear shader's 0x9 and one more.
        EXPECT_EQ(state.GetProgram(1)->GetVariantAt(0)->GetChannelMask(), 0x19);
        const ShaderPropertySheet* defaults = sprite->GetDefaultProperties();
        ASSERT_NE(defaults, nullptr);
        FastPropertyName mainTex;
        InitFastPropertyName(mainTex, "_MainTex");
        FastPropertyName color;
        InitFastPropertyName(color, "_Color");
        // FindProperty gives a position, and 0 is a valid one, so presence is tested with >= 0 and
        // not as true or false. The kind is part of the lookup; the colour is looked up as a
        // vector.
        EXPECT_GE(defaults->FindProperty(mainTex, kShaderPropTexture), 0);
        EXPECT_GE(defaults->FindProperty(color, kShaderPropVector), 0);
    }
}

TEST_F(SampleShaders, TheUiShadersAreOneStraightAlphaTransparentPassWithTheStencilProperties)
{
    // One row for each UI shader. alphaTexture tells whether the shader must declare _AlphaTex,
    // the only property on which the two rows differ.
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* name;
        bool alphaTexture;
    };
    const Case cases[] = {{sample::UiDefaultShaderBytes(), sample::kUiDefaultShaderName, false},
        {sample::UiDefaultEtc1ShaderBytes(), sample::kUiDefaultEtc1ShaderName, true}};
    FastPropertyName alphaTex, stencilComp, colorMask;
    InitFastPropertyName(alphaTex, "_AlphaTex");
    InitFastPropertyName(stencilComp, "_StencilComp");
    InitFastPropertyName(colorMask, "_ColorMask");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KestrandShader* shader = Parse(c.bytes);
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(shader->name, c.name);
        EXPECT_EQ(shader->renderQueue, 3000);
        ASSERT_EQ(shader->subShaders.size(), 1u);
        ASSERT_EQ(shader->subShaders[0]->passCount, 1);
        const PassState& state = shader->subShaders[0]->passes[0]->state;
        const RenderStateCacheEntry& states = state.GetRenderStates()[0];
        // Here the blend itself multiplies the colour by alpha: a source of 1.0 with alpha 0.5
        // over 0.0 gives 0.5. The sprite shader's source factor of one would give 1.0 for the same
        // input, so the two kinds of shader need different colour inputs.
        EXPECT_EQ(states.blend->sourceState.renderTarget[0].srcBlend, kBlendSrcAlpha);
        EXPECT_EQ(states.blend->sourceState.renderTarget[0].dstBlend, kBlendOneMinusSrcAlpha);
        EXPECT_EQ(state.GetProgram(1)->GetVariantAt(0)->GetChannelMask(), 0x19);
        const ShaderPropertySheet* defaults = shader->GetDefaultProperties();
        ASSERT_NE(defaults, nullptr);
        // Comparing with the flag checks both ways: the ETC1 shader must declare the alpha texture
        // and the plain one must not.
        EXPECT_EQ(defaults->FindProperty(alphaTex, kShaderPropTexture) >= 0, c.alphaTexture);
        const int comparison = defaults->FindProperty(stencilComp, kShaderPropFloat);
        // The position is asserted before it is used, because a missing property gives a negative
        // one that GetFloat must not receive.
        ASSERT_GE(comparison, 0);
        EXPECT_EQ(defaults->GetFloat(comparison), 8.0f);
        const int mask = defaults->FindProperty(colorMask, kShaderPropFloat);
        ASSERT_GE(mask, 0);
        // 15 is the full write mask again, here as a property default, so a graphic that never
        // sets _ColorMask still writes all four components.
        EXPECT_EQ(defaults->GetFloat(mask), 15.0f);
    }
}

// Every sprite effect shader: its programs for each device (a Metal device finds its own, so no platform
// fallback is logged), the sprite texture and every property of its row with its kind, and premultiplied
// blending. The shadow-and-blend effects' blend comes from their blend properties, whose defaults draw them so
// even where nothing writes them (a UI graphic, a frame before the first update); the rest blend fixed.
TEST_F(SampleShaders, EveryEffectShaderCarriesItsProgramsDeclaresItsRowAndBlendsPremultiplied)
{
    namespace N = Game::Effects::Names;
    // The properties that only shadow-and-blend rows declare, with their defaults. Source 1 and
    // destination 10 are what makes an untouched material blend premultiplied.
    const std::pair<const char*, float> blendDefaults[] = {{N::kShadow, 0.0f}, {N::kBlendOp, 0.0f}, {N::kBlendSrc, 1.0f}, {N::kBlendDst, 10.0f}};
    FastPropertyName mainTex;
    InitFastPropertyName(mainTex, "_MainTex");
    for (const sample::EffectShaderRow& row : sample::EffectShaderRows())
    {
        SCOPED_TRACE(row.effect);
        const std::vector<uint8_t> bytes = sample::EffectShaderBytes(row);
        EXPECT_EQ(FilledEntries(bytes, ApiKindGLES3), (std::vector<bool>{true, false, false, false}));
        EXPECT_EQ(FilledEntries(bytes, ApiKindGLES2), (std::vector<bool>{false, true, false, false}));
        EXPECT_EQ(FilledEntries(bytes, ApiKindMetal), (std::vector<bool>{false, false, true, true}));
        KestrandShader* shader = Parse(bytes);
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(std::string(shader->name.c_str()), sample::EffectShaderAssetName(row.effect));
        EXPECT_EQ(shader->renderQueue, 3000);
        const ShaderPropertySheet* defaults = shader->GetDefaultProperties();
        ASSERT_NE(defaults, nullptr);
        EXPECT_GE(defaults->FindProperty(mainTex, kShaderPropTexture), 0);
        for (const sample::EffectShaderProperty& property : row.properties)
        {
            FastPropertyName name;
            InitFastPropertyName(name, property.name);
            // Maps the sample data's kinds to the runtime's: a float stays a float, a colour is
            // stored as a vector, and whatever is left is taken as a texture. A new kind added to
            // the sample data would fall into that last case unless it gets its own branch.
            const ShaderPropertyKind kind = property.kind == sample::EffectPropertyKind::kFloat ? kShaderPropFloat
                : property.kind == sample::EffectPropertyKind::kColour                          ? kShaderPropVector
                                                                                                : kShaderPropTexture;
            EXPECT_GE(defaults->FindProperty(name, kind), 0) << property.name;
        }
        for (const auto& [text, value] : blendDefaults)
        {
            FastPropertyName name;
            InitFastPropertyName(name, text);
            const int position = defaults->FindProperty(name, kShaderPropFloat);
            // A blending row must declare all four properties and any other row none of them, so a
            // stray declaration fails just as a missing one does.
            EXPECT_EQ(position >= 0, row.blending) << text;
            // Absence is correct for the other rows, so the default is read only where the
            // property was found.
            if (position >= 0)
            {
                EXPECT_EQ(defaults->GetFloat(position), value) << text;
            }
        }
        ASSERT_EQ(shader->subShaders.size(), 1u);
        ASSERT_EQ(shader->subShaders[0]->passCount, 1);
        const PassState& state = shader->subShaders[0]->passes[0]->state;
        EXPECT_FALSE(state.RefersToUndeclaredProperty());
        // Three names, not the four of blendDefaults: the shadow property is declared but no
        // render state is bound to it.
        EXPECT_EQ(state.GetStatePropertyNames().size(), row.blending ? 3u : 0u);
        // The stored blend: bound to the three properties, or fixed premultiplied.
        ShaderStoredForm form;
        // The bytes are read a second time because the binding of each blend value to a property
        // name is checked in the stored form. As in FilledEntries, the name comes off the stream
        // first. The fixture's GLES 3 device is the current one here.
        MemoryReadTransfer reader(bytes);
        core::string name;
        reader.Transfer(name, "m_Name");
        form.Transfer(reader);
        ASSERT_EQ(form.parsedForm.subShaders.size(), 1u);
        ASSERT_EQ(form.parsedForm.subShaders[0].passes.size(), 1u);
        const auto& blend = form.parsedForm.subShaders[0].passes[0].state.rtBlend[0];
        const std::pair<const SerializedShaderFloatValue*, const char*> bound[] = {
            {&blend.blendOp, N::kBlendOp}, {&blend.srcBlend, N::kBlendSrc}, {&blend.destBlend, N::kBlendDst}};
        for (const auto& [value, property] : bound)
        {
            FastPropertyName expected;
            InitFastPropertyName(expected, property);
            // Names are compared by registry index. A blending row must be bound to exactly this
            // property, and a fixed row must not be bound to it.
            EXPECT_EQ(value->name.index == expected.index, row.blending) << property;
        }
        // The literal factors matter only where no property supplies them. They are stored as
        // floats, hence the casts.
        if (!row.blending)
        {
            EXPECT_EQ(blend.srcBlend.val, float(kBlendOne));
            EXPECT_EQ(blend.destBlend.val, float(kBlendOneMinusSrcAlpha));
        }
    }
}

// The particle-lit panel's shader: one forward-base pass that draws opaque with depth, and its
// programs for both GL platforms.
TEST_F(SampleShaders, TheParticleLitShaderIsOneForwardBasePass)
{
    const std::vector<uint8_t> bytes = sample::ParticleLitShaderBytes();
    EXPECT_EQ(FilledEntries(bytes, ApiKindGLES3), (std::vector<bool>{true, false, false, false}));
    KestrandShader* lit = Parse(bytes);
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(lit->name, sample::kParticleLitShaderName);
    ASSERT_EQ(lit->subShaders.size(), 1u);
    ASSERT_EQ(lit->subShaders[0]->passCount, 1);
    // The two flags together say that the pass takes part in lighting but that no second, additive
    // pass exists for further lights.
    EXPECT_TRUE(lit->subShaders[0]->hasLightingPasses);
    EXPECT_FALSE(lit->subShaders[0]->hasForwardAddPass);
    const PassState& state = lit->subShaders[0]->passes[0]->state;
    EXPECT_EQ(state.lightMode, 4); // forward base
    // The program is asserted first because the next line goes through it to its first variant.
    ASSERT_NE(state.GetProgram(1), nullptr);
    EXPECT_EQ(state.GetProgram(1)->GetVariantAt(0)->GetChannelMask(), 0x1);
}
}
