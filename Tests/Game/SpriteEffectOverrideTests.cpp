// Sprite effects 39 to 47 and 64 to 71 over real materials: their first-frame writes on both paths, the freeze
// after a forced material is taken over, 45's release that keeps a UI graphic's material, the materials ten
// cycles leave, 47's value timers, 64's step in its field, 42's wobble and phases, the late lookups of 46 and 69,
// the Start departures of 40, 64 and 71, the texture resources, and their registration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Game/Effects/SpriteEffects39To47.h"
#include "Game/Effects/SpriteEffects64To71.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/PlayerLoop/ResourceManager.h"
#include "Tests/Game/EffectTestScripts.h"
#include "Tests/Game/ResourceEffectTestFixture.h"
#include "Tests/Game/SpriteEffectTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace GameTests {
namespace overridefx {

using namespace Game::Effects;
namespace Over = Game::Effects::OverrideNames;
using ManagedGameObject = Managed::OrvanEngine::GameObject;
using ManagedGraphic = Managed::OrvanEngine::UI::UiGraphic;
using Managed::OrvanEngine::MonoBehaviour;
using OverrideEffectRef = Ref<MonoBehaviour>;
using OverridePropertyFn = Names::PropertyName (*)();
using OverrideTextureRef = Ref<Managed::OrvanEngine::Texture2D>;

struct OverrideMaker {
    int number;
    bool variantA;
    OverrideEffectRef (*add)(const Ref<ManagedGameObject>&);
    Ref<ManagedMaterial>& (*own)(MonoBehaviour&);
    Ref<ManagedMaterial>& (*forced)(MonoBehaviour&);
    bool& (*gate)(MonoBehaviour&);
    float& (*alpha)(MonoBehaviour&);
    Ref<ManagedGraphic>& (*graphic)(MonoBehaviour&);
    Ref<Managed::System::String>& (*shader)(MonoBehaviour&);
    // Null for variant B, which has no blend preset.
    int32_t* (*blendPreset)(MonoBehaviour&);
};
template<class E>
OverrideMaker OverrideMakerOf(int number)
{
    return {number, E::kPolicy.shadowAndBlend,
        [](const Ref<ManagedGameObject>& go) -> OverrideEffectRef { return go->AddComponent<E>(); },
        [](MonoBehaviour& m) -> Ref<ManagedMaterial>& { return static_cast<E&>(m).effectMaterial; },
        [](MonoBehaviour& m) -> Ref<ManagedMaterial>& { return static_cast<E&>(m).overrideMaterial; },
        [](MonoBehaviour& m) -> bool& { return static_cast<E&>(m).liveUpdate; },
        [](MonoBehaviour& m) -> float& { return static_cast<E&>(m).alpha; },
        [](MonoBehaviour& m) -> Ref<ManagedGraphic>& { return static_cast<E&>(m).uiGraphic; },
        [](MonoBehaviour& m) -> Ref<Managed::System::String>& { return static_cast<E&>(m).shaderName; },
        [](MonoBehaviour& m) -> int32_t* {
            if constexpr (E::kPolicy.shadowAndBlend) return &static_cast<E&>(m).blendPreset;
            else return nullptr;
        }};
}

const std::vector<OverrideMaker>& AllOverrideEffects()
{
    static const std::vector<OverrideMaker> all = {OverrideMakerOf<SpriteEffect039>(39), OverrideMakerOf<SpriteEffect040>(40),
        OverrideMakerOf<SpriteEffect041>(41), OverrideMakerOf<SpriteEffect042>(42), OverrideMakerOf<SpriteEffect043>(43),
        OverrideMakerOf<SpriteEffect044>(44), OverrideMakerOf<SpriteEffect045>(45), OverrideMakerOf<SpriteEffect046>(46),
        OverrideMakerOf<SpriteEffect047>(47), OverrideMakerOf<SpriteEffect064>(64), OverrideMakerOf<SpriteEffect065>(65),
        OverrideMakerOf<SpriteEffect066>(66), OverrideMakerOf<SpriteEffect067>(67), OverrideMakerOf<SpriteEffect068>(68),
        OverrideMakerOf<SpriteEffect069>(69), OverrideMakerOf<SpriteEffect070>(70), OverrideMakerOf<SpriteEffect071>(71)};
    return all;
}

const OverrideMaker& OverrideMakerFor(int number)
{
    for (const OverrideMaker& each : AllOverrideEffects())
        if (each.number == number) return each;
    ADD_FAILURE() << "no effect " << number;
    return AllOverrideEffects().front();
}

class OverrideEffects : public ResourceEffectTest
{
protected:
    static std::string ShaderOf(const Ref<ManagedMaterial>& m)
    {
        return Native(m).GetShader() ? Native(m).GetShader()->GetName() : "none";
    }
};

struct OverrideWrite { OverridePropertyFn name; float value; };

TEST_F(OverrideEffects, EveryEffectWritesItsDefaultsOnBothPaths)
{
    const std::vector<OverrideWrite> one = {{&Names::Fade, 0.0f}, {&Over::PrimaryParameterProperty, 1.0f}};
    const std::vector<OverrideWrite> half = {{&Names::Fade, 0.0f}, {&Over::PrimaryParameterProperty, 0.5f}};
    const std::vector<OverrideWrite> twoSettings = {{&Names::Fade, 0.0f}, {&Over::PrimaryParameterProperty, 1.0f},
        {&Over::Parameter35Property, 1.0f}};
    struct Row { int number; std::vector<OverrideWrite> writes; std::vector<OverridePropertyFn> unwritten; };
    const std::vector<Row> rows = {
        {39, {{&Names::Fade, 0.0f}, {&Over::PrimaryParameterProperty, 1.0f}, {&Over::SpeedProperty, 1.0f},
                 {&Over::Parameter19Property, 1.0f}, {&Over::Parameter20Property, 3.0f}}, {}},
        {40, {{&Names::Fade, 0.0f}, {&Over::PrimaryParameterProperty, 4.0f}, {&Over::SpeedProperty, 1.0f},
                 {&Over::Parameter19Property, 1.0f}, {&Over::Parameter20Property, 3.0f}, {&Over::Parameter21Property, 0.052f}}, {}},
        {41, one, {}},
        {42, {{&Names::Fade, 0.0f}, {&Over::Parameter10Property, 56.0f}, {&Over::Parameter11Property, 28.0f},
                 {&Over::Parameter12Property, 0.01f}, {&Over::Parameter13Property, 0.04f}, {&Over::FirstPhaseProperty, 1.16f},
                 {&Over::SecondPhaseProperty, 5.12f}}, {}},
        {43, one, {}},
        {44, half, {}},
        {45, half, {}},
        {46, {{&Names::Fade, 0.0f}}, {&Over::PrimaryParameterProperty}},
        {47, {{&Names::Fade, 0.0f}, {&Over::Parameter10Property, 1.0f}, {&Over::Parameter11Property, 1.0f},
                 {&Over::Parameter23Property, 1.0f}, {&Over::Parameter24Property, 1.0f}}, {}},
        {64, {{&Names::Fade, 0.0f}, {&Over::Parameter14Property, 64.0f}, {&Over::Parameter15Property, 0.75f},
                 {&Over::Parameter16Property, 1.0f}, {&Over::Parameter17Property, 0.0f}}, {}},
        {65, twoSettings, {}},
        {66, half, {&Over::Parameter35Property}},
        {67, {{&Names::Fade, 0.0f}, {&Over::PrimaryParameterProperty, 1.6f}, {&Over::Parameter36Property, 0.5f},
                 {&Over::Parameter37Property, 0.5f}}, {}},
        {68, twoSettings, {}},
        {69, {{&Names::Fade, 0.0f}}, {&Over::PrimaryParameterProperty}},
        {70, {{&Names::Fade, 0.0f}, {&Over::PrimaryParameterProperty, 1.6f}, {&Over::Parameter34Property, 0.0f},
                 {&Over::SpeedProperty, 4.0f}}, {}},
        {71, {{&Names::Fade, 0.0f}, {&Over::PrimaryParameterProperty, 0.141f}, {&Over::Parameter21Property, 0.14f}}, {}},
    };
    for (const Row& row : rows) {
        const OverrideMaker& effect = OverrideMakerFor(row.number);
        for (bool onGraphic : {false, true}) {
            SCOPED_TRACE(std::to_string(row.number) + (onGraphic ? " on a UI graphic" : " on a sprite"));
            Ref<ManagedGraphic> graphic;
            Ref<ManagedGameObject> go = Target(onGraphic, &graphic);
            orvan::test::LogCapture log;
            OverrideEffectRef instance = effect.add(go);
            Frames(2);
            // 71's Start reaches for a renderer the UI object does not have.
            EXPECT_EQ(log.Count(), row.number == 71 && onGraphic ? 1u : 0u) << log.ConsoleText();
            Ref<ManagedMaterial> m = onGraphic ? graphic->get_material() : Shared(instance);
            ASSERT_TRUE(Present(m));
            EXPECT_EQ(m.Object(), effect.own(*instance).Object());
            EXPECT_EQ(ShaderOf(m), EffectShaderName(row.number)->ToUtf8());
            for (const OverrideWrite& w : row.writes)
                EXPECT_EQ(FloatOf(m, w.name), w.value) << w.name()->ToUtf8();
            for (OverridePropertyFn name : row.unwritten)
                EXPECT_EQ(FloatOf(m, name), -7.0f) << name()->ToUtf8();
            // Variant A writes the render state on the sprite path only.
            const bool renderState = effect.variantA && !onGraphic;
            EXPECT_EQ(Native(m).GetCustomRenderQueue(), renderState ? 3000 : -1);
            EXPECT_EQ(FloatOf(m, &Names::Shadow), renderState ? 0.0f : -7.0f);
            if (row.number == 42) {
                const float t = Managed::OrvanEngine::Time::get_time();
                EXPECT_EQ(FloatOf(m, &Over::Parameter22Property), 0.45f + ::sinf(t * 1.0f) * 0.05f);
            }
            if (row.number == 64) {
                EXPECT_EQ(ColourOf(m, &Over::FirstColorProperty), ColorRGBAf(1.0f, 0.0f, 1.0f, 1.0f));
                EXPECT_EQ(ColourOf(m, &Over::SecondColorProperty), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
            }
            if (row.number == 70) {
                EXPECT_EQ(ColourOf(m, &Over::TintColorProperty), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
            }
            Managed::OrvanEngine::Object::DestroyImmediate(go);
        }
    }
}

// The order of the writes shows on a graphic whose material runs out after k fetches: the writes before stay,
// the rest (and the timer or phase step after them) do not happen.
TEST_F(OverrideEffects, AWriteListStopsAtTheFirstMissingMaterialInItsOrder)
{
    struct Case { int number; int32_t fetches; std::vector<OverrideWrite> written; std::vector<OverridePropertyFn> unwritten; };
    const std::vector<Case> cases = {
        // Start's texture of 40 and 64 takes a fetch too, and so does 42's phase test below.
        {40, 5, {{&Over::Parameter20Property, 3.0f}}, {&Over::Parameter21Property}},
        {70, 4, {{&Over::SpeedProperty, 4.0f}}, {}},
        {71, 2, {{&Over::PrimaryParameterProperty, 0.141f}}, {&Over::Parameter21Property}},
        // Each timer steps right before its write: the write of parameter 10 raising leaves the second timer.
        {47, 1, {{&Names::Fade, 0.0f}}, {&Over::Parameter10Property, &Over::Parameter11Property}},
        {42, 7, {{&Over::FirstPhaseProperty, 1.16f}}, {&Over::SecondPhaseProperty}},
        {64, 2, {{&Over::Parameter14Property, 64.0f}}, {&Over::Parameter15Property}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " failing after " + std::to_string(c.fetches));
        Ref<ManagedGameObject> go = Make("Failing");
        go->AddComponent<Managed::OrvanEngine::UI::UiImage>();
        OverrideEffectRef instance = OverrideMakerFor(c.number).add(go);
        Ref<FailingGraphic> graphic = AttachFailingGraphic(*instance);
        ASSERT_FALSE(zorbel::IsNull(graphic));
        Ref<ManagedMaterial> m = OverrideMakerFor(c.number).own(*instance);
        if (c.number == 47) {
            auto& e = static_cast<SpriteEffect047&>(*instance);
            e.animateParameter10 = e.animateParameter11 = true;
            e.parameter10Timer = e.parameter11Timer = 0.5f;
        }
        if (c.number == 42) static_cast<SpriteEffect042&>(*instance).advanceFirstPhase = true;
        if (c.number == 64) static_cast<SpriteEffect064&>(*instance).parameter15 = 1.0f;
        orvan::test::LogCapture log;
        Frame();  // Start, and the first writes in full
        graphic->fetchesLeft = c.fetches;
        const float firstPhaseBefore = c.number == 42 ? static_cast<SpriteEffect042&>(*instance).firstPhase : 0.0f;
        if (c.number == 42) { static_cast<SpriteEffect042&>(*instance).firstPhase = 1.16f; }
        if (c.number == 64) { static_cast<SpriteEffect064&>(*instance).parameter15 = 1.0f; }
        if (c.number == 47) {
            auto& e = static_cast<SpriteEffect047&>(*instance);
            e.parameter10Timer = e.parameter11Timer = 0.5f;
            // The first timer stands still, the second would move if its step were reached.
            e.parameter10Rate = 0.0f;
            e.parameter11Rate = 50.0f;
        }
        if (c.number == 70) static_cast<SpriteEffect070&>(*instance).tintColor = {0.0f, 0.0f, 0.0f, 1.0f};
        for (const OverrideWrite& w : c.written) Native(m).SetFloat(Id(w.name), -7.0f);
        for (OverridePropertyFn name : c.unwritten) Native(m).SetFloat(Id(name), -7.0f);
        Frame();
        // 71's Start raised too: the UI object has no renderer.
        EXPECT_EQ(log.Count(), c.number == 71 ? 2u : 1u) << log.ConsoleText();
        for (const OverrideWrite& w : c.written)
            EXPECT_FLOAT_EQ(FloatOf(m, w.name), w.value) << w.name()->ToUtf8();
        for (OverridePropertyFn name : c.unwritten)
            EXPECT_EQ(FloatOf(m, name), -7.0f) << name()->ToUtf8();
        if (c.number == 70) { EXPECT_EQ(ColourOf(m, &Over::TintColorProperty), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f)); }
        if (c.number == 47) { EXPECT_EQ(static_cast<SpriteEffect047&>(*instance).parameter11Timer, 0.5f); }
        // The phases stay when a write raised; 64's step happens before the write that fails.
        if (c.number == 42) { EXPECT_EQ(static_cast<SpriteEffect042&>(*instance).firstPhase, 1.16f) << firstPhaseBefore; }
        if (c.number == 64) { EXPECT_EQ(static_cast<SpriteEffect064&>(*instance).parameter15, 0.995f); }
        Managed::OrvanEngine::Object::DestroyImmediate(go);
    }
}

// After the take-over the six freezing effects write nothing, not even after an enable while the forced material
// is still set; the release installs a fresh material, still unwritten, and the writes come back with the next
// enable without one. The others keep writing the forced material.
TEST_F(OverrideEffects, SixEffectsFreezeTheForcedMaterialUntilAnEnableWithoutOne)
{
    for (const OverrideMaker& maker : AllOverrideEffects()) {
        const int number = maker.number;
        const bool freezes = number == 39 || number == 40 || number == 41 || number == 43 || number == 44 || number == 45;
        SCOPED_TRACE(std::to_string(number) + (freezes ? " freezing" : " driving"));
        OverrideEffectRef effect = maker.add(Target(false));
        Frame();
        Ref<ManagedMaterial> forced = OtherMaterial();
        maker.forced(*effect) = forced;
        maker.alpha(*effect) = 0.25f;
        Frame();
        ASSERT_EQ(Shared(effect).Object(), forced.Object());
        EXPECT_EQ(ShaderOf(forced), EffectShaderName(number)->ToUtf8());
        EXPECT_EQ(maker.gate(*effect), !freezes);
        EXPECT_EQ(FloatOf(forced, &Names::Fade), freezes ? -7.0f : 0.75f);
        if (freezes) {
            effect->set_enabled(false);
            effect->set_enabled(true);
            EXPECT_FALSE(maker.gate(*effect));
            Frame();
            EXPECT_EQ(FloatOf(forced, &Names::Fade), -7.0f);
        }
        maker.forced(*effect) = nullptr;
        Frame();
        Ref<ManagedMaterial> own = maker.own(*effect);
        ASSERT_TRUE(Present(own));
        EXPECT_NE(own.Object(), forced.Object());
        EXPECT_EQ(Shared(effect).Object(), own.Object());
        EXPECT_EQ(FloatOf(own, &Names::Fade), freezes ? -7.0f : 0.75f);
        effect->set_enabled(false);
        effect->set_enabled(true);
        EXPECT_TRUE(maker.gate(*effect));
        Frame();
        EXPECT_EQ(FloatOf(Shared(effect), &Names::Fade), 0.75f);
        Managed::OrvanEngine::Object::DestroyImmediate(forced);
    }
}

// On a UI graphic 45's release keeps what the graphic shows: the former forced material stays on and takes the
// writes once they are on again; only a graphic that reads no material gets the fresh one. 41, 43 and 44 install
// the fresh material, and a sprite gets it from 45 too.
TEST_F(OverrideEffects, Effect45ReleasesOnAUiGraphicOnlyIntoOneThatReadsNoMaterial)
{
    for (int number : {45, 41, 43, 44}) {
        for (bool onGraphic : {true, false}) {
            SCOPED_TRACE(std::to_string(number) + (onGraphic ? " on a UI graphic" : " on a sprite"));
            const OverrideMaker& maker = OverrideMakerFor(number);
            Ref<ManagedGraphic> graphic;
            OverrideEffectRef effect = maker.add(Target(onGraphic, &graphic));
            Frame();
            Ref<ManagedMaterial> forced = OtherMaterial();
            maker.forced(*effect) = forced;
            Frame();
            maker.forced(*effect) = nullptr;
            Frame();
            Ref<ManagedMaterial> fresh = maker.own(*effect);
            ASSERT_TRUE(Present(fresh));
            EXPECT_NE(fresh.Object(), forced.Object());
            const bool keeps = number == 45 && onGraphic;
            const Ref<ManagedMaterial> shown = onGraphic ? graphic->get_material() : Shared(effect);
            EXPECT_EQ(shown.Object(), keeps ? forced.Object() : fresh.Object());
            // Writes switched on from outside go into what is shown.
            maker.gate(*effect) = true;
            Frame();
            EXPECT_EQ(FloatOf(shown, &Names::Fade), 0.0f);
            if (keeps) { EXPECT_EQ(FloatOf(fresh, &Names::Fade), -7.0f); }
            Managed::OrvanEngine::Object::DestroyImmediate(forced);
        }
    }
    // The release asks the object's image, looked up anew, whether it reads a material, not the graphic the
    // effect writes through: that graphic reading none at the release still keeps what it shows. (An image always
    // reads one: without a material of its own it reads the canvas's default.)
    Ref<ManagedGameObject> go = Make("Bare");
    Ref<ManagedGraphic> image = go->AddComponent<Managed::OrvanEngine::UI::UiImage>();
    Ref<SpriteEffect045> effect = go->AddComponent<SpriteEffect045>();
    Ref<FailingGraphic> bare = AttachFailingGraphic(*effect);
    ASSERT_FALSE(zorbel::IsNull(bare));
    Frame();
    Ref<ManagedMaterial> forced = OtherMaterial();
    effect->overrideMaterial = forced;
    Frame();
    effect->overrideMaterial = nullptr;
    bare->fetchesLeft = 0;
    Frame();
    bare->fetchesLeft = -1;
    ASSERT_TRUE(Present(image->get_material()));
    ASSERT_TRUE(Present(effect->effectMaterial));
    EXPECT_NE(effect->effectMaterial.Object(), forced.Object());
    EXPECT_EQ(bare->get_material().Object(), forced.Object());
    Managed::OrvanEngine::Object::DestroyImmediate(forced);
}

// The template's choice for this family: each enable leaves the material it replaces, and nothing else stays.
// 45's release material that no graphic shows goes at the next take-over, so it adds nothing over ten cycles.
TEST_F(OverrideEffects, TenForcedCyclesLeaveOneMaterialPerEnableFor41And45)
{
    for (int number : {41, 45}) {
        for (bool onGraphic : {false, true}) {
            SCOPED_TRACE(std::to_string(number) + (onGraphic ? " on a UI graphic" : " on a sprite"));
            const OverrideMaker& maker = OverrideMakerFor(number);
            Ref<ManagedGameObject> go = Target(onGraphic);
            OverrideEffectRef effect = maker.add(go);
            Ref<ManagedMaterial> forced = OtherMaterial();
            Frame();
            const size_t before = LiveMaterials();
            for (int cycle = 0; cycle < 10; ++cycle) {
                maker.forced(*effect) = forced;
                Frame();
                maker.forced(*effect) = nullptr;
                Frame();
                effect->set_enabled(false);
                effect->set_enabled(true);
                Frame();
            }
            EXPECT_EQ(LiveMaterials(), before + 10);
            Managed::OrvanEngine::Object::DestroyImmediate(go);
            Managed::OrvanEngine::Object::DestroyImmediate(forced);
        }
    }
}

TEST_F(OverrideEffects, Effect47RunsItsValueTimersOnlyOnThePathThatRuns)
{
    Frame();
    const float dt = Managed::OrvanEngine::Time::get_deltaTime();
    ASSERT_FLOAT_EQ(dt, 0.02f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { const char* what; bool animate; float rate; float start; float stored; float written; };
    const Case cases[] = {
        {"off: the fixed value, the timer left alone", false, 50.0f, 0.3f, 0.3f, 2.0f + 1.0f},
        {"rate 50 adds 0.5 a second", true, 50.0f, 0.0f, (50.0f * 0.01f) * dt, (50.0f * 0.01f) * dt + 1.0f},
        {"no upper limit", true, 50.0f, 1000.0f, 1000.0f + (50.0f * 0.01f) * dt, 1000.0f + (50.0f * 0.01f) * dt + 1.0f},
        {"rate -50 from 0 restarts at 1", true, -50.0f, 0.0f, 1.0f, 2.0f},
        {"exactly 0 stays", true, 0.0f, 0.0f, 0.0f, 1.0f},
        {"NaN stays", true, 50.0f, nan, nan, nan},
    };
    for (bool onGraphic : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (onGraphic ? " on a UI graphic" : " on a sprite"));
            Ref<ManagedGraphic> graphic;
            Ref<SpriteEffect047> e = Target(onGraphic, &graphic)->AddComponent<SpriteEffect047>();
            e->parameter10 = e->parameter11 = 2.0f;
            e->animateParameter10 = e->animateParameter11 = c.animate;
            e->parameter10Rate = e->parameter11Rate = c.rate;
            e->parameter10Timer = e->parameter11Timer = c.start;
            e->parameter23 = 2.0f;
            e->parameter24 = 3.0f;
            e->parameterScale = 0.5f;
            Frame();
            Ref<ManagedMaterial> m = onGraphic ? graphic->get_material() : Shared(e);
            for (float timer : {e->parameter10Timer, e->parameter11Timer}) {
                if (std::isnan(c.stored)) { EXPECT_TRUE(std::isnan(timer)); } else { EXPECT_EQ(timer, c.stored); }
            }
            for (OverridePropertyFn name : {&Over::Parameter10Property, &Over::Parameter11Property}) {
                const float written = FloatOf(m, name);
                if (std::isnan(c.written)) { EXPECT_TRUE(std::isnan(written)); } else { EXPECT_EQ(written, c.written); }
            }
            EXPECT_EQ(FloatOf(m, &Over::Parameter23Property), 1.0f);
            EXPECT_EQ(FloatOf(m, &Over::Parameter24Property), 1.5f);
        }
    }
    // A negative rate runs the written value from 2 down towards 1 and back to 2.
    Ref<SpriteEffect047> falling = Target(false)->AddComponent<SpriteEffect047>();
    falling->animateParameter10 = true;
    falling->parameter10Rate = -2500.0f;
    falling->parameter10Timer = 0.0f;
    std::vector<float> seen;
    for (int frame = 0; frame < 4; ++frame) {
        Frame();
        seen.push_back(FloatOf(Shared(falling), &Over::Parameter10Property));
    }
    EXPECT_EQ(seen[0], 2.0f);
    EXPECT_EQ(seen[1], (1.0f + (-2500.0f * 0.01f) * dt) + 1.0f);
    EXPECT_EQ(seen[2], 1.0f);
    EXPECT_EQ(seen[3], 2.0f);
    // Without a target, or with the gate off, neither timer moves.
    Ref<SpriteEffect047> alone = Make("Alone")->AddComponent<SpriteEffect047>();
    Ref<SpriteEffect047> gated = Target(false)->AddComponent<SpriteEffect047>();
    for (const Ref<SpriteEffect047>& each : {alone, gated}) {
        each->animateParameter10 = each->animateParameter11 = true;
        each->parameter10Rate = each->parameter11Rate = 50.0f;
    }
    gated->liveUpdate = false;
    Frames(3);
    for (const Ref<SpriteEffect047>& each : {alone, gated}) {
        EXPECT_EQ(each->parameter10Timer, 0.0f);
        EXPECT_EQ(each->parameter11Timer, 0.0f);
    }
}

TEST_F(OverrideEffects, Effect64StepsAParameter15OfExactlyOneToPoint995InItsField)
{
    struct Case { float value; float stored; };
    const Case cases[] = {{1.0f, 0.995f}, {1.0001f, 1.0001f}, {0.9999f, 0.9999f}, {0.995f, 0.995f}};
    for (bool onGraphic : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.value) + (onGraphic ? " on a UI graphic" : " on a sprite"));
            Ref<ManagedGraphic> graphic;
            Ref<SpriteEffect064> e = Target(onGraphic, &graphic)->AddComponent<SpriteEffect064>();
            e->parameter15 = c.value;
            Frame();
            EXPECT_EQ(e->parameter15, c.stored);
            EXPECT_EQ(FloatOf(onGraphic ? graphic->get_material() : Shared(e), &Over::Parameter15Property), c.stored);
        }
    }
    Ref<SpriteEffect064> gated = Target(false)->AddComponent<SpriteEffect064>();
    Ref<SpriteEffect064> alone = Make("Alone")->AddComponent<SpriteEffect064>();
    gated->liveUpdate = false;
    gated->parameter15 = alone->parameter15 = 1.0f;
    Frames(2);
    EXPECT_EQ(gated->parameter15, 1.0f);
    EXPECT_EQ(alone->parameter15, 1.0f);
}

// 42 reuses the shared phase and wobble steps; what is its own: the wobble goes into parameter 22, the phases
// move after the writes and with no target, nothing moves with the gate off, and one draw a frame.
TEST_F(OverrideEffects, Effect42WobblesParameter22AndAdvancesItsPhasesAfterTheWrites)
{
    Frame();
    const float dt = Managed::OrvanEngine::Time::get_deltaTime();
    Ref<SpriteEffect042> e = Target(false)->AddComponent<SpriteEffect042>();
    e->advanceFirstPhase = true;
    e->wobbleFrequency = 2.5f;
    Frames(3);
    const float t = Managed::OrvanEngine::Time::get_time();
    EXPECT_EQ(e->wobble, ::sinf(t * 2.5f) * 0.05f);
    EXPECT_EQ(FloatOf(Shared(e), &Over::Parameter22Property), 0.45f + e->wobble);
    EXPECT_EQ(e->parameter22, 0.45f);
    const float before = e->firstPhase;
    Frame();
    // The frame writes the value from before its advance, 0.1 a frame at speed 5.
    EXPECT_EQ(FloatOf(Shared(e), &Over::FirstPhaseProperty), before);
    EXPECT_EQ(e->firstPhase, before + dt * 5.0f);
    EXPECT_EQ(e->secondPhase, 5.12f);
    e->wobbleEnabled = false;
    e->firstPhase = 6.25f;
    Frame();
    EXPECT_EQ(FloatOf(Shared(e), &Over::Parameter22Property), 0.45f);
    EXPECT_EQ(e->firstPhase, 0.0f);

    Ref<SpriteEffect042> alone = Make("Alone")->AddComponent<SpriteEffect042>();
    Ref<SpriteEffect042> gated = Target(false)->AddComponent<SpriteEffect042>();
    for (const Ref<SpriteEffect042>& each : {alone, gated}) {
        each->advanceFirstPhase = true;
        each->randomStep = true;
    }
    gated->liveUpdate = false;
    gated->wobble = 9.0f;
    GetGlobalRandom().Seed(31);
    Frame();
    RandomGenerator replay;
    replay.Seed(31);
    const float step = (replay.RangeFloat(1.0f, 10.0f) / 5.0f) * dt;
    EXPECT_EQ(alone->firstPhase, 1.16f + step * 5.0f);
    EXPECT_EQ(alone->wobble, ::sinf(Managed::OrvanEngine::Time::get_time()) * 0.05f);
    EXPECT_EQ(gated->firstPhase, 1.16f);
    EXPECT_EQ(gated->wobble, 9.0f);
    // Only the one draw: the gated effect took none.
    EXPECT_EQ(GetGlobalRandom().RangeFloat(1.0f, 10.0f), replay.RangeFloat(1.0f, 10.0f));
}

// 46 and 69 look their graphic up only where their enable installs on the UI path: a graphic added after the
// effect's Awake and not yet seen by an update makes their disable raise and restore nothing, where 41's own
// lookup restores the default material. Their destroy does nothing at all.
TEST_F(OverrideEffects, Effects46And69LookTheirGraphicUpOnlyWhereTheEnableInstallsOnIt)
{
    for (int number : {46, 69, 41}) {
        SCOPED_TRACE(number);
        const OverrideMaker& maker = OverrideMakerFor(number);
        const bool late = number != 41;
        // Cached by the enable's install: the effect starts on its own, the graphic comes while it is off.
        Ref<ManagedGameObject> go = Make("LateGraphic");
        OverrideEffectRef effect = maker.add(go);
        effect->set_enabled(false);
        Ref<ManagedGraphic> graphic = go->AddComponent<Managed::OrvanEngine::UI::UiImage>();
        EXPECT_FALSE(Present(maker.graphic(*effect)));
        effect->set_enabled(true);
        EXPECT_EQ(maker.graphic(*effect).Object(), graphic.Object());
        EXPECT_EQ(graphic->get_material().Object(), maker.own(*effect).Object());

        // Never cached: the graphic came after the enable, before any update.
        Ref<ManagedGameObject> other = Make("UnseenGraphic");
        OverrideEffectRef unseen = maker.add(other);
        Ref<ManagedGraphic> unseenGraphic = other->AddComponent<Managed::OrvanEngine::UI::UiImage>();
        Ref<ManagedMaterial> shownBefore = unseenGraphic->get_material();
        orvan::test::LogCapture log;
        unseen->set_enabled(false);
        EXPECT_EQ(log.Count(), late ? 1u : 0u) << log.ConsoleText();
        if (late) {
            EXPECT_EQ(unseenGraphic->get_material().Object(), shownBefore.Object());
        } else {
            EXPECT_EQ(maker.graphic(*unseen).Object(), unseenGraphic.Object());
        }
        // The destroy of a disabled effect looks nothing up.
        Ref<ManagedGameObject> third = Make("DestroyedUnseen");
        OverrideEffectRef destroyed = maker.add(third);
        destroyed->set_enabled(false);
        third->AddComponent<Managed::OrvanEngine::UI::UiImage>();
        Managed::OrvanEngine::Object::DestroyImmediate(destroyed);
        EXPECT_EQ(log.Count(), late ? 1u : 0u) << log.ConsoleText();
        EXPECT_EQ(Present(maker.graphic(*destroyed)), !late);
    }
    // On a sprite the graphic field stays untouched.
    OverrideEffectRef onSprite = OverrideMakerFor(69).add(Target(false));
    onSprite->set_enabled(false);
    onSprite->set_enabled(true);
    EXPECT_FALSE(Present(OverrideMakerFor(69).graphic(*onSprite)));
}

struct OverrideTextureAccess { int number; const char* path; OverrideTextureRef& (*slot)(MonoBehaviour&); };
template<class E>
OverrideTextureAccess OverrideTextureAccessOf(int number, const char* path)
{
    return {number, path, [](MonoBehaviour& m) -> OverrideTextureRef& { return static_cast<E&>(m).effectTexture; }};
}

// 40 and 71 load the shared resource, 64 its own; missing, nothing is said and the property is cleared.
TEST_F(OverrideEffects, TheTextureEffectsLoadTheirResourceAndRepeatItOnceEnabled)
{
    const OverrideTextureAccess all[] = {OverrideTextureAccessOf<SpriteEffect040>(40, Over::kSharedEffectTexture),
        OverrideTextureAccessOf<SpriteEffect064>(64, Over::kEffect064Texture),
        OverrideTextureAccessOf<SpriteEffect071>(71, Over::kSharedEffectTexture)};
    for (const OverrideTextureAccess& a : all) {
        SCOPED_TRACE(a.number);
        orvan::test::LogCapture log;
        for (bool onGraphic : {false, true}) {
            if (a.number == 71 && onGraphic) continue;
            Ref<ManagedGraphic> graphic;
            OverrideEffectRef missing = OverrideMakerFor(a.number).add(Target(onGraphic, &graphic));
            Frame();
            EXPECT_FALSE(Present(a.slot(*missing)));
            EXPECT_EQ(TextureOf(onGraphic ? graphic->get_material() : Shared(missing)), 0);
        }
        EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
        ::Texture2D* texture = Resource(a.path);
        for (bool onGraphic : {false, true}) {
            texture->GetSettingsForWriting().m_WrapU = 1;
            Ref<ManagedGraphic> graphic;
            OverrideEffectRef effect = OverrideMakerFor(a.number).add(Target(onGraphic, &graphic));
            orvan::test::LogCapture startLog;
            Frame();
            // 71's Start raises on a UI graphic after its load and state; the enable had written the texture.
            EXPECT_EQ(startLog.Count(), a.number == 71 && onGraphic ? 1u : 0u) << startLog.ConsoleText();
            ASSERT_TRUE(Present(a.slot(*effect)));
            EXPECT_EQ(GetCachedPtr(a.slot(*effect).Object()), texture);
            EXPECT_EQ(texture->GetSettings().m_WrapU, 0);
            EXPECT_EQ(TextureOf(onGraphic ? graphic->get_material() : Shared(effect)), texture->GetInstanceID());
        }
        DropResources();
    }
}

// 40 and 64 write their texture at Start into the graphic as cached: one the effect has not yet seen raises.
TEST_F(OverrideEffects, Effects40And64StartThroughTheCachedGraphic)
{
    for (int number : {40, 64, 39}) {
        SCOPED_TRACE(number);
        Ref<ManagedGameObject> go = Make("GraphicAfterEnable");
        OverrideMakerFor(number).add(go);
        go->AddComponent<Managed::OrvanEngine::UI::UiImage>();
        orvan::test::LogCapture log;
        Frame();
        EXPECT_EQ(log.Count(), number == 39 ? 0u : 1u) << log.ConsoleText();
        Managed::OrvanEngine::Object::DestroyImmediate(go);
    }
}

// The template's guards hold for every one of them: render state only into a material the effect installed (a
// missing shader leaves the sprite's shared one untouched), its own material given as the forced one survives
// the take-over, a blend preset outside 0 to 8 writes no blend triple, and a null shader name is a missing shader.
TEST_F(OverrideEffects, TheTemplatesGuardsHoldForEveryEffect)
{
    for (const OverrideMaker& maker : AllOverrideEffects()) {
        SCOPED_TRACE(maker.number);
        for (const char* missing : {"Effects/Gone", static_cast<const char*>(nullptr)}) {
            SCOPED_TRACE(missing ? missing : "null shader name");
            orvan::test::LogCapture log;
            Ref<ManagedGameObject> go = Target(false);
            Ref<ManagedMaterial> plain = OtherMaterial();
            go->GetComponent<Managed::OrvanEngine::Renderer>()->set_material(plain);
            go->SetActive(false);
            OverrideEffectRef effect = maker.add(go);
            maker.shader(*effect) = missing ? EffectNameString(missing) : Ref<Managed::System::String>();
            go->SetActive(true);
            Frame();
            EXPECT_NE(log.ConsoleText().find("ArgumentNullException"), std::string::npos) << log.ConsoleText();
            EXPECT_EQ(Shared(effect).Object(), plain.Object());
            EXPECT_EQ(Native(plain).GetCustomRenderQueue(), -1);
            EXPECT_EQ(FloatOf(plain, &Names::Shadow), -7.0f);
            EXPECT_EQ(FloatOf(plain, &Names::BlendSrc), -7.0f);
            Managed::OrvanEngine::Object::DestroyImmediate(go);
            Managed::OrvanEngine::Object::DestroyImmediate(plain);
        }
        // The own material as the forced one: taken over, not destroyed.
        OverrideEffectRef self = maker.add(Target(false));
        Frame();
        Ref<ManagedMaterial> own = maker.own(*self);
        maker.forced(*self) = own;
        orvan::test::LogCapture selfLog;
        Frame();
        EXPECT_EQ(selfLog.Count(), 0u) << selfLog.ConsoleText();
        ASSERT_TRUE(Present(own));
        EXPECT_EQ(Shared(self).Object(), own.Object());
        if (!maker.variantA) continue;
        for (int32_t preset : {9, -1}) {
            OverrideEffectRef blended = maker.add(Target(false));
            *maker.blendPreset(*blended) = preset;
            Frame();
            EXPECT_EQ(FloatOf(Shared(blended), &Names::BlendSrc), -7.0f) << preset;
            EXPECT_EQ(FloatOf(Shared(blended), &Names::Fade), 0.0f) << preset;
        }
    }
}

TEST(OverrideEffectRegistration, EveryClassDeclaresItsFieldsInOrderAndItsMessages)
{
    const std::vector<std::string> headA = {"overrideMaterial", "liveUpdate", "castShadow", "receiveShadow", "blendPreset",
        "shaderName", "alpha"};
    const std::vector<std::string> headB = {"overrideMaterial", "liveUpdate", "shaderName", "alpha"};
    const std::vector<std::string> tail = {"overrideState", "effectMaterial", "defaultMaterial", "uiGraphic"};
    const std::vector<std::string> single = {"primaryParameter"};
    const std::vector<std::string> twoSettings = {"primaryParameter", "parameter35"};
    struct Row { const zorbel::Class* klass; bool variantA; std::vector<std::string> own; };
    const Row rows[] = {
        {&SpriteEffect039::StaticClass(), true, {"primaryParameter", "speed", "parameter19", "parameter20"}},
        {&SpriteEffect040::StaticClass(), true, {"effectTexture", "parameter21", "primaryParameter", "speed", "parameter19", "parameter20"}},
        {&SpriteEffect041::StaticClass(), true, single},
        {&SpriteEffect042::StaticClass(), true, {"parameter22", "wobbleEnabled", "wobbleFrequency", "wobble", "parameter10",
            "parameter11", "parameter12", "parameter13", "firstPhase", "secondPhase", "advanceFirstPhase", "firstPhaseSpeed",
            "advanceSecondPhase", "secondPhaseSpeed", "randomStep", "randomStepMax"}},
        {&SpriteEffect043::StaticClass(), true, single},
        {&SpriteEffect044::StaticClass(), true, single},
        {&SpriteEffect045::StaticClass(), true, single},
        {&SpriteEffect046::StaticClass(), true, {}},
        {&SpriteEffect047::StaticClass(), true, {"parameter10", "parameter11", "parameter23", "parameter24", "parameterScale",
            "animateParameter10", "parameter10Rate", "animateParameter11", "parameter11Rate", "parameter10Timer", "parameter11Timer"}},
        {&SpriteEffect064::StaticClass(), true, {"effectTexture", "parameter14", "parameter15", "parameter16", "parameter17",
            "firstColor", "secondColor"}},
        {&SpriteEffect065::StaticClass(), true, twoSettings},
        {&SpriteEffect066::StaticClass(), true, single},
        {&SpriteEffect067::StaticClass(), true, {"primaryParameter", "parameter36", "parameter37"}},
        {&SpriteEffect068::StaticClass(), true, twoSettings},
        {&SpriteEffect069::StaticClass(), false, {}},
        {&SpriteEffect070::StaticClass(), false, {"tintColor", "primaryParameter", "parameter34", "speed"}},
        {&SpriteEffect071::StaticClass(), false, {"effectTexture", "parameter21", "primaryParameter"}},
    };
    for (const Row& row : rows) {
        const std::string name = zorbel::ClassName(row.klass);
        SCOPED_TRACE(name);
        ASSERT_EQ(zorbel::ClassFromName(zorbel::ClassImage(row.klass), "", name.c_str()), row.klass);
        std::vector<std::string> expected = row.variantA ? headA : headB;
        expected.insert(expected.end(), row.own.begin(), row.own.end());
        expected.insert(expected.end(), tail.begin(), tail.end());
        std::vector<std::string> fields;
        int32_t lastOffset = -1;
        zorbel::Iter iter = nullptr;
        while (const zorbel::Field* field = zorbel::NextField(row.klass, &iter)) {
            if (zorbel::FieldOwner(field) != row.klass) continue;
            fields.push_back(zorbel::FieldName(field));
            EXPECT_GT(zorbel::FieldOffset(field), lastOffset) << fields.back();
            lastOffset = zorbel::FieldOffset(field);
        }
        EXPECT_EQ(fields, expected);
        std::vector<std::string> methods;
        iter = nullptr;
        while (const zorbel::Method* method = zorbel::NextMethod(row.klass, &iter))
            if (zorbel::MethodClass(method) == row.klass) methods.push_back(zorbel::MethodName(method));
        for (const char* message : {"Awake", "OnEnable", "Start", "Update", "OnDisable", "OnDestroy", "ApplyEffect"})
            EXPECT_NE(std::find(methods.begin(), methods.end(), message), methods.end()) << message;
    }
}

}  // namespace overridefx
}  // namespace GameTests
