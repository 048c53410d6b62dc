// Colour fades over UI graphics (real script components) and the sprite renderer's colour through the engine's
// names: the renderer probe, the start delay and the timed hold, the snap, the automatic show, and the writes a
// settled sprite fade leaves out.
#include <gtest/gtest.h>

#include <string>

#include "Game/Framework/ColorFader.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/UI/UiText.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/RenderingFakes.h"

namespace GameTests {
namespace {

using zorbel::Ref;
using Game::ColorFader;
using Managed::OrvanEngine::Color;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::UI::UiGraphic;
using Managed::OrvanEngine::UI::UiText;

class ColorFaderTest : public GameTest
{
protected:
    // A graphic of colour c with a fader, started by its first frame.
    Ref<ColorFader> Fader(Color c, bool text = false)
    {
        Ref<GameObject> object = Make("Faded");
        if (text)
            graphic = object->AddComponent<UiText>();
        else
            graphic = object->AddComponent<UiGraphic>();
        graphic->set_color(c);
        return object->AddComponent<ColorFader>();
    }
    Ref<UiGraphic> graphic;
};

TEST_F(ColorFaderTest, TheProbeResolvesTheRendererKindInOrder)
{
    Ref<ColorFader> onText = Fader({1.0f, 0.0f, 0.0f, 1.0f}, true);
    EXPECT_EQ(onText->rendererKind, -1);
    // Before the kind is known a write reaches nothing but the last colour.
    onText->SetColour({0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_EQ(graphic->get_color().b, 0.0f);
    EXPECT_EQ(onText->lastColour.b, 1.0f);
    EXPECT_EQ(onText->GetColour().r, 1.0f);
    EXPECT_EQ(onText->rendererKind, 2);
    Ref<ColorFader> onGraphic = Fader({0.0f, 1.0f, 0.0f, 0.5f});
    EXPECT_EQ(onGraphic->GetColour().a, 0.5f);
    EXPECT_EQ(onGraphic->rendererKind, 3);
    Ref<ColorFader> onNothing = Make("Bare")->AddComponent<ColorFader>();
    EXPECT_EQ(Raised([&] { onNothing->GetColour(); }),
        "NullReferenceException: Object reference not set to an instance of an object.");
    // A destroyed target falls back to the fader's own object.
    Ref<GameObject> other = Make("Other");
    onGraphic->SetTarget(other);
    GameObject::DestroyImmediate(other);
    EXPECT_EQ(onGraphic->TargetObject(), onGraphic->get_gameObject());
}

TEST_F(ColorFaderTest, ADelayedStartKeepsTheColourForItsDelayThenFadesInByTheShowRate)
{
    Ref<ColorFader> fader = Fader({1.0f, 1.0f, 1.0f, 1.0f});
    fader->startTransparent = true;
    fader->delayedStart = true;
    fader->startDelay = 1.0f;
    Frame(0.1);   // Start: InitRunning makes the graphic transparent
    EXPECT_EQ(graphic->get_color().a, 0.0f);
    EXPECT_EQ(fader->restColour.a, 0.0f);
    EXPECT_EQ(fader->shownColour.a, 1.0f);
    fader->Restart();
    Frames(10, 0.1);
    EXPECT_EQ(graphic->get_color().a, 0.0f);
    Frames(2, 0.1);
    EXPECT_GT(graphic->get_color().a, 0.0f);
    EXPECT_LT(graphic->get_color().a, 0.011f);
    // The snap jumps to rest in one frame (t = 1).
    fader->SnapToRest();
    Frame(0.1);
    EXPECT_EQ(graphic->get_color().a, 0.0f);
    EXPECT_FALSE(fader->snapToRest && fader->fadingIn);
}

TEST_F(ColorFaderTest, ATimedHoldEndsTheFadeInOnceTheHoldRunsOutAndTheHoldIsTestedBeforeTheDelay)
{
    Ref<ColorFader> fader = Fader({1.0f, 1.0f, 1.0f, 1.0f});
    fader->timedHold = true;
    fader->holdTime = 0.5f;
    fader->delayedStart = true;
    fader->startDelay = 10.0f;
    Frame(0.1);
    fader->ApplyRest();
    fader->Restart();
    // The hold counts down while the start is still delayed, so the fade-in ends without a step.
    Frames(6, 0.1);
    EXPECT_FALSE(fader->fadingIn);
    Frame(0.1);
    EXPECT_EQ(fader->holdLeft, 0.5f);
    EXPECT_EQ(graphic->get_color().a, 0.0f);
}

TEST_F(ColorFaderTest, AnAutomaticShowComesBackOnceEnoughTimeHasPassed)
{
    Ref<ColorFader> fader = Fader({1.0f, 1.0f, 1.0f, 1.0f});
    fader->autoShow = true;
    fader->autoShowAfter = 1.0f;
    Frames(5, 0.1);
    EXPECT_FALSE(fader->fadingIn);
    int frames = 0;
    while (!fader->fadingIn && frames < 100)
    {
        Frame(0.1);
        ++frames;
    }
    EXPECT_TRUE(fader->fadingIn);
    EXPECT_LE(frames, 7);
    EXPECT_EQ(fader->elapsed, 0.0f);
}

TEST_F(ColorFaderTest, PresetsStartHiddenAndFadeInFromTheirFirstColour)
{
    Ref<GameObject> object = Make("Preset");
    graphic = object->AddComponent<UiGraphic>();
    graphic->set_color({0.5f, 0.5f, 0.5f, 1.0f});
    Ref<Game::ColorFadeA> fade = object->AddComponent<Game::ColorFadeA>();
    Frame(0.1);   // Start: InitHidden
    EXPECT_TRUE(fade->running);
    EXPECT_EQ(graphic->get_color().a, 0.0f);
    fade->Show();
    Frame(0.1);
    EXPECT_NEAR(graphic->get_color().a, 0.005f, 1e-6f);
    fade->Hide();
    EXPECT_FALSE(fade->fadingIn);
    Ref<GameObject> other = Make("PresetC");
    other->AddComponent<UiGraphic>();
    Ref<Game::ColorFadeC> fadeC = other->AddComponent<Game::ColorFadeC>();
    EXPECT_TRUE(fadeC->hideOnEnable);
    EXPECT_FALSE(fadeC->hideOnInit);
}

// The fade-in preset starts transparent and keeps the colour it found as the one to show and to put back.
TEST_F(ColorFaderTest, TheFadeInPresetStartsTransparentFadesInAgainAndPutsItsColourBack)
{
    Ref<GameObject> object = Make("PresetB");
    graphic = object->AddComponent<UiGraphic>();
    graphic->set_color({0.5f, 0.25f, 1.0f, 0.8f});
    Ref<Game::ColorFadeB> fade = object->AddComponent<Game::ColorFadeB>();
    EXPECT_TRUE(fade->startTransparent);
    Frame(0.1);   // Start: InitRunning, from transparent
    EXPECT_EQ(graphic->get_color().a, 0.0f);
    EXPECT_EQ(fade->shownColour.a, 0.8f);
    EXPECT_FALSE(fade->fadingIn);

    fade->FadeIn();
    EXPECT_TRUE(fade->fadingIn);
    Frame(0.1);
    EXPECT_NEAR(graphic->get_color().a, 0.8f * 0.005f, 1e-6f);
    for (void (Game::ColorFadeB::*receiver)() : {&Game::ColorFadeB::ApplyStoredColour, &Game::ColorFadeB::ApplyStoredColourOnShow,
             &Game::ColorFadeB::ApplyStoredColourOnHide})
    {
        graphic->set_color({0.0f, 0.0f, 0.0f, 0.0f});
        ((*fade).*receiver)();
        const Color colour = graphic->get_color();
        EXPECT_EQ(colour.r, 0.5f);
        EXPECT_EQ(colour.g, 0.25f);
        EXPECT_EQ(colour.b, 1.0f);
        EXPECT_EQ(colour.a, 0.8f);
    }
}

TEST_F(ColorFaderTest, TheSpriteRendererColourCrossesByAddress)
{
    // A wrapper over a live native component, as the engine would hand one out.
    Ref<GameObject> object = Make("Sprite");
    Ref<Managed::OrvanEngine::SpriteRenderer> renderer = zorbel::Allocate<Managed::OrvanEngine::SpriteRenderer>();
    renderer->m_CachedPtr = object->get_transform()->m_CachedPtr;
    renderer->set_color({0.25f, 0.5f, 0.75f, 1.0f});
    const Color back = renderer->get_color();
    EXPECT_EQ(back.r, 0.25f);
    EXPECT_EQ(back.g, 0.5f);
    EXPECT_EQ(back.b, 0.75f);
    EXPECT_EQ(RenderingFakes::Get().colourWrites, 1);
    renderer->m_CachedPtr.value = 0;
}

TEST_F(ColorFaderTest, ASettledSpriteFadeWritesNothingAndAMovingOneWritesEveryFrame)
{
    struct Case
    {
        const char* name;
        float startAlpha;     // the renderer's alpha when the fader starts (its shown colour)
        bool fadeIn;          // fading toward the shown colour, else toward the transparent rest colour
        float settledAlpha;   // where the fade stands before the frames counted
        int writes;           // colour writes over the counted frames
        float alphaAfter;
    };
    const Case cases[] = {
        {"resting at its rest colour", 1.0f, false, 0.0f, 0, 0.0f},
        {"shown at its shown colour", 0.5f, true, 0.5f, 0, 0.5f},
        {"fading out from shown", 1.0f, false, 1.0f, 3, 1.0f * 0.99f * 0.99f * 0.99f},
        {"fading in from rest", 1.0f, true, 0.0f, 3, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<GameObject> object = Make("Sprite");
        Ref<Managed::OrvanEngine::SpriteRenderer> renderer = object->AddComponent<Managed::OrvanEngine::SpriteRenderer>();
        ASSERT_TRUE(renderer);
        renderer->set_color({0.25f, 0.5f, 0.75f, c.startAlpha});
        Ref<ColorFader> fader = object->AddComponent<ColorFader>();
        fader->InitRunning();
        fader->SetColour({0.25f, 0.5f, 0.75f, c.settledAlpha});
        fader->fadingIn = c.fadeIn;
        const int before = RenderingFakes::Get().colourWrites;
        for (int frame = 0; frame < 3; ++frame)
            fader->Tick();
        EXPECT_EQ(RenderingFakes::Get().colourWrites - before, c.writes);
        const Color after = renderer->get_color();
        if (c.fadeIn && c.writes > 0)
            EXPECT_GT(after.a, 0.0f);
        else
            EXPECT_FLOAT_EQ(after.a, c.alphaAfter);
        EXPECT_EQ(fader->lastColour.a, after.a);
        EXPECT_EQ(fader->rendererKind, 0);
        GameObject::DestroyImmediate(object);
    }
}

}  // namespace
}  // namespace GameTests
