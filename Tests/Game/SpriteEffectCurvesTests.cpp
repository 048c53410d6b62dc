// Sprite effects 25 to 38, 97 to 100 and 105 to 108 over real materials: their first-frame writes on both paths,
// the wobble curve and its times, the wrapping timers, the textures loaded from the resources, the motion level
// with its draws from the shared generator, and their registration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Game/Effects/SpriteEffects105To108.h"
#include "Game/Effects/SpriteEffects25To30.h"
#include "Game/Effects/SpriteEffects31To38.h"
#include "Game/Effects/SpriteEffects97To100.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/PlayerLoop/ResourceManager.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Tests/Game/EffectTestScripts.h"
#include "Tests/Game/SpriteEffectTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace GameTests {
namespace curvefx {

using namespace Game::Effects;
namespace Push = Game::Effects::PushNames;
namespace Over = Game::Effects::OverrideNames;
using ManagedGameObject = Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::MonoBehaviour;
using EffectRef = Ref<MonoBehaviour>;
using PropertyFn = Names::PropertyName (*)();

// The length of the latest frame as the effects see it. Expected values are worked out from it, so
// they do not depend on a fixed frame rate.
float FrameTime() { return Managed::OrvanEngine::Time::get_deltaTime(); }

// Lets tests handle effect classes of different types through plain function pointers. A component
// passed to own must come from the same maker's add, because the cast behind it is unchecked.
struct Maker {
    int number;
    EffectRef (*add)(const Ref<ManagedGameObject>&);
    // Gives a reference to the component's own material slot, valid as long as the component
    // lives.
    Ref<ManagedMaterial>& (*own)(MonoBehaviour&);
    // True for the override-material family, whose effects also write queue, shadow and blend on a
    // sprite.
    bool variantA;
};
// The lambdas capture nothing, which is what lets them convert to the function pointers in Maker.
// The family flag is read from the class's Family type and so cannot disagree with the class.
template<class E>
Maker MakerOf(int number)
{
    return {number, [](const Ref<ManagedGameObject>& go) -> EffectRef { return go->AddComponent<E>(); },
        [](MonoBehaviour& m) -> Ref<ManagedMaterial>& { return static_cast<E&>(m).effectMaterial; },
        std::is_same_v<typename E::Family, OverrideMaterialFamily>};
}

// Built once on first use and shared by all tests. An effect added here also needs a row in the
// table of default writes, which compares its size with this list.
const std::vector<Maker>& AllCurveEffects()
{
    static const std::vector<Maker> all = {MakerOf<SpriteEffect025>(25), MakerOf<SpriteEffect026>(26), MakerOf<SpriteEffect027>(27),
        MakerOf<SpriteEffect028>(28), MakerOf<SpriteEffect029>(29), MakerOf<SpriteEffect030>(30), MakerOf<SpriteEffect031>(31),
        MakerOf<SpriteEffect032>(32), MakerOf<SpriteEffect033>(33), MakerOf<SpriteEffect034>(34), MakerOf<SpriteEffect035>(35),
        MakerOf<SpriteEffect036>(36), MakerOf<SpriteEffect037>(37), MakerOf<SpriteEffect038>(38), MakerOf<SpriteEffect097>(97),
        MakerOf<SpriteEffect098>(98), MakerOf<SpriteEffect099>(99), MakerOf<SpriteEffect100>(100), MakerOf<SpriteEffect105>(105),
        MakerOf<SpriteEffect106>(106), MakerOf<SpriteEffect107>(107), MakerOf<SpriteEffect108>(108)};
    return all;
}

// Looks an effect up by its number. An unknown number marks the test as failed and returns the
// first entry, because the caller needs a valid reference to go on with.
const Maker& MakerFor(int number)
{
    for (const Maker& each : AllCurveEffects())
        if (each.number == number) return each;
    ADD_FAILURE() << "no effect " << number;
    return AllCurveEffects().front();
}

// Adds to the sprite fixture the native objects these tests need: a resource manager made on
// demand, the textures listed in it and a spare material. The manager and the textures are native
// objects that the fixture must delete itself.
class CurveEffects : public SpriteEffectTest
{
protected:
    void TearDown() override
    {
        // The manager is taken out of its global slot before it is deleted, so the slot never
        // points at freed memory. A null pointer means that no manager is left to remove.
        if (resources != nullptr) {
            SetGlobalManager(kResourceManagerIndex, nullptr);
            DeleteObject(resources);
        }
        for (::Texture2D* texture : textures) DestroyObjectImmediately(texture);
        SpriteEffectTest::TearDown();
    }
    // Makes an object with either a UI image or a sprite renderer, the two kinds of target an
    // effect can draw through. The out parameter is filled for a graphic and stays as it was for a
    // sprite.
    Ref<ManagedGameObject> Target(bool onGraphic, Ref<Managed::OrvanEngine::UI::UiGraphic>* graphic = nullptr)
    {
        Ref<ManagedGameObject> go = Make("Effected");
        if (onGraphic) {
            Ref<Managed::OrvanEngine::UI::UiGraphic> added = go->AddComponent<Managed::OrvanEngine::UI::UiImage>();
            if (graphic) *graphic = added;
        } else {
            go->AddComponent<ManagedSpriteRenderer>();
        }
        return go;
    }
    // A 2D texture listed under the resource path, or another kind of object there.
    ::Texture2D* Resource(const char* path, bool aTexture2D = true)
    {
        // Created and registered on first use, so tests that load nothing leave the global slot
        // alone.
        if (resources == nullptr) {
            resources = CreateObject<ResourceManager>();
            SetGlobalManager(kResourceManagerIndex, resources);
        }
        // Paths are listed in lower case: "Tests/Stray" goes in as "tests/stray".
        std::string key = path;
        std::transform(key.begin(), key.end(), key.begin(), [](char c) { return char(std::tolower(c)); });
        // The path then leads to a material, an object that exists but has the wrong type. There
        // is no texture to hand back, so the result is null.
        if (!aTexture2D) {
            resources->AddResource(core::string(key.c_str()), Native(DefaultMaterial()).GetInstanceID());
            return nullptr;
        }
        ::Texture2D* texture = CreateObject<::Texture2D>();
        EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1));
        texture->SetName(path);
        // Starts with a wrap mode other than repeat, which is 0, so the change made by an enabled
        // effect can be seen.
        texture->GetSettingsForWriting().m_WrapU = 1;
        textures.push_back(texture);
        resources->AddResource(core::string(key.c_str()), texture->GetInstanceID());
        return texture;
    }
    // Made on first use and then kept, so its instance ID stays the same and the managed reference
    // holds the material for the whole test.
    Ref<ManagedMaterial> DefaultMaterial()
    {
        if (zorbel::IsNull(spare))
            spare = zorbel::New<ManagedMaterial>(Managed::OrvanEngine::Shader::Find(EffectNameString(Names::kDefaultShader)));
        return spare;
    }
    // Instance ID of the texture in the material's effect slot; 0 means none.
    static int TextureOf(const Ref<ManagedMaterial>& m) { return Native(m).GetTextureInstanceID(Id(&Names::EffectTexture)); }

    // Null while this fixture has no manager registered. A test that deletes the manager must also
    // set this to null, or TearDown would delete it a second time.
    ResourceManager* resources = nullptr;
    // Textures made by Resource, kept so that TearDown can destroy them.
    std::vector<::Texture2D*> textures;
    Ref<ManagedMaterial> spare;
};

// The name is a function, so the property name is fetched when the check runs and not when the
// table is built.
struct Expected { PropertyFn name; float value; };

// Each effect's first frame with its defaults, on a sprite and on a UI graphic: the same writes into its own
// material, and variant A's queue, shadow and blend only on the sprite.
TEST_F(CurveEffects, EveryEffectWritesItsDefaultsOnBothPaths)
{
    struct Row { int number; std::vector<Expected> writes; };
    // Effects 25 to 38 are listed with the override names and 97 to 108 with the push names. A
    // value of -7 is what a property reads as when the effect has not written it, so the row of 35
    // says that its seed is left alone.
    const std::vector<Row> rows = {
        {25, {{&Over::PrimaryParameterProperty, 1.0f}, {&Over::CurveValueProperty, 0.0f}, {&Over::SpeedProperty, 1.0f}}},
        {26, {{&Over::PrimaryParameterProperty, 1.0f}, {&Over::CurveValueProperty, 0.0f}, {&Over::SpeedProperty, 1.0f}}},
        {27, {{&Over::EffectValueProperty, 1.0f}}},
        {28, {{&Over::Parameter3Property, 180.0f}, {&Over::Parameter4Property, 1.0f}, {&Over::Parameter5Property, 1.0f}}},
        {29, {{&Over::PrimaryParameterProperty, 1.0f}, {&Over::SpeedProperty, 1.0f}}},
        {30, {{&Over::PrimaryParameterProperty, 1.0f}}},
        {31, {{&Over::PrimaryParameterProperty, 1.0f}}},
        {32, {{&Over::PrimaryParameterProperty, 1.0f}}},
        {33, {{&Over::Parameter14Property, 64.0f}, {&Over::Parameter15Property, 1.0f}, {&Over::Parameter16Property, 1.0f},
                 {&Over::Parameter17Property, 0.0f}}},
        {34, {{&Over::PrimaryParameterProperty, 1.0f}}},
        {35, {{&Over::PrimaryParameterProperty, 1.0f}, {&Over::Parameter33Property, 1.1f}, {&Over::SpeedProperty, 1.0f},
                 {&Over::RandomSeedProperty, -7.0f}}},
        // At rest at the origin the level runs out at once: a seed is drawn and the level is 0.
        {36, {{&Over::PrimaryParameterProperty, 0.0f}, {&Over::Parameter33Property, 1.0f}, {&Over::SpeedProperty, 1.0f}}},
        {37, {{&Over::Parameter14Property, 64.0f}, {&Over::Parameter15Property, 1.0f}, {&Over::Parameter16Property, 1.0f},
                 {&Over::Parameter17Property, 0.0f}}},
        {38, {{&Over::Parameter14Property, 64.0f}, {&Over::Parameter15Property, 1.0f}, {&Over::Parameter16Property, 1.0f},
                 {&Over::Parameter17Property, 0.0f}}},
        {97, {{&Push::EffectPropertyA, 1.0f}}},
        {98, {{&Push::EffectPropertyA, 1.0f}, {&Push::Effect098PropertyA, 0.0f}, {&Push::EffectPropertyB, 1.0f}}},
        {99, {{&Push::EffectPropertyA, 1.0f}, {&Push::Effect098PropertyA, 0.0f}, {&Push::EffectPropertyB, 1.0f}}},
        {100, {{&Push::Effect100PropertyA, 1.0f}}},
        {105, {{&Push::EffectPropertyA, 1.0f}}},
        {106, {{&Push::EffectPropertyC, 64.0f}, {&Push::EffectPropertyD, 1.0f}, {&Push::EffectPropertyE, 1.0f},
                  {&Push::EffectPropertyF, 0.0f}}},
        {107, {{&Push::EffectPropertyA, 1.0f}}},
        {108, {{&Push::EffectPropertyA, 1.0f}, {&Push::EffectPropertyT, 1.1f}, {&Push::EffectPropertyB, 1.0f}}},
    };
    // An effect added to the list without a row here stops the test.
    ASSERT_EQ(rows.size(), AllCurveEffects().size());
    for (const Row& row : rows) {
        const Maker& effect = MakerFor(row.number);
        for (bool onGraphic : {false, true}) {
            SCOPED_TRACE(std::to_string(row.number) + (onGraphic ? " on a UI graphic" : " on a sprite"));
            Ref<Managed::OrvanEngine::UI::UiGraphic> graphic;
            Ref<ManagedGameObject> go = Target(onGraphic, &graphic);
            EffectRef instance = effect.add(go);
            // One frame runs Start and the first update.
            Frame();
            // On a graphic the material is read back through the graphic, on a sprite through the
            // renderer. In both cases it must be the very object the effect keeps as its own, not
            // an equal copy.
            Ref<ManagedMaterial> m = onGraphic ? graphic->get_material() : Shared(instance);
            ASSERT_TRUE(Present(m));
            EXPECT_EQ(m.Object(), effect.own(*instance).Object());
            EXPECT_FLOAT_EQ(FloatOf(m, &Names::Fade), 0.0f);
            for (const Expected& w : row.writes)
                EXPECT_FLOAT_EQ(FloatOf(m, w.name), w.value) << w.name()->ToUtf8();
            // For 25 on a sprite this is true and the queue is 3000, the shadow 0 and the blend
            // target 10. For 25 on a graphic, and for 97 on either, the queue stays at -1 and the
            // other two read as unwritten.
            const bool renderState = effect.variantA && !onGraphic;
            EXPECT_EQ(Native(m).GetCustomRenderQueue(), renderState ? 3000 : -1);
            EXPECT_EQ(FloatOf(m, &Names::Shadow), renderState ? 0.0f : -7.0f);
            EXPECT_EQ(FloatOf(m, &Names::BlendDst), renderState ? 10.0f : -7.0f);
            // Removed at once, so the frames of later passes do not run this effect too.
            Managed::OrvanEngine::Object::DestroyImmediate(go);
        }
    }
}

TEST_F(CurveEffects, TheTimersAndThePhaseWriteTheirValuePlusOneAndTheTintLast)
{
    // These four hold a single timer that starts at 0 with a rate of 1. The step comes before the
    // write, so the first frame already shows 1 plus one frame time; the curve effects, by
    // contrast, write first and step afterwards.
    for (int number : {30, 31, 32, 105}) {
        SCOPED_TRACE(number);
        EffectRef effect = MakerFor(number).add(Target(false));
        Frame();
        EXPECT_FLOAT_EQ(FloatOf(Shared(effect), &Push::EffectPropertyL), 1.0f + FrameTime());
        // Of the four, 32 and 105 have a colour field, and its default is white.
        if (number == 32 || number == 105) {
            EXPECT_EQ(ColourOf(Shared(effect), &Names::SharedColour), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        }
    }
    // 35 and 36 share one shader and differ in the default of parameter 33.
    EXPECT_EQ(OnSprite<SpriteEffect035>()->shaderName->ToUtf8(), OnSprite<SpriteEffect036>()->shaderName->ToUtf8());
}

// The curve the curve effects build, read through the curve value property of 25 and of its twin 98 with the
// speed at 0: the key values at the keys, the smooth slopes between them, and the loop in both directions.
TEST_F(CurveEffects, TheWobbleCurveGivesItsValuesAndLoopsEveryThreeUnits)
{
    // A tolerance of 0 asks for the exact float, used at the curve's keys within the first loop.
    struct Case { float time; float value; float tolerance; };
    // Times outside 0 to 3 fold back into the loop: 3.05 and -2.95 both read as 0.05, -1.5 reads
    // as 1.5, and 31.5 is ten loops past 1.5. The tolerance grows with the distance, because
    // folding a larger time loses float precision.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f}, {0.1004994f, 0.06637689f, 0.0f}, {1.484951f, -0.1543293f, 0.0f}, {3.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 1e-6f},
        {0.05f, 0.0428943f, 1e-6f}, {1.5f, -0.128974f, 1e-6f}, {2.9f, -0.0505540f, 1e-6f},
        {3.05f, 0.0428943f, 1e-5f}, {-2.95f, 0.0428943f, 1e-5f}, {-1.5f, -0.128974f, 1e-5f}, {31.5f, -0.128974f, 1e-4f},
    };
    Ref<SpriteEffect025> second = OnSprite<SpriteEffect025>();
    Ref<SpriteEffect098> third = OnSprite<SpriteEffect098>();
    // At speed 0 the time does not move, so the value set below is exactly the one sampled, frame
    // after frame.
    second->speed = 0.0f;
    third->speed = 0.0f;
    // The curve does not exist until Start has run, so one frame has to pass before it is sampled.
    Frame();
    ASSERT_FALSE(zorbel::IsNull(second->curve));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        second->timer = c.time;
        third->curveTime = c.time;
        Frame();
        // Both effects are read through the same property name, although 98 belongs to the other
        // family.
        for (const Ref<ManagedMaterial>& m : {Shared(second), Shared(third)}) {
            const float written = FloatOf(m, &Over::CurveValueProperty);
            if (c.tolerance == 0.0f) {
                EXPECT_EQ(written, c.value);
            } else {
                EXPECT_NEAR(written, c.value, c.tolerance);
            }
        }
        EXPECT_EQ(second->timer, c.time);
        EXPECT_FLOAT_EQ(FloatOf(Shared(second), &Over::SpeedProperty), 0.0f);
    }
}

// Curve times move after the frame's writes by an eighth of the frame time times the speed, without bound.
// 26 and 99 move also without a target, 25 and 98 do not; with the gate off none moves. Enabling again restarts
// only the first time.
TEST_F(CurveEffects, CurveTimesAdvanceAfterTheWritesAndTheFirstRestartsOnEnable)
{
    // Gives one view of four classes whose times, speed and gate are different members. The gate
    // is liveUpdate in 25 and 26, and pushParameters in 98 and 99.
    struct Times {
        int number;
        std::function<std::vector<float>(MonoBehaviour&)> read;
        std::function<void(MonoBehaviour&, float)> setSpeed;
        std::function<bool&(MonoBehaviour&)> gate;
        bool movesWithoutTarget;
    };
    const Times all[] = {
        {25, [](MonoBehaviour& m) { return std::vector<float>{static_cast<SpriteEffect025&>(m).timer}; },
            [](MonoBehaviour& m, float s) { static_cast<SpriteEffect025&>(m).speed = s; },
            [](MonoBehaviour& m) -> bool& { return static_cast<SpriteEffect025&>(m).liveUpdate; }, false},
        {26, [](MonoBehaviour& m) { auto& e = static_cast<SpriteEffect026&>(m); return std::vector<float>{e.timer, e.secondTimer, e.thirdTimer, e.fourthTimer}; },
            [](MonoBehaviour& m, float s) { static_cast<SpriteEffect026&>(m).speed = s; },
            [](MonoBehaviour& m) -> bool& { return static_cast<SpriteEffect026&>(m).liveUpdate; }, true},
        {98, [](MonoBehaviour& m) { return std::vector<float>{static_cast<SpriteEffect098&>(m).curveTime}; },
            [](MonoBehaviour& m, float s) { static_cast<SpriteEffect098&>(m).speed = s; },
            [](MonoBehaviour& m) -> bool& { return static_cast<SpriteEffect098&>(m).pushParameters; }, false},
        {99, [](MonoBehaviour& m) { auto& e = static_cast<SpriteEffect099&>(m); return std::vector<float>{e.curveTimeA, e.curveTimeB, e.curveTimeC, e.curveTimeD}; },
            [](MonoBehaviour& m, float s) { static_cast<SpriteEffect099&>(m).speed = s; },
            [](MonoBehaviour& m) -> bool& { return static_cast<SpriteEffect099&>(m).pushParameters; }, true},
    };
    // Default times of the four samples; effects with one time use just the first.
    const std::vector<float> starts = {0.0f, 0.015f, 0.03f, 0.045f};
    for (const Times& t : all) {
        SCOPED_TRACE(t.number);
        const Maker& maker = MakerFor(t.number);
        // Three copies live through the same frame: one on a sprite at speed -2, one without a
        // target at the default speed of 1, and one with its gate closed.
        EffectRef onSprite = maker.add(Target(false));
        EffectRef alone = maker.add(Make("Alone"));
        EffectRef gated = maker.add(Target(false));
        t.gate(*gated) = false;
        t.setSpeed(*onSprite, -2.0f);
        Frame();
        // With a frame of 0.02 s the step is 0.0025, so at speed -2 the first time goes from 0 to
        // -0.005. The negative result shows that the times are not clamped at 0.
        const float step = FrameTime() * 0.125f;
        const std::vector<float> moved = t.read(*onSprite);
        for (size_t i = 0; i < moved.size(); ++i) {
            EXPECT_FLOAT_EQ(moved[i], starts[i] - 2.0f * step) << i;
            EXPECT_FLOAT_EQ(t.read(*alone)[i], t.movesWithoutTarget ? starts[i] + step : starts[i]) << i;
            EXPECT_EQ(t.read(*gated)[i], starts[i]) << i;
        }
        // The frame wrote the curve at the times from before its step; the four-sample effects one value each.
        if (moved.size() == 4) {
            // The two four-sample classes each hold their own curve, so the cast has to follow the
            // number.
            const Ref<Managed::OrvanEngine::AnimationCurve> curve = t.number == 26 ? static_cast<SpriteEffect026&>(*onSprite).curve
                                                                                   : static_cast<SpriteEffect099&>(*onSprite).curve;
            const PropertyFn names[] = {&Over::CurveValueProperty, &Over::SecondCurveValueProperty, &Over::ThirdCurveValueProperty,
                &Over::FourthCurveValueProperty};
            // Evaluated at the start times and not at the moved ones, which proves that the write
            // came before the step.
            for (size_t i = 0; i < 4; ++i)
                EXPECT_EQ(FloatOf(Shared(onSprite), names[i]), curve->Evaluate(starts[i])) << i;
            // The second and fourth samples must differ; with equal values, a mix-up of the
            // properties would go unseen.
            EXPECT_NE(FloatOf(Shared(onSprite), names[1]), FloatOf(Shared(onSprite), names[3]));
        }
        // Disabling and enabling sets the first time back to 0, while the other three keep the
        // values they had moved to.
        onSprite->set_enabled(false);
        onSprite->set_enabled(true);
        const std::vector<float> after = t.read(*onSprite);
        EXPECT_EQ(after[0], 0.0f);
        for (size_t i = 1; i < after.size(); ++i) EXPECT_EQ(after[i], moved[i]) << i;
    }
}

TEST_F(CurveEffects, AnUpdateBeforeStartWritesEverythingButTheCurve)
{
    Ref<SpriteEffect098> effect = OnSprite<SpriteEffect098>();
    // Differs from the default of 1, so the read below can only come from this update.
    effect->propertyA = 0.5f;
    // Called directly, before any frame has run Start, so the curve is still null. Just the curve
    // value is skipped and reads as unwritten; the other properties are written and the time still
    // advances.
    effect->Update();
    EXPECT_TRUE(zorbel::IsNull(effect->curve));
    EXPECT_FLOAT_EQ(FloatOf(Shared(effect), &Push::EffectPropertyA), 0.5f);
    EXPECT_FLOAT_EQ(FloatOf(Shared(effect), &Push::EffectPropertyB), 1.0f);
    EXPECT_EQ(FloatOf(Shared(effect), &Push::Effect098PropertyA), -7.0f);
    EXPECT_GT(effect->curveTime, 0.0f);
}

// The timer step of 30, 31 and 32 and the phase of 105: strictly above 100 restarts at 0, exactly 100 stays, and
// there is no lower bound; the property takes the stored value plus 1.
TEST_F(CurveEffects, TimersWrapStrictlyAbove100AndHaveNoLowerBound)
{
    // A frame runs first because the cases below are built from its length. Each later frame is
    // checked to be just as long.
    Frame();
    const float step = FrameTime();
    // References to the members let one loop set, read and gate all four classes, whose members
    // differ in name.
    struct Access {
        int number;
        float& (*value)(MonoBehaviour&);
        float& (*rate)(MonoBehaviour&);
        bool& (*gate)(MonoBehaviour&);
    };
    const Access all[] = {
        {30, [](MonoBehaviour& m) -> float& { return static_cast<SpriteEffect030&>(m).timer; },
            [](MonoBehaviour& m) -> float& { return static_cast<SpriteEffect030&>(m).timerSpeed; },
            [](MonoBehaviour& m) -> bool& { return static_cast<SpriteEffect030&>(m).liveUpdate; }},
        {31, [](MonoBehaviour& m) -> float& { return static_cast<SpriteEffect031&>(m).timer; },
            [](MonoBehaviour& m) -> float& { return static_cast<SpriteEffect031&>(m).timerSpeed; },
            [](MonoBehaviour& m) -> bool& { return static_cast<SpriteEffect031&>(m).liveUpdate; }},
        {32, [](MonoBehaviour& m) -> float& { return static_cast<SpriteEffect032&>(m).timer; },
            [](MonoBehaviour& m) -> float& { return static_cast<SpriteEffect032&>(m).timerSpeed; },
            [](MonoBehaviour& m) -> bool& { return static_cast<SpriteEffect032&>(m).liveUpdate; }},
        {105, [](MonoBehaviour& m) -> float& { return static_cast<SpriteEffect105&>(m).phase; },
            [](MonoBehaviour& m) -> float& { return static_cast<SpriteEffect105&>(m).speed; },
            [](MonoBehaviour& m) -> bool& { return static_cast<SpriteEffect105&>(m).pushParameters; }},
    };
    // The value and rate set before the frame, and the value the effect must hold after it.
    struct Case { float start; float rate; float stored; };
    // Exactly 100 at rate 0 stays. Half a step below 100 lands half a step above it and restarts
    // at 0, with no remainder carried over. 99.99 relies on a frame longer than 0.01 s to pass
    // 100. The start of -50 simply keeps falling.
    const Case cases[] = {
        {100.0f, 0.0f, 100.0f},
        {100.0f - step / 2.0f, 1.0f, 0.0f},
        {99.99f, 1.0f, 0.0f},
        {-50.0f, -100.0f, -50.0f - 100.0f * step},
        {10.0f, 2.0f, 10.0f + 2.0f * step},
    };
    for (const Access& a : all) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(a.number) + " from " + std::to_string(c.start));
            const Maker& maker = MakerFor(a.number);
            EffectRef effect = maker.add(Target(false));
            EffectRef alone = maker.add(Make("Alone"));
            EffectRef gated = maker.add(Target(false));
            // The values are set after the component is added and before its first frame, so Start
            // must leave them alone too.
            for (const EffectRef& each : {effect, alone, gated}) {
                a.value(*each) = c.start;
                a.rate(*each) = c.rate;
            }
            a.gate(*gated) = false;
            Frame();
            ASSERT_FLOAT_EQ(FrameTime(), step);
            EXPECT_FLOAT_EQ(a.value(*effect), c.stored);
            // After a restart the stored value is 0 and the property therefore shows 1.
            EXPECT_FLOAT_EQ(FloatOf(Shared(effect), &Push::EffectPropertyL), c.stored + 1.0f);
            // Without a target these timers stand still, unlike the curve times of 26 and 99.
            EXPECT_EQ(a.value(*alone), c.start);
            EXPECT_EQ(a.value(*gated), c.start);
            // Enabling again resets nothing.
            effect->set_enabled(false);
            effect->set_enabled(true);
            EXPECT_FLOAT_EQ(a.value(*effect), c.stored);
        }
    }
}

// Through a UI graphic that runs out of material after k fetches: 32 writes its tint after its timer, and 105's
// phase moves only once its first push went through.
TEST_F(CurveEffects, AFailedWriteShowsTheTintLastAndThePhaseAfterTheFirstPush)
{
    // The number of material fetches the graphic still grants before it fails, and what must have
    // happened by then; -1 means it never fails. The last field counts how many frame times the
    // timer or phase has moved.
    struct Case { int number; int32_t fetches; bool timerWritten; bool tintWritten; float phaseSteps; };
    // Effect 32 with 2 fetches writes neither timer nor tint, yet its timer has moved, so that
    // step needs no fetch. Effect 105 with 0 fetches has not moved its phase at all; with 1 it has
    // moved but the value is not written; with 3 just the tint is lacking.
    const Case cases[] = {
        {32, 3, true, false, 1.0f}, {32, 2, false, false, 1.0f}, {32, -1, true, true, 1.0f},
        {105, 0, false, false, 0.0f}, {105, 1, false, false, 1.0f}, {105, 3, true, false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " failing after " + std::to_string(c.fetches));
        Ref<ManagedGameObject> go = Make("Failing");
        go->AddComponent<Managed::OrvanEngine::UI::UiImage>();
        EffectRef instance = MakerFor(c.number).add(go);
        // Swaps the effect's graphic for one whose supply of materials the test can cut off.
        Ref<FailingGraphic> graphic = AttachFailingGraphic(*instance);
        ASSERT_FALSE(zorbel::IsNull(graphic));
        float* phase = nullptr;
        if (c.number == 32) {
            // Red is 0 here, so a red of 0 in the material shows that the tint has arrived.
            static_cast<SpriteEffect032&>(*instance).tintColor = {0.0f, 1.0f, 1.0f, 1.0f};
            phase = &static_cast<SpriteEffect032&>(*instance).timer;
        } else {
            static_cast<SpriteEffect105&>(*instance).color = {0.0f, 1.0f, 1.0f, 1.0f};
            phase = &static_cast<SpriteEffect105&>(*instance).phase;
        }
        // The effect's own material is taken now and read directly later, because a graphic that
        // has run out can no longer hand it over.
        Ref<ManagedMaterial> m = MakerFor(c.number).own(*instance);
        orvan::test::LogCapture log;
        // Set immediately before the frame, so fetches made while the effect was added and enabled
        // do not count.
        graphic->fetchesLeft = c.fetches;
        Frame();
        size_t raised = 0;
        // A failing case must raise exactly one exception: the first failed fetch ends that
        // update, and nothing after it runs.
        for (const std::string& message : log.Messages())
            raised += message.find("NullReferenceException") != std::string::npos ? 1 : 0;
        EXPECT_EQ(raised, c.fetches >= 0 ? 1u : 0u) << log.ConsoleText();
        EXPECT_FLOAT_EQ(*phase, c.phaseSteps * FrameTime());
        EXPECT_EQ(FloatOf(m, &Push::EffectPropertyL) != -7.0f, c.timerWritten);
        EXPECT_EQ(ColourOf(m, &Names::SharedColour).r == 0.0f, c.tintWritten);
        // Otherwise the failing effect would raise again during the next case and spoil its count.
        Managed::OrvanEngine::Object::DestroyImmediate(go);
    }
}

// The loaded-texture effects (33, 37, 38 and 106): Start loads, writes even none; enabling loads again, sets the
// wrap mode repeat on a live texture and writes it. Only exactly a 2D texture counts; a missing one is silent.
TEST_F(CurveEffects, ResourceTexturesLoadOnlyAsTexture2DAndRepeatOnceEnabled)
{
    // The slot function gives the texture member of each class, which is named texture in 106 and
    // effectTexture in the other three.
    struct Access { int number; const char* path; Ref<Managed::OrvanEngine::Texture2D>& (*slot)(MonoBehaviour&); };
    const Access all[] = {
        {33, Over::kEffect033Texture, [](MonoBehaviour& m) -> Ref<Managed::OrvanEngine::Texture2D>& { return static_cast<SpriteEffect033&>(m).effectTexture; }},
        {37, Over::kEffect037Texture, [](MonoBehaviour& m) -> Ref<Managed::OrvanEngine::Texture2D>& { return static_cast<SpriteEffect037&>(m).effectTexture; }},
        {38, Over::kEffect038Texture, [](MonoBehaviour& m) -> Ref<Managed::OrvanEngine::Texture2D>& { return static_cast<SpriteEffect038&>(m).effectTexture; }},
        {106, Push::kEffectTexturePathA, [](MonoBehaviour& m) -> Ref<Managed::OrvanEngine::Texture2D>& { return static_cast<SpriteEffect106&>(m).texture; }},
    };
    // The three own names of the second family are three names.
    EXPECT_NE(std::string(Over::kEffect033Texture), Over::kEffect037Texture);
    EXPECT_NE(std::string(Over::kEffect037Texture), Over::kEffect038Texture);
    // The capture spans all four effects, so the missing resource and the one of the wrong kind
    // must both pass without a log line.
    orvan::test::LogCapture log;
    for (const Access& a : all) {
        SCOPED_TRACE(a.number);
        // Without the resource: none, the property cleared by Start, and no error.
        {
            Ref<ManagedGameObject> go = Target(false);
            EffectRef effect = MakerFor(a.number).add(go);
            EXPECT_FALSE(Present(a.slot(*effect)));
            ::Texture2D* stray = Resource("Tests/Stray");
            // A stray texture is put into the material first. Without it the slot would read 0
            // before and after the frame, and the clearing by Start would not show.
            MakerFor(a.number).own(*effect)->SetTexture(Names::EffectTexture(), zorbel::As<Managed::OrvanEngine::Texture>(
                Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(stray)))));
            ASSERT_NE(TextureOf(Shared(effect)), 0);
            Frame();
            EXPECT_EQ(TextureOf(Shared(effect)), 0);
            Managed::OrvanEngine::Object::DestroyImmediate(go);
        }
        // A resource of another kind counts as none.
        Resource(a.path, false);
        {
            EffectRef effect = MakerFor(a.number).add(Target(false));
            Frame();
            // The path exists, but a material is listed there, so the load must give no texture.
            EXPECT_FALSE(Present(a.slot(*effect)));
        }
        // The path is already listed with the material, so the manager is replaced by a fresh one.
        // The order is unregister, delete, then null: Resource builds a new manager only on null.
        SetGlobalManager(kResourceManagerIndex, nullptr);
        DeleteObject(resources);
        resources = nullptr;
        ::Texture2D* texture = Resource(a.path);
        for (bool onGraphic : {false, true}) {
            SCOPED_TRACE(onGraphic ? "on a UI graphic" : "on a sprite");
            // Set back for each pass, because enabling the effect in the pass before has already
            // changed the wrap mode to repeat.
            texture->GetSettingsForWriting().m_WrapU = 1;
            Ref<Managed::OrvanEngine::UI::UiGraphic> graphic;
            Ref<ManagedGameObject> go = Target(onGraphic, &graphic);
            EffectRef effect = MakerFor(a.number).add(go);
            Frame();
            ASSERT_TRUE(Present(a.slot(*effect)));
            // The managed texture must wrap this very native object, not a copy of it.
            EXPECT_EQ(GetCachedPtr(a.slot(*effect).Object()), texture);
            EXPECT_EQ(texture->GetSettings().m_WrapU, 0);
            const Ref<ManagedMaterial> m = onGraphic ? graphic->get_material() : Shared(effect);
            EXPECT_EQ(TextureOf(m), texture->GetInstanceID());
            // A texture cleared from the material comes back at the next enable, and no frame writes it.
            m->SetTexture(Names::EffectTexture(), nullptr);
            Frame();
            EXPECT_EQ(TextureOf(m), 0);
            effect->set_enabled(false);
            effect->set_enabled(true);
            const Ref<ManagedMaterial> again = onGraphic ? graphic->get_material() : Shared(effect);
            EXPECT_EQ(TextureOf(again), texture->GetInstanceID());
        }
        // With neither a sprite nor a graphic Start still loads, and writes nowhere.
        EffectRef alone = MakerFor(a.number).add(Make("Alone"));
        Frame();
        EXPECT_TRUE(Present(a.slot(*alone)));
        // The next effect's first block needs its path to be absent, so each round ends without a
        // manager.
        SetGlobalManager(kResourceManagerIndex, nullptr);
        DeleteObject(resources);
        resources = nullptr;
    }
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
}

// The motion level of 36 over frames: +0.5 per moved axis, the decay, the cap of 4, and at 0 a new seed from the
// shared generator every frame for as long as time runs. The generator is seeded, and the seeds are its draws.
TEST_F(CurveEffects, TheMotionLevelRisesWithMovementDecaysAtRestAndDrawsSeedsOncePerFrame)
{
    Ref<ManagedGameObject> go = Target(false);
    // Two axes are off 0 and the third is not, which sets how much the first frame adds.
    go->get_transform()->set_position({1.0f, 2.0f, 0.0f});
    Ref<SpriteEffect036> effect = go->AddComponent<SpriteEffect036>();
    EXPECT_EQ(effect->motionLevel, 1.0f);
    // Seeded before the first frame. No seed is drawn while the level is above 0, so the first
    // draw of this sequence belongs to the frame in which the level runs out.
    GetGlobalRandom().Seed(7);
    // The first call counts every axis off 0 as moved: two here, then 4 a second of decay.
    Frame();
    const float step = FrameTime();
    // The 1 is the sum of two moved axes at 0.5 each, not the default level checked above; the
    // decay of one frame is then taken off.
    EXPECT_FLOAT_EQ(effect->motionLevel, 1.0f - 4.0f * step);
    // Still the default seed, since the level has not reached 0.
    EXPECT_EQ(effect->randomSeed, 1.0f);
    EXPECT_FLOAT_EQ(FloatOf(Shared(effect), &Over::PrimaryParameterProperty), effect->motionLevel);
    // At rest the level runs out; from then on each frame draws one seed.
    std::vector<float> seeds;
    // Thirty frames are enough for the level to run out and leave a run of draws. Seeds are
    // collected in frame order, and each frame must also have written its seed to the material.
    for (int i = 0; i < 30; ++i) {
        Frame();
        if (effect->motionLevel == 0.0f) seeds.push_back(effect->randomSeed);
        EXPECT_EQ(FloatOf(Shared(effect), &Over::RandomSeedProperty), effect->randomSeed);
    }
    // Makes sure that the comparison below covers a real run of draws and does not pass on a short
    // or empty list.
    ASSERT_GE(seeds.size(), 10u);
    // Seeding again with the same number replays the sequence. Equality in order proves one draw a
    // frame from the range 0 to 256, with none skipped or doubled.
    GetGlobalRandom().Seed(7);
    for (float seed : seeds) {
        const int32_t drawn = GetGlobalRandom().RangeInt(0, 256);
        EXPECT_EQ(seed, float(drawn));
    }
    // The gate off still runs the step and draws, but writes nothing.
    effect->liveUpdate = false;
    // The new value must not reach the material: the property still reads 1, from the last frame
    // with the gate open.
    effect->parameter33 = 5.0f;
    GetGlobalRandom().Seed(9);
    Frame();
    // Seeded a second time, so the test's own draw gives the number the effect drew in the frame.
    GetGlobalRandom().Seed(9);
    EXPECT_EQ(effect->randomSeed, float(GetGlobalRandom().RangeInt(0, 256)));
    EXPECT_FLOAT_EQ(FloatOf(Shared(effect), &Over::Parameter33Property), 1.0f);
    effect->liveUpdate = true;
    // With no time passing a resting level of 0 is not below 0: no draw.
    time->SetTimeScale(0.0f);
    // This frame brings the frame time down to 0, which is confirmed before the seed to compare
    // with is noted.
    Frame();
    ASSERT_EQ(FrameTime(), 0.0f);
    const float kept = effect->randomSeed;
    // Notes the first number after this seed and then seeds again. If the effect drew anything in
    // the frame, the generator would have moved on and the last draw would not equal the noted
    // one.
    GetGlobalRandom().Seed(11);
    const int32_t next = GetGlobalRandom().RangeInt(0, 256);
    GetGlobalRandom().Seed(11);
    Frame();
    EXPECT_EQ(effect->motionLevel, 0.0f);
    EXPECT_EQ(effect->randomSeed, kept);
    EXPECT_EQ(GetGlobalRandom().RangeInt(0, 256), next);
    // Time runs again, so the stopped clock is not carried past this test.
    time->SetTimeScale(1.0f);
}

TEST_F(CurveEffects, MovingAlongOneAxisAtSixtyFramesASecondAddsPointFourThreeUpToFour)
{
    Ref<ManagedGameObject> go = Target(false);
    Ref<SpriteEffect036> effect = go->AddComponent<SpriteEffect036>();
    // Also without a target the step runs.
    Ref<SpriteEffect036> alone = Make("Alone")->AddComponent<SpriteEffect036>();
    // At the origin and at rest the level runs out at once; the frame time settles at 1/60 s.
    Frames(3, 1.0 / 60.0);
    ASSERT_EQ(effect->motionLevel, 0.0f);
    // The seed of the last resting frame. It must stay the same below, because the level is above
    // 0 in every moving frame.
    const float seed = effect->randomSeed;
    float expected = 0.0f;
    for (int frame = 1; frame <= 12; ++frame) {
        // One copy moves up along x and the other down along z. Both gain the same, so neither the
        // axis nor the direction nor the distance counts, just the fact of movement.
        go->get_transform()->set_position({0.1f * float(frame), 0.0f, 0.0f});
        alone->get_transform()->set_position({0.0f, 0.0f, -0.1f * float(frame)});
        Frame(1.0 / 60.0);
        ASSERT_FLOAT_EQ(FrameTime(), 1.0f / 60.0f);
        // One moved axis adds 0.5 and a sixtieth of a second of decay takes 4/60, which leaves
        // 0.43333334. Nine frames give 3.9 and the tenth reaches the cap. Frames ten to twelve
        // read exactly 4 and not 4 less the decay, so the cap is applied last.
        expected = std::min(expected + 0.43333334f, 4.0f);
        EXPECT_NEAR(effect->motionLevel, expected, 1e-5f) << frame;
        EXPECT_NEAR(alone->motionLevel, expected, 1e-5f) << frame;
        EXPECT_EQ(effect->randomSeed, seed);
    }
    EXPECT_EQ(effect->motionLevel, 4.0f);
    EXPECT_FLOAT_EQ(FloatOf(Shared(effect), &Over::PrimaryParameterProperty), 4.0f);
    // By the end of a step the last position has caught up with the current one, ready for the
    // next comparison.
    EXPECT_EQ(effect->lastPosition.x, effect->currentPosition.x);
}

// Works on the class data alone, so it needs no scene and no fixture.
TEST(CurveEffectRegistration, EveryClassDeclaresItsFieldsInOrderAndItsMessages)
{
    // The shared fields of the two families stand before and after each class's own fields, so
    // each row lists just what differs.
    const std::vector<std::string> variantA = {"overrideMaterial", "liveUpdate", "castShadow", "receiveShadow", "blendPreset", "shaderName", "alpha"};
    const std::vector<std::string> overrideTail = {"overrideState", "effectMaterial", "defaultMaterial", "uiGraphic"};
    const std::vector<std::string> pushHead = {"forcedMaterial", "pushParameters", "shaderName", "alpha"};
    const std::vector<std::string> pushTail = {"materialState", "effectMaterial", "defaultMaterial", "uiGraphic"};
    const std::vector<std::string> texture = {"effectTexture", "parameter14", "parameter15", "parameter16", "parameter17"};
    // The fields in own come between the shared head and tail, and those in after follow the tail.
    // Only 36 has any of the latter, its two positions.
    struct Row { const zorbel::Class* klass; bool push; std::vector<std::string> own; std::vector<std::string> after; };
    const Row rows[] = {
        {&SpriteEffect025::StaticClass(), false, {"primaryParameter", "speed", "curve", "timer"}, {}},
        {&SpriteEffect026::StaticClass(), false, {"primaryParameter", "speed", "curve", "timer", "secondTimer", "thirdTimer", "fourthTimer"}, {}},
        {&SpriteEffect027::StaticClass(), false, {"effectValue"}, {}},
        {&SpriteEffect028::StaticClass(), false, {"parameter3", "parameter4", "parameter5"}, {}},
        {&SpriteEffect029::StaticClass(), false, {"primaryParameter", "speed"}, {}},
        {&SpriteEffect030::StaticClass(), false, {"primaryParameter", "timer", "timerSpeed"}, {}},
        {&SpriteEffect031::StaticClass(), false, {"primaryParameter", "timer", "timerSpeed"}, {}},
        {&SpriteEffect032::StaticClass(), false, {"primaryParameter", "timer", "timerSpeed", "tintColor"}, {}},
        {&SpriteEffect033::StaticClass(), false, texture, {}},
        {&SpriteEffect034::StaticClass(), false, {"primaryParameter"}, {}},
        {&SpriteEffect035::StaticClass(), false, {"primaryParameter", "parameter33", "speed"}, {}},
        {&SpriteEffect036::StaticClass(), false, {"motionLevel", "randomSeed", "parameter33", "motionDecay", "speed"},
            {"currentPosition", "lastPosition"}},
        {&SpriteEffect037::StaticClass(), false, texture, {}},
        {&SpriteEffect038::StaticClass(), false, texture, {}},
        {&SpriteEffect097::StaticClass(), true, {"propertyA"}, {}},
        {&SpriteEffect098::StaticClass(), true, {"propertyA", "speed", "curve", "curveTime"}, {}},
        {&SpriteEffect099::StaticClass(), true, {"propertyA", "speed", "curve", "curveTimeA", "curveTimeB", "curveTimeC", "curveTimeD"}, {}},
        {&SpriteEffect100::StaticClass(), true, {"effect100A"}, {}},
        {&SpriteEffect105::StaticClass(), true, {"propertyA", "phase", "speed", "color"}, {}},
        {&SpriteEffect106::StaticClass(), true, {"texture", "propertyC", "propertyD", "propertyE", "propertyF"}, {}},
        {&SpriteEffect107::StaticClass(), true, {"propertyA"}, {}},
        {&SpriteEffect108::StaticClass(), true, {"propertyA", "propertyT", "propertyB"}, {}},
    };
    for (const Row& row : rows) {
        const std::string name = zorbel::ClassName(row.klass);
        SCOPED_TRACE(name);
        // Looking the class up by its name in its image must lead back to the same class object;
        // otherwise the checks below would describe a class that cannot be found by name.
        ASSERT_EQ(zorbel::ClassFromName(zorbel::ClassImage(row.klass), "", name.c_str()), row.klass);
        std::vector<std::string> expected = row.push ? pushHead : variantA;
        expected.insert(expected.end(), row.own.begin(), row.own.end());
        const std::vector<std::string>& tail = row.push ? pushTail : overrideTail;
        expected.insert(expected.end(), tail.begin(), tail.end());
        expected.insert(expected.end(), row.after.begin(), row.after.end());
        std::vector<std::string> fields;
        // Starts below any real offset, so a first field at offset 0 would pass too. From there
        // each offset must be strictly greater, so the memory layout follows the declared order.
        int32_t lastOffset = -1;
        zorbel::Iter iter = nullptr;
        while (const zorbel::Field* field = zorbel::NextField(row.klass, &iter)) {
            // Inherited fields are left out; the list compares just what the class itself
            // declares.
            if (zorbel::FieldOwner(field) != row.klass) continue;
            fields.push_back(zorbel::FieldName(field));
            EXPECT_GT(zorbel::FieldOffset(field), lastOffset) << fields.back();
            lastOffset = zorbel::FieldOffset(field);
        }
        EXPECT_EQ(fields, expected);
        std::vector<std::string> methods;
        // The iterator has to be null again to begin a new walk, this time over the methods.
        iter = nullptr;
        while (const zorbel::Method* method = zorbel::NextMethod(row.klass, &iter))
            if (zorbel::MethodClass(method) == row.klass) methods.push_back(zorbel::MethodName(method));
        // The messages have to be declared on the class itself, since inherited methods were
        // filtered out above. Their order is not checked, just their presence. The last name
        // depends on the family: RunUpdate for push, ApplyEffect for override.
        for (const char* message : {"Awake", "OnEnable", "Start", "Update", "OnDisable", "OnDestroy", row.push ? "RunUpdate" : "ApplyEffect"})
            EXPECT_NE(std::find(methods.begin(), methods.end(), message), methods.end()) << message;
    }
}

}  // namespace curvefx
}  // namespace GameTests
