/*
 * Checks when a display link ticks and what pixel size a GLES layer's drawable gets. The link
 * tests share a virtual clock and a run loop built on it, so timestamps can be compared with
 * computed offsets from the starting uptime. A link is created with an action and a screen rate,
 * added to the loop, and ticks as the loop is run; moving the clock by hand imitates stalls and
 * long frames. The layer test needs neither clock nor loop.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Host/QuartzCore/DisplayLink.h"
#include "Host/QuartzCore/GlesLayer.h"

using namespace host::quartzcore;
using host::darwin::Clock;
using host::darwin::ClockMode;
using host::foundation::RunLoop;

namespace
{
// Member order matters: the loop and the start time are both initialised from the clock, so it
// must be declared first.
struct DisplayLinkTest : testing::Test
{
    Clock clock{ClockMode::Virtual};
    RunLoop loop{clock};
    std::vector<double> ticks;
    const double start = clock.Uptime();

    std::shared_ptr<DisplayLink> MakeLink(int screenMax, int preferred)
    {
        // The action captures the fixture, so the link must not tick once the fixture is gone.
        auto link = DisplayLink::Create([this](DisplayLink& l) { ticks.push_back(l.Timestamp()); }, screenMax);
        link->SetPreferredFramesPerSecond(preferred);
        link->AddToRunLoop(loop);
        return link;
    }
    // Counts from the link's current total, so successive calls add up. The link must be able to
    // tick: with a paused or invalidated one the count would stay below the target and the loop
    // would not end.
    void RunTicks(const DisplayLink& link, uint64_t count)
    {
        const uint64_t target = link.TickCount() + count;
        while (link.TickCount() < target)
            loop.RunOnce();
    }
};
}

TEST_F(DisplayLinkTest, RateIsThePreferredOneCappedByTheScreen)
{
    struct Case
    {
        int screenMax;
        int preferred;
        int expected;
    };
    // Zero and negative preferences both fall back to the screen's rate, and 120 on a 60 Hz screen
    // is cut to 60.
    for (auto c : {Case{60, 0, 60}, Case{60, 30, 30}, Case{60, 120, 60}, Case{120, 120, 120}, Case{60, -5, 60}})
    {
        auto link = DisplayLink::Create(nullptr, c.screenMax);
        link->SetPreferredFramesPerSecond(c.preferred);
        EXPECT_EQ(link->FramesPerSecond(), c.expected) << c.screenMax << " " << c.preferred;
        // The duration follows the screen, not the chosen rate: at 60 Hz with 30 preferred it is
        // still 1/60.
        EXPECT_DOUBLE_EQ(link->Duration(), 1.0 / c.screenMax);
    }
}

TEST_F(DisplayLinkTest, NTicksAdvanceVirtualTimeByExactlyNOverTheRate)
{
    auto link = MakeLink(60, 30);
    RunTicks(*link, 90);
    // Exact equality is deliberate: adding 1/30 ninety times could round differently from one
    // multiplication.
    EXPECT_EQ(clock.Uptime(), start + 90 * (1.0 / 30));
    ASSERT_EQ(ticks.size(), 90u);
    // Each tick sits on the grid itself, so no error builds up over a run.
    for (size_t i = 0; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i], start + double(i + 1) * (1.0 / 30)) << i;
    EXPECT_DOUBLE_EQ(link->TargetTimestamp(), link->Timestamp() + 1.0 / 30);
    EXPECT_EQ(loop.FrameTicks(), 90u);
}

// After a stall the tick is the latest refresh at or before now, the older ones dropped, and the next
// one is back on the grid; a link on time ticks on each slot.
TEST_F(DisplayLinkTest, AfterAStallTheTickIsTheLatestPassedRefreshAndTheGridHolds)
{
    auto link = MakeLink(60, 0);
    RunTicks(*link, 1);
    // Now lies between slots 4 and 5, so the next tick is stamped 4/60 and slots 2 and 3 are
    // dropped; the one after it waits for 5/60.
    clock.AdvanceTo(start + 4.5 / 60);
    RunTicks(*link, 1);
    RunTicks(*link, 1);
    // Landing exactly on a slot counts as on time, so this tick is stamped 6/60.
    clock.AdvanceTo(start + 6.0 / 60);
    RunTicks(*link, 1);
    EXPECT_EQ(ticks, (std::vector<double>{start + 1.0 / 60, start + 4.0 / 60, start + 5.0 / 60, start + 6.0 / 60}));
    EXPECT_EQ(link->TickCount(), 4u);
}

TEST_F(DisplayLinkTest, PausingDuringTheFrameQueuesNoExtraTickAndPausedTimeIsSkipped)
{
    std::vector<double> stamps;
    auto link = DisplayLink::Create(
        [&](DisplayLink& l) {
            l.SetPaused(true);
            stamps.push_back(l.Timestamp() - start);
            // A long frame: two refresh intervals pass before the link resumes.
            clock.AdvanceTo(clock.Uptime() + 2.5 / 60);
            // The first frame starts at 1/60 and ends at 3.5/60, so resuming here makes 4/60 the
            // next slot.
            l.SetPaused(false);
        },
        60);
    link->AddToRunLoop(loop);
    loop.RunOnce();
    loop.RunOnce();
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_NEAR(stamps[0], 1.0 / 60, 1e-9);
    EXPECT_NEAR(stamps[1], 4.0 / 60, 1e-9) << "the refreshes at 2/60 and 3/60 passed during the frame";

    link->SetPaused(true);
    EXPECT_EQ(link->NextDueTime(), host::foundation::kNeverDue);
    // With nothing due, this run carries the virtual clock to one second after the start, which is
    // slot 60. Resuming there gives slot 61, with no ticks made up for the pause.
    loop.RunOnce(host::foundation::kDefaultRunLoopMode, start + 1.0);
    EXPECT_EQ(link->TickCount(), 2u);
    link->SetPaused(false);
    loop.RunOnce();
    EXPECT_NEAR(stamps.back(), 61.0 / 60, 1e-9);
}

TEST_F(DisplayLinkTest, InvalidatedLinksStopAndCannotBeAddedAgain)
{
    auto link = MakeLink(60, 0);
    RunTicks(*link, 2);
    link->Invalidate();
    EXPECT_FALSE(link->IsValid());
    EXPECT_EQ(link->NextDueTime(), host::foundation::kNeverDue);
    EXPECT_FALSE(link->AddToRunLoop(loop));
    loop.RunOnce(host::foundation::kDefaultRunLoopMode, clock.Uptime() + 1.0);
    EXPECT_EQ(ticks.size(), 2u);

    // The loop keeps a link its owner let go of; invalidating it from its own action ends it there,
    // and the action (with what it holds) lives until it returns.
    auto token = std::make_shared<double>(-1);
    // The watch has to be taken before the token is moved into the action, which then holds the
    // only strong reference.
    std::weak_ptr<double> tokenWatch = token;
    auto selfEnding = DisplayLink::Create(
        [&, token = std::move(token)](DisplayLink& l) {
            l.Invalidate();
            // Reads the captured token after invalidation, which works only if the running action
            // is kept alive until it returns.
            ticks.push_back(*token);
        },
        60);
    std::weak_ptr<DisplayLink> watch = selfEnding;
    selfEnding->AddToRunLoop(loop);
    selfEnding.reset();
    loop.RunOnce();
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(tokenWatch.expired());
    EXPECT_EQ(ticks.back(), -1);
    loop.RunOnce(host::foundation::kDefaultRunLoopMode, clock.Uptime() + 1.0);
    // Two ticks from the first link plus the single -1 from the self-ending one.
    EXPECT_EQ(ticks.size(), 3u);
}

TEST_F(DisplayLinkTest, ChangingTheRateCountsFromTheLastTick)
{
    auto link = MakeLink(60, 60);
    RunTicks(*link, 3);
    link->SetPreferredFramesPerSecond(20);
    RunTicks(*link, 2);
    // The third tick was at 3/60, or 0.05 s, so at 20 per second the next two fall at 0.10 s and
    // 0.15 s.
    EXPECT_NEAR(ticks[3] - start, 3.0 / 60 + 1.0 / 20, 1e-9);
    EXPECT_NEAR(ticks[4] - start, 3.0 / 60 + 2.0 / 20, 1e-9);
}

TEST(HostGlesLayer, DrawableSizeIsBoundsTimesScaleInWholePixels)
{
    struct Case
    {
        double width, height, scale;
        PixelSize expected;
    };
    // Sizes round to the nearest pixel: 414 × 2.608 = 1079.712 gives 1080, while 736 × 2.608 =
    // 1919.488 gives 1919. A negative or hugely oversized side becomes 0 without affecting the
    // other side.
    const Case cases[] = {
        {375, 667, 2.0, {750, 1334}},
        {320, 568, 1.0, {320, 568}},
        {414, 736, 2.608, {1080, 1919}},
        {0, 100, 2.0, {0, 200}},
        {-10, 100, 1.0, {0, 100}},
        {1e300, 10, 3.0, {0, 30}},
    };
    for (const auto& c : cases)
    {
        GlesLayer layer;
        layer.SetBounds({{0, 0}, {c.width, c.height}});
        layer.SetContentsScale(c.scale);
        EXPECT_EQ(layer.DrawableSize(), c.expected) << c.width << "x" << c.height << "@" << c.scale;
    }
    // A fresh layer shows the default drawable properties, before anything is set on it.
    GlesLayer layer;
    EXPECT_EQ(layer.DrawableProperties().colorFormat, "EAGLColorFormatRGBA8");
    EXPECT_FALSE(layer.DrawableProperties().retainedBacking);
    layer.AttachRenderbuffer(7);
    EXPECT_EQ(layer.AttachedRenderbuffer(), 7u);
}
