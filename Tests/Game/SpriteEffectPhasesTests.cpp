// Sprite effects 81 to 96, 109 to 116 and 142 to 150 over real materials: their first-frame pushes on both paths,
// the order of their pushes, the two phases with their random step drawn from the shared generator, the sine
// wobble, the clamp of effect 89, the freeze of the second switch form, effect 91's enable guards, the textures
// from the resources, the twins, and their registration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Game/Effects/SpriteEffects109To116.h"
#include "Game/Effects/SpriteEffects142To150.h"
#include "Game/Effects/SpriteEffects31To38.h"
#include "Game/Effects/SpriteEffects81To89.h"
#include "Game/Effects/SpriteEffects90To96.h"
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
namespace phasefx {

using namespace Game::Effects;
namespace Push = Game::Effects::PushNames;
namespace Over = Game::Effects::OverrideNames;
using ManagedGameObject = Managed::OrvanEngine::GameObject;
using ManagedGraphic = Managed::OrvanEngine::UI::UiGraphic;
using Managed::OrvanEngine::MonoBehaviour;
using EffectRef = Ref<MonoBehaviour>;
using PropertyFn = Names::PropertyName (*)();
using TextureRef = Ref<Managed::OrvanEngine::Texture2D>;

// Reads the frame time the engine holds at the moment of the call. The tests call it after a Frame
// and build their expected phases from the result, so that exact float comparisons use the same
// value the effects multiplied by.
float PhaseFrameTime() { return Managed::OrvanEngine::Time::get_deltaTime(); }

// Reaches one effect class through plain function pointers, so that a loop over numbers can drive
// classes with differently named fields. The accessors return references into the component, so a
// test can write a field as well as read it. Each accessor casts without a check: a PhaseMaker may
// only be used on a component that its own add created.
struct PhaseMaker {
    int number;
    EffectRef (*add)(const Ref<ManagedGameObject>&);
    Ref<ManagedMaterial>& (*own)(MonoBehaviour&);
    Ref<ManagedMaterial>& (*forced)(MonoBehaviour&);
    bool& (*gate)(MonoBehaviour&);
    float& (*alpha)(MonoBehaviour&);
};
template<class E>
PhaseMaker PhaseMakerOf(int number)
{
    using F = typename E::Family;
    // Lambdas without captures convert to the function pointers of PhaseMaker. The forced material
    // and the gate go through E::Family because the two families name those fields differently:
    // overrideMaterial and liveUpdate in one, forcedMaterial and pushParameters in the other, as
    // the registration test lists them. effectMaterial and alpha have the same name in both and
    // are reached directly.
    return {number, [](const Ref<ManagedGameObject>& go) -> EffectRef { return go->AddComponent<E>(); },
        [](MonoBehaviour& m) -> Ref<ManagedMaterial>& { return static_cast<E&>(m).effectMaterial; },
        [](MonoBehaviour& m) -> Ref<ManagedMaterial>& { return F::Forced(static_cast<E&>(m)); },
        [](MonoBehaviour& m) -> bool& { return F::Gate(static_cast<E&>(m)); },
        [](MonoBehaviour& m) -> float& { return static_cast<E&>(m).alpha; }};
}

const std::vector<PhaseMaker>& AllPhaseEffects()
{
    // Built once, on the first call. The number passed to PhaseMakerOf has to agree with the class
    // beside it, since lookups go by that number alone. Effect 36 has no row in the defaults table
    // or the registration table; it is here as the twin that 109 is compared with.
    static const std::vector<PhaseMaker> all = {PhaseMakerOf<SpriteEffect081>(81), PhaseMakerOf<SpriteEffect082>(82),
        PhaseMakerOf<SpriteEffect083>(83), PhaseMakerOf<SpriteEffect084>(84), PhaseMakerOf<SpriteEffect085>(85),
        PhaseMakerOf<SpriteEffect086>(86), PhaseMakerOf<SpriteEffect087>(87), PhaseMakerOf<SpriteEffect088>(88),
        PhaseMakerOf<SpriteEffect089>(89), PhaseMakerOf<SpriteEffect090>(90), PhaseMakerOf<SpriteEffect091>(91),
        PhaseMakerOf<SpriteEffect092>(92), PhaseMakerOf<SpriteEffect093>(93), PhaseMakerOf<SpriteEffect094>(94),
        PhaseMakerOf<SpriteEffect095>(95), PhaseMakerOf<SpriteEffect096>(96), PhaseMakerOf<SpriteEffect109>(109),
        PhaseMakerOf<SpriteEffect110>(110), PhaseMakerOf<SpriteEffect111>(111), PhaseMakerOf<SpriteEffect112>(112),
        PhaseMakerOf<SpriteEffect113>(113), PhaseMakerOf<SpriteEffect114>(114), PhaseMakerOf<SpriteEffect115>(115),
        PhaseMakerOf<SpriteEffect116>(116), PhaseMakerOf<SpriteEffect142>(142), PhaseMakerOf<SpriteEffect143>(143),
        PhaseMakerOf<SpriteEffect144>(144), PhaseMakerOf<SpriteEffect145>(145), PhaseMakerOf<SpriteEffect146>(146),
        PhaseMakerOf<SpriteEffect147>(147), PhaseMakerOf<SpriteEffect148>(148), PhaseMakerOf<SpriteEffect149>(149),
        PhaseMakerOf<SpriteEffect150>(150), PhaseMakerOf<SpriteEffect036>(36)};
    return all;
}

const PhaseMaker& PhaseMakerFor(int number)
{
    for (const PhaseMaker& each : AllPhaseEffects())
        if (each.number == number) return each;
    // ADD_FAILURE records the failure but lets the function go on, so it still has to return a
    // valid reference. An unknown number therefore fails the test and yields the entry for 81.
    ADD_FAILURE() << "no effect " << number;
    return AllPhaseEffects().front();
}

// TEST_F takes the suite name from the fixture class, so this empty class gives the tests below
// their own suite while the helpers come from the base.
class PhaseEffects : public ResourceEffectTest
{
};

// One expected float on a material. The name is kept as a function and is turned into a property
// name when a check calls it, either to read the value or to label a failure.
struct PhaseWrite { PropertyFn name; float value; };

TEST_F(PhaseEffects, EveryEffectPushesItsDefaultsOnBothPaths)
{
    // Shared by 90, 91, 110 and 111. The alpha property reads 0 although the field starts opaque,
    // because these effects push one minus the field: the freeze test below sets 0.25 on 110 and
    // finds 0.75 on the material. 94 has the same five properties but needs its own row, as its C
    // is 0.5 and not 64.
    const std::vector<PhaseWrite> textureFour64 = {{&Push::EffectAlphaProperty, 0.0f}, {&Push::EffectPropertyC, 64.0f},
        {&Push::EffectPropertyD, 1.0f}, {&Push::EffectPropertyE, 1.0f}, {&Push::EffectPropertyF, 0.0f}};
    // Shared by 86, 87 and 149. 86 and 87 are read here under the Push names and in the phase
    // tests under the Over names, so both sets of names have to lead to the same values on their
    // materials. The O and P values are the starting phases, since the first frame pushes before
    // it advances.
    const std::vector<PhaseWrite> phases = {{&Push::EffectAlphaProperty, 0.0f}, {&Push::EffectPropertyG, 10.0f},
        {&Push::EffectPropertyH, 10.0f}, {&Push::EffectPropertyM, 0.03f}, {&Push::EffectPropertyN, 0.03f},
        {&Push::EffectPropertyO, 0.16f}, {&Push::EffectPropertyP, 0.12f}};
    // 92 and 93 push the alpha field as it stands, not one minus it, so the default shows as 1
    // here where most of the other rows show 0.
    const std::vector<PhaseWrite> frozen = {{&Push::EffectAlphaProperty, 1.0f}, {&Push::EffectPropertyB, 1.0f}, {&Push::EffectPropertyQ, 1.0f}};
    const std::vector<PhaseWrite> abij = {{&Push::EffectAlphaProperty, 0.0f}, {&Push::EffectPropertyA, 1.0f}, {&Push::EffectPropertyB, 1.0f},
        {&Push::EffectPropertyI, 1.0f}, {&Push::EffectPropertyJ, 3.0f}};
    // Shared by 115 and 116. Property V is left out because it carries the wobble and so depends
    // on the game time; it is checked on its own after the table loop.
    const std::vector<PhaseWrite> wobbling = {{&Push::EffectAlphaProperty, 0.0f}, {&Push::EffectPropertyG, 56.0f},
        {&Push::EffectPropertyH, 28.0f}, {&Push::EffectPropertyM, 0.01f}, {&Push::EffectPropertyN, 0.04f},
        {&Push::EffectPropertyO, 1.16f}, {&Push::EffectPropertyP, 5.12f}};
    struct Row { int number; std::vector<PhaseWrite> writes; };
    // Expected values after one frame with untouched fields. The comparisons are exact, so a
    // derived value has to be given as single precision arithmetic leaves it. The order inside a
    // row has no effect here, because the whole frame has run before anything is read; the next
    // test is the one that pins the order.
    const std::vector<Row> rows = {
        {81, {{&Names::Fade, 0.0f}, {&Over::Parameter2Property, 1.0f}, {&Over::Parameter3Property, 180.0f},
                 {&Over::Parameter4Property, 1.0f}, {&Over::Parameter5Property, 1.0f}}},
        {82, {{&Names::Fade, 0.0f}, {&Over::Parameter6Property, -0.5f}, {&Over::Parameter7Property, 0.5f}, {&Over::Parameter8Property, 0.5f}}},
        {83, {{&Names::Fade, 0.0f}, {&Over::PrimaryParameterProperty, 64.0f}}},
        {84, {{&Names::Fade, 0.0f}, {&Over::PrimaryParameterProperty, 0.5f}, {&Over::Parameter9Property, 1.0f}}},
        {85, {{&Names::Fade, 0.0f}, {&Over::PrimaryParameterProperty, 0.5f}, {&Over::Parameter9Property, 1.0f}}},
        {86, phases},
        {87, phases},
        {88, {{&Names::Fade, 0.0f}}},
        // 1 - 0.975 in single precision.
        {89, {{&Names::Fade, 0.0f}, {&Over::Parameter14Property, 0.5f}, {&Over::Parameter15Property, 0.024999976f},
                 {&Over::Parameter16Property, 0.5f}, {&Over::Parameter17Property, 1.0f}, {&Over::Parameter18Property, 0.0f}}},
        {90, textureFour64},
        {91, textureFour64},
        {92, frozen},
        {93, frozen},
        {94, {{&Push::EffectAlphaProperty, 0.0f}, {&Push::EffectPropertyC, 0.5f}, {&Push::EffectPropertyD, 1.0f},
                 {&Push::EffectPropertyE, 1.0f}, {&Push::EffectPropertyF, 0.0f}}},
        {95, {{&Push::Effect095PropertyA, 0.6f}, {&Push::Effect095PropertyB, 0.8f}, {&Push::Effect095PropertyC, 0.9f},
                 {&Push::Effect095PropertyD, 0.5f}, {&Push::EffectAlphaProperty, 0.0f}, {&Push::Effect095PropertyE, 0.4f}}},
        {96, {{&Push::EffectAlphaProperty, 0.0f}, {&Push::EffectPropertyA, 1.0f}}},
        // At rest at the origin the level runs out at once.
        {109, {{&Push::EffectAlphaProperty, 0.0f}, {&Push::EffectPropertyA, 0.0f}, {&Push::EffectPropertyT, 1.0f}, {&Push::EffectPropertyB, 1.0f}}},
        {110, textureFour64},
        {111, textureFour64},
        {112, abij},
        {113, {{&Push::EffectAlphaProperty, 0.0f}, {&Push::EffectPropertyA, 4.0f}, {&Push::EffectPropertyB, 1.0f},
                  {&Push::EffectPropertyI, 1.0f}, {&Push::EffectPropertyJ, 3.0f}, {&Push::EffectPropertyU, 0.052f}}},
        {114, {{&Push::EffectAlphaProperty, 0.0f}, {&Push::EffectPropertyA, 1.0f}}},
        {115, wobbling},
        {116, wobbling},
        {142, {{&Push::EffectAlphaProperty, 0.0f}, {&Push::EffectPropertyA, 1.0f}, {&Push::EffectPropertyZ, 1.0f}}},
        {143, {{&Push::EffectAlphaProperty, 0.0f}, {&Push::EffectPropertyA, 0.5f}}},
        {144, {{&Push::EffectAlphaProperty, 0.0f}, {&Push::EffectPropertyA, 0.5f}}},
        {145, {{&Push::EffectAlphaProperty, 0.0f}, {&Push::EffectPropertyA, 1.6f}, {&Push::Effect145PropertyA, 0.5f},
                  {&Push::Effect145PropertyB, 0.5f}}},
        {146, abij},
        {147, abij},
        {148, {{&Push::EffectAlphaProperty, 1.0f}, {&Push::EffectPropertyA, 1.0f}, {&Push::EffectPropertyB, 1.0f},
                  {&Push::EffectPropertyI, -0.65f}, {&Push::Effect148PropertyA, 0.6f}, {&Push::EffectPropertyJ, 0.5f}}},
        {149, phases},
        {150, {{&Push::EffectAlphaProperty, 0.0f}, {&Push::EffectPropertyA, 1.0f}, {&Push::EffectPropertyZ, 1.0f}}},
    };
    for (const Row& row : rows) {
        const PhaseMaker& effect = PhaseMakerFor(row.number);
        // Both ways of reaching a material have to end in the same values: through the sprite, and
        // through a UI graphic that Target hands back by its second argument.
        for (bool onGraphic : {false, true}) {
            SCOPED_TRACE(std::to_string(row.number) + (onGraphic ? " on a UI graphic" : " on a sprite"));
            Ref<ManagedGraphic> graphic;
            Ref<ManagedGameObject> go = Target(onGraphic, &graphic);
            EffectRef instance = effect.add(go);
            Frame();
            // The material is read from where the object shows it, not from the effect. The
            // comparison with the effect's own material that follows proves that the target holds
            // that very object and not a copy with equal values.
            Ref<ManagedMaterial> m = onGraphic ? graphic->get_material() : Shared(instance);
            ASSERT_TRUE(Present(m));
            EXPECT_EQ(m.Object(), effect.own(*instance).Object());
            const std::string shader = Native(m).GetShader() ? Native(m).GetShader()->GetName() : "none";
            // 109 is expected to run on the shader name of 108; the other rows use the shader name
            // of their own number. A material without a shader gives the text none, so the
            // comparison fails with a readable message instead of dereferencing null.
            EXPECT_EQ(shader, EffectShaderName(row.number == 109 ? 108 : row.number)->ToUtf8());
            for (const PhaseWrite& w : row.writes)
                EXPECT_EQ(FloatOf(m, w.name), w.value) << w.name()->ToUtf8();
            // None of them writes render state.
            EXPECT_EQ(Native(m).GetCustomRenderQueue(), -1);
            // A float of -7 marks a property that no push has touched; the tests below rely on the
            // same marker. Shadow still holding it shows that these effects leave that property
            // alone.
            EXPECT_EQ(FloatOf(m, &Names::Shadow), -7.0f);
            if (row.number == 81 || row.number == 84 || row.number == 88) {
                EXPECT_EQ(ColourOf(m, &Over::TintColorProperty), ColorRGBAf(0.0f, 1.0f, 1.0f, 1.0f));
            }
            if (row.number == 148) {
                EXPECT_EQ(ColourOf(m, &Push::Effect148ColorPropertyA), ColorRGBAf(0.2f, 0.5f, 1.0f, 1.0f));
            }
            if (row.number == 109) {
                // This value is drawn at run time, so no constant can be expected. The check
                // compares the material with the field of the same instance, which proves that the
                // drawn value was pushed unchanged.
                EXPECT_EQ(FloatOf(m, &Push::Effect109PropertyA), static_cast<SpriteEffect109&>(*instance).randomValue);
            }
            if (row.number == 115 || row.number == 116) {
                // Defaults: 0.45 with a wobble of 0.05 at a period of 2 pi of game time.
                const float t = Managed::OrvanEngine::Time::get_time();
                // The time is read after the frame and still belongs to it, so the sine can be
                // recomputed with the same argument. With an amplitude of 0.05 around 0.45 the
                // pushed value stays between about 0.40 and 0.50. The expression has to round as
                // the effect's does, because the comparison is exact.
                EXPECT_EQ(FloatOf(m, &Push::EffectPropertyV), 0.45f + ::sinf(t * 1.0f) * 0.05f);
            }
            // Destroying the object at once keeps a finished effect from running in the frames of
            // the following rows.
            Managed::OrvanEngine::Object::DestroyImmediate(go);
        }
    }
}

// The pushes' order shows on a graphic whose material runs out after k fetches: the pushes before stay, the
// rest and the phase step after them do not happen.
TEST_F(PhaseEffects, APushListStopsAtTheFirstMissingMaterialInItsOrder)
{
    // fetches is how many times the graphic hands out its material before it returns none. written
    // lists pushes that must have landed by then, and unwritten lists pushes that come later.
    // Neither has to be complete; the pair around the failing fetch is what fixes the order.
    struct Case { int number; int32_t fetches; std::vector<PhaseWrite> written; std::vector<PropertyFn> unwritten; };
    const std::vector<Case> cases = {
        {95, 4, {{&Push::Effect095PropertyA, 0.6f}, {&Push::Effect095PropertyD, 0.5f}}, {&Push::EffectAlphaProperty, &Push::Effect095PropertyE}},
        {95, 5, {{&Push::EffectAlphaProperty, 0.0f}}, {&Push::Effect095PropertyE}},
        // On a UI graphic 92 and 93 push Q before B. Start's texture of the texture effects takes a fetch too.
        {92, 3, {{&Push::EffectAlphaProperty, 1.0f}, {&Push::EffectPropertyQ, 1.0f}}, {&Push::EffectPropertyB}},
        {93, 3, {{&Push::EffectAlphaProperty, 1.0f}, {&Push::EffectPropertyQ, 1.0f}}, {&Push::EffectPropertyB}},
        {84, 2, {{&Names::Fade, 0.0f}, {&Over::PrimaryParameterProperty, 0.5f}}, {&Over::Parameter9Property}},
        {85, 2, {{&Over::PrimaryParameterProperty, 0.5f}}, {&Over::Parameter9Property}},
        {81, 2, {{&Names::Fade, 0.0f}}, {&Over::Parameter2Property}},
        {113, 6, {{&Push::EffectPropertyJ, 3.0f}}, {&Push::EffectPropertyU}},
        {148, 7, {{&Push::EffectPropertyJ, 0.5f}}, {}},
        {86, 6, {{&Push::EffectPropertyO, 0.16f}}, {&Push::EffectPropertyP}},
        {149, 6, {{&Push::EffectPropertyO, 0.16f}}, {&Push::EffectPropertyP}},
        {115, 7, {{&Push::EffectPropertyO, 1.16f}}, {&Push::EffectPropertyP}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " failing after " + std::to_string(c.fetches));
        Ref<ManagedGameObject> go = Make("Failing");
        // The image has to be on the object before the effect is added, so that the effect takes
        // the UI path. The failing graphic is attached afterwards, and its budget is set later
        // still, so the setup does not use up any fetches of the case.
        go->AddComponent<Managed::OrvanEngine::UI::UiImage>();
        EffectRef instance = PhaseMakerFor(c.number).add(go);
        Ref<FailingGraphic> graphic = AttachFailingGraphic(*instance);
        ASSERT_FALSE(zorbel::IsNull(graphic));
        // The effect's own material is kept here because the graphic can no longer be asked for it
        // once its fetches have run out.
        Ref<ManagedMaterial> m = PhaseMakerFor(c.number).own(*instance);
        // The phases would move at every step that runs.
        if (c.number == 86) static_cast<SpriteEffect086&>(*instance).advanceFirstPhase = true;
        if (c.number == 149) static_cast<SpriteEffect149&>(*instance).animatePhaseO = true;
        if (c.number == 115) static_cast<SpriteEffect115&>(*instance).animatePhaseO = true;
        orvan::test::LogCapture log;
        graphic->fetchesLeft = c.fetches;
        Frame();
        // One message means that the first missing material ended the update. If the effect went
        // on to its later pushes, each of them would fail and log as well.
        EXPECT_EQ(log.Count(), 1u) << log.ConsoleText();
        for (const PhaseWrite& w : c.written)
            EXPECT_FLOAT_EQ(FloatOf(m, w.name), w.value) << w.name()->ToUtf8();
        for (PropertyFn name : c.unwritten)
            EXPECT_EQ(FloatOf(m, name), -7.0f) << name()->ToUtf8();
        // The colour is the last push of 148. After seven fetches, for the texture, alpha, A, B,
        // I, its own A property and J, the eighth fails, so the material keeps white and not the
        // default of 0.2, 0.5, 1.0 that the first test sees.
        if (c.number == 148) { EXPECT_EQ(ColourOf(m, &Push::Effect148ColorPropertyA), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f)); }
        // The phase keeps its starting value even though its advance is switched on: the advance
        // comes after the pushes, and the failed push ended the update before it. The same holds
        // for 149 and 115 below.
        if (c.number == 86) { EXPECT_EQ(static_cast<SpriteEffect086&>(*instance).firstPhase, 0.16f); }
        if (c.number == 149) { EXPECT_EQ(static_cast<SpriteEffect149&>(*instance).phaseO, 0.16f); }
        if (c.number == 115) { EXPECT_EQ(static_cast<SpriteEffect115&>(*instance).phaseO, 1.16f); }
        Managed::OrvanEngine::Object::DestroyImmediate(go);
    }
}

// The phase fields of each phase effect, reached through its own names.
struct PhaseFields {
    int number;
    float& (*first)(MonoBehaviour&);
    float& (*second)(MonoBehaviour&);
    // Sets all the inputs of the phase step in one call. Both phases get the same speed, so a test
    // that starts them at different values can still expect the same increase in both.
    void (*set)(MonoBehaviour&, bool advanceFirst, bool advanceSecond, float speed, bool randomStep, float randomStepMax);
    PropertyFn firstProperty;
    PropertyFn secondProperty;
};
template<class E>
PhaseFields OverridePhasesOf(int number)
{
    // For 86 and 87, whose phases are called firstPhase and secondPhase. The set function has to
    // write the same inputs as the one in PushPhasesOf, because the tests treat both kinds of
    // effect alike.
    return {number, [](MonoBehaviour& m) -> float& { return static_cast<E&>(m).firstPhase; },
        [](MonoBehaviour& m) -> float& { return static_cast<E&>(m).secondPhase; },
        [](MonoBehaviour& m, bool a, bool b, float speed, bool random, float max) {
            E& e = static_cast<E&>(m);
            e.advanceFirstPhase = a;
            e.advanceSecondPhase = b;
            e.firstPhaseSpeed = e.secondPhaseSpeed = speed;
            e.randomStep = random;
            e.randomStepMax = max;
        },
        &Over::FirstPhaseProperty, &Over::SecondPhaseProperty};
}
template<class E>
PhaseFields PushPhasesOf(int number)
{
    // For 115, 116 and 149, which call the same two phases phaseO and phaseP and push them under
    // the Push names.
    return {number, [](MonoBehaviour& m) -> float& { return static_cast<E&>(m).phaseO; },
        [](MonoBehaviour& m) -> float& { return static_cast<E&>(m).phaseP; },
        [](MonoBehaviour& m, bool a, bool b, float speed, bool random, float max) {
            E& e = static_cast<E&>(m);
            e.animatePhaseO = a;
            e.animatePhaseP = b;
            e.phaseOSpeed = e.phasePSpeed = speed;
            e.randomStep = random;
            e.randomStepMax = max;
        },
        &Push::EffectPropertyO, &Push::EffectPropertyP};
}
const std::vector<PhaseFields>& AllPhaseFields()
{
    static const std::vector<PhaseFields> all = {OverridePhasesOf<SpriteEffect086>(86), OverridePhasesOf<SpriteEffect087>(87),
        PushPhasesOf<SpriteEffect115>(115), PushPhasesOf<SpriteEffect116>(116), PushPhasesOf<SpriteEffect149>(149)};
    return all;
}

TEST_F(PhaseEffects, PhasesAdvanceAfterTheWritesAndRestartStrictlyAbove628WhateverTheFlags)
{
    // One frame runs first so that there is a frame time to read. The cases are then written in
    // terms of that value, and each case checks again that its own frame had the same one.
    Frame();
    const float dt = PhaseFrameTime();
    ASSERT_FLOAT_EQ(dt, 0.02f);
    struct Case { const char* what; float start; bool advance; float speed; float stored; };
    // The step is the frame time times the speed, 0.02 * 5 = 0.1, and the limit is tested after
    // it. From 6.2 the phase reaches 6.3, which is above 6.28, and becomes 0, not the 0.02 left
    // over. A start of 7 with the advance off also becomes 0, so the limit is tested outside the
    // flag. From 0.05 at speed -5 the phase goes to -0.05 and stays negative.
    const Case cases[] = {
        {"switched off", 0.16f, false, 5.0f, 0.16f},
        {"speed 5 at 0.02 adds 0.1", 1.0f, true, 5.0f, 1.0f + dt * 5.0f},
        {"above 6.28 with the advance off", 7.0f, false, 5.0f, 0.0f},
        {"exactly 6.28 stays", 6.28f, false, 5.0f, 6.28f},
        {"passing 6.28 restarts at 0, not by a turn", 6.2f, true, 5.0f, 0.0f},
        {"no lower bound", 0.05f, true, -5.0f, 0.05f - dt * 5.0f},
    };
    for (const PhaseFields& fields : AllPhaseFields()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(fields.number) + ": " + c.what);
            Ref<ManagedGameObject> go = Target(false);
            EffectRef effect = PhaseMakerFor(fields.number).add(go);
            fields.set(*effect, c.advance, c.advance, c.speed, false, 10.0f);
            fields.first(*effect) = c.start;
            fields.second(*effect) = c.start;
            Frame();
            // The stored values in the table were computed with dt. A frame of another length
            // would make the exact comparisons below meaningless, so the test stops here in that
            // case.
            ASSERT_EQ(PhaseFrameTime(), dt);
            // The frame's writes carry the values from before its advance.
            EXPECT_EQ(FloatOf(Shared(effect), fields.firstProperty), c.start);
            EXPECT_EQ(FloatOf(Shared(effect), fields.secondProperty), c.start);
            EXPECT_EQ(fields.first(*effect), c.stored);
            EXPECT_EQ(fields.second(*effect), c.stored);
            // The second frame pushes what the first one stored, which shows the delay of one
            // frame between a phase's field and the material. The fields have advanced again by
            // now, so they are not compared any more.
            Frame();
            EXPECT_EQ(FloatOf(Shared(effect), fields.firstProperty), c.stored);
            Managed::OrvanEngine::Object::DestroyImmediate(go);
        }
    }
}

// The random step: one draw from the shared generator a frame, shared by both phases, drawn before the frame
// time is read, divided by 5 and then multiplied by the frame time; none while the random step is off.
TEST_F(PhaseEffects, TheRandomStepDrawsOnceAFrameFromTheSharedGenerator)
{
    Frame();
    const float dt = PhaseFrameTime();
    for (const PhaseFields& fields : AllPhaseFields()) {
        SCOPED_TRACE(fields.number);
        Ref<ManagedGameObject> go = Target(false);
        EffectRef effect = PhaseMakerFor(fields.number).add(go);
        fields.set(*effect, true, true, 5.0f, true, 10.0f);
        fields.first(*effect) = 0.5f;
        fields.second(*effect) = 1.0f;
        // Seeded directly before the frame, so that the effect's draw is the first one after the
        // seed. Anything else that drew from the shared generator in between would shift the
        // sequence away from the replay.
        GetGlobalRandom().Seed(21);
        Frame();
        // A separate generator with the same seed predicts the effect's draw without taking a
        // value from the shared one.
        RandomGenerator replay;
        replay.Seed(21);
        const float drawn = replay.RangeFloat(1.0f, 10.0f);
        // The division comes before the multiplication, as in the effect; another order could
        // round differently and break the exact comparisons. Both phases use this one step. With
        // two draws the second phase would differ, and so would the next value of the shared
        // generator that is compared below.
        const float step = (drawn / 5.0f) * dt;
        EXPECT_EQ(fields.first(*effect), 0.5f + step * 5.0f);
        EXPECT_EQ(fields.second(*effect), 1.0f + step * 5.0f);
        // The bounds follow from the range of the draw. The lowest, 1, gives 1 / 5 * 0.02 * 5 =
        // 0.02, and the highest, 10, gives 0.2. The small margin allows for rounding.
        EXPECT_GE(step * 5.0f, 0.02f - 1e-6f);
        EXPECT_LE(step * 5.0f, 0.2f + 1e-6f);
        // Exactly one draw was taken: the shared generator goes on with the replay's second value.
        EXPECT_EQ(GetGlobalRandom().RangeFloat(1.0f, 10.0f), replay.RangeFloat(1.0f, 10.0f));
        // Off, nothing is drawn.
        fields.set(*effect, true, true, 5.0f, false, 10.0f);
        // A new seed makes the second check independent of the first. If the effect drew although
        // its random step is off, the shared generator would be one value ahead of the replay.
        GetGlobalRandom().Seed(22);
        Frame();
        replay.Seed(22);
        EXPECT_EQ(GetGlobalRandom().RangeFloat(1.0f, 10.0f), replay.RangeFloat(1.0f, 10.0f));
        Managed::OrvanEngine::Object::DestroyImmediate(go);
    }
}

TEST_F(PhaseEffects, PhasesAdvanceWithoutATargetAndNeverWithTheGateOff)
{
    Frame();
    const float dt = PhaseFrameTime();
    for (const PhaseFields& fields : AllPhaseFields()) {
        SCOPED_TRACE(fields.number);
        const PhaseMaker& maker = PhaseMakerFor(fields.number);
        // One effect sits on an object without a sprite or graphic, the other has a sprite but its
        // gate is off. Only the gate stops the phase: the first goes from 1.0 to 1.1 in a frame,
        // the second stays at 1.0.
        EffectRef alone = maker.add(Make("Alone"));
        EffectRef gated = maker.add(Target(false));
        for (const EffectRef& each : {alone, gated}) {
            fields.set(*each, true, true, 5.0f, false, 10.0f);
            fields.first(*each) = 1.0f;
        }
        maker.gate(*gated) = false;
        Frame();
        EXPECT_EQ(fields.first(*alone), 1.0f + dt * 5.0f);
        EXPECT_EQ(fields.first(*gated), 1.0f);
        // Disabling and enabling keeps the phase where it was.
        alone->set_enabled(false);
        alone->set_enabled(true);
        EXPECT_EQ(fields.first(*alone), 1.0f + dt * 5.0f);
    }
}

TEST_F(PhaseEffects, TheWobbleIsTheSingleSineOfTheGameTimeTakenAfterTheGate)
{
    for (int number : {115, 116}) {
        SCOPED_TRACE(number);
        auto wobbleOf = [](MonoBehaviour& m) -> float& { return static_cast<SpriteEffect115&>(m).wobble; };
        struct Case { bool animate; float speed; };
        for (const Case& c : {Case{true, 1.0f}, Case{true, 2.5f}, Case{false, 1.0f}}) {
            Ref<ManagedGameObject> go = Target(false);
            EffectRef effect = PhaseMakerFor(number).add(go);
            // 115 and 116 share one layout; the fields are reached through 115's.
            auto& e = static_cast<SpriteEffect115&>(*effect);
            e.animateV = c.animate;
            e.wobbleSpeed = c.speed;
            Frames(3);
            const float t = Managed::OrvanEngine::Time::get_time();
            // The wobble is computed anew from the game time in each frame and not added up, so
            // after three frames the last one alone decides its value. Without the animation it is
            // exactly 0, and V is pushed as plain 0.45.
            const float expected = c.animate ? ::sinf(t * c.speed) * 0.05f : 0.0f;
            EXPECT_EQ(wobbleOf(*effect), expected);
            EXPECT_EQ(FloatOf(Shared(effect), &Push::EffectPropertyV), 0.45f + expected);
            // The sum of V and the wobble goes to the material only. If it were stored back into
            // the field, the next frame would add another wobble on top and the value would drift.
            EXPECT_EQ(e.propertyV, 0.45f);
            // With the gate off the wobble stands; without a target it moves.
            e.wobble = 9.0f;
            e.pushParameters = false;
            Frame();
            EXPECT_EQ(e.wobble, 9.0f);
            Managed::OrvanEngine::Object::DestroyImmediate(go);
        }
        EffectRef alone = PhaseMakerFor(number).add(Make("Alone"));
        Frame();
        EXPECT_EQ(wobbleOf(*alone), ::sinf(Managed::OrvanEngine::Time::get_time()) * 0.05f);
    }
    static_assert(sizeof(SpriteEffect115) == sizeof(SpriteEffect116));
    static_assert(offsetof(SpriteEffect115, wobble) == offsetof(SpriteEffect116, wobble));
}

TEST_F(PhaseEffects, Effect89ClampsItsParameter14InTheFieldBeforeTheGateAndLeavesNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float value; float stored; };
    // Values above 1 become 1 and values below 0 become 0, while both limits and values between
    // them stay as they are. Each value runs on three objects: one with a sprite, one with its
    // gate off and one with nothing to write to.
    const Case cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Ref<SpriteEffect089> written = Target(false)->AddComponent<SpriteEffect089>();
        Ref<SpriteEffect089> gated = Target(false)->AddComponent<SpriteEffect089>();
        Ref<SpriteEffect089> alone = Make("Alone")->AddComponent<SpriteEffect089>();
        gated->liveUpdate = false;
        written->parameter14 = gated->parameter14 = alone->parameter14 = c.value;
        Frame();
        EXPECT_EQ(written->parameter14, c.stored);
        EXPECT_EQ(FloatOf(Shared(written), &Over::Parameter14Property), c.stored);
        // The field is clamped even where nothing is pushed, with the gate off here and without a
        // target below, so the clamp runs ahead of both conditions.
        EXPECT_EQ(gated->parameter14, c.stored);
        EXPECT_EQ(alone->parameter14, c.stored);
    }
    Ref<SpriteEffect089> notANumber = Target(false)->AddComponent<SpriteEffect089>();
    // Any ordered comparison with NaN is false, so a clamp made of a lower and an upper test
    // changes nothing, and NaN remains in the field.
    notANumber->parameter14 = nan;
    Frame();
    EXPECT_TRUE(std::isnan(notANumber->parameter14));
}

// Switch form B (92, 93, 112, 113, 114): the take-over clears the gate, so nothing is pushed until an enable
// without a forced material, also into the new own material after the forced one went. Form A (110, 115) goes
// on pushing into the forced material.
TEST_F(PhaseEffects, TheSecondSwitchFormFreezesTheForcedMaterialUntilAnEnableWithoutOne)
{
    for (int number : {92, 93, 112, 113, 114, 110, 115}) {
        SCOPED_TRACE(number);
        const bool formB = number != 110 && number != 115;
        const PhaseMaker& maker = PhaseMakerFor(number);
        EffectRef effect = maker.add(Target(false));
        Frame();
        Ref<ManagedMaterial> forced = OtherMaterial();
        maker.forced(*effect) = forced;
        // An alpha other than the default makes a push after the take-over recognisable, on the
        // forced material as well as on the later own one.
        maker.alpha(*effect) = 0.25f;
        Frame();
        ASSERT_EQ(Shared(effect).Object(), forced.Object());
        EXPECT_EQ(maker.gate(*effect), !formB);
        // 92 and 93 push the field itself, 0.25. The other five push one minus it, 0.75.
        const float pushedAlpha = number == 92 || number == 93 ? 0.25f : 0.75f;
        EXPECT_EQ(FloatOf(forced, &Names::Fade), formB ? -7.0f : pushedAlpha);
        maker.forced(*effect) = nullptr;
        Frame();
        // Read again after the frame, because the effect creates a new own material once the
        // forced one is gone. For form B the gate is still off at that point, so the new material
        // shows the marker -7 and not the alpha.
        Ref<ManagedMaterial> own = maker.own(*effect);
        ASSERT_TRUE(Present(own));
        EXPECT_EQ(Shared(effect).Object(), own.Object());
        EXPECT_EQ(FloatOf(own, &Names::Fade), formB ? -7.0f : pushedAlpha);
        EXPECT_EQ(maker.gate(*effect), !formB);
        effect->set_enabled(false);
        // With no forced material set, the enable switches the gate back on for form B. For form A
        // it was on all along, so both forms push in the next frame.
        effect->set_enabled(true);
        EXPECT_TRUE(maker.gate(*effect));
        Frame();
        EXPECT_EQ(FloatOf(Shared(effect), &Names::Fade), pushedAlpha);
        Managed::OrvanEngine::Object::DestroyImmediate(forced);
    }
}

// Gives access to the texture field of one effect together with the resource path it is loaded
// from. As with PhaseMaker, the slot may only be used on a component of the class it was made for.
struct TextureAccess { int number; const char* path; TextureRef& (*slot)(MonoBehaviour&); };
template<class E>
TextureAccess TextureAccessOf(int number, const char* path)
{
    return {number, path, [](MonoBehaviour& m) -> TextureRef& { return static_cast<E&>(m).texture; }};
}

TEST_F(PhaseEffects, TheTextureEffectsLoadTheirResourceAndRepeatItOnceEnabled)
{
    const TextureAccess all[] = {TextureAccessOf<SpriteEffect090>(90, Push::kEffectTexturePathA),
        TextureAccessOf<SpriteEffect091>(91, Push::kEffectTexturePathA), TextureAccessOf<SpriteEffect092>(92, Push::kEffectTexturePathB),
        TextureAccessOf<SpriteEffect093>(93, Push::kEffectTexturePathB), TextureAccessOf<SpriteEffect094>(94, Push::kEffect094TexturePath),
        TextureAccessOf<SpriteEffect110>(110, Push::kEffect110TexturePath), TextureAccessOf<SpriteEffect111>(111, Push::kEffect111TexturePath),
        TextureAccessOf<SpriteEffect113>(113, Push::kEffectTexturePathC), TextureAccessOf<SpriteEffect148>(148, Push::kEffect148TexturePath)};
    orvan::test::LogCapture log;
    for (const TextureAccess& a : all) {
        SCOPED_TRACE(a.number);
        // First the case without the resource: the effect has to leave its field empty and the
        // material without a texture, shown as instance ID 0. It also has to do so silently, which
        // the log check after the loop covers.
        EffectRef missing = PhaseMakerFor(a.number).add(Target(false));
        Frame();
        EXPECT_FALSE(Present(a.slot(*missing)));
        EXPECT_EQ(TextureOf(Shared(missing)), 0);
        ::Texture2D* texture = Resource(a.path);
        for (bool onGraphic : {false, true}) {
            // The wrap mode is moved away from repeat before each effect is created, so the 0
            // found afterwards must come from this effect. Without the reset the run on the
            // graphic would pass on the result of the run on the sprite.
            texture->GetSettingsForWriting().m_WrapU = 1;
            Ref<ManagedGraphic> graphic;
            EffectRef effect = PhaseMakerFor(a.number).add(Target(onGraphic, &graphic));
            Frame();
            ASSERT_TRUE(Present(a.slot(*effect)));
            EXPECT_EQ(GetCachedPtr(a.slot(*effect).Object()), texture);
            EXPECT_EQ(texture->GetSettings().m_WrapU, 0);
            EXPECT_EQ(TextureOf(onGraphic ? graphic->get_material() : Shared(effect)), texture->GetInstanceID());
        }
        // Some effects share a path, such as 90 and 91. The resource has to go before the next
        // entry, whose first step expects it to be missing.
        DropResources();
    }
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
}

// Effect 91 on a UI graphic: the forced material goes on at the enable only when the graphic's material reads
// null, and the texture only when it does not. 90, without the guards, installs the forced material.
TEST_F(PhaseEffects, Effect91GuardsItsEnableOnTheUiPathOnly)
{
    ::Texture2D* texture = Resource(Push::kEffectTexturePathA);
    for (int number : {90, 91}) {
        SCOPED_TRACE(number);
        Ref<ManagedGraphic> graphic;
        Ref<ManagedGameObject> go = Target(true, &graphic);
        // While the object is inactive, adding the effect does not enable it. The forced material
        // and the graphic's own one can therefore be in place before SetActive runs the enable
        // that is under test.
        go->SetActive(false);
        EffectRef effect = PhaseMakerFor(number).add(go);
        Ref<ManagedMaterial> forced = OtherMaterial();
        PhaseMakerFor(number).forced(*effect) = forced;
        // The graphic has a material of its own.
        Ref<ManagedMaterial> before = OtherMaterial();
        graphic->set_material(before);
        go->SetActive(true);
        const Ref<ManagedMaterial> current = graphic->get_material();
        ASSERT_TRUE(Present(current));
        // The graphic already shows a material, so 91 leaves it there at the enable, while 90
        // replaces it with the forced one. Either way the texture goes into the material that is
        // then current, as the next check shows.
        EXPECT_EQ(current.Object(), number == 90 ? forced.Object() : before.Object());
        EXPECT_EQ(TextureOf(current), texture->GetInstanceID());
        // The first update takes the forced material over on the graphic unconditionally.
        Frame();
        EXPECT_EQ(graphic->get_material().Object(), forced.Object());
        // On a sprite there is no guard.
        Ref<ManagedGameObject> sprite = Target(false);
        sprite->SetActive(false);
        EffectRef onSprite = PhaseMakerFor(number).add(sprite);
        PhaseMakerFor(number).forced(*onSprite) = forced;
        sprite->SetActive(true);
        EXPECT_EQ(Shared(onSprite).Object(), forced.Object());
        Managed::OrvanEngine::Object::DestroyImmediate(go);
        Managed::OrvanEngine::Object::DestroyImmediate(sprite);
    }
    // 91's guard asks the object's image, looked up anew, whether it reads a material, not the graphic the effect
    // writes through: with that graphic reading none at a new enable, 91 writes the texture and raises there as 90
    // does. (An image always reads one: without a material of its own it reads the canvas's default.)
    for (int number : {90, 91}) {
        SCOPED_TRACE(number);
        Ref<ManagedGameObject> go = Make("NoMaterial");
        go->AddComponent<Managed::OrvanEngine::UI::UiImage>();
        EffectRef effect = PhaseMakerFor(number).add(go);
        // The effect is disabled first so that its enable can be run again, this time with a
        // graphic that hands out no material at all. The log capture starts after that setup and
        // sees the second enable alone.
        effect->set_enabled(false);
        Ref<FailingGraphic> graphic = AttachFailingGraphic(*effect);
        ASSERT_FALSE(zorbel::IsNull(graphic));
        graphic->fetchesLeft = 0;
        orvan::test::LogCapture log;
        effect->set_enabled(true);
        // Counts the messages that name the exception and ignores the rest. Exactly one shows that
        // the enable ended at its first missing material, for 91 just as for 90.
        size_t raised = 0;
        for (const std::string& message : log.Messages())
            raised += message.find("NullReferenceException") != std::string::npos ? 1 : 0;
        EXPECT_EQ(raised, 1u) << log.ConsoleText();
        graphic->fetchesLeft = -1;
        Managed::OrvanEngine::Object::DestroyImmediate(go);
    }
}

// Twins run through the same frames from the same seed and push the same values under their mapped roles.
struct TwinSide { int number; void (*setUp)(MonoBehaviour&); };
// roles pairs the property read on the first side with the one read on the second. This lets
// effects of different families be compared although they use different names for the same value.
struct TwinPair { TwinSide first; TwinSide second; std::vector<std::pair<PropertyFn, PropertyFn>> roles; };

void NoTwinSetUp(MonoBehaviour&) {}
template<class E>
void MovingOverridePhases(MonoBehaviour& m)
{
    // Switches on both phases and the random step, and turns the second phase backwards so that
    // the two cannot be swapped unnoticed. MovingPushPhases makes the same settings under the
    // other names; the pair 86 and 149 matches only while the two functions stay in step.
    E& e = static_cast<E&>(m);
    e.advanceFirstPhase = e.advanceSecondPhase = e.randomStep = true;
    e.secondPhaseSpeed = -2.0f;
    e.parameter11 = 3.0f;
}
template<class E>
void MovingPushPhases(MonoBehaviour& m)
{
    E& e = static_cast<E&>(m);
    e.animatePhaseO = e.animatePhaseP = e.randomStep = true;
    e.phasePSpeed = -2.0f;
    e.propertyH = 3.0f;
    // 115 and 116 have the wobble and 149 has not, so the assignment is compiled only where the
    // field exists. The wobble must be off because the two sides of a pair run one after the
    // other, at different game times, and would push different values of V.
    if constexpr (requires { e.animateV; }) e.animateV = false;
}

TEST_F(PhaseEffects, TwinsPushTheSameValuesUnderTheirRoles)
{
    const std::vector<std::pair<PropertyFn, PropertyFn>> phaseRoles = {{&Over::AlphaProperty, &Push::EffectAlphaProperty},
        {&Over::Parameter10Property, &Push::EffectPropertyG}, {&Over::Parameter11Property, &Push::EffectPropertyH},
        {&Over::Parameter12Property, &Push::EffectPropertyM}, {&Over::Parameter13Property, &Push::EffectPropertyN},
        {&Over::FirstPhaseProperty, &Push::EffectPropertyO}, {&Over::SecondPhaseProperty, &Push::EffectPropertyP}};
    const std::vector<std::pair<PropertyFn, PropertyFn>> pushPhaseRoles = {{&Push::EffectAlphaProperty, &Push::EffectAlphaProperty},
        {&Push::EffectPropertyV, &Push::EffectPropertyV}, {&Push::EffectPropertyG, &Push::EffectPropertyG},
        {&Push::EffectPropertyH, &Push::EffectPropertyH}, {&Push::EffectPropertyO, &Push::EffectPropertyO},
        {&Push::EffectPropertyP, &Push::EffectPropertyP}};
    // For twins of one family: each property is paired with itself.
    auto same = [](std::vector<PropertyFn> names) {
        std::vector<std::pair<PropertyFn, PropertyFn>> roles;
        for (PropertyFn name : names) roles.emplace_back(name, name);
        return roles;
    };
    const auto textureFour = same({&Push::EffectAlphaProperty, &Push::EffectPropertyC, &Push::EffectPropertyD, &Push::EffectPropertyE,
        &Push::EffectPropertyF});
    const std::vector<TwinPair> pairs = {
        {{86, &MovingOverridePhases<SpriteEffect086>}, {87, &MovingOverridePhases<SpriteEffect087>}, phaseRoles},
        {{86, &MovingOverridePhases<SpriteEffect086>}, {149, &MovingPushPhases<SpriteEffect149>}, phaseRoles},
        {{115, &MovingPushPhases<SpriteEffect115>}, {116, &MovingPushPhases<SpriteEffect116>}, pushPhaseRoles},
        {{90, &NoTwinSetUp}, {91, &NoTwinSetUp}, textureFour},
        {{110, &NoTwinSetUp}, {111, &NoTwinSetUp}, textureFour},
        {{92, &NoTwinSetUp}, {93, &NoTwinSetUp}, same({&Push::EffectAlphaProperty, &Push::EffectPropertyB, &Push::EffectPropertyQ})},
        {{142, &NoTwinSetUp}, {150, &NoTwinSetUp}, same({&Push::EffectAlphaProperty, &Push::EffectPropertyA, &Push::EffectPropertyZ})},
        {{143, &NoTwinSetUp}, {144, &NoTwinSetUp}, same({&Push::EffectAlphaProperty, &Push::EffectPropertyA})},
        {{146, &NoTwinSetUp}, {147, &NoTwinSetUp}, same({&Push::EffectAlphaProperty, &Push::EffectPropertyA, &Push::EffectPropertyB,
            &Push::EffectPropertyI, &Push::EffectPropertyJ})},
        // At rest at the origin the motion effects draw a new value every frame.
        {{36, &NoTwinSetUp}, {109, &NoTwinSetUp}, {{&Over::AlphaProperty, &Push::EffectAlphaProperty},
            {&Over::PrimaryParameterProperty, &Push::EffectPropertyA}, {&Over::RandomSeedProperty, &Push::Effect109PropertyA},
            {&Over::Parameter33Property, &Push::EffectPropertyT}, {&Over::SpeedProperty, &Push::EffectPropertyB}}},
    };
    constexpr int kTwinFrames = 4;
    for (const TwinPair& pair : pairs) {
        SCOPED_TRACE(std::to_string(pair.first.number) + " and " + std::to_string(pair.second.number));
        std::vector<std::vector<float>> seen[2];
        for (int side = 0; side < 2; ++side) {
            const TwinSide& twin = side == 0 ? pair.first : pair.second;
            Ref<ManagedGameObject> go = Target(false);
            go->SetActive(false);
            EffectRef effect = PhaseMakerFor(twin.number).add(go);
            twin.setUp(*effect);
            // The sides run in sequence and draw from the same shared generator, so each is seeded
            // afresh. Seeding before the activation means that any draw made while the effect is
            // being enabled is part of the compared run as well.
            GetGlobalRandom().Seed(5);
            go->SetActive(true);
            for (int frame = 0; frame < kTwinFrames; ++frame) {
                Frame();
                std::vector<float> values;
                for (const auto& [a, b] : pair.roles) values.push_back(FloatOf(Shared(effect), side == 0 ? a : b));
                seen[side].push_back(values);
            }
            Managed::OrvanEngine::Object::DestroyImmediate(go);
        }
        // Compares the values of all four frames exactly, so twins that agree at first and drift
        // apart later are caught as well.
        EXPECT_EQ(seen[0], seen[1]);
        // Every role was written.
        for (float value : seen[0].back()) EXPECT_NE(value, -7.0f);
    }
}

TEST(PhaseEffectRegistration, EveryClassDeclaresItsFieldsInOrderAndItsMessages)
{
    // The fields that open and close a class are the same within a family, so a row below lists
    // just what lies between them, plus anything after the closing block.
    const std::vector<std::string> overrideHead = {"overrideMaterial", "liveUpdate", "shaderName", "alpha"};
    const std::vector<std::string> overrideTail = {"overrideState", "effectMaterial", "defaultMaterial", "uiGraphic"};
    const std::vector<std::string> pushHead = {"forcedMaterial", "pushParameters", "shaderName", "alpha"};
    const std::vector<std::string> pushTail = {"materialState", "effectMaterial", "defaultMaterial", "uiGraphic"};
    const std::vector<std::string> phases86 = {"parameter10", "parameter11", "parameter12", "parameter13", "firstPhase", "secondPhase",
        "advanceFirstPhase", "firstPhaseSpeed", "advanceSecondPhase", "secondPhaseSpeed", "randomStep", "randomStepMax"};
    const std::vector<std::string> textureFour = {"texture", "propertyC", "propertyD", "propertyE", "propertyF"};
    const std::vector<std::string> pushPhases = {"phaseO", "phaseP", "animatePhaseO", "phaseOSpeed", "animatePhaseP", "phasePSpeed",
        "randomStep", "randomStepMax"};
    std::vector<std::string> wobble = {"propertyV", "animateV", "wobbleSpeed", "wobble", "propertyG", "propertyH", "propertyM", "propertyN"};
    wobble.insert(wobble.end(), pushPhases.begin(), pushPhases.end());
    std::vector<std::string> phases149 = {"propertyG", "propertyH", "propertyM", "propertyN"};
    phases149.insert(phases149.end(), pushPhases.begin(), pushPhases.end());
    const std::vector<std::string> abij = {"propertyA", "propertyB", "propertyI", "propertyJ"};
    // own holds the fields between alpha and the material state, and after holds those that follow
    // uiGraphic, which 109 alone has. push selects the family and with it the head, the tail and
    // the name of the update method.
    struct Row { const zorbel::Class* klass; bool push; std::vector<std::string> own; std::vector<std::string> after; bool textureFirst = false; };
    const Row rows[] = {
        {&SpriteEffect081::StaticClass(), false, {"parameter2", "parameter3", "parameter4", "parameter5", "tintColor"}, {}},
        {&SpriteEffect082::StaticClass(), false, {"parameter6", "parameter7", "parameter8"}, {}},
        {&SpriteEffect083::StaticClass(), false, {"primaryParameter"}, {}},
        {&SpriteEffect084::StaticClass(), false, {"tintColor", "parameter9", "primaryParameter"}, {}},
        {&SpriteEffect085::StaticClass(), false, {"parameter9", "primaryParameter"}, {}},
        {&SpriteEffect086::StaticClass(), false, phases86, {}},
        {&SpriteEffect087::StaticClass(), false, phases86, {}},
        {&SpriteEffect088::StaticClass(), false, {"tintColor"}, {}},
        {&SpriteEffect089::StaticClass(), false, {"parameter14", "parameter15", "parameter16", "parameter17", "parameter18"}, {}},
        {&SpriteEffect090::StaticClass(), true, textureFour, {}},
        {&SpriteEffect091::StaticClass(), true, textureFour, {}},
        {&SpriteEffect092::StaticClass(), true, {"propertyB", "propertyQ"}, {}, true},
        {&SpriteEffect093::StaticClass(), true, {"propertyB", "propertyQ"}, {}, true},
        {&SpriteEffect094::StaticClass(), true, textureFour, {}},
        {&SpriteEffect095::StaticClass(), true, {"effect095E", "effect095A", "effect095B", "effect095C", "effect095D"}, {}},
        {&SpriteEffect096::StaticClass(), true, {"propertyA"}, {}},
        {&SpriteEffect109::StaticClass(), true, {"motionLevel", "randomValue", "propertyT", "motionDecay", "propertyB"},
            {"position", "lastPosition"}},
        {&SpriteEffect110::StaticClass(), true, textureFour, {}},
        {&SpriteEffect111::StaticClass(), true, textureFour, {}},
        {&SpriteEffect112::StaticClass(), true, abij, {}},
        {&SpriteEffect113::StaticClass(), true, {"texture", "propertyU", "propertyA", "propertyB", "propertyI", "propertyJ"}, {}},
        {&SpriteEffect114::StaticClass(), true, {"propertyA"}, {}},
        {&SpriteEffect115::StaticClass(), true, wobble, {}},
        {&SpriteEffect116::StaticClass(), true, wobble, {}},
        {&SpriteEffect142::StaticClass(), true, {"propertyA", "propertyZ"}, {}},
        {&SpriteEffect143::StaticClass(), true, {"propertyA"}, {}},
        {&SpriteEffect144::StaticClass(), true, {"propertyA"}, {}},
        {&SpriteEffect145::StaticClass(), true, {"propertyA", "effect145A", "effect145B", "color"}, {}},
        {&SpriteEffect146::StaticClass(), true, abij, {}},
        {&SpriteEffect147::StaticClass(), true, abij, {}},
        {&SpriteEffect148::StaticClass(), true, {"texture", "propertyA", "propertyB", "propertyI", "effect148A", "color", "propertyJ"}, {}},
        {&SpriteEffect149::StaticClass(), true, phases149, {}},
        {&SpriteEffect150::StaticClass(), true, {"propertyA", "propertyZ"}, {}},
    };
    for (const Row& row : rows) {
        const std::string name = zorbel::ClassName(row.klass);
        SCOPED_TRACE(name);
        // Looking the class up by its name, with an empty namespace, has to lead back to the same
        // class object. If it does not, the field checks for it would mean little, so the test
        // stops.
        ASSERT_EQ(zorbel::ClassFromName(zorbel::ClassImage(row.klass), "", name.c_str()), row.klass);
        std::vector<std::string> expected = row.push ? pushHead : overrideHead;
        // 92 and 93 declare their texture between the shader name and alpha.
        if (row.textureFirst) expected.insert(expected.end() - 1, "texture");
        expected.insert(expected.end(), row.own.begin(), row.own.end());
        const std::vector<std::string>& tail = row.push ? pushTail : overrideTail;
        expected.insert(expected.end(), tail.begin(), tail.end());
        expected.insert(expected.end(), row.after.begin(), row.after.end());
        std::vector<std::string> fields;
        // Starts below any valid offset, so that a first field at offset 0 would pass the strict
        // comparison.
        int32_t lastOffset = -1;
        zorbel::Iter iter = nullptr;
        while (const zorbel::Field* field = zorbel::NextField(row.klass, &iter)) {
            // Fields that belong to a base class are skipped. Their offsets and names are not part
            // of the list this class declares itself.
            if (zorbel::FieldOwner(field) != row.klass) continue;
            fields.push_back(zorbel::FieldName(field));
            // Strictly rising offsets show that the fields lie in memory in the order in which
            // they are declared, with no two at the same place.
            EXPECT_GT(zorbel::FieldOffset(field), lastOffset) << fields.back();
            lastOffset = zorbel::FieldOffset(field);
        }
        EXPECT_EQ(fields, expected);
        std::vector<std::string> methods;
        iter = nullptr;
        while (const zorbel::Method* method = zorbel::NextMethod(row.klass, &iter))
            if (zorbel::MethodClass(method) == row.klass) methods.push_back(zorbel::MethodName(method));
        // The method that does the pushing is called RunUpdate in the push family and ApplyEffect
        // in the other. The list is not complete: further methods do not fail the test, but a
        // missing one does, and the message names it.
        for (const char* message : {"Awake", "OnEnable", "Start", "Update", "OnDisable", "OnDestroy", row.push ? "RunUpdate" : "ApplyEffect"})
            EXPECT_NE(std::find(methods.begin(), methods.end(), message), methods.end()) << message;
    }
}

}  // namespace phasefx
}  // namespace GameTests
