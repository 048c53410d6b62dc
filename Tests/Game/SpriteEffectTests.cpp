// Sprite effects 1 to 24 over the real engine: materials made from shaders the script mapper knows, installed on
// real sprite renderers or a UI graphic, and written every frame; values are read back from the native material.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Game/Effects/SpriteEffects13To24.h"
#include "Game/Effects/SpriteEffects1To12.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/GfxDevice/RenderNodeRecord.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Game/EffectTestShaders.h"
#include "Tests/Game/SpriteEffectTestFixture.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace GameTests {
namespace {

using zorbel::Ref;
using Game::Effects::EffectShaderName;
using Game::Effects::Present;
using namespace Game::Effects;
namespace Names = Game::Effects::Names;
using Managed::OrvanEngine::GameObject;
using ManagedMaterial = Managed::OrvanEngine::Material;
using ManagedSpriteRenderer = Managed::OrvanEngine::SpriteRenderer;
using GameTests::EffectShaders::AllProperties;
using GameTests::EffectShaders::EffectShaderBytes;

// One effect's first-frame writes with its defaults: a property and the value it must hold.
struct Written { Names::PropertyName (*name)(); float value; };
struct FirstFrameRow
{
    const char* effect;
    std::function<Ref<Managed::OrvanEngine::MonoBehaviour>(SpriteEffectTest&)> make;
    std::vector<Written> floats;
    bool shadowAndBlend;
};

template<class E>
Ref<Managed::OrvanEngine::MonoBehaviour> Make(SpriteEffectTest& test);

// Add widens the typed reference to MonoBehaviour, so effects of different classes fit into one
// table.
class SpriteEffectFirstFrame : public SpriteEffectTest
{
public:
    template<class E>
    Ref<Managed::OrvanEngine::MonoBehaviour> Add() { return OnSprite<E>(); }
};

// Puts 24 effects on separate objects, runs a single frame for them together and then checks them
// row by row. Rows stand in effect order, so effect n is at index n - 1, which the colour checks
// at the end rely on.
TEST_F(SpriteEffectFirstFrame, EveryEffectWritesItsDefaultsAndTheVariantsBlockIntoItsOwnMaterial)
{
    using W = std::vector<Written>;
    const W none;
    // The effect text is also parsed as the number that gives the expected shader name. The
    // shadows flag tells whether the shadow and blend block is expected to have run; it is false
    // for effect 1 alone.
    struct Row { const char* effect; Ref<Managed::OrvanEngine::MonoBehaviour> instance; W floats; bool shadows; };
    // Some properties serve several effects (19 and 21 write names of effect 18, 22 those of
    // effect 9), so a value counts only within its own material. Effect 18 expects 1.0f - 0.975f
    // spelt as a subtraction: the rounding of 0.975f leaves the result about 13 float steps from
    // 0.025f, and EXPECT_FLOAT_EQ accepts 4.
    std::vector<Row> rows = {
        {"1", Add<SpriteEffect001>(), {{&Names::Fade, 0.0f}}, false},
        {"2", Add<SpriteEffect002>(), {{&Names::Fade, 0.0f}}, true},
        {"3", Add<SpriteEffect003>(), {{&Names::Fade, 0.0f}, {&Names::FloatA, 1.6f}, {&Names::Fx03Value1, 0.0f}, {&Names::FloatB, 4.0f}}, true},
        {"4", Add<SpriteEffect004>(), {{&Names::Fade, 0.0f}, {&Names::FloatA, 1.0f}, {&Names::Fx04Value1, 0.052f}}, true},
        {"5", Add<SpriteEffect005>(), {{&Names::Fade, 0.0f}, {&Names::FloatA, 4.0f}}, true},
        {"6", Add<SpriteEffect006>(), {{&Names::Fade, 0.0f}, {&Names::FloatA, 1.0f}}, true},
        {"7", Add<SpriteEffect007>(), {{&Names::Fade, 0.0f}, {&Names::Fx07Value1, 6.0f}, {&Names::Fx07Value2, 0.08f}}, true},
        {"8", Add<SpriteEffect008>(), {{&Names::Fade, 0.0f}, {&Names::FloatC, 0.2f}, {&Names::Fx08Value1, 0.0f}}, true},
        {"9", Add<SpriteEffect009>(), {{&Names::Fade, 0.0f}, {&Names::Fx09Value1, 1.0f}, {&Names::Fx09Value2, 1.0f}, {&Names::Fx09Value3, 1.0f}, {&Names::Fx09Value4, 1.0f}}, true},
        {"10", Add<SpriteEffect010>(), {{&Names::Fade, 0.0f}}, true},
        {"11", Add<SpriteEffect011>(), {{&Names::Fade, 0.0f}, {&Names::Fx11Value1, 1.0f}, {&Names::FloatD, 180.0f}, {&Names::Fx11Value2, 1.0f}, {&Names::Fx11Value3, 1.0f}}, true},
        {"12", Add<SpriteEffect012>(), {{&Names::Fade, 0.0f}, {&Names::Fx12Value1, -0.5f}, {&Names::Fx12Value2, 0.5f}, {&Names::Fx12Value3, 0.5f}}, true},
        {"13", Add<SpriteEffect013>(), {{&Names::Fade, 0.0f}, {&Names::FloatA, 64.0f}}, true},
        {"14", Add<SpriteEffect014>(), {{&Names::Fade, 0.0f}, {&Names::FloatA, 0.5f}, {&Names::Fx14Value1, 1.0f}}, true},
        {"15", Add<SpriteEffect015>(), {{&Names::Fade, 0.0f}, {&Names::FloatA, 0.5f}, {&Names::Fx14Value1, 1.0f}}, true},
        {"16", Add<SpriteEffect016>(), {{&Names::Fade, 0.0f}, {&Names::Fx16Value1, 10.0f}, {&Names::Fx16Value2, 10.0f}, {&Names::Fx16Value3, 0.03f}, {&Names::Fx16Value4, 0.03f}, {&Names::Fx16Value5, 0.16f}, {&Names::Fx16Value6, 0.12f}}, true},
        {"17", Add<SpriteEffect017>(), {{&Names::Fade, 0.0f}}, true},
        {"18", Add<SpriteEffect018>(), {{&Names::Fade, 0.0f}, {&Names::Fx18Value1, 0.5f}, {&Names::Fx18Value2, 1.0f - 0.975f}, {&Names::Fx18Value3, 0.5f}, {&Names::Fx18Value4, 1.0f}, {&Names::Fx18Value5, 0.0f}}, true},
        {"19", Add<SpriteEffect019>(), {{&Names::Fade, 0.0f}, {&Names::Fx18Value1, 64.0f}, {&Names::Fx18Value2, 1.0f}, {&Names::Fx18Value3, 1.0f}, {&Names::Fx18Value4, 0.0f}}, true},
        {"20", Add<SpriteEffect020>(), {{&Names::Fade, 1.0f}, {&Names::FloatB, 1.0f}, {&Names::Fx20Value1, 1.0f}}, true},
        {"21", Add<SpriteEffect021>(), {{&Names::Fade, 0.0f}, {&Names::Fx18Value1, 0.5f}, {&Names::Fx18Value2, 1.0f}, {&Names::Fx18Value3, 1.0f}, {&Names::Fx18Value4, 0.0f}}, true},
        {"22", Add<SpriteEffect022>(), {{&Names::Fx09Value1, 0.6f}, {&Names::Fx09Value2, 0.8f}, {&Names::Fx09Value3, 0.9f}, {&Names::Fx09Value4, 0.5f}, {&Names::Fade, 0.0f}, {&Names::Fx22Value5, 0.4f}}, true},
        {"23", Add<SpriteEffect023>(), {{&Names::Fade, 0.0f}, {&Names::FloatA, 1.0f}}, true},
        {"24", Add<SpriteEffect024>(), {{&Names::Fade, 0.0f}, {&Names::FloatA, 1.0f}}, true},
    };
    // The properties are written during the frame, not by the add, so nothing can be read back
    // before this.
    Frame();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string("effect ") + row.effect);
        Ref<ManagedMaterial> material = Shared(row.instance);
        // An assert and not an expect, because Native would dereference the pointer of an absent
        // material in the next line.
        ASSERT_TRUE(Present(material));
        EXPECT_EQ(std::string(Native(material).GetShader()->GetName()), EffectShaderName(std::stoi(row.effect))->ToUtf8());
        // The effect's own material carries no hide flags once it has been updated.
        EXPECT_EQ(Native(material).GetHideFlags(), 0u);
        for (const Written& w : row.floats)
            EXPECT_FLOAT_EQ(FloatOf(material, w.name), w.value) << w.name()->ToUtf8();
        const SpriteRenderer& renderer = Renderer(row.instance);
        // These are the block's results with the default switches: casting on, receiving off,
        // queue 3000, and blend mode 0, whose triple is 0, 1, 10 as in the first case of the next
        // test.
        if (row.shadows)
        {
            EXPECT_EQ(renderer.GetShadowCastingMode(), 1u);
            EXPECT_FALSE(Receives(renderer));
            EXPECT_EQ(Native(material).GetCustomRenderQueue(), 3000);
            EXPECT_EQ(FloatOf(material, &Names::Shadow), 0.0f);
            EXPECT_EQ(FloatOf(material, &Names::BlendOp), 0.0f);
            EXPECT_EQ(FloatOf(material, &Names::BlendSrc), 1.0f);
            EXPECT_EQ(FloatOf(material, &Names::BlendDst), 10.0f);
        }
        else
        {
            EXPECT_EQ(renderer.GetShadowCastingMode(), 0u);
            // The -7 still in place proves that the block did not run for this effect; a 0 could
            // have come from a write.
            EXPECT_EQ(FloatOf(material, &Names::Shadow), -7.0f);
            EXPECT_EQ(FloatOf(material, &Names::BlendDst), -7.0f);
        }
    }
    // The colours, written straight.
    EXPECT_EQ(ColourOf(Shared(rows[0].instance), &Names::Colour3), ColorRGBAf(0.0f, 1.0f, 1.0f, 1.0f));
    // Index 9 is effect 10 and index 2 is effect 3: both write the same colour property, with cyan
    // and white as their different defaults.
    EXPECT_EQ(ColourOf(Shared(rows[9].instance), &Names::SharedColour), ColorRGBAf(0.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(ColourOf(Shared(rows[2].instance), &Names::SharedColour), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
}

// Runs one effect class through combinations of its three switches and compares what reaches the
// renderer and the material. Receiving counts only together with casting: both on give queue 2450
// and a Shadow of 1, while the other combinations here give 3000 and 0.
TEST_F(SpriteEffectTest, TheShadowSwitchReceivingAndTheBlendModeChooseTheBlocksWrites)
{
    // The triple holds the blend operation, source and destination in that order, the same order
    // in which the values are read back below.
    struct Case { bool cast; bool receive; int32_t blend; uint32_t mode; int32_t queue; float shadow; std::vector<float> triple; };
    // Blend modes 0, 5 and 8 each give their own triple, while 9 and -1 lie just outside the range
    // on either side and write none. The third case asks to receive without casting, which must
    // leave the receive bit off.
    const std::vector<Case> cases = {
        {true, true, 0, 1, 2450, 1.0f, {0, 1, 10}},
        {true, false, 8, 1, 3000, 0.0f, {2, 7, 2}},
        {false, true, 5, 0, 3000, 0.0f, {4, 10, 10}},
        // Out of range: the blend properties keep what they had.
        {true, false, 9, 1, 3000, 0.0f, {-7, -7, -7}},
        {true, false, -1, 1, 3000, 0.0f, {-7, -7, -7}},
    };
    for (const Case& c : cases)
    {
        // A new effect for each case gives a new material with -7 in its floats, without which the
        // out-of-range cases would read the triple of the case before. They also show that
        // enabling writes no triple, since the default mode 0 would have left 0, 1, 10.
        Ref<SpriteEffect002> effect = OnSprite<SpriteEffect002>();
        // The switches are set between the add and the first frame, so the first write already
        // uses them.
        effect->castShadows = c.cast;
        effect->receiveShadows = c.receive;
        effect->blendMode = c.blend;
        Frame();
        Ref<ManagedMaterial> m = Shared(effect);
        SCOPED_TRACE(c.blend);
        EXPECT_EQ(Renderer(effect).GetShadowCastingMode(), c.mode);
        // For the third case this is false && true, so the flag must be clear even though
        // receiveShadows is set.
        EXPECT_EQ(Receives(Renderer(effect)), c.cast && c.receive);
        EXPECT_EQ(Native(m).GetCustomRenderQueue(), c.queue);
        EXPECT_EQ(FloatOf(m, &Names::Shadow), c.shadow);
        EXPECT_EQ((std::vector<float>{FloatOf(m, &Names::BlendOp), FloatOf(m, &Names::BlendSrc), FloatOf(m, &Names::BlendDst)}), c.triple);
    }
}

// Follows the renderer's material through disable, enable, deactivate and destroy. Only switching
// the component off brings the default material back; an inactive object keeps showing the
// effect's own.
TEST_F(SpriteEffectTest, DisablingRestoresTheDefaultMaterialButDeactivatingAndDestroyingLeaveTheEffects)
{
    Ref<GameObject> object;
    Ref<SpriteEffect010> effect = OnSprite<SpriteEffect010>(&object);
    // Keeps the first own material reachable after the effect has moved on to another. No frame
    // has run yet, so the next check shows that the enable itself installs it.
    Ref<ManagedMaterial> first = effect->effectMaterial;
    EXPECT_EQ(Shared(effect).Object(), first.Object());
    EXPECT_EQ(std::string(Native(effect->defaultMaterial).GetShader()->GetName()), Names::kDefaultShader);
    effect->set_enabled(false);
    EXPECT_EQ(Shared(effect).Object(), effect->defaultMaterial.Object());
    // Enabling again makes a second own material and leaves the first alive: the template's known leak.
    const size_t before = LiveMaterials();
    effect->set_enabled(true);
    // Exactly one more: the enable makes a new own material but no second default one.
    EXPECT_EQ(LiveMaterials(), before + 1);
    EXPECT_NE(effect->effectMaterial.Object(), first.Object());
    EXPECT_TRUE(Present(first));
    EXPECT_EQ(Shared(effect).Object(), effect->effectMaterial.Object());
    // This switches the object and not the component, and the renderer goes on holding the
    // effect's material.
    object->SetActive(false);
    EXPECT_EQ(Shared(effect).Object(), effect->effectMaterial.Object());
    // Destroyed while its object is inactive nothing restores a material: the renderer keeps the effect's.
    Ref<ManagedMaterial> shown = effect->effectMaterial;
    // The reference to the material is taken beforehand because the effect's fields should not be
    // read after this; the renderer is reached through the object from here on.
    Managed::OrvanEngine::Object::DestroyImmediate(effect);
    EXPECT_EQ(object->GetComponent<Managed::OrvanEngine::Renderer>()->get_sharedMaterial().Object(), shown.Object());
    EXPECT_TRUE(Present(shown));
}

// Control passes from the own material to the forced one and back, each time at a frame and not
// when the field is set. On the way in the own material is destroyed; on the way out a new one is
// made.
TEST_F(SpriteEffectTest, AForcedMaterialTakesOverAtTheNextUpdateAndItsRemovalBringsANewOwnMaterial)
{
    Ref<SpriteEffect006> effect = OnSprite<SpriteEffect006>();
    Frame();
    Ref<ManagedMaterial> own = effect->effectMaterial;
    // Starts on the default shader, so that finding the effect's shader on it later can only be
    // the effect's doing.
    Ref<ManagedMaterial> forced = zorbel::New<ManagedMaterial>(Managed::OrvanEngine::Shader::Find(zorbel::InternLiteral(Names::kDefaultShader, 15)));
    // A non-zero value to start from, so that the 0 read after the frame shows the effect cleared
    // it.
    Native(forced).SetHideFlags(4);
    effect->forcedMaterial = forced;
    Frame();
    // The takeover destroys the own material, unlike a disable and enable, which leaves the
    // earlier one alive.
    EXPECT_FALSE(Present(own));
    EXPECT_EQ(Shared(effect).Object(), forced.Object());
    EXPECT_EQ(std::string(Native(forced).GetShader()->GetName()), EffectShaderName(6)->ToUtf8());
    EXPECT_EQ(Native(forced).GetHideFlags(), 0u);
    // The property values land in the forced material within the same frame that installs it.
    EXPECT_EQ(FloatOf(forced, &Names::FloatA), 1.0f);
    // Another forced material changes nothing while the first is applied.
    Ref<ManagedMaterial> other = zorbel::New<ManagedMaterial>(forced);
    // The field changes but the applied material does not: swapping one forced material for
    // another takes a removal in between.
    effect->forcedMaterial = other;
    Frame();
    EXPECT_EQ(Shared(effect).Object(), forced.Object());
    // Clearing the field is what ends the forced state. The next frame installs a new own material
    // and sets forcedMaterialApplied back to 0.
    effect->forcedMaterial = nullptr;
    Frame();
    EXPECT_TRUE(Present(effect->effectMaterial));
    EXPECT_EQ(Shared(effect).Object(), effect->effectMaterial.Object());
    EXPECT_EQ(effect->forcedMaterialApplied, 0);
    // Both materials were created by the test, so the test destroys them.
    Managed::OrvanEngine::Object::DestroyImmediate(forced);
    Managed::OrvanEngine::Object::DestroyImmediate(other);
}

// Effect 20 turns its own updateProperties off when it takes a forced material. Removing that
// material brings a new own one but leaves the gate off, and an enable without a forced material
// opens it again.
TEST_F(SpriteEffectTest, EffectTwentyFreezesOnAForcedMaterialUntilAnEnableWithoutOne)
{
    Ref<SpriteEffect020> effect = OnSprite<SpriteEffect020>();
    Frame();
    Ref<ManagedMaterial> forced = zorbel::New<ManagedMaterial>(effect->effectMaterial);
    effect->forcedMaterial = forced;
    Frame();
    EXPECT_FALSE(effect->updateProperties);
    // Set while the gate is closed, so the value waits in the field and must not reach a material
    // until the gate opens.
    effect->value1 = 0.25f;
    effect->forcedMaterial = nullptr;
    Frame();
    // The -7 shows both that this is a new material, since the first one was written with 1, and
    // that no property write has happened on it.
    EXPECT_EQ(FloatOf(Shared(effect), &Names::Fx20Value1), -7.0f);
    effect->set_enabled(false);
    // The enable opens the gate again, and the frame after it writes the 0.25 that was set before.
    effect->set_enabled(true);
    Frame();
    EXPECT_EQ(FloatOf(Shared(effect), &Names::Fx20Value1), 0.25f);
    Managed::OrvanEngine::Object::DestroyImmediate(forced);
}

// Two effects treat a closed gate differently: in effect 16 it stops the phase from advancing, in
// effect 18 the clamp of the field goes on regardless.
TEST_F(SpriteEffectTest, EffectSixteensPhasesWrapAbove628AndEffectEighteenClampsEvenWithTheGateOff)
{
    Ref<SpriteEffect016> phases = OnSprite<SpriteEffect016>();
    phases->animateValue5 = true;
    std::vector<float> written;
    // The 63 frames fill indices 0 to 62, just enough to include the wrap. With a step of about
    // 0.1, index 61 holds 0.16 + 6.1 = 6.26, still below 6.28; the next sum, 6.36, is above it and
    // becomes 0, which index 62 reads.
    for (int i = 0; i < 63; ++i)
    {
        Frame();
        written.push_back(FloatOf(Shared(phases), &Names::Fx16Value5));
    }
    // Read once after the loop, so the expectations count on an equal delta time for these frames.
    // The phase moves at 5 units a second.
    const float step = Managed::OrvanEngine::Time::get_deltaTime() * 5.0f;
    // Each frame writes the value from before its step; passing 6.28 drops it to 0, not by a turn.
    EXPECT_NEAR(written[0], 0.16f, 1e-5f);
    EXPECT_NEAR(written[1], 0.16f + step, 1e-5f);
    // The tolerance is wider here because 61 float additions have gathered their rounding errors.
    EXPECT_NEAR(written[61], 0.16f + 61 * step, 1e-3f);
    EXPECT_LE(written[61] + step, 6.4f);
    EXPECT_EQ(written[62], 0.0f);
    // animateValue5 stays on, so the unchanged field can only be due to the gate.
    phases->updateProperties = false;
    const float held = phases->value5;
    Frame(0.1);
    EXPECT_EQ(phases->value5, held);

    Ref<SpriteEffect018> clamp = OnSprite<SpriteEffect018>();
    // With the gate off no property is written, yet the frame must still bring the field from 1.5
    // down to 1.
    clamp->updateProperties = false;
    clamp->value1 = 1.5f;
    Frame();
    EXPECT_EQ(clamp->value1, 1.0f);
    // The lower bound, this time with the gate on: the field and the material must both hold 0,
    // which shows that the clamp comes before the write.
    clamp->value1 = -0.2f;
    clamp->updateProperties = true;
    Frame();
    EXPECT_EQ(clamp->value1, 0.0f);
    EXPECT_EQ(FloatOf(Shared(clamp), &Names::Fx18Value1), 0.0f);
}

// With a graphic in place of a renderer the effect installs its material on the graphic and still
// writes its own values, but leaves the queue, shadow and blend properties alone.
TEST_F(SpriteEffectTest, OnAUiGraphicTheEffectUsesTheGraphicsMaterialAndWritesNoRenderState)
{
    Ref<Managed::OrvanEngine::UI::UiGraphic> graphic;
    Ref<SpriteEffect011> effect = OnGraphic<SpriteEffect011>(&graphic);
    EXPECT_EQ(effect->uiGraphic.Object(), graphic.Object());
    // Checked before any frame: as on a sprite, the enable alone installs the material.
    EXPECT_EQ(graphic->get_material().Object(), effect->effectMaterial.Object());
    Frame();
    Ref<ManagedMaterial> m = graphic->get_material();
    EXPECT_EQ(FloatOf(m, &Names::FloatD), 180.0f);
    EXPECT_EQ(ColourOf(m, &Names::SharedColour), ColorRGBAf(0.0f, 1.0f, 1.0f, 1.0f));
    // -1 means that no custom queue is set; on a sprite the same frame would have left 3000.
    EXPECT_EQ(Native(m).GetCustomRenderQueue(), -1);
    EXPECT_EQ(FloatOf(m, &Names::Shadow), -7.0f);
    EXPECT_EQ(FloatOf(m, &Names::BlendOp), -7.0f);
    // Disabling restores the default material here too, through the graphic.
    effect->set_enabled(false);
    EXPECT_EQ(graphic->get_material().Object(), effect->defaultMaterial.Object());
}

// Covers two failures: a release from a forced material that cannot create the replacement, and an
// enable that has no shader at all. In the first the effect stays on the forced material, in the
// second it stops partway.
TEST_F(SpriteEffectTest, AMissingShaderFailsTheEnableAndAFailedReleaseKeepsTheCurrentMaterial)
{
    // Started before the objects are made, so it collects the messages of both halves.
    orvan::test::LogCapture log;
    Ref<GameObject> object = Make("Missing");
    object->AddComponent<ManagedSpriteRenderer>();
    Ref<SpriteEffect005> effect = object->AddComponent<SpriteEffect005>();
    Frame();
    Ref<ManagedMaterial> forced = zorbel::New<ManagedMaterial>(effect->effectMaterial);
    effect->forcedMaterial = forced;
    // The forced material has to be applied while the shader can still be found; the second half
    // of the switch is what must fail.
    Frame();
    // The shader goes missing: removing the forced material cannot make a new own one.
    effect->shaderName = zorbel::InternLiteral("Effects/Gone", 12);
    effect->forcedMaterial = nullptr;
    const size_t before = log.Count();
    // Several frames, because the release stays pending and the effect meets the same situation in
    // each; the count below must still be one.
    Frames(3);
    // The flag stays at 1 since no own material could replace the forced one, so the renderer is
    // never left without a material.
    EXPECT_EQ(effect->forcedMaterialApplied, 1);
    EXPECT_EQ(Shared(effect).Object(), forced.Object());
    size_t logged = 0;
    for (const std::string& line : log.Messages())
        if (line.find("no new material for the removed forced one") != std::string::npos) ++logged;
    EXPECT_EQ(logged, 1u);
    EXPECT_GT(log.Count(), before);
    // A fresh effect whose shader is missing stops its enable at its own material, the gate already on.
    Ref<GameObject> second = Make("MissingFromStart");
    second->AddComponent<ManagedSpriteRenderer>();
    // The add enables this effect with its normal shader name, so the name is cleared afterwards
    // and a disable and enable repeat the step that must fail.
    Ref<SpriteEffect006> broken = second->AddComponent<SpriteEffect006>();
    broken->shaderName = nullptr;
    broken->set_enabled(false);
    broken->set_enabled(true);
    // The gate is opened before the material is made, so it is on although the enable did not
    // finish.
    EXPECT_TRUE(broken->updateProperties);
    // Passes on any captured line that names the exception. The failure arrives as a log message
    // and does not leave set_enabled, so the test carries on.
    EXPECT_TRUE(log.HasMessage("ArgumentNullException: Value cannot be null.\nParameter name: shader") ||
                std::any_of(log.Messages().begin(), log.Messages().end(),
                    [](const std::string& m) { return m.find("ArgumentNullException") != std::string::npos; }));
    Managed::OrvanEngine::Object::DestroyImmediate(forced);
}

// Effect 19 uses a texture that is not available here. The field stays empty and the property is
// set to no texture, ID 0, but the float writes go on: 64 still arrives.
TEST_F(SpriteEffectTest, ALoadedTextureEffectWithoutItsResourceClearsTheTexturePropertyAtStart)
{
    Ref<SpriteEffect019> effect = OnSprite<SpriteEffect019>();
    Frame();
    EXPECT_FALSE(Present(effect->effectTexture));
    EXPECT_EQ(Native(Shared(effect)).GetTextureInstanceID(Id(&Names::EffectTexture)), 0);
    EXPECT_EQ(FloatOf(Shared(effect), &Names::Fx18Value1), 64.0f);
}

}  // namespace
}  // namespace GameTests
