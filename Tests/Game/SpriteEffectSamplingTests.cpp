// Sprite effects 48 to 55 and 125 to 132 over real materials and textures: their writes per path, the sprite
// texture step (point sampling that outlives the effect and re-applies the sampler only once), the freeze after a
// forced material, 49's value timers and the renderer copy one of its cases writes through, 125's scrolling
// offsets, the enables and disables of 49 and 125, the timers that restart above 100, the texture resources of 54
// and 130, and the registration of all sixteen.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game/Effects/SpriteEffect049.h"
#include "Game/Effects/SpriteEffect125.h"
#include "Game/Effects/SpriteEffects126To132.h"
#include "Game/Effects/SpriteEffects48To55.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Tests/Game/EffectTestScripts.h"
#include "Tests/Game/ResourceEffectTestFixture.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/Graphics/SpriteTestAssets.h"
#include "Tests/Support/LogCapture.h"

namespace GameTests {
namespace samplingfx {

using namespace Game::Effects;
namespace Over = Game::Effects::OverrideNames;
namespace Push = Game::Effects::PushNames;
namespace Sampled = Game::Effects::SamplingNames;
using ManagedGameObject = Managed::OrvanEngine::GameObject;
using ManagedGraphic = Managed::OrvanEngine::UI::UiGraphic;
using Managed::OrvanEngine::MonoBehaviour;
using SamplingEffectRef = Ref<MonoBehaviour>;
using SamplingPropertyFn = Names::PropertyName (*)();

struct SamplingMaker {
    int number;
    SamplingEffectRef (*add)(const Ref<ManagedGameObject>&);
    Ref<ManagedMaterial>& (*own)(MonoBehaviour&);
    Ref<ManagedMaterial>& (*forced)(MonoBehaviour&);
    bool& (*gate)(MonoBehaviour&);
    float& (*alpha)(MonoBehaviour&);
};
template<class E>
SamplingMaker SamplingMakerOf(int number)
{
    return {number, [](const Ref<ManagedGameObject>& go) -> SamplingEffectRef { return go->AddComponent<E>(); },
        [](MonoBehaviour& m) -> Ref<ManagedMaterial>& { return static_cast<E&>(m).effectMaterial; },
        [](MonoBehaviour& m) -> Ref<ManagedMaterial>& {
            if constexpr (requires(E& e) { e.overrideMaterial; }) return static_cast<E&>(m).overrideMaterial;
            else return static_cast<E&>(m).forcedMaterial;
        },
        [](MonoBehaviour& m) -> bool& {
            if constexpr (requires(E& e) { e.liveUpdate; }) return static_cast<E&>(m).liveUpdate;
            else return static_cast<E&>(m).pushParameters;
        },
        [](MonoBehaviour& m) -> float& { return static_cast<E&>(m).alpha; }};
}

const std::vector<SamplingMaker>& AllSamplingEffects()
{
    static const std::vector<SamplingMaker> all = {SamplingMakerOf<SpriteEffect048>(48), SamplingMakerOf<SpriteEffect049>(49),
        SamplingMakerOf<SpriteEffect050>(50), SamplingMakerOf<SpriteEffect051>(51), SamplingMakerOf<SpriteEffect052>(52),
        SamplingMakerOf<SpriteEffect053>(53), SamplingMakerOf<SpriteEffect054>(54), SamplingMakerOf<SpriteEffect055>(55),
        SamplingMakerOf<SpriteEffect125>(125), SamplingMakerOf<SpriteEffect126>(126), SamplingMakerOf<SpriteEffect127>(127),
        SamplingMakerOf<SpriteEffect128>(128), SamplingMakerOf<SpriteEffect129>(129), SamplingMakerOf<SpriteEffect130>(130),
        SamplingMakerOf<SpriteEffect131>(131), SamplingMakerOf<SpriteEffect132>(132)};
    return all;
}

const SamplingMaker& SamplingMakerFor(int number)
{
    for (const SamplingMaker& each : AllSamplingEffects())
        if (each.number == number) return each;
    ADD_FAILURE() << "no effect " << number;
    return AllSamplingEffects().front();
}

bool SamplesSpriteTexture(int number)
{
    return (number >= 50 && number <= 53) || (number >= 126 && number <= 129);
}

// Counts the sampler applications each texture asks the device for.
class SamplerCountingDevice final : public orvan::test::RecordingGfxDevice {
public:
    void ApplySamplerSettings(TextureID texture, const GfxSamplerDesc&) override { ++applied[int64_t(texture)]; }
    std::map<int64_t, int> applied;
};

class SamplingEffects : public ResourceEffectTest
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
    void TearDown() override
    {
        sprites.reset();
        ResourceEffectTest::TearDown();
    }
    // A sprite renderer showing a sprite over a 2 x 2 bilinear texture (made on first use, shared by later calls
    // that ask for it).
    ::Texture2D& SpriteTexture()
    {
        if (!sprites) sprites = std::make_unique<orvan::test::SpriteTestAssets>();
        if (texture == nullptr) {
            texture = static_cast<::Texture2D*>(FindLiveObject(sprites->AddTexture(2, 2)));
            texture->GetSettingsForWriting().m_FilterMode = 1;
            sprite = &sprites->AddSprite(texture->GetInstanceID());
        }
        return *texture;
    }
    Ref<ManagedGameObject> OnTexturedSprite()
    {
        SpriteTexture();
        Ref<ManagedGameObject> go = Target(false);
        static_cast<SpriteRenderer*>(GetCachedPtr(go->GetComponent<ManagedSpriteRenderer>().Object()))->SetSprite(sprite->GetInstanceID());
        return go;
    }
    // A sprite for the effects that sample its texture, a plain sprite renderer for the others.
    Ref<ManagedGameObject> TargetFor(int number, bool onGraphic, Ref<ManagedGraphic>* graphic)
    {
        if (!onGraphic && SamplesSpriteTexture(number)) return OnTexturedSprite();
        return Target(onGraphic, graphic);
    }

    std::unique_ptr<orvan::test::SpriteTestAssets> sprites;
    ::Texture2D* texture = nullptr;
    ::Sprite* sprite = nullptr;
};

struct SamplingWrite { SamplingPropertyFn name; float value; };

TEST_F(SamplingEffects, EveryEffectWritesItsDefaultsOnEachPath)
{
    const std::vector<SamplingWrite> threeOnes = {{&Names::Fade, 0.0f}, {&Over::Parameter9Property, 1.0f},
        {&Over::Parameter25Property, 1.0f}, {&Sampled::Parameter39Property, 1.0f}};
    const std::vector<SamplingWrite> rks = {{&Names::Fade, 0.0f}, {&Push::EffectPropertyR, 1.0f}, {&Push::EffectPropertyK, 1.0f},
        {&Push::EffectPropertyS, 1.0f}};
    const std::vector<SamplingWrite> twoOffsets = {{&Names::Fade, 0.0f}, {&Push::EffectPropertyG, 0.0f}, {&Push::EffectPropertyH, 0.0f}};
    const std::vector<SamplingWrite> phaseL = {{&Names::Fade, 0.0f}, {&Push::EffectPropertyY, 6.0f}, {&Push::EffectPropertyK, 2.5f}};
    struct Row { int number; bool onGraphic; std::vector<SamplingWrite> writes; };
    std::vector<Row> rows;
    for (bool onGraphic : {false, true}) {
        rows.push_back({48, onGraphic, {{&Names::Fade, 0.0f}, {&Sampled::Parameter38Property, 0.007f}}});
        rows.push_back({49, onGraphic, twoOffsets});
        rows.push_back({51, onGraphic, threeOnes});
        rows.push_back({52, onGraphic, threeOnes});
        rows.push_back({53, onGraphic, {{&Names::Fade, 0.0f}, {&Over::Parameter9Property, 1.0f}, {&Sampled::Parameter39Property, 1.0f}}});
        rows.push_back({54, onGraphic, {{&Names::Fade, 0.0f}, {&Over::Parameter14Property, 0.5f}, {&Over::Parameter15Property, 1.0f},
            {&Over::Parameter16Property, 1.0f}, {&Over::Parameter17Property, 0.0f}}});
        rows.push_back({55, onGraphic, {{&Names::Fade, 0.0f}, {&Sampled::Parameter40Property, 6.0f}, {&Over::Parameter25Property, 2.5f}}});
        rows.push_back({125, onGraphic, twoOffsets});
        rows.push_back({127, onGraphic, rks});
        rows.push_back({128, onGraphic, rks});
        rows.push_back({129, onGraphic, {{&Names::Fade, 0.0f}, {&Push::EffectPropertyR, 1.0f}, {&Push::EffectPropertyS, 1.0f}}});
        rows.push_back({130, onGraphic, {{&Names::Fade, 0.0f}, {&Push::EffectPropertyC, 0.25f}, {&Push::EffectPropertyD, 1.0f},
            {&Push::EffectPropertyE, 1.0f}, {&Push::EffectPropertyF, 0.0f}}});
        rows.push_back({131, onGraphic, phaseL});
        rows.push_back({132, onGraphic, phaseL});
    }
    // 50 and 126 part by path: at the default alpha one path gets 1 where every other effect writes 0.
    rows.push_back({50, false, {{&Names::Fade, 0.0f}, {&Over::Parameter25Property, 32.0f}}});
    rows.push_back({50, true, {{&Names::Fade, 1.0f}, {&Over::Parameter25Property, 32.0f}}});
    rows.push_back({126, false, {{&Names::Fade, 1.0f}, {&Push::EffectPropertyK, 32.0f}}});
    rows.push_back({126, true, {{&Names::Fade, 0.0f}, {&Push::EffectPropertyK, 32.0f}}});
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.number) + (row.onGraphic ? " on a UI graphic" : " on a sprite"));
        const SamplingMaker& maker = SamplingMakerFor(row.number);
        Ref<ManagedGraphic> graphic;
        Ref<ManagedGameObject> go = TargetFor(row.number, row.onGraphic, &graphic);
        orvan::test::LogCapture log;
        SamplingEffectRef effect = maker.add(go);
        Frames(2);
        EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
        Ref<ManagedMaterial> m = row.onGraphic ? graphic->get_material() : Shared(effect);
        ASSERT_TRUE(Present(m));
        EXPECT_EQ(m.Object(), maker.own(*effect).Object());
        for (const SamplingWrite& w : row.writes)
            EXPECT_EQ(FloatOf(m, w.name), w.value) << w.name()->ToUtf8();
        if (row.number == 48) { EXPECT_EQ(ColourOf(m, &Over::TintColorProperty), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f)); }
        // Variant A's render state on the sprite path only.
        const bool renderState = row.number < 100 && !row.onGraphic;
        EXPECT_EQ(Native(m).GetCustomRenderQueue(), renderState ? 3000 : -1);
        EXPECT_EQ(FloatOf(m, &Names::BlendDst), renderState ? 10.0f : -7.0f);
        Managed::OrvanEngine::Object::DestroyImmediate(go);
    }
}

TEST_F(SamplingEffects, AlphaIsComplementedExceptOn50sUiPathAnd126sSpritePath)
{
    struct Row { int number; bool onGraphic; float written; };
    const Row rows[] = {{50, false, 0.75f}, {50, true, 0.25f}, {126, false, 0.25f}, {126, true, 0.75f}, {127, false, 0.75f},
        {127, true, 0.75f}, {51, true, 0.75f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.number) + (row.onGraphic ? " on a UI graphic" : " on a sprite"));
        const SamplingMaker& maker = SamplingMakerFor(row.number);
        Ref<ManagedGraphic> graphic;
        SamplingEffectRef effect = maker.add(TargetFor(row.number, row.onGraphic, &graphic));
        maker.alpha(*effect) = 0.25f;
        Frame();
        EXPECT_EQ(FloatOf(row.onGraphic ? graphic->get_material() : Shared(effect), &Names::Fade), row.written);
    }
}

// The texture itself changes: a second sprite on it that has no effect samples it the same way, and the settings
// stay once the effect is gone. The setters skip equal values, so the sampler is re-applied once per setting in
// the first frame and never again.
TEST_F(SamplingEffects, TheSpriteTextureStepPointSamplesTheSharedTextureOnceAndForGood)
{
    GfxDevice* previous = GetGfxDeviceInstancePointer();
    SamplerCountingDevice device;
    SetGfxDeviceInstance(&device);
    for (int number : {50, 51, 52, 53, 126, 127, 128, 129}) {
        SCOPED_TRACE(number);
        texture = nullptr;
        ::Texture2D& shared = SpriteTexture();
        Ref<ManagedGameObject> bystander = OnTexturedSprite();
        Ref<ManagedGameObject> go = OnTexturedSprite();
        SamplingEffectRef effect = SamplingMakerFor(number).add(go);
        device.applied.clear();
        Frame();
        EXPECT_EQ(shared.GetSettings().m_MipBias, -10.0f);
        EXPECT_EQ(shared.GetSettings().m_FilterMode, 0);
        EXPECT_EQ(device.applied[int64_t(shared.GetTextureID())], 2);
        Frames(99);
        EXPECT_EQ(device.applied[int64_t(shared.GetTextureID())], 2);
        Managed::OrvanEngine::Object::DestroyImmediate(effect);
        Frame();
        EXPECT_EQ(shared.GetSettings().m_MipBias, -10.0f);
        EXPECT_EQ(shared.GetSettings().m_FilterMode, 0);
        Managed::OrvanEngine::Object::DestroyImmediate(go);
        Managed::OrvanEngine::Object::DestroyImmediate(bystander);
    }
    SetGfxDeviceInstance(previous);
}

// Without a sprite every write is made, then the step raises; once a frame, every frame. A UI graphic has no step.
TEST_F(SamplingEffects, TheSpriteTextureStepRaisesAfterEveryWriteWhenTheSpriteIsMissing)
{
    for (int number : {50, 51, 52, 53, 126, 127, 128, 129}) {
        SCOPED_TRACE(number);
        const SamplingMaker& maker = SamplingMakerFor(number);
        Ref<ManagedGameObject> go = Target(false);
        SamplingEffectRef effect = maker.add(go);
        Ref<ManagedMaterial> m = Shared(effect);
        orvan::test::LogCapture log;
        Frames(3);
        EXPECT_EQ(log.CountOfType(LogType_Exception), 3u) << log.ConsoleText();
        // The last write of each list landed.
        const SamplingPropertyFn last = number == 50 ? &Over::Parameter25Property
            : number == 53 ? &Sampled::Parameter39Property : number <= 52 ? &Sampled::Parameter39Property
            : number == 126 ? &Push::EffectPropertyK : &Push::EffectPropertyS;
        EXPECT_NE(FloatOf(m, last), -7.0f);
        if (number == 50) { EXPECT_EQ(Native(m).GetCustomRenderQueue(), 3000); }
        Managed::OrvanEngine::Object::DestroyImmediate(go);
        Ref<ManagedGraphic> graphic;
        Ref<ManagedGameObject> image = Target(true, &graphic);
        orvan::test::LogCapture quiet;
        maker.add(image);
        Frames(2);
        EXPECT_EQ(quiet.Count(), 0u) << quiet.ConsoleText();
        Managed::OrvanEngine::Object::DestroyImmediate(image);
    }
}

// All but 54 and 130 write nothing once they took a forced material over, until an enable without one; the
// release still installs a fresh material. 54 and 130 go on driving the forced material.
TEST_F(SamplingEffects, FourteenEffectsFreezeTheForcedMaterialAndTwoDriveIt)
{
    for (const SamplingMaker& maker : AllSamplingEffects()) {
        const bool drives = maker.number == 54 || maker.number == 130;
        SCOPED_TRACE(std::to_string(maker.number) + (drives ? " driving" : " freezing"));
        SamplingEffectRef effect = maker.add(TargetFor(maker.number, false, nullptr));
        Frame();
        if (maker.number == 49) static_cast<SpriteEffect049&>(*effect).animateParameter11 = true;
        if (maker.number == 125) static_cast<SpriteEffect125&>(*effect).scrollX = true;
        Ref<ManagedMaterial> forced = OtherMaterial();
        maker.forced(*effect) = forced;
        maker.alpha(*effect) = 0.25f;
        Frames(3);
        ASSERT_EQ(Shared(effect).Object(), forced.Object());
        EXPECT_EQ(maker.gate(*effect), drives);
        EXPECT_EQ(FloatOf(forced, &Names::Fade), drives ? 0.75f : -7.0f);
        // The running values stand still while frozen.
        if (maker.number == 49) { EXPECT_EQ(static_cast<SpriteEffect049&>(*effect).parameter11Timer, 0.0f); }
        if (maker.number == 125) { EXPECT_EQ(static_cast<SpriteEffect125&>(*effect).runX, 0.0f); }
        if (maker.number == 55) { EXPECT_EQ(static_cast<SpriteEffect055&>(*effect).timer, 0.02f); }
        if (maker.number == 131) { EXPECT_EQ(static_cast<SpriteEffect131&>(*effect).phaseL, 0.02f); }
        maker.forced(*effect) = nullptr;
        Frame();
        Ref<ManagedMaterial> own = maker.own(*effect);
        ASSERT_TRUE(Present(own));
        EXPECT_EQ(Shared(effect).Object(), own.Object());
        EXPECT_EQ(FloatOf(own, &Names::Fade), drives ? 0.75f : -7.0f);
        effect->set_enabled(false);
        effect->set_enabled(true);
        Frame();
        // 126 pushes alpha itself on a sprite.
        EXPECT_EQ(FloatOf(Shared(effect), &Names::Fade), maker.number == 126 ? 0.25f : 0.75f);
        Managed::OrvanEngine::Object::DestroyImmediate(forced);
    }
}

// 49's four cases by its two switches, the restart beyond -1 to 1 after the writes (strict, also for a timer
// whose switch is off), on both paths.
TEST_F(SamplingEffects, Effect49RunsItsValuesByTheTwoSwitchesAndRestartsThemBeyondOne)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what; bool first; bool second; float rate; float start;
        float writtenFirst; float writtenSecond; float storedFirst; float storedSecond;
    };
    // Frame time 0.25; the fixed values are 3 and 4.
    const Case cases[] = {
        {"both off: the fixed values; a timer beyond 1 still restarts", false, false, 1.0f, 5.0f, 3.0f, 4.0f, 0.0f, 0.0f},
        {"first on", true, false, 1.0f, 0.5f, 0.75f, 4.0f, 0.75f, 0.5f},
        {"second on", false, true, 1.0f, 0.5f, 3.0f, 0.75f, 0.5f, 0.75f},
        {"both on", true, true, -2.0f, 0.0f, -0.5f, -0.5f, -0.5f, -0.5f},
        {"exactly 1 stays", true, true, 1.0f, 0.75f, 1.0f, 1.0f, 1.0f, 1.0f},
        {"exactly -1 stays", true, true, -1.0f, -0.75f, -1.0f, -1.0f, -1.0f, -1.0f},
        {"beyond 1: written, then 0", true, true, 1.0f, 1.0f, 1.25f, 1.25f, 0.0f, 0.0f},
        {"below -1: written, then 0", true, true, -1.0f, -1.0f, -1.25f, -1.25f, 0.0f, 0.0f},
        {"NaN stays", true, true, 1.0f, nan, nan, nan, nan, nan},
    };
    const auto same = [](float seen, float expected) { return std::isnan(expected) ? std::isnan(seen) : seen == expected; };
    for (bool onGraphic : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (onGraphic ? " on a UI graphic" : " on a sprite"));
            Ref<ManagedGraphic> graphic;
            Ref<SpriteEffect049> e = Target(onGraphic, &graphic)->AddComponent<SpriteEffect049>();
            Frame();
            e->parameter10 = 3.0f;
            e->parameter11 = 4.0f;
            e->animateParameter10 = c.first;
            e->animateParameter11 = c.second;
            e->parameter10Rate = e->parameter11Rate = c.rate;
            e->parameter10Timer = e->parameter11Timer = c.start;
            Frame(0.25);
            Ref<ManagedMaterial> m = onGraphic ? graphic->get_material() : Shared(e);
            EXPECT_TRUE(same(FloatOf(m, &Over::Parameter10Property), c.writtenFirst));
            EXPECT_TRUE(same(FloatOf(m, &Over::Parameter11Property), c.writtenSecond));
            EXPECT_TRUE(same(e->parameter10Timer, c.storedFirst)) << e->parameter10Timer;
            EXPECT_TRUE(same(e->parameter11Timer, c.storedSecond)) << e->parameter11Timer;
        }
    }
    // With no target no case runs, yet the restart does; with the gate off nothing happens.
    Ref<SpriteEffect049> alone = Make("Alone")->AddComponent<SpriteEffect049>();
    Ref<SpriteEffect049> gated = Target(false)->AddComponent<SpriteEffect049>();
    for (const Ref<SpriteEffect049>& each : {alone, gated}) {
        each->animateParameter10 = each->animateParameter11 = true;
        each->parameter10Rate = each->parameter11Rate = 1.0f;
        each->parameter10Timer = each->parameter11Timer = 0.5f;
    }
    alone->parameter11Timer = 2.0f;
    gated->liveUpdate = false;
    gated->parameter10Timer = 2.0f;
    Frame(0.25);
    EXPECT_EQ(alone->parameter10Timer, 0.5f);
    EXPECT_EQ(alone->parameter11Timer, 0.0f);
    EXPECT_EQ(gated->parameter10Timer, 2.0f);
}

// With only the first value running, a sprite's two value writes go through Renderer.material: the renderer's own
// copy, named after the effect material. The sprite draws with the copy from then on and every later write lands
// there, the render state included, in any case; the effect material is left unwritten and uninstalled.
TEST_F(SamplingEffects, Effect49sFirstRunningValueMakesTheRendererCopyThatTakesEveryWrite)
{
    Ref<SpriteEffect049> e = Target(false)->AddComponent<SpriteEffect049>();
    Frame();
    Ref<ManagedMaterial> own = e->effectMaterial;
    const std::string ownName = Native(own).GetName();
    e->animateParameter10 = true;
    e->parameter10Rate = 1.0f;
    Frame(0.25);
    Ref<ManagedMaterial> copy = Shared(e);
    ASSERT_TRUE(Present(copy));
    ASSERT_NE(copy.Object(), own.Object());
    EXPECT_EQ(std::string(Native(copy).GetName()), ownName + " (Instance)");
    EXPECT_EQ(FloatOf(copy, &Over::Parameter10Property), 0.25f);
    EXPECT_EQ(e->effectMaterial.Object(), own.Object());
    // Every write of the next frames, in every case, goes into the copy.
    Native(own).SetFloat(Id(&Names::Fade), -7.0f);
    e->alpha = 0.25f;
    e->receiveShadow = true;
    e->blendPreset = 3;
    e->animateParameter10 = false;
    e->animateParameter11 = true;
    e->parameter11Rate = 1.0f;
    Frame(0.25);
    EXPECT_EQ(Shared(e).Object(), copy.Object());
    EXPECT_EQ(FloatOf(copy, &Names::Fade), 0.75f);
    EXPECT_EQ(Native(copy).GetCustomRenderQueue(), 2450);
    EXPECT_EQ(FloatOf(copy, &Names::Shadow), 1.0f);
    EXPECT_EQ(FloatOf(copy, &Names::BlendOp), 4.0f);
    EXPECT_EQ(FloatOf(copy, &Over::Parameter11Property), 0.25f);
    EXPECT_EQ(FloatOf(own, &Names::Fade), -7.0f);
    // On a UI graphic the same case writes into the graphic's material.
    Ref<ManagedGraphic> graphic;
    Ref<SpriteEffect049> onImage = Target(true, &graphic)->AddComponent<SpriteEffect049>();
    onImage->animateParameter10 = true;
    onImage->parameter10Rate = 1.0f;
    Frame(0.25);
    EXPECT_EQ(graphic->get_material().Object(), onImage->effectMaterial.Object());
    EXPECT_EQ(FloatOf(graphic->get_material(), &Over::Parameter10Property), 0.25f);
}

// 125's four cases, all into the shared material, the restart after the pushes and with no target too.
TEST_F(SamplingEffects, Effect125ScrollsItsOffsetsAndRestartsThemAfterThePushes)
{
    struct Case { const char* what; bool scrollX; bool scrollY; float speed; std::vector<float> pushedX; std::vector<float> pushedY; };
    const Case cases[] = {
        {"x at 1 a second", true, false, 1.0f, {0.5f, 1.0f, 1.5f, 0.5f, 1.0f}, {2.0f, 2.0f, 2.0f, 2.0f, 2.0f}},
        {"x at -1 a second", true, false, -1.0f, {-0.5f, -1.0f, -1.5f, -0.5f, -1.0f}, {2.0f, 2.0f, 2.0f, 2.0f, 2.0f}},
        {"y at 1 a second", false, true, 1.0f, {3.0f, 3.0f, 3.0f, 3.0f, 3.0f}, {0.5f, 1.0f, 1.5f, 0.5f, 1.0f}},
        {"both", true, true, 1.0f, {0.5f, 1.0f, 1.5f, 0.5f, 1.0f}, {0.5f, 1.0f, 1.5f, 0.5f, 1.0f}},
        {"neither", false, false, 1.0f, {3.0f, 3.0f, 3.0f, 3.0f, 3.0f}, {2.0f, 2.0f, 2.0f, 2.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<ManagedGameObject> go = Target(false);
        Ref<SpriteEffect125> e = go->AddComponent<SpriteEffect125>();
        Frame();
        e->offsetX = 3.0f;
        e->offsetY = 2.0f;
        e->scrollX = c.scrollX;
        e->scrollY = c.scrollY;
        e->speedX = e->speedY = c.speed;
        for (size_t frame = 0; frame < c.pushedX.size(); ++frame) {
            Frame(0.5);
            EXPECT_EQ(Shared(e).Object(), e->effectMaterial.Object());
            EXPECT_EQ(FloatOf(Shared(e), &Push::EffectPropertyG), c.pushedX[frame]) << frame;
            EXPECT_EQ(FloatOf(Shared(e), &Push::EffectPropertyH), c.pushedY[frame]) << frame;
        }
        Managed::OrvanEngine::Object::DestroyImmediate(go);
    }
    // A run value beyond 1 that is not pushed restarts all the same, also with no target; never with the gate off.
    Ref<SpriteEffect125> idle = Target(false)->AddComponent<SpriteEffect125>();
    Ref<SpriteEffect125> alone = Make("Alone")->AddComponent<SpriteEffect125>();
    Ref<SpriteEffect125> gated = Target(false)->AddComponent<SpriteEffect125>();
    for (const Ref<SpriteEffect125>& each : {idle, alone, gated}) each->runX = 5.0f;
    alone->scrollX = true;
    alone->speedX = 1.0f;
    gated->pushParameters = false;
    Frame(0.5);
    EXPECT_EQ(FloatOf(Shared(idle), &Push::EffectPropertyG), 0.0f);
    EXPECT_EQ(idle->runX, 0.0f);
    EXPECT_EQ(alone->runX, 0.0f);
    EXPECT_EQ(gated->runX, 5.0f);
}

// Each enable makes a new default material: 49 leaves the ones it replaces, 125 lets each go once it shows
// nowhere. Disabling without a forced material leaves the own material on; after a forced material was set (and
// before it was taken over) the disable destroys the own material and puts the default back, but never a
// destroyed default.
TEST_F(SamplingEffects, Effects49And125MakeADefaultEachEnableAndRestoreOnlyAfterAForcedMaterial)
{
    for (int number : {49, 125}) {
        for (bool onGraphic : {false, true}) {
            SCOPED_TRACE(std::to_string(number) + (onGraphic ? " on a UI graphic" : " on a sprite"));
            const SamplingMaker& maker = SamplingMakerFor(number);
            Ref<ManagedGraphic> graphic;
            Ref<ManagedGameObject> go = Target(onGraphic, &graphic);
            SamplingEffectRef effect = maker.add(go);
            Frame();
            const auto defaultOf = [&]() -> Ref<ManagedMaterial> {
                return number == 49 ? static_cast<SpriteEffect049&>(*effect).defaultMaterial : static_cast<SpriteEffect125&>(*effect).defaultMaterial;
            };
            const auto inUse = [&]() { return onGraphic ? graphic->get_material() : go->GetComponent<Managed::OrvanEngine::Renderer>()->get_sharedMaterial(); };
            // Disabling with no forced material: the own material stays on.
            effect->set_enabled(false);
            EXPECT_EQ(inUse().Object(), maker.own(*effect).Object());
            effect->set_enabled(true);
            const size_t before = LiveMaterials();
            Ref<ManagedMaterial> first = defaultOf();
            for (int cycle = 0; cycle < 3; ++cycle) {
                effect->set_enabled(false);
                effect->set_enabled(true);
            }
            EXPECT_NE(defaultOf().Object(), first.Object());
            // 49: one default more per enable (and the template's own material each enable leaves); 125: neither.
            EXPECT_EQ(LiveMaterials(), number == 49 ? before + 6 : before);
            EXPECT_EQ(Present(first), number == 49);
            // A forced material set, then disabled before the next frame's take-over: the default comes back.
            Ref<ManagedMaterial> forced = OtherMaterial();
            maker.forced(*effect) = forced;
            Ref<ManagedMaterial> own = maker.own(*effect);
            effect->set_enabled(false);
            EXPECT_FALSE(Present(own));
            EXPECT_EQ(inUse().Object(), defaultOf().Object());
            EXPECT_EQ(Native(inUse()).GetHideFlags(), 0);
            // A destroyed default is never installed: the disable leaves what is shown.
            maker.forced(*effect) = nullptr;
            effect->set_enabled(true);
            maker.forced(*effect) = forced;
            Managed::OrvanEngine::Object::DestroyImmediate(defaultOf());
            const Ref<ManagedMaterial> showing = inUse();
            orvan::test::LogCapture log;
            effect->set_enabled(false);
            EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
            EXPECT_EQ(inUse().Object(), showing.Object());
            Managed::OrvanEngine::Object::DestroyImmediate(forced);
            Managed::OrvanEngine::Object::DestroyImmediate(go);
        }
    }
}

// The assigned texture goes to repeat and into the renderer's shared material at each enable; on a UI graphic the
// renderer is missing and the enable raises at its very end, the materials made and installed.
TEST_F(SamplingEffects, Effects49And125SetTheirAssignedTextureOnTheRendererOnly)
{
    for (int number : {49, 125}) {
        for (bool onGraphic : {false, true}) {
            SCOPED_TRACE(std::to_string(number) + (onGraphic ? " on a UI graphic" : " on a sprite"));
            ::Texture2D* assigned = Resource("Effects/Assigned");
            DropResources();
            auto wrapped = zorbel::As<Managed::OrvanEngine::Texture>(
                Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(assigned))));
            Ref<ManagedGraphic> graphic;
            Ref<ManagedGameObject> go = Target(onGraphic, &graphic);
            go->SetActive(false);
            SamplingEffectRef effect = SamplingMakerFor(number).add(go);
            if (number == 49) static_cast<SpriteEffect049&>(*effect).effectTexture = wrapped;
            else static_cast<SpriteEffect125&>(*effect).texture = wrapped;
            orvan::test::LogCapture log;
            go->SetActive(true);
            EXPECT_EQ(assigned->GetSettings().m_WrapU, 0);
            if (onGraphic) {
                EXPECT_EQ(log.CountOfType(LogType_Exception), 1u) << log.ConsoleText();
                EXPECT_EQ(graphic->get_material().Object(), SamplingMakerFor(number).own(*effect).Object());
                EXPECT_EQ(TextureOf(graphic->get_material()), 0);
            } else {
                EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
                EXPECT_EQ(TextureOf(Shared(effect)), assigned->GetInstanceID());
            }
            Managed::OrvanEngine::Object::DestroyImmediate(go);
        }
    }
}

// The timers of 55, 131 and 132 carry this frame's step and restart strictly above 100; no lower bound; they move
// only on a path that runs.
TEST_F(SamplingEffects, TimersRestartStrictlyAbove100AndArePushedAfterTheStep)
{
    struct Case { const char* what; float start; float speed; float pushed; };
    const Case cases[] = {
        {"up to exactly 100", 99.5f, 1.0f, 100.0f},
        {"above 100 restarts at 0", 100.0f, 1.0f, 0.0f},
        {"negative speed, no lower bound", -1000.0f, -2.0f, -1001.0f},
    };
    struct Timed { int number; float& (*timer)(MonoBehaviour&); float& (*speed)(MonoBehaviour&); SamplingPropertyFn property; };
    const Timed timed[] = {
        {55, [](MonoBehaviour& m) -> float& { return static_cast<SpriteEffect055&>(m).timer; },
            [](MonoBehaviour& m) -> float& { return static_cast<SpriteEffect055&>(m).timerSpeed; }, &Over::TimerProperty},
        {131, [](MonoBehaviour& m) -> float& { return static_cast<SpriteEffect131&>(m).phaseL; },
            [](MonoBehaviour& m) -> float& { return static_cast<SpriteEffect131&>(m).speedL; }, &Push::EffectPropertyL},
        {132, [](MonoBehaviour& m) -> float& { return static_cast<SpriteEffect132&>(m).phaseL; },
            [](MonoBehaviour& m) -> float& { return static_cast<SpriteEffect132&>(m).speedL; }, &Push::EffectPropertyL},
    };
    for (const Timed& t : timed) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(t.number) + ": " + c.what);
            SamplingEffectRef effect = SamplingMakerFor(t.number).add(Target(false));
            Frame();
            t.timer(*effect) = c.start;
            t.speed(*effect) = c.speed;
            Frame(0.5);
            EXPECT_EQ(FloatOf(Shared(effect), t.property), c.pushed);
            EXPECT_EQ(t.timer(*effect), c.pushed);
        }
        SamplingEffectRef alone = SamplingMakerFor(t.number).add(Make("Alone"));
        Frames(3);
        EXPECT_EQ(t.timer(*alone), 0.0f);
    }
    // 131 at a frame time of 0.5 from its start: 100 in frame 200, 0 in frame 201, 0.5 in frame 202.
    Ref<SpriteEffect131> run = Target(false)->AddComponent<SpriteEffect131>();
    std::vector<float> pushed;
    for (int frame = 1; frame <= 202; ++frame) {
        Frame(0.5);
        pushed.push_back(FloatOf(Shared(run), &Push::EffectPropertyL));
    }
    EXPECT_EQ(pushed[0], 0.5f);
    EXPECT_EQ(pushed[199], 100.0f);
    EXPECT_EQ(pushed[200], 0.0f);
    EXPECT_EQ(pushed[201], 0.5f);
}

// A push that finds no material ends the update where it stands: a value advanced before it keeps its advance,
// and neither it nor a later one is pushed or restarted in that frame.
TEST_F(SamplingEffects, APushThatRaisesKeepsTheAdvanceAndSkipsTheRestart)
{
    struct Case { const char* what; int number; int32_t fetches; float expected; };
    const Case cases[] = {
        // 49 with both values running from 5: the first advances, its write raises, the second stays.
        {"49's first value", 49, 1, 5.5f},
        // 125 scrolling x from 5: advanced, the push of G raises, no restart.
        {"125's first offset", 125, 1, 5.5f},
        // 55, 131 and 132 advance between their pushes: the timer's own push raises.
        {"55's timer", 55, 3, 5.5f},
        {"131's phase", 131, 3, 5.5f},
        {"132's phase", 132, 3, 5.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<ManagedGameObject> go = Make("Failing");
        go->AddComponent<Managed::OrvanEngine::UI::UiImage>();
        SamplingEffectRef effect = SamplingMakerFor(c.number).add(go);
        Ref<FailingGraphic> graphic = AttachFailingGraphic(*effect);
        ASSERT_FALSE(zorbel::IsNull(graphic));
        Frame(0.5);
        float* advanced = nullptr;
        float* untouched = nullptr;
        switch (c.number) {
            case 49: {
                auto& e = static_cast<SpriteEffect049&>(*effect);
                e.animateParameter10 = e.animateParameter11 = true;
                e.parameter10Rate = e.parameter11Rate = 1.0f;
                advanced = &e.parameter10Timer;
                untouched = &e.parameter11Timer;
                break;
            }
            case 125: {
                auto& e = static_cast<SpriteEffect125&>(*effect);
                e.scrollX = true;
                e.speedX = 1.0f;
                advanced = &e.runX;
                break;
            }
            case 55: advanced = &static_cast<SpriteEffect055&>(*effect).timer; break;
            case 131: advanced = &static_cast<SpriteEffect131&>(*effect).phaseL; break;
            default: advanced = &static_cast<SpriteEffect132&>(*effect).phaseL; break;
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

// 54 and 130 load their resource at Start and at each enable, repeat it and set it on the material; a missing
// resource leaves none in the property and no error.
TEST_F(SamplingEffects, Effects54And130LoadTheirTextureResource)
{
    for (int number : {54, 130}) {
        for (bool present : {true, false}) {
            SCOPED_TRACE(std::to_string(number) + (present ? " with its resource" : " without it"));
            ::Texture2D* loaded = present ? Resource(number == 54 ? Sampled::kEffect054Texture : Sampled::kEffect130TexturePath) : nullptr;
            orvan::test::LogCapture log;
            SamplingEffectRef effect = SamplingMakerFor(number).add(Target(false));
            Frame();
            EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
            EXPECT_EQ(TextureOf(Shared(effect)), present ? loaded->GetInstanceID() : 0);
            if (present) { EXPECT_EQ(loaded->GetSettings().m_WrapU, 0); }
            DropResources();
        }
    }
}

TEST(SamplingEffectRegistration, EveryClassDeclaresItsFieldsInOrderAndItsMessages)
{
    const std::vector<std::string> headA = {"overrideMaterial", "liveUpdate", "castShadow", "receiveShadow", "blendPreset",
        "shaderName", "alpha"};
    const std::vector<std::string> tailA = {"overrideState", "effectMaterial", "defaultMaterial", "uiGraphic"};
    const std::vector<std::string> headC = {"forcedMaterial", "pushParameters", "shaderName", "alpha"};
    const std::vector<std::string> tailC = {"materialState", "effectMaterial", "defaultMaterial", "uiGraphic"};
    struct Row { const zorbel::Class* klass; bool second; std::vector<std::string> own; };
    const Row rows[] = {
        {&SpriteEffect048::StaticClass(), true, {"tintColor", "parameter38"}},
        {&SpriteEffect049::StaticClass(), true, {"effectTexture", "parameter10", "parameter11", "animateParameter10", "parameter10Rate",
            "animateParameter11", "parameter11Rate", "parameter10Timer", "parameter11Timer"}},
        {&SpriteEffect050::StaticClass(), true, {"parameter25"}},
        {&SpriteEffect051::StaticClass(), true, {"parameter9", "parameter25", "parameter39"}},
        {&SpriteEffect052::StaticClass(), true, {"parameter9", "parameter25", "parameter39"}},
        {&SpriteEffect053::StaticClass(), true, {"parameter9", "parameter39"}},
        {&SpriteEffect054::StaticClass(), true, {"effectTexture", "parameter14", "parameter15", "parameter16", "parameter17"}},
        {&SpriteEffect055::StaticClass(), true, {"parameter40", "parameter25", "timer", "timerSpeed"}},
        {&SpriteEffect125::StaticClass(), false, {"texture", "offsetX", "offsetY", "scrollX", "speedX", "scrollY", "speedY", "runX", "runY"}},
        {&SpriteEffect126::StaticClass(), false, {"propertyK"}},
        {&SpriteEffect127::StaticClass(), false, {"propertyR", "propertyK", "propertyS"}},
        {&SpriteEffect128::StaticClass(), false, {"propertyR", "propertyK", "propertyS"}},
        {&SpriteEffect129::StaticClass(), false, {"propertyR", "propertyS"}},
        {&SpriteEffect130::StaticClass(), false, {"texture", "propertyC", "propertyD", "propertyE", "propertyF"}},
        {&SpriteEffect131::StaticClass(), false, {"propertyY", "propertyK", "phaseL", "speedL"}},
        {&SpriteEffect132::StaticClass(), false, {"propertyY", "propertyK", "phaseL", "speedL"}},
    };
    for (const Row& row : rows) {
        const std::string name = zorbel::ClassName(row.klass);
        SCOPED_TRACE(name);
        ASSERT_EQ(zorbel::ClassFromName(zorbel::ClassImage(row.klass), "", name.c_str()), row.klass);
        std::vector<std::string> expected = row.second ? headA : headC;
        expected.insert(expected.end(), row.own.begin(), row.own.end());
        const std::vector<std::string>& tail = row.second ? tailA : tailC;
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
        std::vector<const char*> messages = {"Awake", "OnEnable", "Start", "Update", "OnDisable", "OnDestroy"};
        messages.push_back(row.second ? "ApplyEffect" : "RunUpdate");
        for (const char* message : messages)
            EXPECT_NE(std::find(methods.begin(), methods.end(), message), methods.end()) << message;
    }
}

}  // namespace samplingfx
}  // namespace GameTests
