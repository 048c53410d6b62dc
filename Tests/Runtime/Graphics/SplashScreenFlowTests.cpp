/*
 * Drives the splash screen flow on a hand-set clock and checks its states, timings and the quads
 * it produces, then checks the layout functions on their own. A test sets up the content, makes a
 * flow, advances the clock and either asks the flow for its state or builds a frame, which updates
 * the flow first. State changes also reach a global callback that appends to a list. In the frames
 * the first quad is the background, followed by the current logo and, when it has a band of its
 * own, the engine logo.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Graphics/SplashScreenFlow.h"
#include "Runtime/Graphics/SplashScreenLayout.h"

namespace splash_flow_tests
{
// Stand-ins for textures: the splash compares and forwards them, never reads them.
alignas(16) char s_EngineTextureStorage[16];
// A second storage gives the two textures different addresses, so a quad's texture pointer tells
// which logo it draws.
alignas(16) char s_LogoTextureStorage[16];
const Texture* EngineTexture() { return reinterpret_cast<const Texture*>(s_EngineTextureStorage); }
const Texture* LogoTexture() { return reinterpret_cast<const Texture*>(s_LogoTextureStorage); }

void ExpectRectNear(const Rectf& got, const Rectf& expected)
{
    EXPECT_NEAR(got.x, expected.x, 1e-3f);
    EXPECT_NEAR(got.y, expected.y, 1e-3f);
    EXPECT_NEAR(got.width, expected.width, 1e-3f);
    EXPECT_NEAR(got.height, expected.height, 1e-3f);
}

void RecordState(const void* userData, int state)
{
    // The callback takes its user data as pointer to const; the cast back is valid because the
    // fixture registers its own non-const vector.
    static_cast<std::vector<int>*>(const_cast<void*>(userData))->push_back(state);
}

// A splash on a virtual clock with a recording of its state callbacks; 800 x 600, gamma space.
class SplashFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        content.enabled = true;
        content.showEngineLogo = true;
        content.hasEngineLogo = true;
        content.engineLogo = {EngineTexture(), 2.0f, Rectf(0.0f, 0.0f, 1.0f, 0.5f)};
        GetGlobalCallbacks().splashScreenStateChanged.Register(nullptr, &RecordState, &states);
    }
    // The callback list is global and outlives the fixture, so an entry left behind would write
    // into a destroyed vector. Function and user data must match the registered pair.
    void TearDown() override { GetGlobalCallbacks().splashScreenStateChanged.Unregister(&RecordState, &states); }

    SplashScreenFlow MakeFlow()
    {
        // The flow gets three functions: the clock, the on/off setting and the content. They read
        // the fixture's members when called, so changing `now` or `content` later is seen by the
        // next call, and only content reads are counted.
        return SplashScreenFlow([this] { return now; }, [this] { return content.enabled; }, [this] {
            ++contentReads;
            return content;
        });
    }
    std::vector<SplashQuad> Frame(SplashScreenFlow& flow)
    {
        // The update comes first so that the quads show the state at the current `now`. The
        // `false` below selects gamma space.
        flow.Update();
        std::vector<SplashQuad> quads;
        BuildSplashFrame(flow, background, 800.0f, 600.0f, false, quads);
        return quads;
    }
    static SplashLogoEntry Logo(float duration, bool engine = false)
    {
        SplashLogoEntry entry;
        entry.image = {engine ? EngineTexture() : LogoTexture(), 1.0f, Rectf(0.0f, 0.0f, 1.0f, 1.0f)};
        entry.duration = duration;
        entry.isEngineLogo = engine;
        return entry;
    }

    double now = 10.0;
    SplashContent content;
    int contentReads = 0;
    SplashBackground background;
    std::vector<int> states;
};

TEST_F(SplashFlowTest, SwitchedOffIsDoneFromTheStartAndNeverBegins)
{
    // Whether a flow made while the setting is off counts as done is decided without an update,
    // and no state callback is fired for it.
    content.enabled = false;
    SplashScreenFlow flow = MakeFlow();
    EXPECT_TRUE(flow.IsDone());
    EXPECT_EQ(flow.GetState(), kSplashNotStarted);
    EXPECT_TRUE(states.empty());

    content.enabled = true;
    SplashScreenFlow waiting = MakeFlow();
    EXPECT_FALSE(waiting.IsDone());
    EXPECT_EQ(waiting.GetState(), kSplashNotStarted);
}

// The content resolves the logos, which go once the splash is done; whether the splash is on is asked every frame
// before and after, from the setting alone.
TEST_F(SplashFlowTest, TheContentIsReadOnceWhenTheSplashBeginsAndAskingWhetherItIsOnReadsOnlyTheSetting)
{
    SplashScreenFlow flow = MakeFlow();
    EXPECT_TRUE(flow.IsEnabled());
    EXPECT_FALSE(flow.IsDone());
    EXPECT_EQ(contentReads, 0);
    flow.Update();
    EXPECT_EQ(contentReads, 1);
    now += 2.0;
    flow.Update();
    now += 0.5;
    // The engine logo's 2 seconds and the 0.5 second fade have passed. No update precedes this
    // query, so the flow compares with the clock itself when asked.
    ASSERT_TRUE(flow.IsDone());
    for (int frame = 0; frame < 3; ++frame)
    {
        EXPECT_TRUE(flow.IsEnabled());
        EXPECT_TRUE(flow.IsDone());
    }
    EXPECT_EQ(contentReads, 1);
}

TEST_F(SplashFlowTest, LogosShowAtLeastTwoSecondsEachThenFadeHalfASecond)
{
    content.logos = {Logo(0.5f), Logo(1.0f)};
    SplashScreenFlow flow = MakeFlow();
    flow.Update();
    EXPECT_EQ(flow.GetState(), kSplashShowingLogos);
    // Durations of 0.5 and 1 are both raised to 2, and the closing fade is not part of this total.
    EXPECT_FLOAT_EQ(flow.GetTotalDuration(), 4.0f);
    EXPECT_TRUE(flow.ShowsEngineLogoBand());

    // Starting at 10, the first logo ends at 12, the second at 14 and the fade at 14.5; the rows
    // at 11.99 and 14.49 show that nothing changes early. After the last logo the index stays at
    // the list's length, 2.
    const struct
    {
        double at;
        SplashState state;
        int logo;
    } steps[] = {{11.99, kSplashShowingLogos, 0}, {12.0, kSplashShowingLogos, 1}, {14.0, kSplashFadingOut, 2},
                 {14.49, kSplashFadingOut, 2},    {14.5, kSplashDone, 2}};
    for (const auto& step : steps)
    {
        now = 10.0 + (step.at - 10.0);
        // Update is not called between the steps, so these queries also move the flow on and fire
        // the callbacks recorded in `states`.
        EXPECT_EQ(flow.IsDone(), step.state == kSplashDone) << step.at;
        EXPECT_EQ(flow.GetState(), step.state) << step.at;
        EXPECT_EQ(flow.GetLogoIndex(), step.logo) << step.at;
    }
    EXPECT_EQ(states, (std::vector<int>{1, 2, 3}));
}

TEST_F(SplashFlowTest, EmptyListWithoutEngineLogoGoesStraightIntoTheFade)
{
    content.showEngineLogo = false;
    SplashScreenFlow flow = MakeFlow();
    flow.Update();
    EXPECT_EQ(flow.GetState(), kSplashFadingOut);
    // During the fade this reports the fade's own length rather than a logo's.
    EXPECT_DOUBLE_EQ(flow.GetLogoDuration(), 0.5);
    now += 0.5;
    EXPECT_TRUE(flow.IsDone());
}

TEST_F(SplashFlowTest, WithoutTheBuiltinLogoTheSplashEndsAtOnceAndDrawsNothing)
{
    content.hasEngineLogo = false;
    content.logos = {Logo(3.0f)};
    SplashScreenFlow flow = MakeFlow();
    // The 3 second logo in the list is not shown either. One frame runs through all the states, so
    // listeners still receive 1, 2 and 3 in order.
    EXPECT_TRUE(Frame(flow).empty());
    EXPECT_EQ(flow.GetState(), kSplashDone);
    EXPECT_EQ(states, (std::vector<int>{1, 2, 3}));
}

TEST_F(SplashFlowTest, ZoomAmountsFollowTheAnimationMode)
{
    content.backgroundAnimationZoom = 3.0f;
    content.logoAnimationZoom = 4.0f;
    // Mode 1 uses fixed amounts and ignores the content's 3 and 4, mode 2 takes those, and mode 0
    // as well as an unknown value such as 7 gives no zoom.
    const struct
    {
        int animation;
        float background, logo;
    } cases[] = {{0, 0.0f, 0.0f}, {1, 0.2f, 0.6f}, {2, 3.0f, 4.0f}, {7, 0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        content.animation = c.animation;
        SplashScreenFlow flow = MakeFlow();
        flow.Update();
        EXPECT_FLOAT_EQ(flow.GetBackgroundZoom(), c.background) << c.animation;
        EXPECT_FLOAT_EQ(flow.GetLogoZoom(), c.logo) << c.animation;
    }
}

TEST_F(SplashFlowTest, EngineLogoAloneSitsInTheBandOfTheLogoArea)
{
    SplashScreenFlow flow = MakeFlow();
    flow.Update();
    EXPECT_FALSE(flow.ShowsEngineLogoBand());
    EXPECT_DOUBLE_EQ(flow.GetLogoDuration(), 2.0);
    // One second in lies between the fades at both ends of the 2 second turn, so the logo is at
    // full alpha.
    now += 1.0;
    const std::vector<SplashQuad> quads = Frame(flow);
    ASSERT_EQ(quads.size(), 2u);
    // 800 x 600: m 600, area (50, 0, 700, 600), band (50, 237, 700, 126); aspect 2 fits 252 x 126.
    ExpectRectNear(quads[1].rect, Rectf(274.0f, 237.0f, 252.0f, 126.0f));
    EXPECT_EQ(quads[1].texture, EngineTexture());
    EXPECT_EQ(quads[1].uv, Rectf(0.0f, 0.0f, 1.0f, 0.5f));
    EXPECT_EQ(quads[1].color, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));  // dark logos: black engine logo
}

TEST_F(SplashFlowTest, AListWithTheEngineLogoShowsNoBandAndDrawsItInTheBandInItsTurn)
{
    content.logos = {Logo(2.0f), Logo(2.0f, true)};
    content.logoStyle = 1;
    SplashScreenFlow flow = MakeFlow();
    flow.Update();
    EXPECT_FALSE(flow.ShowsEngineLogoBand());
    now += 1.0;
    std::vector<SplashQuad> quads = Frame(flow);
    ASSERT_EQ(quads.size(), 2u);
    // The ordinary logo (aspect 1) fills 0.8 of the logo area: 480 x 480 centred.
    ExpectRectNear(quads[1].rect, Rectf(160.0f, 60.0f, 480.0f, 480.0f));
    EXPECT_EQ(quads[1].texture, LogoTexture());

    now += 2.0;  // the engine logo's turn begins
    // A logo's turn is timed from the frame that first reaches it. This frame comes 3 seconds in,
    // so the engine logo runs until 5; counted from the end of the first logo's 2 seconds it would
    // be over at 4, when the next frame is built.
    Frame(flow);
    now += 1.0;
    quads = Frame(flow);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1].texture, EngineTexture());
    EXPECT_NEAR(quads[1].rect.height, 126.0f, 1e-3f);
    EXPECT_NEAR(quads[1].rect.y, 237.0f, 1e-3f);
    EXPECT_EQ(quads[1].color, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
}

TEST_F(SplashFlowTest, WithTheBandTheLogoTakesTheUpperHalfAndTheEngineLogoFadesOnTheSplashClock)
{
    content.logos = {Logo(2.0f), Logo(2.0f)};
    SplashScreenFlow flow = MakeFlow();
    flow.Update();
    now += 1.0;
    std::vector<SplashQuad> quads = Frame(flow);
    ASSERT_EQ(quads.size(), 3u);
    // Upper half (50, 300, 700, 300) at 0.8: a 240 x 240 box on the lower edge.
    ExpectRectNear(quads[1].rect, Rectf(280.0f, 300.0f, 240.0f, 240.0f));
    // Band (50, 202.5 - 63, 700, 126) with scale 1.
    EXPECT_NEAR(quads[2].rect.y, 0.275f * 600.0f - 63.0f, 1e-3f);
    EXPECT_FLOAT_EQ(quads[2].color.a, 1.0f);

    // Half a second before the splash ends the engine logo is at 0.5 / 0.8 alpha.
    now += 1.0;  // the second logo's turn begins
    // This frame lands exactly on the end of the first logo's 2 seconds, so the second turn ends
    // at 4 seconds. The next frame, at 3.5, is then half a second before the end.
    Frame(flow);
    now += 1.5;
    quads = Frame(flow);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(quads[2].color.a, 0.625f);
}

TEST_F(SplashFlowTest, PauseHoldsTheFadeAndResumeContinuesTheLogoClock)
{
    SplashScreenFlow flow = MakeFlow();
    flow.Update();
    now += 2.0;  // the engine logo's time is over: the fade begins
    Frame(flow);
    ASSERT_EQ(flow.GetState(), kSplashFadingOut);
    now += 0.1;
    std::vector<SplashQuad> quads = Frame(flow);
    ASSERT_EQ(quads.size(), 1u);  // no logo in the fade
    const float held = quads[0].color.a;
    EXPECT_GT(held, 0.0f);
    EXPECT_LT(held, 1.0f);
    flow.Pause(true);
    now += 5.0;
    quads = Frame(flow);
    ASSERT_EQ(quads.size(), 1u);
    // Five seconds pass while paused, ten times the fade's length, and the alpha does not move at
    // all.
    EXPECT_EQ(quads[0].color.a, held);
    EXPECT_FALSE(flow.IsDone());

    flow.Pause(false);
    // The fade had used 0.1 of its 0.5 seconds before the pause; 0.39 more makes 0.49, still short
    // of the end, and another 0.02 makes 0.51.
    now += 0.39;
    EXPECT_FALSE(flow.IsDone());
    now += 0.02;
    EXPECT_TRUE(flow.IsDone());
    EXPECT_TRUE(Frame(flow).empty());
}

TEST(SplashLayout, LogosKeepTheirAspectAndFadeInOverTheirFirstMoments)
{
    alignas(16) static char texture[16];
    SplashLogoPlacement logo;
    logo.rect = Rectf(0.0f, 0.0f, 100.0f, 100.0f);
    logo.image.texture = reinterpret_cast<const Texture*>(texture);
    logo.color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    logo.start = 0.0;
    logo.end = 4.0;
    // A logo is fitted into the 100 x 100 box by its longer side: aspect 2 gives 100 x 50, aspect
    // 0.5 gives 50 x 100. The fade-in takes 0.8 seconds, so 0.4 is at half alpha. At the very
    // start and at the end there is no quad at all, rather than an invisible one.
    const struct
    {
        float aspect;
        double now;
        size_t quads;
        float width, height, alpha;
    } cases[] = {{2.0f, 2.0, 1, 100.0f, 50.0f, 1.0f}, {0.5f, 2.0, 1, 50.0f, 100.0f, 1.0f}, {1.0f, 0.0, 0, 0, 0, 0},
                 {1.0f, 0.4, 1, 100.0f, 100.0f, 0.5f}, {1.0f, 0.8, 1, 100.0f, 100.0f, 1.0f}, {1.0f, 3.2, 1, 100.0f, 100.0f, 1.0f},
                 {1.0f, 4.0, 0, 0, 0, 0}};
    for (const auto& c : cases)
    {
        logo.image.aspect = c.aspect;
        std::vector<SplashQuad> quads;
        AddSplashLogo(logo, c.now, 0.0f, false, quads);
        ASSERT_EQ(quads.size(), c.quads) << c.aspect << " at " << c.now;
        if (c.quads == 0)
            continue;
        EXPECT_FLOAT_EQ(quads[0].rect.width, c.width);
        EXPECT_FLOAT_EQ(quads[0].rect.height, c.height);
        EXPECT_FLOAT_EQ(quads[0].rect.x, 50.0f - c.width / 2.0f);
        EXPECT_NEAR(quads[0].color.a, c.alpha, 1e-6f);
    }
}

TEST(SplashLayout, BackgroundWindowCoversTheScreenWithoutDistortion)
{
    alignas(16) static char texture[16];
    SplashBackground background;
    background.landscape = reinterpret_cast<const Texture*>(texture);
    background.landscapeAspect = 1.0f;
    // A square image on a screen twice as wide as high keeps its full width and shows the middle
    // half of its height, from 0.25 to 0.75; the tall screen swaps the axes.
    EXPECT_EQ(GetSplashBackgroundUVs(background, 800.0f, 400.0f), Rectf(0.0f, 0.25f, 1.0f, 0.5f));
    EXPECT_EQ(GetSplashBackgroundUVs(background, 400.0f, 800.0f), Rectf(0.25f, 0.0f, 0.5f, 1.0f));

    // A portrait image without a landscape one is not used: the flat colour shows.
    SplashBackground portraitOnly;
    portraitOnly.portrait = background.landscape;
    EXPECT_EQ(GetSplashBackgroundTexture(portraitOnly, 400.0f, 800.0f), nullptr);
    // With no portrait image set, a tall screen falls back to the landscape one, and the colour
    // becomes white so the image is not tinted.
    EXPECT_EQ(GetSplashBackgroundTexture(background, 400.0f, 800.0f), background.landscape);
    EXPECT_EQ(GetSplashBackgroundColor(background, 400.0f, 800.0f), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
}

TEST(SplashLayout, OverlayOpacityPushesTheFlatColourAwayFromTheLogos)
{
    // At full opacity style 1 darkens (1, 0.2, 0.2) to (0.5, 0.1, 0.1), keeping the ratio between
    // channels, while style 0 lifts black to mid grey and leaves the already light (0.6, 0.7, 0.8)
    // alone. At opacity 0 the colour passes through. An alpha of 0.3 comes out as 1, so the flat
    // background is opaque.
    const struct
    {
        int style;
        ColorRGBAf color;
        float opacity;
        ColorRGBAf expected;
    } cases[] = {{1, {1.0f, 0.2f, 0.2f, 0.3f}, 1.0f, {0.5f, 0.1f, 0.1f, 1.0f}},
                 {0, {0.0f, 0.0f, 0.0f, 0.3f}, 1.0f, {0.5f, 0.5f, 0.5f, 1.0f}},
                 {0, {0.6f, 0.7f, 0.8f, 1.0f}, 1.0f, {0.6f, 0.7f, 0.8f, 1.0f}},
                 {1, {1.0f, 0.2f, 0.2f, 1.0f}, 0.0f, {1.0f, 0.2f, 0.2f, 1.0f}}};
    for (const auto& c : cases)
    {
        SplashBackground background;
        background.logoStyle = c.style;
        background.color = c.color;
        background.overlayOpacity = c.opacity;
        const ColorRGBAf got = GetSplashBackgroundColor(background, 800.0f, 600.0f);
        EXPECT_FLOAT_EQ(got.r, c.expected.r);
        EXPECT_FLOAT_EQ(got.g, c.expected.g);
        EXPECT_FLOAT_EQ(got.b, c.expected.b);
        EXPECT_FLOAT_EQ(got.a, 1.0f);
    }
}
}  // namespace splash_flow_tests
