// Sprite effects 56 to 63, 117 to 124 and 133 to 141 over real materials: their pushes per path, the conditional
// releases on a UI graphic (and the material they leave unshown), the six-key curves of 61 and 138, the timers
// that restart above 100, the two-timer and scroll values that restart beyond -1 to 1, 122's channels, 124's
// renderer copy and its enables, 141's step off 1, the twin pairs of the two families, and the registration of
// all twenty-five.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <string>
#include <vector>

#include "Game/Effects/SpriteEffect124.h"
#include "Game/Effects/SpriteEffectSixKeyCurve.h"
#include "Game/Effects/SpriteEffects117To123.h"
#include "Game/Effects/SpriteEffects133To141.h"
#include "Game/Effects/SpriteEffects39To47.h"
#include "Game/Effects/SpriteEffects48To55.h"
#include "Game/Effects/SpriteEffect049.h"
#include "Game/Effects/SpriteEffects56To63.h"
#include "Game/Effects/SpriteEffects64To71.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Tests/Game/EffectTestScripts.h"
#include "Tests/Game/ResourceEffectTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace GameTests {
namespace releasefx {

using namespace Game::Effects;
namespace Over = Game::Effects::OverrideNames;
namespace Push = Game::Effects::PushNames;
namespace Rel = Game::Effects::ReleaseNames;
namespace Sampled = Game::Effects::SamplingNames;
using ManagedGameObject = Managed::OrvanEngine::GameObject;
using ManagedGraphic = Managed::OrvanEngine::UI::UiGraphic;
using Managed::OrvanEngine::AnimationCurve;
using Managed::OrvanEngine::MonoBehaviour;
using ReleaseEffectRef = Ref<MonoBehaviour>;
using ReleasePropertyFn = Names::PropertyName (*)();

struct ReleaseMaker {
    int number;
    ReleaseEffectRef (*add)(const Ref<ManagedGameObject>&);
    Ref<ManagedMaterial>& (*own)(MonoBehaviour&);
    Ref<ManagedMaterial>& (*forced)(MonoBehaviour&);
    bool& (*gate)(MonoBehaviour&);
    int32_t& (*state)(MonoBehaviour&);
};
template<class E>
ReleaseMaker ReleaseMakerOf(int number)
{
    return {number, [](const Ref<ManagedGameObject>& go) -> ReleaseEffectRef { return go->AddComponent<E>(); },
        [](MonoBehaviour& m) -> Ref<ManagedMaterial>& { return static_cast<E&>(m).effectMaterial; },
        [](MonoBehaviour& m) -> Ref<ManagedMaterial>& {
            if constexpr (requires(E& e) { e.overrideMaterial; }) return static_cast<E&>(m).overrideMaterial;
            else return static_cast<E&>(m).forcedMaterial;
        },
        [](MonoBehaviour& m) -> bool& {
            if constexpr (requires(E& e) { e.liveUpdate; }) return static_cast<E&>(m).liveUpdate;
            else return static_cast<E&>(m).pushParameters;
        },
        [](MonoBehaviour& m) -> int32_t& {
            if constexpr (requires(E& e) { e.overrideState; }) return static_cast<E&>(m).overrideState;
            else return static_cast<E&>(m).materialState;
        }};
}

const std::vector<ReleaseMaker>& AllReleaseEffects()
{
    static const std::vector<ReleaseMaker> all = {ReleaseMakerOf<SpriteEffect056>(56), ReleaseMakerOf<SpriteEffect057>(57),
        ReleaseMakerOf<SpriteEffect058>(58), ReleaseMakerOf<SpriteEffect059>(59), ReleaseMakerOf<SpriteEffect060>(60),
        ReleaseMakerOf<SpriteEffect061>(61), ReleaseMakerOf<SpriteEffect062>(62), ReleaseMakerOf<SpriteEffect063>(63),
        ReleaseMakerOf<SpriteEffect117>(117), ReleaseMakerOf<SpriteEffect118>(118), ReleaseMakerOf<SpriteEffect119>(119),
        ReleaseMakerOf<SpriteEffect120>(120), ReleaseMakerOf<SpriteEffect121>(121), ReleaseMakerOf<SpriteEffect122>(122),
        ReleaseMakerOf<SpriteEffect123>(123), ReleaseMakerOf<SpriteEffect124>(124), ReleaseMakerOf<SpriteEffect133>(133),
        ReleaseMakerOf<SpriteEffect134>(134), ReleaseMakerOf<SpriteEffect135>(135), ReleaseMakerOf<SpriteEffect136>(136),
        ReleaseMakerOf<SpriteEffect137>(137), ReleaseMakerOf<SpriteEffect138>(138), ReleaseMakerOf<SpriteEffect139>(139),
        ReleaseMakerOf<SpriteEffect140>(140), ReleaseMakerOf<SpriteEffect141>(141),
        // Twins of the other family, for the twin table.
        ReleaseMakerOf<SpriteEffect047>(47), ReleaseMakerOf<SpriteEffect048>(48), ReleaseMakerOf<SpriteEffect049>(49),
        ReleaseMakerOf<SpriteEffect064>(64)};
    return all;
}

const ReleaseMaker& ReleaseMakerFor(int number)
{
    for (const ReleaseMaker& each : AllReleaseEffects())
        if (each.number == number) return each;
    ADD_FAILURE() << "no effect " << number;
    return AllReleaseEffects().front();
}

class ReleaseEffects : public ResourceEffectTest
{
protected:
    void SetUp() override
    {
        ResourceEffectTest::SetUp();
        // Frame times up to a second pass unclamped.
        time->SetMaximumTimestep(1.0f);
        // The clock's first frames run at its start-up step, whatever the raw clock says.
        Frames(2);
    }
    Ref<ManagedMaterial> Shown(const ReleaseEffectRef& effect, const Ref<ManagedGraphic>& graphic)
    {
        return Present(graphic) ? graphic->get_material() : Shared(effect);
    }
};

struct ReleaseWrite { ReleasePropertyFn name; float value; };
struct ReleaseColour { ReleasePropertyFn name; ColorRGBAf value; };

TEST_F(ReleaseEffects, EveryEffectPushesItsDefaultsOnEachPath)
{
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    struct Row { int number; std::vector<ReleaseWrite> floats; std::vector<ReleaseColour> colours; };
    const std::vector<ReleaseWrite> offsets139 = {{&Rel::Parameter41Property, 0.2f}, {&Push::EffectPropertyQ, 0.3f},
        {&Push::EffectPropertyG, 0.0f}, {&Push::EffectPropertyH, 0.0f}};
    const std::vector<ReleaseWrite> glint = {{&Push::EffectPropertyA, 1.0f}, {&Push::EffectPropertyW, 0.5f}, {&Push::EffectPropertyX, 1.0f}};
    const std::vector<Row> rows = {
        {56, {{&Over::Parameter25Property, 2.5f}}, {{&Over::TintColorProperty, white}}},
        {57, {{&Over::PrimaryParameterProperty, 120.0f}}, {}},
        {58, {{&Over::PrimaryParameterProperty, 1.0f}}, {}},
        {59, {{&Over::PrimaryParameterProperty, 1.0f}}, {}},
        {60, {{&Over::PrimaryParameterProperty, 4.0f}}, {}},
        {61, {{&Over::Parameter15Property, 0.5f}, {&Over::Parameter16Property, 1.0f}, {&Over::Parameter17Property, 0.0f},
            {&Over::Parameter18Property, 0.05f}}, {}},
        {62, offsets139, {}},
        {63, {{&Over::PrimaryParameterProperty, 0.111f}, {&Over::SpeedProperty, 1.0f}, {&Over::Parameter19Property, 1.0f},
            {&Over::Parameter20Property, 3.0f}, {&Over::Parameter21Property, 0.052f}}, {}},
        {117, {{&Push::EffectPropertyA, 1.0f}}, {}},
        // Made with alpha 1 by the three-component constructor.
        {118, glint, {{&Rel::EffectColorPropertyB, ColorRGBAf(0.0f, 0.5f, 1.0f, 1.0f)}}},
        {119, glint, {{&Rel::EffectColorPropertyB, ColorRGBAf(0.0f, 0.5f, 1.0f, 1.0f)}}},
        {120, {{&Push::EffectPropertyA, 0.5f}}, {}},
        {121, {{&Push::EffectPropertyA, 0.5f}}, {}},
        {122, {{&Push::EffectPropertyG, 1.0f}, {&Push::EffectPropertyH, 1.0f}, {&Rel::Effect122PropertyA, 1.0f},
            {&Rel::Effect122PropertyB, 1.0f}}, {}},
        {123, {{&Rel::Effect123PropertyA, 0.007f}}, {{&Push::EffectColorPropertyA, white}}},
        {124, {{&Push::EffectPropertyG, 0.0f}, {&Push::EffectPropertyH, 0.0f}}, {}},
        {133, {{&Push::EffectPropertyK, 2.5f}}, {{&Push::EffectColorPropertyA, white}}},
        {134, {{&Push::EffectPropertyA, 120.0f}}, {}},
        {135, {{&Push::EffectPropertyA, 1.0f}}, {}},
        {136, {{&Push::EffectPropertyA, 1.0f}}, {}},
        {137, {{&Push::EffectPropertyA, 4.0f}}, {}},
        {138, {{&Push::EffectPropertyD, 0.5f}, {&Push::EffectPropertyE, 1.0f}, {&Push::EffectPropertyF, 0.0f},
            {&Rel::Effect138PropertyA, 0.05f}}, {}},
        {139, offsets139, {}},
        {140, {{&Push::EffectPropertyA, 1.0f}, {&Push::EffectPropertyB, 1.0f}, {&Push::EffectPropertyI, 1.0f},
            {&Push::EffectPropertyJ, 3.0f}, {&Push::EffectPropertyU, 0.052f}}, {}},
        // The default 1 is pushed as 0.995.
        {141, {{&Push::EffectPropertyC, 64.0f}, {&Push::EffectPropertyD, 0.995f}, {&Push::EffectPropertyE, 1.0f},
            {&Push::EffectPropertyF, 0.0f}}, {{&Rel::Effect141ColorPropertyA, ColorRGBAf(1.0f, 0.0f, 1.0f, 1.0f)},
            {&Rel::Effect141ColorPropertyB, white}}},
    };
    for (bool onGraphic : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::to_string(row.number) + (onGraphic ? " on a UI graphic" : " on a sprite"));
            const ReleaseMaker& maker = ReleaseMakerFor(row.number);
            Ref<ManagedGraphic> graphic;
            Ref<ManagedGameObject> go = Target(onGraphic, &graphic);
            orvan::test::LogCapture log;
            ReleaseEffectRef effect = maker.add(go);
            Frames(2);
            EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
            Ref<ManagedMaterial> m = Shown(effect, graphic);
            ASSERT_TRUE(Present(m));
            EXPECT_EQ(m.Object(), maker.own(*effect).Object());
            EXPECT_EQ(FloatOf(m, &Names::Fade), 0.0f);
            for (const ReleaseWrite& w : row.floats)
                EXPECT_EQ(FloatOf(m, w.name), w.value) << w.name()->ToUtf8();
            for (const ReleaseColour& c : row.colours)
                EXPECT_EQ(ColourOf(m, c.name), c.value) << c.name()->ToUtf8();
            // Variant A's render state on the sprite path only.
            const bool renderState = row.number < 100 && !onGraphic;
            EXPECT_EQ(Native(m).GetCustomRenderQueue(), renderState ? 3000 : -1);
            EXPECT_EQ(FloatOf(m, &Names::BlendDst), renderState ? 10.0f : -7.0f);
            Managed::OrvanEngine::Object::DestroyImmediate(go);
        }
    }
    // 141 keeps the step in its setting; values off 1 pass unchanged.
    for (const float setting : {1.0f, 0.999f, 1.001f}) {
        Ref<SpriteEffect141> e = Target(false)->AddComponent<SpriteEffect141>();
        e->propertyD = setting;
        Frame();
        const float expected = setting == 1.0f ? 0.995f : setting;
        EXPECT_EQ(e->propertyD, expected);
        EXPECT_EQ(FloatOf(Shared(e), &Push::EffectPropertyD), expected);
    }
}

// On a UI graphic the release of 57, 58, 121, 134 and 135 makes a fresh material but keeps what the graphic shows
// (the former forced material, which then takes the pushes of the effects that still push); the state returns to
// 0 either way, and each such release leaves exactly one material no target shows, held as the own material.
// A sprite, and their plain twins on either target, get the fresh material.
TEST_F(ReleaseEffects, ConditionalReleasesKeepAUiGraphicsMaterialAndLeaveOneUnshown)
{
    for (int number : {57, 58, 121, 134, 135, 59, 60, 120, 136, 137}) {
        for (bool onGraphic : {true, false}) {
            SCOPED_TRACE(std::to_string(number) + (onGraphic ? " on a UI graphic" : " on a sprite"));
            const ReleaseMaker& maker = ReleaseMakerFor(number);
            Ref<ManagedGraphic> graphic;
            Ref<ManagedGameObject> go = Target(onGraphic, &graphic);
            ReleaseEffectRef effect = maker.add(go);
            Frame();
            Ref<ManagedMaterial> forced = OtherMaterial();
            maker.forced(*effect) = forced;
            Frame();
            EXPECT_EQ(maker.state(*effect), 1);
            const size_t live = LiveMaterials();
            maker.forced(*effect) = nullptr;
            Frame();
            EXPECT_EQ(maker.state(*effect), 0);
            Ref<ManagedMaterial> fresh = maker.own(*effect);
            ASSERT_TRUE(Present(fresh));
            EXPECT_NE(fresh.Object(), forced.Object());
            const bool conditional = number == 57 || number == 58 || number == 121 || number == 134 || number == 135;
            const bool keeps = conditional && onGraphic;
            EXPECT_EQ(Shown(effect, graphic).Object(), keeps ? forced.Object() : fresh.Object());
            // The fresh material is one more live material; shown or not.
            EXPECT_EQ(LiveMaterials(), live + 1);
            // 121 froze at the take-over (form B); the others push into what is shown.
            const bool pushes = number != 121 && number != 120;
            Native(forced).SetFloat(Id(&Names::Fade), -7.0f);
            Frame();
            if (keeps) {
                EXPECT_EQ(FloatOf(forced, &Names::Fade), pushes ? 0.0f : -7.0f);
                EXPECT_EQ(FloatOf(fresh, &Names::Fade), -7.0f);
            }
            Managed::OrvanEngine::Object::DestroyImmediate(go);
            Managed::OrvanEngine::Object::DestroyImmediate(forced);
        }
    }
    // The conditional release asks the object's image, looked up anew, whether it reads a material, not the
    // graphic the effect writes through: that graphic reading none at the release keeps what it shows. (An image
    // always reads one: without a material of its own it reads the canvas's default.)
    for (int number : {57, 121, 134}) {
        SCOPED_TRACE(number);
        const ReleaseMaker& maker = ReleaseMakerFor(number);
        Ref<ManagedGameObject> go = Make("Bare");
        go->AddComponent<Managed::OrvanEngine::UI::UiImage>();
        ReleaseEffectRef effect = maker.add(go);
        Ref<FailingGraphic> bare = AttachFailingGraphic(*effect);
        ASSERT_FALSE(zorbel::IsNull(bare));
        Frame();
        Ref<ManagedMaterial> forced = OtherMaterial();
        maker.forced(*effect) = forced;
        Frame();
        maker.forced(*effect) = nullptr;
        bare->fetchesLeft = 0;
        {
            // The pushes of 57 and 134 that follow read the same none and raise; 121 froze at the take-over.
            orvan::test::LogCapture log;
            Frame();
            EXPECT_EQ(log.CountOfType(LogType_Exception), number == 121 ? 0u : 1u) << log.ConsoleText();
        }
        bare->fetchesLeft = -1;
        ASSERT_TRUE(Present(maker.own(*effect)));
        EXPECT_NE(maker.own(*effect).Object(), forced.Object());
        EXPECT_EQ(bare->get_material().Object(), forced.Object());
        EXPECT_EQ(maker.state(*effect), 0);
        Managed::OrvanEngine::Object::DestroyImmediate(go);
        Managed::OrvanEngine::Object::DestroyImmediate(forced);
    }
}

// The six keys go in only when the curve is missing or empty: 61 keeps the slopes AddKey gives, 138 gets the given
// ones; both loop with the period 1.1444002. A curve the scene keyed stays as it is.
TEST_F(ReleaseEffects, SixKeyCurvesAreBuiltOnlyWhenMissingOrEmpty)
{
    Ref<AnimationCurve> automatic = zorbel::New<AnimationCurve>();
    const float times[6] = {7.780734e-06f, 0.4310643f, 0.5258899f, 0.6136486f, 0.9367767f, 1.144408f};
    const float values[6] = {-0.4416301f, 1.113406f, 1.229086f, 1.113075f, -0.4775873f, -0.4976555f};
    for (int i = 0; i < 6; ++i) automatic->AddKey(times[i], values[i]);
    Ref<SpriteEffect061> e61 = Target(false)->AddComponent<SpriteEffect061>();
    Ref<SpriteEffect138> e138 = Target(false)->AddComponent<SpriteEffect138>();
    Frame();
    for (const auto& [what, curve, given] : {std::tuple{"61", e61->curve, false}, std::tuple{"138", e138->curve, true}}) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(zorbel::IsNull(curve));
        ASSERT_EQ(curve->get_length(), 6);
        auto keys = curve->get_keys();
        auto reference = automatic->get_keys();
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(keys[i].m_Time, times[i]);
            EXPECT_EQ(keys[i].m_Value, values[i]);
            EXPECT_EQ(keys[i].m_InTangent, given ? kSixKeyGivenSlopes[i] : reference[i].m_InTangent) << i;
            EXPECT_EQ(keys[i].m_OutTangent, given ? kSixKeyGivenSlopes[i] : reference[i].m_OutTangent) << i;
        }
        // At a key's time the key's value; both loops repeat it every 1.1444002.
        EXPECT_NEAR(curve->Evaluate(0.4310643f), 1.113406f, 1e-5f);
        EXPECT_NEAR(curve->Evaluate(0.4310643f + 1.1444002f), 1.113406f, 1e-4f);
        EXPECT_NEAR(curve->Evaluate(0.4310643f - 1.1444002f), 1.113406f, 1e-4f);
    }
    // 61's slopes are AddKey's, which differ from 138's.
    EXPECT_NE(e61->curve->get_keys()[1].m_InTangent, kSixKeyGivenSlopes[1]);
    // An empty curve gets the keys; a keyed one keeps its keys and wrap modes.
    Ref<SpriteEffect138> empty = Target(false)->AddComponent<SpriteEffect138>();
    Ref<SpriteEffect061> keyed = Target(false)->AddComponent<SpriteEffect061>();
    empty->curve = zorbel::New<AnimationCurve>();
    keyed->curve = zorbel::New<AnimationCurve>();
    keyed->curve->AddKey(0.0f, 5.0f);
    keyed->curve->AddKey(1.0f, 6.0f);
    Ref<AnimationCurve> given = keyed->curve;
    Frame();
    EXPECT_EQ(empty->curve->get_length(), 6);
    EXPECT_EQ(keyed->curve.Object(), given.Object());
    EXPECT_EQ(keyed->curve->get_length(), 2);
    // Its wrap stays the default clamp: past the last key, the last value.
    EXPECT_EQ(keyed->curve->Evaluate(1.5f), 6.0f);
    // 138 with neither target still builds its curve and sets its state in Start.
    Ref<SpriteEffect138> alone = Make("Alone")->AddComponent<SpriteEffect138>();
    alone->materialState = 5;
    Frame();
    EXPECT_EQ(alone->curve->get_length(), 6);
    EXPECT_EQ(alone->materialState, 0);
}

// The curve value pushed is the one at the time before this frame's step; the time moves by an eighth of the
// frame time times the speed (0.375 a second at 3). Without useCurve the setting is pushed and the time stands.
// A missing curve: the sprite path skips its push and goes on; the UI path raises every frame, the time standing
// and the later pushes skipped.
TEST_F(ReleaseEffects, CurveEffectsPushTheCurveAtTheTimeBeforeTheStep)
{
    for (int number : {61, 138}) {
        SCOPED_TRACE(number);
        Ref<ManagedGameObject> go = Target(false);
        const ReleaseMaker& maker = ReleaseMakerFor(number);
        ReleaseEffectRef effect = maker.add(go);
        Frame();
        auto curveOf = [&]() -> Ref<AnimationCurve>& {
            if (number == 61) return static_cast<SpriteEffect061&>(*effect).curve;
            return static_cast<SpriteEffect138&>(*effect).curve;
        };
        auto timeOf = [&]() -> float& {
            if (number == 61) return static_cast<SpriteEffect061&>(*effect).curveTime;
            return static_cast<SpriteEffect138&>(*effect).curveTime;
        };
        const ReleasePropertyFn primary = number == 61 ? &Over::PrimaryParameterProperty : &Push::EffectPropertyA;
        const ReleasePropertyFn later = number == 61 ? &Over::Parameter15Property : &Push::EffectPropertyD;
        timeOf() = 0.4310643f;
        Frame(0.5);
        EXPECT_NEAR(FloatOf(Shared(effect), primary), curveOf()->Evaluate(0.4310643f), 1e-6f);
        EXPECT_EQ(timeOf(), 0.4310643f + (0.5f * 0.125f) * 3.0f);
        // Without the curve switch: the fixed setting, and the time stands.
        if (number == 61) static_cast<SpriteEffect061&>(*effect).useCurve = false;
        else static_cast<SpriteEffect138&>(*effect).useCurve = false;
        const float stood = timeOf();
        Frame(0.5);
        EXPECT_EQ(FloatOf(Shared(effect), primary), 1.0f);
        EXPECT_EQ(timeOf(), stood);
        // A missing curve on a sprite: no curve push, the time moves, the later pushes are made.
        if (number == 61) static_cast<SpriteEffect061&>(*effect).useCurve = true;
        else static_cast<SpriteEffect138&>(*effect).useCurve = true;
        curveOf() = nullptr;
        Native(Shared(effect)).SetFloat(Id(primary), -7.0f);
        Native(Shared(effect)).SetFloat(Id(later), -7.0f);
        Frame(0.5);
        EXPECT_EQ(FloatOf(Shared(effect), primary), -7.0f);
        EXPECT_NE(FloatOf(Shared(effect), later), -7.0f);
        EXPECT_EQ(timeOf(), stood + 0.1875f);
        Managed::OrvanEngine::Object::DestroyImmediate(go);

        // On a UI graphic the missing curve raises once a frame.
        Ref<ManagedGraphic> graphic;
        Ref<ManagedGameObject> ui = Target(true, &graphic);
        effect = maker.add(ui);
        Frame();
        curveOf() = nullptr;
        timeOf() = 0.25f;
        Native(graphic->get_material()).SetFloat(Id(later), -7.0f);
        orvan::test::LogCapture log;
        Frames(3, 0.5);
        EXPECT_EQ(log.CountOfType(LogType_Exception), 3u) << log.ConsoleText();
        EXPECT_EQ(timeOf(), 0.25f);
        EXPECT_EQ(FloatOf(graphic->get_material(), later), -7.0f);
        Managed::OrvanEngine::Object::DestroyImmediate(ui);
    }
}

// 56 and 133 restart their timer strictly above 100 and push the value after the step; no lower bound. Once they
// take a forced material over nothing is pushed and the timer stands, also after the release, until an enable
// without one.
TEST_F(ReleaseEffects, TimersRestartAbove100AndFreezeAfterATakeOver)
{
    struct Case { const char* what; float start; float speed; float pushed; };
    const Case cases[] = {
        {"99.8 + 0.5 restarts", 99.8f, 1.0f, 0.0f},
        {"exactly 100 stays", 99.5f, 1.0f, 100.0f},
        {"no lower bound", -50.0f, -2.0f, -51.0f},
    };
    for (int number : {56, 133}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(number) + " " + c.what);
            Ref<ManagedGameObject> go = Target(false);
            const ReleaseMaker& maker = ReleaseMakerFor(number);
            ReleaseEffectRef effect = maker.add(go);
            Frame();
            float& timer = number == 56 ? static_cast<SpriteEffect056&>(*effect).timer : static_cast<SpriteEffect133&>(*effect).phaseL;
            float& speed = number == 56 ? static_cast<SpriteEffect056&>(*effect).timerSpeed : static_cast<SpriteEffect133&>(*effect).speedL;
            timer = c.start;
            speed = c.speed;
            Frame(0.5);
            EXPECT_EQ(timer, c.pushed);
            EXPECT_EQ(FloatOf(Shared(effect), &Push::EffectPropertyL), c.pushed);
            Managed::OrvanEngine::Object::DestroyImmediate(go);
        }
        SCOPED_TRACE(number);
        Ref<ManagedGameObject> go = Target(false);
        const ReleaseMaker& maker = ReleaseMakerFor(number);
        ReleaseEffectRef effect = maker.add(go);
        Frame();
        float& timer = number == 56 ? static_cast<SpriteEffect056&>(*effect).timer : static_cast<SpriteEffect133&>(*effect).phaseL;
        Ref<ManagedMaterial> forced = OtherMaterial();
        maker.forced(*effect) = forced;
        Frame(0.5);
        EXPECT_EQ(Shared(effect).Object(), forced.Object());
        EXPECT_FALSE(maker.gate(*effect));
        const float stood = timer;
        Frames(3, 0.5);
        EXPECT_EQ(timer, stood);
        EXPECT_EQ(FloatOf(forced, &Push::EffectPropertyL), -7.0f);
        maker.forced(*effect) = nullptr;
        Frames(2, 0.5);
        EXPECT_EQ(timer, stood);
        EXPECT_EQ(FloatOf(Shared(effect), &Push::EffectPropertyL), -7.0f);
        effect->set_enabled(false);
        effect->set_enabled(true);
        Frame(0.5);
        EXPECT_TRUE(maker.gate(*effect));
        EXPECT_EQ(timer, stood + 0.5f);
        Managed::OrvanEngine::Object::DestroyImmediate(go);
        Managed::OrvanEngine::Object::DestroyImmediate(forced);
    }
}

// 62's two timers and 139's two offsets: one case by the two switches, the values pushed after their step and
// restarted beyond -1 to 1 after the pushes, also with no target; never with the gate off.
TEST_F(ReleaseEffects, TwoTimerAndScrollValuesRestartBeyondOneAfterThePushes)
{
    struct Case { const char* what; bool first; bool second; float rate; float start; float pushedFirst; float pushedSecond;
        float storedFirst; float storedSecond; };
    // Frame time 0.25; the fixed values are 3 and 4.
    const Case cases[] = {
        {"both off: the fixed values; a run beyond 1 still restarts", false, false, 1.0f, 5.0f, 3.0f, 4.0f, 0.0f, 0.0f},
        {"first on", true, false, 1.0f, 0.5f, 0.75f, 4.0f, 0.75f, 0.5f},
        {"second on", false, true, 1.0f, 0.5f, 3.0f, 0.75f, 0.5f, 0.75f},
        {"both on, downwards", true, true, -2.0f, 0.0f, -0.5f, -0.5f, -0.5f, -0.5f},
        {"exactly 1 stays", true, true, 1.0f, 0.75f, 1.0f, 1.0f, 1.0f, 1.0f},
        {"beyond 1: pushed, then 0", true, true, 1.0f, 1.0f, 1.25f, 1.25f, 0.0f, 0.0f},
        {"below -1: pushed, then 0", true, true, -1.0f, -1.0f, -1.25f, -1.25f, 0.0f, 0.0f},
    };
    for (bool onGraphic : {false, true}) {
        for (const Case& c : cases) {
            for (int number : {62, 139}) {
                SCOPED_TRACE(std::to_string(number) + " " + c.what + (onGraphic ? " on a UI graphic" : " on a sprite"));
                Ref<ManagedGraphic> graphic;
                Ref<ManagedGameObject> go = Target(onGraphic, &graphic);
                float* stored[2];
                if (number == 62) {
                    Ref<SpriteEffect062> e = go->AddComponent<SpriteEffect062>();
                    Frame();
                    e->parameter10 = 3.0f;
                    e->parameter11 = 4.0f;
                    e->animateParameter10 = c.first;
                    e->animateParameter11 = c.second;
                    e->parameter10Rate = e->parameter11Rate = c.rate;
                    e->parameter10Timer = e->parameter11Timer = c.start;
                    stored[0] = &e->parameter10Timer;
                    stored[1] = &e->parameter11Timer;
                } else {
                    Ref<SpriteEffect139> e = go->AddComponent<SpriteEffect139>();
                    Frame();
                    e->offsetX = 3.0f;
                    e->offsetY = 4.0f;
                    e->scrollX = c.first;
                    e->scrollY = c.second;
                    e->speedX = e->speedY = c.rate;
                    e->runX = e->runY = c.start;
                    stored[0] = &e->runX;
                    stored[1] = &e->runY;
                }
                Frame(0.25);
                Ref<ManagedMaterial> m = onGraphic ? graphic->get_material() : Shared(go->GetComponent<MonoBehaviour>());
                if (!onGraphic) m = go->GetComponent<Managed::OrvanEngine::Renderer>()->get_sharedMaterial();
                EXPECT_EQ(FloatOf(m, &Push::EffectPropertyG), c.pushedFirst);
                EXPECT_EQ(FloatOf(m, &Push::EffectPropertyH), c.pushedSecond);
                EXPECT_EQ(*stored[0], c.storedFirst);
                EXPECT_EQ(*stored[1], c.storedSecond);
                Managed::OrvanEngine::Object::DestroyImmediate(go);
            }
        }
    }
    // 139 from 0.98 at 0.08 a second and frame time 0.5 pushes 1.02 once, then starts again from 0.
    Ref<SpriteEffect139> e = Target(false)->AddComponent<SpriteEffect139>();
    Frame();
    e->scrollX = true;
    e->runX = 0.98f;
    Frame(0.5);
    EXPECT_EQ(FloatOf(Shared(e), &Push::EffectPropertyG), 0.98f + 0.08f * 0.5f);
    EXPECT_EQ(e->runX, 0.0f);
    Frame(0.5);
    EXPECT_EQ(FloatOf(Shared(e), &Push::EffectPropertyG), 0.08f * 0.5f);
    // With no target nothing advances, yet the restart runs; with the gate off nothing does.
    Ref<SpriteEffect062> alone62 = Make("Alone")->AddComponent<SpriteEffect062>();
    Ref<SpriteEffect139> alone139 = Make("Alone")->AddComponent<SpriteEffect139>();
    Ref<SpriteEffect139> gated = Target(false)->AddComponent<SpriteEffect139>();
    alone62->animateParameter10 = true;
    alone62->parameter10Timer = 0.5f;
    alone62->parameter11Timer = 2.0f;
    alone139->scrollX = true;
    alone139->runX = 0.5f;
    alone139->runY = -2.0f;
    gated->pushParameters = false;
    gated->runX = 2.0f;
    Frame(0.25);
    EXPECT_EQ(alone62->parameter10Timer, 0.5f);
    EXPECT_EQ(alone62->parameter11Timer, 0.0f);
    EXPECT_EQ(alone139->runX, 0.5f);
    EXPECT_EQ(alone139->runY, 0.0f);
    EXPECT_EQ(gated->runX, 2.0f);
}

// 62 and 139 disable like 49: nothing without a forced material; with one set before its take-over the own
// material goes and the default comes back, but a destroyed default is never installed.
TEST_F(ReleaseEffects, Effects62And139RestoreOnlyAfterAForcedMaterial)
{
    for (int number : {62, 139}) {
        SCOPED_TRACE(number);
        const ReleaseMaker& maker = ReleaseMakerFor(number);
        Ref<ManagedGameObject> go = Target(false);
        ReleaseEffectRef effect = maker.add(go);
        Frame();
        Ref<ManagedMaterial> own = maker.own(*effect);
        effect->set_enabled(false);
        EXPECT_EQ(Shared(effect).Object(), own.Object());
        effect->set_enabled(true);
        Frame();
        own = maker.own(*effect);
        Ref<ManagedMaterial> forced = OtherMaterial();
        maker.forced(*effect) = forced;
        effect->set_enabled(false);
        EXPECT_FALSE(Present(own));
        EXPECT_NE(Shared(effect).Object(), forced.Object());
        EXPECT_TRUE(Present(Shared(effect)));
        // A destroyed default is not installed: the own material stays.
        maker.forced(*effect) = nullptr;
        effect->set_enabled(true);
        Frame();
        Ref<ManagedMaterial> second = maker.own(*effect);
        maker.forced(*effect) = forced;
        Ref<ManagedMaterial>& defaultMaterial =
            number == 62 ? static_cast<SpriteEffect062&>(*effect).defaultMaterial : static_cast<SpriteEffect139&>(*effect).defaultMaterial;
        Managed::OrvanEngine::Object::DestroyImmediate(defaultMaterial);
        effect->set_enabled(false);
        EXPECT_EQ(Shared(effect).Object(), second.Object());
        Managed::OrvanEngine::Object::DestroyImmediate(go);
        Managed::OrvanEngine::Object::DestroyImmediate(forced);
    }
}

// 122's channels: hundredths per second, pushed plus one; a phase below 0 becomes 1 and none has an upper bound.
TEST_F(ReleaseEffects, Effect122RunsItsChannelsInHundredthsPerSecond)
{
    struct Case { const char* what; float speed; std::vector<float> pushed; };
    const Case cases[] = {
        {"50", 50.0f, {1.25f, 1.5f, 1.75f, 2.0f, 2.25f}},
        {"-100", -100.0f, {2.0f, 1.5f, 1.0f, 2.0f, 1.5f}},
    };
    for (bool onGraphic : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (onGraphic ? " on a UI graphic" : " on a sprite"));
            Ref<ManagedGraphic> graphic;
            Ref<ManagedGameObject> go = Target(onGraphic, &graphic);
            Ref<SpriteEffect122> e = go->AddComponent<SpriteEffect122>();
            Frame();
            e->animateG = true;
            e->speedG = c.speed;
            e->multiplier = 2.0f;
            e->effect122B = 0.25f;
            for (size_t frame = 0; frame < c.pushed.size(); ++frame) {
                Frame(0.5);
                Ref<ManagedMaterial> m = Shown(e, graphic);
                EXPECT_EQ(FloatOf(m, &Push::EffectPropertyG), c.pushed[frame]) << frame;
                EXPECT_EQ(FloatOf(m, &Push::EffectPropertyH), 1.0f);
                EXPECT_EQ(FloatOf(m, &Rel::Effect122PropertyA), 2.0f);
                EXPECT_EQ(FloatOf(m, &Rel::Effect122PropertyB), 0.5f);
            }
            Managed::OrvanEngine::Object::DestroyImmediate(go);
        }
    }
    // No target: the channels stand.
    Ref<SpriteEffect122> alone = Make("Alone")->AddComponent<SpriteEffect122>();
    alone->animateG = true;
    alone->speedG = 50.0f;
    Frame(0.5);
    EXPECT_EQ(alone->phaseG, 0.0f);
}

// 124: the first offset running alone makes the renderer's own copy, which takes every later push; the runs restart
// after the pushes, with no target too. Each enable makes a new default material and the one it replaces goes once
// it shows nowhere; the disable is form 2.
TEST_F(ReleaseEffects, Effect124ScrollsThroughTheRendererCopyAndKeepsOneDefault)
{
    Ref<ManagedGameObject> go = Target(false);
    Ref<SpriteEffect124> e = go->AddComponent<SpriteEffect124>();
    Frame();
    Ref<ManagedMaterial> own = e->effectMaterial;
    const std::string ownName = Native(own).GetName();
    e->scrollX = true;
    e->speedX = 1.0f;
    e->offsetY = 2.0f;
    const float pushed[] = {0.5f, 1.0f, 1.5f, 0.5f};
    for (float value : pushed) {
        Frame(0.5);
        Ref<ManagedMaterial> copy = Shared(e);
        ASSERT_NE(copy.Object(), own.Object());
        EXPECT_EQ(std::string(Native(copy).GetName()), ownName + " (Instance)");
        EXPECT_EQ(FloatOf(copy, &Push::EffectPropertyG), value);
        EXPECT_EQ(FloatOf(copy, &Push::EffectPropertyH), 2.0f);
    }
    // Every later push, in another case too, goes into the copy; the own material is left alone.
    Ref<ManagedMaterial> copy = Shared(e);
    e->scrollX = false;
    e->alpha = 0.25f;
    Frame(0.5);
    EXPECT_EQ(Shared(e).Object(), copy.Object());
    EXPECT_EQ(FloatOf(copy, &Names::Fade), 0.75f);
    EXPECT_EQ(FloatOf(own, &Names::Fade), 0.0f);
    // The restart with no target.
    Ref<SpriteEffect124> alone = Make("Alone")->AddComponent<SpriteEffect124>();
    alone->runX = 5.0f;
    Frame(0.5);
    EXPECT_EQ(alone->runX, 0.0f);

    // Three enables leave one default material, the last one made.
    Ref<SpriteEffect124> cycled = Target(false)->AddComponent<SpriteEffect124>();
    Frame();
    const size_t live = LiveMaterials();
    Ref<ManagedMaterial> first = cycled->defaultMaterial;
    for (int i = 0; i < 3; ++i) {
        cycled->set_enabled(false);
        cycled->set_enabled(true);
    }
    EXPECT_FALSE(Present(first));
    EXPECT_TRUE(Present(cycled->defaultMaterial));
    EXPECT_EQ(LiveMaterials(), live);
    // Form 2: no forced material, nothing changes at the disable.
    Ref<ManagedMaterial> shown = Shared(cycled);
    cycled->set_enabled(false);
    EXPECT_EQ(Shared(cycled).Object(), shown.Object());
}

// Twins of the two families push the same values into the same roles, but for the differences they are known by.
TEST_F(ReleaseEffects, TwinsPushTheSameValuesButForTheirKnownDifferences)
{
    struct Pair { int first; int second; std::vector<std::pair<ReleasePropertyFn, ReleasePropertyFn>> roles; };
    const std::vector<Pair> pairs = {
        {56, 133, {{&Over::Parameter25Property, &Push::EffectPropertyK}, {&Over::TimerProperty, &Push::EffectPropertyL}}},
        {57, 134, {{&Over::PrimaryParameterProperty, &Push::EffectPropertyA}}},
        {58, 135, {{&Over::PrimaryParameterProperty, &Push::EffectPropertyA}}},
        {59, 136, {{&Over::PrimaryParameterProperty, &Push::EffectPropertyA}}},
        {60, 137, {{&Over::PrimaryParameterProperty, &Push::EffectPropertyA}}},
        {62, 139, {{&Rel::Parameter41Property, &Rel::Effect139PropertyA}, {&Rel::Parameter42Property, &Push::EffectPropertyQ},
            {&Over::Parameter10Property, &Push::EffectPropertyG}, {&Over::Parameter11Property, &Push::EffectPropertyH}}},
        {47, 122, {{&Over::Parameter10Property, &Push::EffectPropertyG}, {&Over::Parameter11Property, &Push::EffectPropertyH},
            {&Over::Parameter23Property, &Rel::Effect122PropertyA}, {&Over::Parameter24Property, &Rel::Effect122PropertyB}}},
        {48, 123, {{&Sampled::Parameter38Property, &Rel::Effect123PropertyA}}},
        {49, 124, {{&Over::Parameter10Property, &Push::EffectPropertyG}, {&Over::Parameter11Property, &Push::EffectPropertyH}}},
        {61, 138, {{&Over::Parameter15Property, &Push::EffectPropertyD}, {&Over::Parameter16Property, &Push::EffectPropertyE},
            {&Over::Parameter17Property, &Push::EffectPropertyF}, {&Over::Parameter18Property, &Rel::Effect138PropertyA}}},
        {63, 140, {{&Over::SpeedProperty, &Push::EffectPropertyB}, {&Over::Parameter19Property, &Push::EffectPropertyI},
            {&Over::Parameter20Property, &Push::EffectPropertyJ}, {&Over::Parameter21Property, &Push::EffectPropertyU}}},
        {64, 141, {{&Push::EffectPropertyC, &Push::EffectPropertyC}, {&Push::EffectPropertyE, &Push::EffectPropertyE},
            {&Push::EffectPropertyF, &Push::EffectPropertyF}}},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(std::to_string(pair.first) + " and " + std::to_string(pair.second));
        ReleaseEffectRef a = ReleaseMakerFor(pair.first).add(Target(false));
        ReleaseEffectRef b = ReleaseMakerFor(pair.second).add(Target(false));
        Frames(5, 0.25);
        for (const auto& [left, right] : pair.roles)
            EXPECT_EQ(FloatOf(Shared(a), left), FloatOf(Shared(b), right)) << left()->ToUtf8();
        EXPECT_EQ(FloatOf(Shared(a), &Names::Fade), FloatOf(Shared(b), &Names::Fade));
    }
    // The known differences: 63's primary default 0.111 against 140's 1; 64's 0.75 stays where 141's 1 steps to
    // 0.995; 61 keeps AddKey's slopes where 138 sets its own, so their curves part between the keys.
    ReleaseEffectRef e63 = ReleaseMakerFor(63).add(Target(false));
    ReleaseEffectRef e140 = ReleaseMakerFor(140).add(Target(false));
    ReleaseEffectRef e64 = ReleaseMakerFor(64).add(Target(false));
    ReleaseEffectRef e141 = ReleaseMakerFor(141).add(Target(false));
    Ref<SpriteEffect061> e61 = Target(false)->AddComponent<SpriteEffect061>();
    Ref<SpriteEffect138> e138 = Target(false)->AddComponent<SpriteEffect138>();
    Frame();
    EXPECT_EQ(FloatOf(Shared(e63), &Over::PrimaryParameterProperty), 0.111f);
    EXPECT_EQ(FloatOf(Shared(e140), &Push::EffectPropertyA), 1.0f);
    EXPECT_EQ(FloatOf(Shared(e64), &Push::EffectPropertyD), 0.75f);
    EXPECT_EQ(FloatOf(Shared(e141), &Push::EffectPropertyD), 0.995f);
    EXPECT_EQ(e61->curve->Evaluate(0.4310643f), e138->curve->Evaluate(0.4310643f));
    EXPECT_NE(e61->curve->Evaluate(0.2f), e138->curve->Evaluate(0.2f));
}

// A push that raises ends the update where it stands: an advance made before it stays, the later ones and the
// restart beyond 1 are skipped; a failure before a step skips the step.
TEST_F(ReleaseEffects, APushThatRaisesKeepsTheAdvancesMadeAndSkipsTheRest)
{
    struct Case { const char* what; int number; int32_t fetches; float expected; };
    const Case cases[] = {
        // 62 with both timers running from 5: the first advances, its write raises, the second and the restart stay.
        {"62's first timer", 62, 3, 5.5f},
        {"139's first offset", 139, 3, 5.5f},
        {"124's first offset", 124, 1, 5.5f},
        {"122's first channel", 122, 1, 5.5f},
        // The timers advance between their pushes: their own push raises.
        {"56's timer", 56, 3, 5.5f},
        {"133's phase", 133, 3, 5.5f},
        {"133's phase, a failure before its step", 133, 2, 5.0f},
        // The curve push raises before the time step.
        {"61's curve time", 61, 1, 5.0f},
        {"138's curve time", 138, 1, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<ManagedGameObject> go = Make("Failing");
        go->AddComponent<Managed::OrvanEngine::UI::UiImage>();
        ReleaseEffectRef effect = ReleaseMakerFor(c.number).add(go);
        Ref<FailingGraphic> graphic = AttachFailingGraphic(*effect);
        ASSERT_FALSE(zorbel::IsNull(graphic));
        Frame(0.5);
        float* advanced = nullptr;
        float* untouched = nullptr;
        switch (c.number) {
            case 62: {
                auto& e = static_cast<SpriteEffect062&>(*effect);
                e.animateParameter10 = e.animateParameter11 = true;
                e.parameter10Rate = e.parameter11Rate = 1.0f;
                advanced = &e.parameter10Timer;
                untouched = &e.parameter11Timer;
                break;
            }
            case 139: {
                auto& e = static_cast<SpriteEffect139&>(*effect);
                e.scrollX = e.scrollY = true;
                e.speedX = e.speedY = 1.0f;
                advanced = &e.runX;
                untouched = &e.runY;
                break;
            }
            case 124: {
                auto& e = static_cast<SpriteEffect124&>(*effect);
                e.scrollX = e.scrollY = true;
                e.speedX = e.speedY = 1.0f;
                advanced = &e.runX;
                untouched = &e.runY;
                break;
            }
            case 122: {
                auto& e = static_cast<SpriteEffect122&>(*effect);
                e.animateG = e.animateH = true;
                e.speedG = e.speedH = 100.0f;
                advanced = &e.phaseG;
                untouched = &e.phaseH;
                break;
            }
            case 56: advanced = &static_cast<SpriteEffect056&>(*effect).timer; break;
            case 133: advanced = &static_cast<SpriteEffect133&>(*effect).phaseL; break;
            case 61: advanced = &static_cast<SpriteEffect061&>(*effect).curveTime; break;
            default: advanced = &static_cast<SpriteEffect138&>(*effect).curveTime; break;
        }
        *advanced = 5.0f;
        if (untouched) *untouched = 5.0f;
        graphic->fetchesLeft = c.fetches;
        orvan::test::LogCapture log;
        Frame(0.5);
        EXPECT_EQ(log.CountOfType(LogType_Exception), 1u) << log.ConsoleText();
        EXPECT_EQ(*advanced, c.expected);
        if (untouched) { EXPECT_EQ(*untouched, 5.0f); }
        graphic->fetchesLeft = -1;
        Managed::OrvanEngine::Object::DestroyImmediate(go);
    }
}

// The nine texture effects load their own resource in Start and at each enable, set it repeating and on the
// material; a missing resource leaves no texture and no error.
TEST_F(ReleaseEffects, TheTextureEffectsLoadTheirOwnResources)
{
    const std::pair<int, const char*> rows[] = {{61, Rel::kEffect061Texture}, {62, Rel::kEffect062Texture},
        {63, Over::kSharedEffectTexture}, {118, Rel::kEffect118TexturePath}, {119, Rel::kEffect119TexturePath},
        {138, Rel::kEffect138TexturePath}, {139, Rel::kEffect139TexturePath}, {140, Push::kEffectTexturePathC},
        {141, Rel::kEffect141TexturePath}};
    for (const auto& [number, path] : rows) {
        for (bool present : {true, false}) {
            SCOPED_TRACE(std::to_string(number) + (present ? " with its resource" : " without it"));
            ::Texture2D* loaded = present ? Resource(path) : nullptr;
            orvan::test::LogCapture log;
            ReleaseEffectRef effect = ReleaseMakerFor(number).add(Target(false));
            Frame();
            EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
            EXPECT_EQ(TextureOf(Shared(effect)), present ? loaded->GetInstanceID() : 0);
            if (present) { EXPECT_EQ(loaded->GetSettings().m_WrapU, 0); }
            DropResources();
        }
    }
}

// All twenty-five are in the game image under their names with their fields in declaration order at rising
// offsets (61's and 138's texture before the shader name), and declare their messages themselves.
TEST_F(ReleaseEffects, AllTwentyFiveAreRegisteredWithTheirFieldsInOrder)
{
    const auto fieldsOf = [](const zorbel::Class* klass) {
        std::vector<std::string> names;
        int32_t lastOffset = -1;
        zorbel::Iter iter = nullptr;
        while (const zorbel::Field* field = zorbel::NextField(klass, &iter)) {
            if (zorbel::FieldOwner(field) != klass) continue;
            names.push_back(zorbel::FieldName(field));
            EXPECT_GT(zorbel::FieldOffset(field), lastOffset) << names.back();
            lastOffset = zorbel::FieldOffset(field);
        }
        return names;
    };
    const std::vector<std::string> fields61 = {"overrideMaterial", "liveUpdate", "castShadow", "receiveShadow", "blendPreset",
        "effectTexture", "shaderName", "alpha", "primaryParameter", "parameter15", "useCurve", "curve", "curveSpeed", "parameter16",
        "parameter17", "parameter18", "curveTime", "overrideState", "effectMaterial", "defaultMaterial", "uiGraphic"};
    EXPECT_EQ(fieldsOf(&SpriteEffect061::StaticClass()), fields61);
    const std::vector<std::string> fields138 = {"forcedMaterial", "pushParameters", "texture", "shaderName", "alpha", "propertyA",
        "propertyD", "useCurve", "curve", "speed", "propertyE", "propertyF", "effect138A", "curveTime", "materialState",
        "effectMaterial", "defaultMaterial", "uiGraphic"};
    EXPECT_EQ(fieldsOf(&SpriteEffect138::StaticClass()), fields138);
    const std::vector<std::string> fields141 = {"forcedMaterial", "pushParameters", "shaderName", "alpha", "texture", "propertyC",
        "propertyD", "propertyE", "propertyF", "colorA", "colorB", "materialState", "effectMaterial", "defaultMaterial", "uiGraphic"};
    EXPECT_EQ(fieldsOf(&SpriteEffect141::StaticClass()), fields141);
    const std::vector<std::string> fields62 = {"overrideMaterial", "liveUpdate", "castShadow", "receiveShadow", "blendPreset",
        "shaderName", "alpha", "effectTexture", "parameter10", "parameter11", "parameter41", "parameter42", "animateParameter10",
        "parameter10Rate", "animateParameter11", "parameter11Rate", "parameter10Timer", "parameter11Timer", "overrideState",
        "effectMaterial", "defaultMaterial", "uiGraphic"};
    EXPECT_EQ(fieldsOf(&SpriteEffect062::StaticClass()), fields62);
    const std::vector<std::string> fields122 = {"forcedMaterial", "pushParameters", "shaderName", "alpha", "propertyG", "propertyH",
        "effect122A", "effect122B", "multiplier", "animateG", "speedG", "animateH", "speedH", "phaseG", "phaseH", "materialState",
        "effectMaterial", "defaultMaterial", "uiGraphic"};
    EXPECT_EQ(fieldsOf(&SpriteEffect122::StaticClass()), fields122);
    for (const ReleaseMaker& maker : AllReleaseEffects()) {
        if (maker.number < 56 || (maker.number > 63 && maker.number < 117)) continue;
        char name[32];
        std::snprintf(name, sizeof(name), "SpriteEffect%03d", maker.number);
        SCOPED_TRACE(name);
        ReleaseEffectRef effect = maker.add(Target(false));
        const zorbel::Class* klass = zorbel::ObjectClass(effect.Object());
        EXPECT_EQ(zorbel::ClassFromName(zorbel::ClassImage(klass), "", name), klass);
        EXPECT_EQ(zorbel::ClassParent(klass), &Managed::OrvanEngine::MonoBehaviour::StaticClass());
        fieldsOf(klass);
        std::vector<std::string> methods;
        zorbel::Iter iter = nullptr;
        while (const zorbel::Method* method = zorbel::NextMethod(klass, &iter))
            if (zorbel::MethodClass(method) == klass) methods.push_back(zorbel::MethodName(method));
        for (const char* message : {"Awake", "OnEnable", "Start", "Update", "OnDisable", "OnDestroy",
                 maker.number < 100 ? "ApplyEffect" : "RunUpdate"})
            EXPECT_NE(std::find(methods.begin(), methods.end(), message), methods.end()) << message;
    }
}

}  // namespace releasefx
}  // namespace GameTests
