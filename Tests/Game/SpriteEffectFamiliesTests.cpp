// The second and third families of sprite effects (72 to 80, 101 to 104) on the one template engine, over real
// materials: their writes on both paths, the life cycle over every effect, a failure in the middle of a write
// list, effect 104's phase, the materials each family leaves or frees, and the first family's render state kept
// out of a material it did not install.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Effects/SpriteEffects101To104.h"
#include "Game/Effects/SpriteEffects1To12.h"
#include "Game/Effects/SpriteEffects72To80.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Tests/Game/EffectTestScripts.h"
#include "Tests/Game/SpriteEffectTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/Api.h"

namespace GameTests {
namespace {

using namespace Game::Effects;
namespace Push = Game::Effects::PushNames;
using ManagedGameObject = Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::MonoBehaviour;
using EffectRef = Ref<MonoBehaviour>;

// The template fields of an effect of either later family, reached through its family's names.
struct FamilyFields
{
    // The number ties an entry to its row in a test's table and, through EffectShaderName, to the
    // shader the effect should show.
    int number;
    // Tells the two later families apart where they differ: whether enabling again frees the own
    // material from before.
    bool pushFamily;
    // Plain function pointers, so effects of unrelated classes fit in one vector. The accessors
    // below return references, so a test can assign through them as well as read.
    EffectRef (*add)(const Ref<ManagedGameObject>&);
    // Each accessor casts the component to one concrete class without checking. Use an entry only
    // on the instance its own add returned.
    Ref<ManagedMaterial>& (*forced)(MonoBehaviour&);
    bool& (*gate)(MonoBehaviour&);
    int32_t& (*state)(MonoBehaviour&);
    Ref<ManagedMaterial>& (*own)(MonoBehaviour&);
    Ref<ManagedMaterial>& (*fallback)(MonoBehaviour&);
    float& (*alpha)(MonoBehaviour&);
    Ref<Managed::System::String>& (*shader)(MonoBehaviour&);
};

// Builds the accessors for one effect class. Fields named differently in each family go through
// the family's Forced, Gate and State; the others have the same name in both families and are
// reached directly.
template<class E>
FamilyFields Fields(int number)
{
    using F = typename E::Family;
    // Any family other than PushParametersFamily counts as the override family here, so a third
    // family would need its own flag. The lambdas capture nothing, which is what lets them convert
    // to function pointers. The initialisers follow the order of the struct's members.
    return {number, std::is_same_v<F, PushParametersFamily>,
        [](const Ref<ManagedGameObject>& go) -> EffectRef { return go->AddComponent<E>(); },
        [](MonoBehaviour& m) -> Ref<ManagedMaterial>& { return F::Forced(static_cast<E&>(m)); },
        [](MonoBehaviour& m) -> bool& { return F::Gate(static_cast<E&>(m)); },
        [](MonoBehaviour& m) -> int32_t& { return F::State(static_cast<E&>(m)); },
        [](MonoBehaviour& m) -> Ref<ManagedMaterial>& { return static_cast<E&>(m).effectMaterial; },
        [](MonoBehaviour& m) -> Ref<ManagedMaterial>& { return static_cast<E&>(m).defaultMaterial; },
        [](MonoBehaviour& m) -> float& { return static_cast<E&>(m).alpha; },
        [](MonoBehaviour& m) -> Ref<Managed::System::String>& { return static_cast<E&>(m).shaderName; }};
}

// The tests loop over this list, so an effect added here is run through all those loops. It also
// needs a row in the table of expected writes, or that test stops at its assertion.
const std::vector<FamilyFields>& AllFamilyEffects()
{
    // Built once and kept until the program ends, so a pointer to an element stays valid after the
    // loop that found it.
    static const std::vector<FamilyFields> all = {Fields<SpriteEffect072>(72), Fields<SpriteEffect073>(73), Fields<SpriteEffect074>(74),
        Fields<SpriteEffect075>(75), Fields<SpriteEffect076>(76), Fields<SpriteEffect077>(77), Fields<SpriteEffect078>(78),
        Fields<SpriteEffect079>(79), Fields<SpriteEffect080>(80), Fields<SpriteEffect101>(101), Fields<SpriteEffect102>(102),
        Fields<SpriteEffect103>(103), Fields<SpriteEffect104>(104)};
    return all;
}

class SpriteEffectFamilies : public SpriteEffectTest
{
protected:
    // Gives an object with a sprite renderer but no effect yet, so a test can deactivate it or
    // change its material before the effect is added.
    Ref<ManagedGameObject> SpriteObject(const char* name)
    {
        Ref<ManagedGameObject> go = Make(name);
        go->AddComponent<ManagedSpriteRenderer>();
        return go;
    }
    // A material without a shader reads as "none", so a comparison fails with a readable message
    // where a null shader would otherwise be dereferenced.
    std::string ShaderOf(const Ref<ManagedMaterial>& m) { return Native(m).GetShader() ? Native(m).GetShader()->GetName() : "none"; }
    Ref<ManagedMaterial> DefaultShaderMaterial()
    {
        // Makes a new material on each call, so tests can tell it from an effect's own or default
        // material by identity. The tests destroy it themselves when they are done with it.
        return zorbel::New<ManagedMaterial>(Managed::OrvanEngine::Shader::Find(EffectNameString(Names::kDefaultShader)));
    }
};

// The property is held as the function that yields its name: FloatOf takes the function itself,
// and failure messages call it to print the name.
struct PathWrite { Names::PropertyName (*name)(); float value; };

// Adds each effect with its fields at their defaults, runs one frame and reads the material back,
// once for a sprite renderer and once for a UI image.
TEST_F(SpriteEffectFamilies, EveryEffectWritesItsRowOnTheSpriteAndOnTheUiGraphicAndNoRenderState)
{
    // Values are what reaches the material, not what the field holds. Fade 0 is 1 - alpha with
    // alpha at 1, and the four 1.0 values of effect 79 are 1 minus fields that hold 0. A reading
    // of -7 means that nothing was written to the property.
    struct Row { int number; std::vector<PathWrite> writes; };
    const std::vector<Row> rows = {
        {72, {{&Names::Fade, 0.0f}, {&OverrideNames::PrimaryParameterProperty, 4.0f}}},
        {73, {{&Names::Fade, 0.0f}, {&OverrideNames::PrimaryParameterProperty, 4.0f}}},
        {74, {{&Names::Fade, 0.0f}, {&OverrideNames::PrimaryParameterProperty, 4.0f}}},
        {75, {{&OverrideNames::PrimaryParameterProperty, 0.5f}, {&OverrideNames::Parameter9Property, 1.0f}}},
        {76, {{&OverrideNames::PrimaryParameterProperty, 1.0f}}},
        {77, {{&OverrideNames::Parameter26Property, 6.0f}, {&OverrideNames::Parameter27Property, 0.08f}}},
        {78, {{&OverrideNames::Parameter25Property, 0.2f}, {&OverrideNames::Parameter28Property, 0.0f}}},
        {79, {{&OverrideNames::Parameter29Property, 1.0f}, {&OverrideNames::Parameter30Property, 1.0f},
                 {&OverrideNames::Parameter31Property, 1.0f}, {&OverrideNames::Parameter32Property, 1.0f}}},
        {80, {{&Names::Fade, 0.0f}}},
        {101, {{&Push::EffectAlphaProperty, 0.0f}, {&Push::Effect101PropertyA, 180.0f}, {&Push::Effect101PropertyB, 1.0f},
                  {&Push::Effect101PropertyC, 1.0f}}},
        {102, {{&Push::EffectPropertyA, 1.0f}, {&Push::EffectPropertyB, 1.0f}}},
        // effect103B is never pushed, whatever it holds.
        {103, {{&Push::EffectPropertyA, 1.0f}, {&Push::EffectPropertyB, -7.0f}}},
        {104, {{&Push::EffectPropertyA, 1.0f}}},
    };
    for (const FamilyFields& effect : AllFamilyEffects())
    {
        // The row is found by number, not by position, so the table and the effect list may be
        // ordered differently. An effect without a row fails here and is not silently skipped.
        const Row* row = nullptr;
        for (const Row& each : rows)
            if (each.number == effect.number) row = &each;
        ASSERT_NE(row, nullptr) << effect.number;
        for (bool onGraphic : {false, true})
        {
            SCOPED_TRACE(std::to_string(effect.number) + (onGraphic ? " on a UI graphic" : " on a sprite"));
            Ref<ManagedGameObject> go = Make("Effected");
            Ref<Managed::OrvanEngine::UI::UiGraphic> graphic;
            // The target component goes on before the effect, so it is already there when the
            // effect is added and enabled.
            if (onGraphic) graphic = go->AddComponent<Managed::OrvanEngine::UI::UiImage>();
            else go->AddComponent<ManagedSpriteRenderer>();
            EffectRef instance = effect.add(go);
            // Sets the field to something other than -7, so a push of it would show up against the
            // -7 in the row.
            if (effect.number == 103) static_cast<SpriteEffect103&>(*instance).effect103B = 5.0f;
            Frame();
            // A UI graphic hands out its material itself, while on a sprite it is read from the
            // renderer as the shared material.
            Ref<ManagedMaterial> m = onGraphic ? graphic->get_material() : Shared(instance);
            ASSERT_TRUE(Present(m));
            // Compares the objects and not their contents: the target must show the effect's own
            // material, not a copy of it.
            EXPECT_EQ(m.Object(), effect.own(*instance).Object());
            EXPECT_EQ(ShaderOf(m), EffectShaderName(effect.number)->ToUtf8());
            EXPECT_EQ(Native(m).GetHideFlags(), 0u);
            for (const PathWrite& w : row->writes)
                EXPECT_FLOAT_EQ(FloatOf(m, w.name), w.value) << w.name()->ToUtf8();
            // Neither family here writes queue, shadow or blend state, on either path.
            EXPECT_EQ(Native(m).GetCustomRenderQueue(), -1);
            EXPECT_EQ(FloatOf(m, &Names::Shadow), -7.0f);
            EXPECT_EQ(FloatOf(m, &Names::BlendOp), -7.0f);
            if (effect.number == 80)
            {
                // PathWrite holds floats only, so the colour of effect 80 is checked apart from
                // the table.
                EXPECT_EQ(ColourOf(m, &OverrideNames::TintColorProperty), ColorRGBAf(0.0f, 1.0f, 1.0f, 1.0f));
            }
            if (effect.number == 104)
            {
                // This value depends on the frame time and cannot stand in the table. The phase
                // starts at 0 and the speed at 1, so one frame stores deltaTime and pushes
                // deltaTime + 1.
                EXPECT_FLOAT_EQ(FloatOf(m, &Push::EffectPropertyL), 1.0f + Managed::OrvanEngine::Time::get_deltaTime());
            }
        }
    }
}

// The effects look up a UI image; a graphic of another kind on the object is none of their business, so its
// material stays the one it had and nothing is written into it.
TEST_F(SpriteEffectFamilies, AGraphicThatIsNoImageIsNoTargetOfAnyFamily)
{
    // A copy, because the shared list is const and effect 11 of the first family joins for this
    // test only.
    std::vector<FamilyFields> effects = AllFamilyEffects();
    // Only number and add are filled in. The accessors are null, so the loop below must not call
    // any of them.
    effects.push_back({11, false, [](const Ref<ManagedGameObject>& go) -> EffectRef { return go->AddComponent<SpriteEffect011>(); },
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    for (const FamilyFields& effect : effects)
    {
        SCOPED_TRACE(std::to_string(effect.number));
        Ref<ManagedGameObject> go = Make("PlainGraphic");
        Ref<Managed::OrvanEngine::UI::UiGraphic> graphic = go->AddComponent<Managed::OrvanEngine::UI::UiGraphic>();
        // Taken before the effect is added, so it is the material the graphic had on its own.
        const Ref<ManagedMaterial> before = graphic->get_material();
        ASSERT_TRUE(Present(before));
        // Samples one property of each naming, so a write by either kind of effect would change at
        // least one of them.
        const float alphaBefore = FloatOf(before, &Push::EffectPropertyA), fadeBefore = FloatOf(before, &Names::Fade);
        EffectRef instance = effect.add(go);
        // Covers the updates as well as the enable, since either could reach the graphic.
        Frames(2);
        Ref<ManagedMaterial> m = graphic->get_material();
        EXPECT_EQ(m.Object(), before.Object());
        EXPECT_NE(ShaderOf(m), EffectShaderName(effect.number)->ToUtf8());
        EXPECT_EQ(FloatOf(m, &Push::EffectPropertyA), alphaBefore);
        EXPECT_EQ(FloatOf(m, &Names::Fade), fadeBefore);
        // The disable must leave the graphic alone too; on a real target it would install the
        // default material.
        instance->set_enabled(false);
        EXPECT_EQ(graphic->get_material().Object(), before.Object());
    }
}

TEST_F(SpriteEffectFamilies, IntegersAndComplementsPassUnchangedThroughTheirSetters)
{
    struct Case { int32_t integer; float complemented; float integerWritten; float complementWritten; };
    // Integers arrive as the same number in a float, negative ones included. Complements are 1 - x
    // without clamping: 1.5 gives 1 - 1.5 = -0.5, and -1 gives 2.
    const Case cases[] = {{3, 1.5f, 3.0f, -0.5f}, {-2, -1.0f, -2.0f, 2.0f}, {0, 1.0f, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.integer);
        Ref<SpriteEffect078> integers = OnSprite<SpriteEffect078>();
        Ref<SpriteEffect079> complements = OnSprite<SpriteEffect079>();
        integers->parameter28 = c.integer;
        complements->parameter29 = c.complemented;
        complements->parameter32 = c.complemented;
        Frame();
        EXPECT_EQ(FloatOf(Shared(integers), &OverrideNames::Parameter28Property), c.integerWritten);
        EXPECT_EQ(FloatOf(Shared(complements), &OverrideNames::Parameter29Property), c.complementWritten);
        EXPECT_EQ(FloatOf(Shared(complements), &OverrideNames::Parameter32Property), c.complementWritten);
        // Parameter 30 was not set, so it still shows 1 - 0 = 1. This proves that each property
        // takes its own field and not a neighbour's.
        EXPECT_EQ(FloatOf(Shared(complements), &OverrideNames::Parameter30Property), 1.0f);
    }
}

TEST_F(SpriteEffectFamilies, Effect104sPhaseWrapsStrictlyAbove100AndPushesPhasePlusOne)
{
    // One frame runs first so that deltaTime holds a real step; the expected values below are
    // computed from it.
    Frame();
    const float step = Managed::OrvanEngine::Time::get_deltaTime();
    ASSERT_GT(step, 0.0f);
    struct Case { float phase; float speed; float stored; };
    // Stored is the phase after one update of phase + speed * step. In the second case 100 -
    // step/2 + step is 100 + step/2, which is above 100, so 0 is stored and 1 is pushed. In the
    // third, the phase simply drops by 100 * step.
    const Case cases[] = {
        {100.0f, 0.0f, 100.0f},                     // exactly 100 stays
        {100.0f - step / 2.0f, 1.0f, 0.0f},         // passing 100 wraps to 0, not by a turn
        {10.0f, -100.0f, 10.0f - 100.0f * step},    // falls without a lower bound
        {50.0f, 2.0f, 50.0f + step * 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.phase);
        Ref<SpriteEffect104> effect = OnSprite<SpriteEffect104>();
        effect->phase = c.phase;
        effect->speed = c.speed;
        Frame();
        // The expected values were computed from the first frame's step, so they hold only if this
        // frame has the same one.
        ASSERT_FLOAT_EQ(Managed::OrvanEngine::Time::get_deltaTime(), step);
        EXPECT_FLOAT_EQ(effect->phase, c.stored);
        // The pushed value is taken after the wrap: a phase that has just wrapped pushes 1, not a
        // little over 101.
        EXPECT_FLOAT_EQ(FloatOf(Shared(effect), &Push::EffectPropertyL), c.stored + 1.0f);
    }
    // Without a target, or with the gate off, the phase stands.
    Ref<SpriteEffect104> alone = Make("Alone")->AddComponent<SpriteEffect104>();
    // This one has a target, so only the closed gate can hold its phase back; the one above has
    // its gate on but no target.
    Ref<SpriteEffect104> gated = OnSprite<SpriteEffect104>();
    gated->pushParameters = false;
    Frame();
    EXPECT_EQ(alone->phase, 0.0f);
    EXPECT_EQ(gated->phase, 0.0f);
}

// A write finding no material ends the update where it stands: the writes before it stay, the ones after it and
// effect 104's phase after a failed first push do not happen; one error a frame.
TEST_F(SpriteEffectFamilies, ANullMaterialAtTheKthWriteKeepsTheEarlierWrites)
{
    // Fetches is how many times the graphic still hands out its material before it gives none. In
    // these cases each write uses one fetch, so it is also the number of writes that succeed.
    // Phase counts frame steps, not seconds.
    struct Case { int number; int32_t fetches; std::vector<PathWrite> written; std::vector<Names::PropertyName (*)()> unwritten; float phase; };
    // The two cases of effect 104 show where its phase moves. With no fetch the alpha push fails
    // and the phase stays 0. With one fetch alpha is written and the phase advances one step, then
    // the next push fails, so neither EffectPropertyA nor EffectPropertyL is written.
    const std::vector<Case> cases = {
        {75, 2, {{&Names::Fade, 0.0f}, {&OverrideNames::PrimaryParameterProperty, 0.5f}}, {&OverrideNames::Parameter9Property}, 0.0f},
        {79, 3, {{&OverrideNames::Parameter29Property, 1.0f}, {&OverrideNames::Parameter30Property, 1.0f}},
            {&OverrideNames::Parameter31Property, &OverrideNames::Parameter32Property}, 0.0f},
        {101, 1, {{&Push::EffectAlphaProperty, 0.0f}}, {&Push::Effect101PropertyA}, 0.0f},
        {104, 0, {}, {&Push::EffectAlphaProperty, &Push::EffectPropertyA}, 0.0f},
        {104, 1, {{&Push::EffectAlphaProperty, 0.0f}}, {&Push::EffectPropertyA, &Push::EffectPropertyL}, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.number) + " failing after " + std::to_string(c.fetches));
        const FamilyFields* effect = nullptr;
        for (const FamilyFields& each : AllFamilyEffects())
            if (each.number == c.number) effect = &each;
        ASSERT_NE(effect, nullptr);
        Ref<ManagedGameObject> go = Make("Failing");
        go->AddComponent<Managed::OrvanEngine::UI::UiImage>();
        // No frame may run between this line and the failing one: a complete update would write
        // the properties that are expected to read -7 below.
        EffectRef instance = effect->add(go);
        Ref<FailingGraphic> graphic = AttachFailingGraphic(*instance);
        ASSERT_FALSE(zorbel::IsNull(graphic));
        Ref<ManagedMaterial> m = effect->own(*instance);
        // Confirms that the failing graphic shows the effect's own material, because the readings
        // below are taken from that material and not through the graphic.
        ASSERT_EQ(graphic->get_material().Object(), m.Object());
        orvan::test::LogCapture log;
        // Set after the assertion above, which fetches the material itself and would otherwise use
        // up part of the count.
        graphic->fetchesLeft = c.fetches;
        Frame();
        // Counts messages, not occurrences within a message. Exactly one is expected, because the
        // first exception leaves the update and no later write gets to raise another.
        size_t raised = 0;
        for (const std::string& message : log.Messages())
            raised += message.find("NullReferenceException") != std::string::npos ? 1 : 0;
        EXPECT_EQ(raised, 1u) << log.ConsoleText();
        for (const PathWrite& w : c.written)
            EXPECT_FLOAT_EQ(FloatOf(m, w.name), w.value) << w.name()->ToUtf8();
        for (Names::PropertyName (*name)() : c.unwritten)
            EXPECT_EQ(FloatOf(m, name), -7.0f) << name()->ToUtf8();
        if (c.number == 104)
        {
            // The phase field holds phase steps of one frame: 0 when the first push failed.
            EXPECT_FLOAT_EQ(static_cast<SpriteEffect104&>(*instance).phase, c.phase * Managed::OrvanEngine::Time::get_deltaTime());
        }
        // The graphic would go on failing every frame, and its errors would be counted in the next
        // case, which expects exactly one.
        Managed::OrvanEngine::Object::DestroyImmediate(go);
    }
}

// Follows one effect through three states: own material, forced material, then a new own material,
// with the state field going 0, 1, 0.
TEST_F(SpriteEffectFamilies, EveryEffectTakesOverAForcedMaterialAndMakesANewOwnOneWhenItGoes)
{
    for (const FamilyFields& effect : AllFamilyEffects())
    {
        SCOPED_TRACE(effect.number);
        Ref<ManagedGameObject> go = SpriteObject("Forced");
        EffectRef instance = effect.add(go);
        Frame();
        EXPECT_EQ(effect.state(*instance), 0);
        // Keeps a reference to the first own material, so its destruction can be checked after the
        // effect has let go of it.
        Ref<ManagedMaterial> own = effect.own(*instance);
        Ref<ManagedMaterial> forced = DefaultShaderMaterial();
        // A non-zero value, so the later check for 0 proves that installing the material resets
        // its flags.
        Native(forced).SetHideFlags(4);
        effect.forced(*instance) = forced;
        // Changed together with the forced material, so 1 - 0.25 = 0.75 in the forced material
        // must come from an update after the switch.
        effect.alpha(*instance) = 0.25f;
        Frame();
        // The update that takes over the forced material destroys the own one; leaving it alive
        // would leak a material at each switch.
        EXPECT_FALSE(Present(own));
        EXPECT_EQ(effect.state(*instance), 1);
        // The forced material is installed itself, not copied, and is given the effect's shader in
        // place of its default one.
        EXPECT_EQ(Shared(instance).Object(), forced.Object());
        EXPECT_EQ(ShaderOf(forced), EffectShaderName(effect.number)->ToUtf8());
        EXPECT_EQ(Native(forced).GetHideFlags(), 0u);
        // Neither family here freezes: the forced material takes the writes.
        EXPECT_FLOAT_EQ(FloatOf(forced, &Names::Fade), 0.75f);
        // Removing the forced material does not destroy it. The next update sees that it is gone,
        // makes a new own material and writes the current alpha into it.
        effect.forced(*instance) = nullptr;
        Frame();
        EXPECT_EQ(effect.state(*instance), 0);
        EXPECT_TRUE(Present(effect.own(*instance)));
        EXPECT_EQ(Shared(instance).Object(), effect.own(*instance).Object());
        EXPECT_FLOAT_EQ(FloatOf(Shared(instance), &Names::Fade), 0.75f);
        // The effect does not own a forced material, so the test frees it.
        Managed::OrvanEngine::Object::DestroyImmediate(forced);
    }
}

TEST_F(SpriteEffectFamilies, AForcedMaterialPresentAtTheEnableIsInstalledWithoutAnOwnMaterial)
{
    for (const FamilyFields& effect : AllFamilyEffects())
    {
        SCOPED_TRACE(effect.number);
        Ref<ManagedGameObject> go = SpriteObject("ForcedFirst");
        // On an active object the enable would run inside add, before the forced material could be
        // set. Deactivating first delays it to SetActive(true).
        go->SetActive(false);
        EffectRef instance = effect.add(go);
        Ref<ManagedMaterial> forced = DefaultShaderMaterial();
        effect.forced(*instance) = forced;
        go->SetActive(true);
        // Checked before any frame runs, so this is the work of the enable alone and not of an
        // update.
        EXPECT_FALSE(Present(effect.own(*instance)));
        EXPECT_EQ(Shared(instance).Object(), forced.Object());
        EXPECT_EQ(ShaderOf(forced), EffectShaderName(effect.number)->ToUtf8());
        Frame();
        // The state is checked after a frame, while the material and its shader are already in
        // place straight after the enable.
        EXPECT_EQ(effect.state(*instance), 1);
        EXPECT_TRUE(effect.gate(*instance));
        Managed::OrvanEngine::Object::DestroyImmediate(forced);
    }
}

// Disabling on an active object shows the default material; deactivating leaves the effect's. Enabling again
// makes a new own material: the override family keeps the one before alive (its known leak, counted here), the
// push family frees it once the new one is on.
TEST_F(SpriteEffectFamilies, DisableRestoresTheDefaultAndEachFamilyKeepsOrFreesTheSupersededMaterial)
{
    for (const FamilyFields& effect : AllFamilyEffects())
    {
        SCOPED_TRACE(effect.number);
        Ref<ManagedGameObject> go = SpriteObject("Cycled");
        EffectRef instance = effect.add(go);
        Frame();
        // Held across the cycle, so its fate after the second enable can be checked.
        Ref<ManagedMaterial> first = effect.own(*instance);
        EXPECT_EQ(ShaderOf(effect.fallback(*instance)), Names::kDefaultShader);
        // Closed by hand, so the check after the enable shows that the enable opens it again.
        effect.gate(*instance) = false;
        instance->set_enabled(false);
        EXPECT_EQ(Shared(instance).Object(), effect.fallback(*instance).Object());
        EXPECT_EQ(Native(Shared(instance)).GetHideFlags(), 0u);
        // Counted after the disable and before the enable, so the difference is what the enable
        // makes less what it frees: 1 - 0 for the override family and 1 - 1 for the push family.
        const size_t before = LiveMaterials();
        instance->set_enabled(true);
        EXPECT_TRUE(effect.gate(*instance));
        EXPECT_NE(effect.own(*instance).Object(), first.Object());
        EXPECT_EQ(Shared(instance).Object(), effect.own(*instance).Object());
        EXPECT_EQ(Present(first), !effect.pushFamily);
        EXPECT_EQ(LiveMaterials(), effect.pushFamily ? before : before + 1);
        // Deactivating the object also disables the effect, but here the default material must not
        // come back.
        go->SetActive(false);
        EXPECT_EQ(Shared(instance).Object(), effect.own(*instance).Object());
        // In the override family nothing else frees the superseded material, so the test does it.
        if (!effect.pushFamily)
            Managed::OrvanEngine::Object::DestroyImmediate(first);
    }
}

TEST_F(SpriteEffectFamilies, TheGateOffWritesNothingAndAnObjectWithoutATargetRaisesNothing)
{
    // One capture spans the whole loop, so a message from any effect, gated or without a target,
    // fails the count at the end.
    orvan::test::LogCapture log;
    for (const FamilyFields& effect : AllFamilyEffects())
    {
        SCOPED_TRACE(effect.number);
        EffectRef gated = effect.add(SpriteObject("Gated"));
        Frame();
        effect.gate(*gated) = false;
        // An update with the gate open would write 1 - 0.5 = 0.5. The 0 left by the first frame
        // shows that nothing was written.
        effect.alpha(*gated) = 0.5f;
        Frame();
        EXPECT_FLOAT_EQ(FloatOf(Shared(gated), &Names::Fade), 0.0f);
        EffectRef alone = effect.add(Make("Alone"));
        Frame();
        // The own material is made even when there is no target to install it on.
        EXPECT_TRUE(Present(effect.own(*alone)));
        alone->set_enabled(false);
    }
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
}

TEST_F(SpriteEffectFamilies, RunUpdateRunsExactlyOneUpdate)
{
    Ref<SpriteEffect104> effect = OnSprite<SpriteEffect104>();
    Frame();
    const float step = Managed::OrvanEngine::Time::get_deltaTime();
    const float phase = effect->phase;
    effect->alpha = 0.25f;
    // Called directly, with no frame in between, so deltaTime stays the same and each call must
    // add exactly one step to the phase.
    effect->RunUpdate();
    EXPECT_FLOAT_EQ(FloatOf(Shared(effect), &Push::EffectAlphaProperty), 0.75f);
    EXPECT_FLOAT_EQ(effect->phase, phase + step);
    effect->RunUpdate();
    EXPECT_FLOAT_EQ(effect->phase, phase + 2.0f * step);
}

TEST_F(SpriteEffectFamilies, AMissingShaderFailsTheEnableWithTheGateAlreadyOn)
{
    for (const FamilyFields& effect : AllFamilyEffects())
    {
        SCOPED_TRACE(effect.number);
        // A fresh capture for each effect, so an error from one cannot stand in for a missing one
        // from the next.
        orvan::test::LogCapture log;
        Ref<ManagedGameObject> go = SpriteObject("Missing");
        go->SetActive(false);
        EffectRef instance = effect.add(go);
        effect.shader(*instance) = EffectNameString("Effects/Gone");
        // Closed before the enable. It is open afterwards although the enable failed, so the gate
        // is set before the material is made, and updates go on running.
        effect.gate(*instance) = false;
        go->SetActive(true);
        EXPECT_TRUE(effect.gate(*instance));
        EXPECT_FALSE(Present(effect.own(*instance)));
        EXPECT_TRUE(log.ConsoleText().find("ArgumentNullException") != std::string::npos) << log.ConsoleText();
        EXPECT_TRUE(log.ConsoleText().find("shader") != std::string::npos);
    }
}

// After warm-up, frames of a hundred effects of the three families make no material.
TEST_F(SpriteEffectFamilies, FramesOfAHundredEffectsCreateNoMaterial)
{
    std::vector<EffectRef> effects;
    // Every fourth object gets effect 9 of the first family, 25 in all; the other 75 step through
    // the list. As 4 and 13 share no factor, each listed effect gets a turn: index 3 goes to
    // effect 9, but 16 % 13 = 3 reaches the same entry later.
    for (int i = 0; effects.size() < 100; ++i)
    {
        const std::vector<FamilyFields>& all = AllFamilyEffects();
        effects.push_back(i % 4 == 3 ? EffectRef(OnSprite<SpriteEffect009>()) : all[size_t(i) % all.size()].add(SpriteObject("Counted")));
    }
    // Two frames let the effects settle, so that materials made at the start are already in the
    // count.
    Frames(2);
    const size_t warm = LiveMaterials();
    Frames(100);
    EXPECT_EQ(LiveMaterials(), warm);
}

// With its shader missing an effect writes into the material the sprite still has, but never render state: a
// shared default sprite material must keep its queue, shadow and blend settings.
TEST_F(SpriteEffectFamilies, RenderStateOnlyReachesAMaterialTheEffectInstalled)
{
    orvan::test::LogCapture log;
    Ref<ManagedGameObject> go = SpriteObject("Plain");
    Ref<ManagedMaterial> plain = DefaultShaderMaterial();
    // Installed before the effect is added, so it is what the sprite still shows when the enable
    // fails.
    go->GetComponent<Managed::OrvanEngine::Renderer>()->set_material(plain);
    // The shader name and the settings must be in place before the first enable, so the object is
    // deactivated before the effect is added.
    go->SetActive(false);
    Ref<SpriteEffect002> effect = go->AddComponent<SpriteEffect002>();
    effect->shaderName = EffectNameString("Effects/Gone");
    // Settings that do lead to render state writes, as the end of this test shows; with settings
    // that write nothing, the checks on the plain material would prove little.
    effect->receiveShadows = true;
    effect->blendMode = 5;
    go->SetActive(true);
    EXPECT_TRUE(log.ConsoleText().find("ArgumentNullException") != std::string::npos) << log.ConsoleText();
    Frame();
    EXPECT_EQ(Shared(effect).Object(), plain.Object());
    EXPECT_EQ(Native(plain).GetCustomRenderQueue(), -1);
    EXPECT_EQ(FloatOf(plain, &Names::Shadow), -7.0f);
    EXPECT_EQ(FloatOf(plain, &Names::BlendSrc), -7.0f);
    // Fade is written although the enable failed, so the update did run and left out only the
    // render state.
    EXPECT_EQ(FloatOf(plain, &Names::Fade), 0.0f);
    // With its own material the same settings are written.
    effect->shaderName = EffectShaderName(2);
    // The material is made in the enable, so a corrected shader name takes effect only after the
    // effect is turned off and on.
    effect->set_enabled(false);
    effect->set_enabled(true);
    Frame();
    EXPECT_EQ(Native(Shared(effect)).GetCustomRenderQueue(), 2450);
    EXPECT_EQ(FloatOf(Shared(effect), &Names::BlendSrc), 10.0f);
    Managed::OrvanEngine::Object::DestroyImmediate(plain);
}

}  // namespace
}  // namespace GameTests

namespace GameTests {
namespace {

// Each class is found by its name in the game image, with the fields of its family in declared order around its
// own, and its messages (and ApplyEffect or RunUpdate) in the class itself.
TEST(SpriteEffectRegistration, EveryFamilysClassesDeclareTheirFieldsInOrderAndTheirMessages)
{
    // A class's expected fields are its family's head, its own fields and its family's tail, in
    // that order. In the first family alpha is among the own fields, while in the later two it
    // belongs to the head.
    const std::vector<std::string> firstHead = {"forcedMaterial", "updateProperties", "castShadows", "receiveShadows", "blendMode", "shaderName"};
    const std::vector<std::string> firstTail = {"forcedMaterialApplied", "effectMaterial", "defaultMaterial", "uiGraphic"};
    const std::vector<std::string> overrideHead = {"overrideMaterial", "liveUpdate", "shaderName", "alpha"};
    const std::vector<std::string> overrideTail = {"overrideState", "effectMaterial", "defaultMaterial", "uiGraphic"};
    const std::vector<std::string> pushHead = {"forcedMaterial", "pushParameters", "shaderName", "alpha"};
    const std::vector<std::string> pushTail = {"materialState", "effectMaterial", "defaultMaterial", "uiGraphic"};
    const std::vector<std::string> firstMessages = {"Awake", "OnEnable", "Start", "Update", "OnDisable", "OnDestroy"};
    std::vector<std::string> overrideMessages = firstMessages;
    overrideMessages.push_back("ApplyEffect");
    std::vector<std::string> pushMessages = firstMessages;
    pushMessages.push_back("RunUpdate");
    struct Row
    {
        const char* name;
        const zorbel::Class* klass;
        const std::vector<std::string>* head;
        std::vector<std::string> own;
        const std::vector<std::string>* tail;
        const std::vector<std::string>* messages;
    };
    // The head, tail and message lists are held by pointer, so they must outlive this table. The
    // first family is represented by one class here.
    const Row rows[] = {
        {"SpriteEffect002", &SpriteEffect002::StaticClass(), &firstHead, {"color1", "color2", "color3", "color4", "alpha"}, &firstTail, &firstMessages},
        {"SpriteEffect072", &SpriteEffect072::StaticClass(), &overrideHead, {"primaryParameter"}, &overrideTail, &overrideMessages},
        {"SpriteEffect073", &SpriteEffect073::StaticClass(), &overrideHead, {"primaryParameter"}, &overrideTail, &overrideMessages},
        {"SpriteEffect074", &SpriteEffect074::StaticClass(), &overrideHead, {"primaryParameter"}, &overrideTail, &overrideMessages},
        {"SpriteEffect075", &SpriteEffect075::StaticClass(), &overrideHead, {"parameter9", "primaryParameter"}, &overrideTail, &overrideMessages},
        {"SpriteEffect076", &SpriteEffect076::StaticClass(), &overrideHead, {"primaryParameter"}, &overrideTail, &overrideMessages},
        {"SpriteEffect077", &SpriteEffect077::StaticClass(), &overrideHead, {"parameter26", "parameter27"}, &overrideTail, &overrideMessages},
        {"SpriteEffect078", &SpriteEffect078::StaticClass(), &overrideHead, {"parameter25", "parameter28"}, &overrideTail, &overrideMessages},
        {"SpriteEffect079", &SpriteEffect079::StaticClass(), &overrideHead, {"parameter29", "parameter30", "parameter31", "parameter32"},
            &overrideTail, &overrideMessages},
        {"SpriteEffect080", &SpriteEffect080::StaticClass(), &overrideHead, {"tintColor"}, &overrideTail, &overrideMessages},
        {"SpriteEffect101", &SpriteEffect101::StaticClass(), &pushHead, {"effect101A", "effect101B", "effect101C"}, &pushTail, &pushMessages},
        {"SpriteEffect102", &SpriteEffect102::StaticClass(), &pushHead, {"propertyA", "propertyB"}, &pushTail, &pushMessages},
        {"SpriteEffect103", &SpriteEffect103::StaticClass(), &pushHead, {"propertyA", "effect103B"}, &pushTail, &pushMessages},
        {"SpriteEffect104", &SpriteEffect104::StaticClass(), &pushHead, {"propertyA", "phase", "speed"}, &pushTail, &pushMessages},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const zorbel::Class* found = zorbel::ClassFromName(zorbel::ClassImage(row.klass), "", row.name);
        // Compares addresses: the lookup by name must give the very class object that StaticClass
        // returns.
        ASSERT_EQ(found, row.klass);
        // The parent is MonoBehaviour itself, so the shared template must not show up as a class
        // in between.
        EXPECT_EQ(zorbel::ClassParent(found), &Managed::OrvanEngine::MonoBehaviour::StaticClass());
        std::vector<std::string> expected = *row.head;
        expected.insert(expected.end(), row.own.begin(), row.own.end());
        expected.insert(expected.end(), row.tail->begin(), row.tail->end());
        std::vector<std::string> fields;
        // Starts below any real offset, so a first field at offset 0 would pass. Each later one
        // must lie strictly higher, which rules out fields sharing an offset.
        int32_t lastOffset = -1;
        zorbel::Iter iter = nullptr;
        while (const zorbel::Field* field = zorbel::NextField(found, &iter))
        {
            if (zorbel::FieldOwner(field) != found) continue;
            fields.push_back(zorbel::FieldName(field));
            EXPECT_GT(zorbel::FieldOffset(field), lastOffset) << fields.back();
            lastOffset = zorbel::FieldOffset(field);
        }
        // Compares whole lists, so a missing, extra or misplaced field fails.
        EXPECT_EQ(fields, expected);
        std::vector<std::string> methods;
        // The same iterator served the fields, so it is reset to null to start a new walk over the
        // methods.
        iter = nullptr;
        while (const zorbel::Method* method = zorbel::NextMethod(found, &iter))
            if (zorbel::MethodClass(method) == found) methods.push_back(zorbel::MethodName(method));
        // Only presence is checked: the order of methods does not matter and a class may declare
        // more than these.
        for (const std::string& message : *row.messages)
            EXPECT_NE(std::find(methods.begin(), methods.end(), message), methods.end()) << message;
    }
}

}  // namespace
}  // namespace GameTests

namespace GameTests {
namespace {

using ForcedDisableTest = SpriteEffectFamilies;

// The second disable acts only while a forced material is set and the own material is alive: then the own
// material goes and the default one is installed. A default material that is gone stops it first, so the sprite
// keeps a live material.
TEST_F(ForcedDisableTest, TheDisableAfterAForcedMaterialFreesTheOwnMaterialOnlyWithADefaultToShow)
{
    // Without a forced material the disable leaves the own material on the sprite, unlike the
    // families above, which go back to the default.
    Ref<ForcedDisableEffect> plain = OnSprite<ForcedDisableEffect>();
    Frame();
    Ref<ManagedMaterial> own = plain->effectMaterial;
    plain->set_enabled(false);
    EXPECT_EQ(Shared(plain).Object(), own.Object());

    Ref<ForcedDisableEffect> forcedLater = OnSprite<ForcedDisableEffect>();
    Frame();
    Ref<ManagedMaterial> second = forcedLater->effectMaterial;
    Ref<ManagedMaterial> forced = DefaultShaderMaterial();
    // No frame runs between this and the disable, so the forced material has not been applied yet
    // and the own material is still alive when the disable looks at it.
    forcedLater->forcedMaterial = forced;
    forcedLater->set_enabled(false);
    EXPECT_FALSE(Present(second));
    EXPECT_EQ(Shared(forcedLater).Object(), forcedLater->defaultMaterial.Object());
    EXPECT_EQ(Native(Shared(forcedLater)).GetHideFlags(), 0u);

    Ref<ForcedDisableEffect> noDefault = OnSprite<ForcedDisableEffect>();
    Frame();
    Ref<ManagedMaterial> third = noDefault->effectMaterial;
    // With the default gone, freeing the own material would leave the sprite showing a destroyed
    // one, so the disable must leave both the material and the renderer as they are.
    Managed::OrvanEngine::Object::DestroyImmediate(noDefault->defaultMaterial);
    noDefault->forcedMaterial = forced;
    noDefault->set_enabled(false);
    EXPECT_TRUE(Present(third));
    EXPECT_EQ(Shared(noDefault).Object(), third.Object());
    Managed::OrvanEngine::Object::DestroyImmediate(forced);
}

// A sprite whose renderer lost its material: every frame the first write raises, once, and nothing else changes.
TEST_F(SpriteEffectFamilies, ARendererWithoutAMaterialRaisesAtTheFirstWriteEveryFrame)
{
    for (const FamilyFields& effect : AllFamilyEffects())
    {
        SCOPED_TRACE(effect.number);
        Ref<ManagedGameObject> go = SpriteObject("Bare");
        EffectRef instance = effect.add(go);
        Ref<ManagedMaterial> own = effect.own(*instance);
        // Only takes the material off the renderer. The effect's own material stays alive, and the
        // update must neither replace it nor install it again.
        go->GetComponent<Managed::OrvanEngine::Renderer>()->set_material(nullptr);
        orvan::test::LogCapture log;
        Frames(2);
        size_t raised = 0;
        for (const std::string& message : log.Messages())
            raised += message.find("NullReferenceException") != std::string::npos ? 1 : 0;
        // One per frame over two frames: the first failing write ends each update, and the effect
        // stays enabled and tries again on the next frame.
        EXPECT_EQ(raised, 2u) << log.ConsoleText();
        EXPECT_EQ(effect.own(*instance).Object(), own.Object());
        EXPECT_EQ(effect.state(*instance), 0);
        // Destroyed before the next effect's turn, since this one would go on raising each frame
        // and spoil that count.
        Managed::OrvanEngine::Object::DestroyImmediate(go);
    }
}

}  // namespace
}  // namespace GameTests
