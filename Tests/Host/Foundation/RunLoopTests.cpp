#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "Host/Foundation/RunLoop.h"

using namespace host::foundation;
using host::darwin::Clock;
using host::darwin::ClockMode;

namespace
{
// A source due at a set time that journals each firing and then has nothing more to do.
class JournalSource : public RunLoopSource
{
public:
    JournalSource(std::vector<std::string>& journal, std::string name, double due)
        : m_Journal(journal), m_Name(std::move(name)), m_Due(due)
    {
    }
    double NextDueTime() const override { return m_Due; }
    void Fire(double now) override
    {
        m_Journal.push_back(m_Name + "@" + std::to_string(now));
        m_Due = kNeverDue;
    }
    void SetDue(double due) { m_Due = due; }

private:
    std::vector<std::string>& m_Journal;
    std::string m_Name;
    double m_Due;
};

struct RunLoopTest : testing::Test
{
    Clock clock{ClockMode::Virtual};
    RunLoop loop{clock};
    std::vector<std::string> journal;
    double Now() const { return clock.Uptime(); }
    std::string At(const std::string& name, double time) { return name + "@" + std::to_string(time); }
};
}

TEST_F(RunLoopTest, OneTurnServesTimersThenQueueThenInputThenFramesThenObservers)
{
    const double start = Now();
    auto frame = std::make_shared<JournalSource>(journal, "frame", start);
    auto input = std::make_shared<JournalSource>(journal, "input", start);
    loop.AddFrameSource(frame);
    loop.AddInputSource(input);
    loop.SetEndOfTurnObserver(this, [&] { journal.push_back("layout"); });
    loop.DispatchAsync([&] {
        journal.push_back("block");
        // Work queued during a turn waits for a later turn.
        loop.DispatchAsync([&] { journal.push_back("block queued by block"); });
        loop.PerformAfterDelay(this, 0.0, [&] { journal.push_back("perform queued by block"); });
    });
    loop.PerformAfterDelay(this, 0.0, [&] {
        journal.push_back("perform");
        loop.PerformAfterDelay(this, 0.0, [&] { journal.push_back("perform queued by perform"); });
    });
    loop.AddTimer(0.0, false, [&] { journal.push_back("timer"); });

    ASSERT_TRUE(loop.RunOnce());
    EXPECT_EQ(journal, (std::vector<std::string>{"perform", "timer", "block", At("input", start), At("frame", start),
                                                  "layout"}));
    journal.clear();
    ASSERT_TRUE(loop.RunOnce());
    EXPECT_EQ(journal, (std::vector<std::string>{"perform queued by perform", "perform queued by block",
                                                  "block queued by block", "layout"}));
    EXPECT_EQ(Now(), start) << "nothing was ever in the future";
}

TEST_F(RunLoopTest, VirtualClockJumpsToEachDueItemInDueOrder)
{
    const double start = Now();
    loop.PerformAfterDelay(this, 0.5, [&] { journal.push_back(At("perform", Now() - start)); });
    loop.AddTimer(0.25, true, [&] { journal.push_back(At("tick", Now() - start)); });
    for (int i = 0; i < 4; ++i)
        loop.RunOnce();
    // At 0.5 the perform, added first, goes before the timer's rescheduled firing.
    EXPECT_EQ(journal, (std::vector<std::string>{At("tick", 0.25), At("perform", 0.5), At("tick", 0.5),
                                                  At("tick", 0.75), At("tick", 1.0)}));
}

// An observer of the clock (movie playback, the audio mix) runs while the loop moves the clock: a
// block it queues joins the turn that moved the clock, and queuing it does not wait for the loop.
TEST_F(RunLoopTest, ABlockQueuedByAClockObserverRunsInTheTurnThatMovedTheClock)
{
    struct Context
    {
        RunLoop* loop;
        std::vector<std::string>* journal;
    } context{&loop, &journal};
    const auto observer = [](void* raw, double) {
        auto* c = static_cast<Context*>(raw);
        c->loop->DispatchAsync([journal = c->journal] { journal->push_back("queued while the clock moved"); });
    };
    clock.AddAdvanceObserver(observer, &context);
    loop.AddTimer(0.5, false, [&] { journal.push_back("timer"); });
    ASSERT_TRUE(loop.RunOnce());
    EXPECT_EQ(journal, (std::vector<std::string>{"timer", "queued while the clock moved"}));
    clock.RemoveAdvanceObserver(observer, &context);
}

TEST_F(RunLoopTest, CancelledPerformsAndInvalidatedTimersNeverRun)
{
    int other = 0;
    loop.PerformAfterDelay(this, 0.1, [&] { journal.push_back("mine 1"); });
    loop.PerformAfterDelay(&other, 0.1, [&] { journal.push_back("other"); });
    loop.PerformAfterDelay(this, 0.2, [&] { journal.push_back("mine 2"); });
    auto timer = loop.AddTimer(0.05, true, [&] { journal.push_back("timer"); });
    RunLoop::TimerId second = 0;
    // A timer invalidated by an earlier callback of the same turn does not run.
    loop.AddTimer(0.15, false, [&] { loop.InvalidateTimer(second); });
    second = loop.AddTimer(0.15, false, [&] { journal.push_back("second"); });

    EXPECT_EQ(loop.CancelPerformRequests(this), 2);
    EXPECT_EQ(loop.CancelPerformRequests(this), 0);
    EXPECT_TRUE(loop.InvalidateTimer(timer));
    EXPECT_FALSE(loop.InvalidateTimer(timer));
    for (int i = 0; i < 5; ++i)
        loop.RunOnce(kDefaultRunLoopMode, Now() + 1.0);
    EXPECT_EQ(journal, (std::vector<std::string>{"other"}));
}

TEST_F(RunLoopTest, NegativeAndNaNDelaysRunOnTheNextTurnAndInfiniteOnesNever)
{
    const double start = Now();
    loop.PerformAfterDelay(this, std::nan(""), [&] { journal.push_back("nan"); });
    loop.AddTimer(-3.0, false, [&] { journal.push_back("negative"); });
    loop.AddTimer(std::numeric_limits<double>::infinity(), true, [&] { journal.push_back("never"); });
    loop.PerformAfterDelay(this, 0.5, [&] { journal.push_back("later"); });
    loop.RunOnce();
    EXPECT_EQ(journal, (std::vector<std::string>{"nan", "negative"}));
    EXPECT_EQ(Now(), start);
    loop.RunOnce();
    loop.RunOnce(kDefaultRunLoopMode, start + 100.0);
    EXPECT_EQ(journal, (std::vector<std::string>{"nan", "negative", "later"}));
}

TEST_F(RunLoopTest, ARepeatingTimerWithoutIntervalFiresOncePerTurn)
{
    const double start = Now();
    int fired = 0;
    loop.AddTimer(0.0, true, [&] { ++fired; });
    for (int i = 0; i < 3; ++i)
        loop.RunOnce();
    EXPECT_EQ(fired, 3);
    EXPECT_GT(Now(), start);
    EXPECT_LT(Now(), start + 0.01);
}

TEST_F(RunLoopTest, ModesServeTheirOwnItemsAndTheCommonOnes)
{
    loop.AddTimer(0.0, false, [&] { journal.push_back("default"); }, kDefaultRunLoopMode);
    loop.AddTimer(0.0, false, [&] { journal.push_back("tracking"); }, kTrackingRunLoopMode);
    loop.AddTimer(0.0, false, [&] { journal.push_back("common"); }, kCommonRunLoopModes);
    loop.RunOnce(kTrackingRunLoopMode);
    EXPECT_EQ(journal, (std::vector<std::string>{"tracking", "common"}));
    loop.RunOnce(kDefaultRunLoopMode);
    EXPECT_EQ(journal, (std::vector<std::string>{"tracking", "common", "default"}));
}

// Sources follow the same rule as timers: a run mode serves its own sources, and the common ones when
// it is the default or the tracking mode (running the common modes runs the default one).
TEST(HostRunLoopModes, SourcesAreServedByTheirOwnModeAndCommonOnesByDefaultAndTracking)
{
    struct Case
    {
        const std::string& runMode;
        std::vector<std::string> fired;
    };
    const std::string custom = "custom";
    for (const Case& c : {Case{kDefaultRunLoopMode, {"input default", "input common", "frame default", "frame common"}},
             Case{kTrackingRunLoopMode, {"input tracking", "input common", "frame tracking", "frame common"}},
             Case{kCommonRunLoopModes, {"input default", "input common", "frame default", "frame common"}},
             Case{custom, {"input custom", "frame custom"}}})
    {
        Clock clock{ClockMode::Virtual};
        RunLoop loop{clock};
        std::vector<std::string> journal;
        std::vector<std::shared_ptr<JournalSource>> sources;
        for (const char* kind : {"input", "frame"})
            for (const std::string* mode : {&kDefaultRunLoopMode, &kTrackingRunLoopMode, &kCommonRunLoopModes, &custom})
            {
                sources.push_back(std::make_shared<JournalSource>(journal, std::string(kind) + " " + *mode, clock.Uptime()));
                if (std::string(kind) == "input")
                    loop.AddInputSource(sources.back(), *mode);
                else
                    loop.AddFrameSource(sources.back(), *mode);
            }
        loop.RunOnce(c.runMode, clock.Uptime());
        for (std::string& entry : journal)
            entry.erase(entry.find('@'));
        EXPECT_EQ(journal, c.fired) << c.runMode;
    }
}

TEST_F(RunLoopTest, SuspendedFramesNeitherFireNorMoveTheClock)
{
    const double start = Now();
    auto frame = std::make_shared<JournalSource>(journal, "frame", start + 1.0);
    loop.AddFrameSource(frame);
    loop.SetFramesSuspended(true);
    loop.RunOnce(kDefaultRunLoopMode, start + 0.5);
    EXPECT_EQ(Now(), start + 0.5);
    loop.RunOnce(kDefaultRunLoopMode, start + 2.0);
    EXPECT_EQ(Now(), start + 2.0);
    EXPECT_TRUE(journal.empty());

    loop.SetFramesSuspended(false);
    loop.RunOnce();
    EXPECT_EQ(journal, (std::vector<std::string>{At("frame", start + 2.0)}));
}

TEST_F(RunLoopTest, AcceptInputDeliversDueInputWithoutMovingTheClock)
{
    const double start = Now();
    auto input = std::make_shared<JournalSource>(journal, "input", start);
    auto later = std::make_shared<JournalSource>(journal, "later", start + 1.0);
    auto frame = std::make_shared<JournalSource>(journal, "frame", start);
    loop.AddInputSource(input);
    loop.AddInputSource(later);
    loop.AddFrameSource(frame);
    loop.DispatchAsync([&] { journal.push_back("block"); });
    loop.AcceptInput();
    EXPECT_EQ(journal, (std::vector<std::string>{At("input", start)}));
    EXPECT_EQ(Now(), start);
}

TEST_F(RunLoopTest, TheLoopKeepsItsSourcesUntilTheyAreRemoved)
{
    auto removed = std::make_shared<JournalSource>(journal, "removed", Now());
    auto released = std::make_shared<JournalSource>(journal, "released by its owner", Now());
    loop.AddFrameSource(removed);
    loop.AddFrameSource(released);
    loop.RemoveSource(removed.get());
    std::weak_ptr<JournalSource> watch = released;
    released.reset();
    loop.RunOnce();
    EXPECT_EQ(journal, (std::vector<std::string>{At("released by its owner", Now())}));
    loop.RemoveSource(watch.lock().get());
    EXPECT_TRUE(watch.expired());
}

// A turn skips the input pass when the loop has no input source and the timed pass when none is due:
// an input source a block adds is still served in that turn, the last one a block removes is not, and
// a timer that comes due on a later turn still fires.
TEST_F(RunLoopTest, InputSourcesAddedOrRemovedByABlockCountInTheSameTurn)
{
    auto added = std::make_shared<JournalSource>(journal, "added", Now());
    loop.DispatchAsync([&] { loop.AddInputSource(added); });
    loop.RunOnce();
    EXPECT_EQ(journal, (std::vector<std::string>{At("added", Now())}));

    journal.clear();
    added->SetDue(Now());
    loop.DispatchAsync([&] { loop.RemoveSource(added.get()); });
    loop.RunOnce();
    EXPECT_TRUE(journal.empty());

    const double start = Now();
    loop.AddTimer(0.5, false, [&] { journal.push_back("timer@" + std::to_string(Now())); });
    auto frame = std::make_shared<JournalSource>(journal, "frame", start + 0.25);
    loop.AddFrameSource(frame);
    loop.RunOnce();
    loop.RunOnce();
    EXPECT_EQ(journal, (std::vector<std::string>{At("frame", start + 0.25), At("timer", start + 0.5)}));
}

// Observers changed while the turn's observers run take effect from the next turn: the set a turn
// began its observers with runs whole, once each.
TEST_F(RunLoopTest, ObserversChangedByAnObserverTakeEffectOnTheNextTurn)
{
    int second = 0;
    loop.SetEndOfTurnObserver(&journal, [&] {
        journal.push_back("first");
        loop.RemoveEndOfTurnObserver(&second);
        loop.SetEndOfTurnObserver(&journal, [&] { journal.push_back("first, replaced"); });
        loop.SetEndOfTurnObserver(this, [&] { journal.push_back("added"); });
    });
    loop.SetEndOfTurnObserver(&second, [&] { journal.push_back("second"); });
    loop.RunOnce(kDefaultRunLoopMode, Now());
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second"}));
    journal.clear();
    loop.RunOnce(kDefaultRunLoopMode, Now());
    EXPECT_EQ(journal, (std::vector<std::string>{"first, replaced", "added"}));
    journal.clear();
    loop.Reset();
    loop.RunOnce(kDefaultRunLoopMode, Now());
    EXPECT_TRUE(journal.empty());
}

// Whether a frame source is due is decided after the turn's timers, blocks and input sources ran, so
// each of them can make it due, or no longer due, in that very turn; with none of them it still fires.
TEST_F(RunLoopTest, WorkBeforeTheFrameSourcesDecidesWhetherTheyAreDue)
{
    auto frame = std::make_shared<JournalSource>(journal, "frame", kNeverDue);
    loop.AddFrameSource(frame);
    struct Case
    {
        const char* by;
        bool due;
    };
    for (const Case& c : {Case{"block", true}, Case{"block", false}, Case{"timer", true}, Case{"timer", false}})
    {
        journal.clear();
        frame->SetDue(c.due ? kNeverDue : Now());
        auto change = [&, due = c.due] { frame->SetDue(due ? Now() : kNeverDue); };
        if (std::string(c.by) == "block")
            loop.DispatchAsync(change);
        else
            loop.AddTimer(0.0, false, change);
        loop.RunOnce(kDefaultRunLoopMode, Now());
        EXPECT_EQ(journal, c.due ? std::vector<std::string>{At("frame", Now())} : std::vector<std::string>{})
            << c.by << " " << c.due;
    }
    journal.clear();
    frame->SetDue(Now() + 0.5);
    loop.RunOnce();
    EXPECT_EQ(journal, (std::vector<std::string>{At("frame", Now())}));
}

TEST_F(RunLoopTest, AnIdleLoopWaitsForWorkFromAnotherThreadOrAStop)
{
    std::thread poster([&] { loop.DispatchAsync([&] { journal.push_back("from worker"); }); });
    EXPECT_TRUE(loop.RunOnce());
    poster.join();
    EXPECT_EQ(journal, (std::vector<std::string>{"from worker"}));

    std::thread stopper([&] { loop.Stop(); });
    loop.Run();    // returns once the stop arrives
    stopper.join();
    EXPECT_EQ(Now(), Clock::kVirtualStartUptime);
}

TEST(HostRunLoopRealClock, RealModeWaitsForTheDueItem)
{
    Clock clock(ClockMode::Real);
    RunLoop loop(clock);
    bool ran = false;
    loop.AddTimer(0.01, false, [&] { ran = true; });
    while (!ran)
        loop.RunOnce();
    EXPECT_TRUE(ran);
}

TEST(HostRunLoopPacing, RealtimePacingWaitsOutTheVirtualClocksJumps)
{
    Clock clock(ClockMode::Virtual);
    RunLoop loop(clock);
    EXPECT_EQ(loop.GetPacing(), Pacing::Fixed);
    loop.SetPacing(Pacing::Realtime);
    const double start = clock.Uptime();
    double firedAt = 0.0;
    loop.AddTimer(0.03, false, [&] { firedAt = clock.Uptime(); });
    const auto realStart = std::chrono::steady_clock::now();
    while (firedAt == 0.0)
        loop.RunOnce();
    const double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
    EXPECT_EQ(firedAt, start + 0.03) << "game time stays exact";
    EXPECT_GE(realSeconds, 0.03) << "and passes no faster than real time";
}

TEST(HostRunLoopPacing, ABlockArrivingDuringAPacedWaitRunsBeforeTheDueTimer)
{
    Clock clock(ClockMode::Virtual);
    RunLoop loop(clock);
    loop.SetPacing(Pacing::Realtime);
    const double start = clock.Uptime();
    std::vector<std::string> journal;
    loop.AddTimer(30.0, false, [&] { journal.push_back("timer"); });
    std::thread poster([&] { loop.DispatchAsync([&] { journal.push_back("block"); }); });
    EXPECT_TRUE(loop.RunOnce());
    poster.join();
    EXPECT_EQ(journal, (std::vector<std::string>{"block"}));
    EXPECT_LT(clock.Uptime(), start + 30.0) << "the clock moved only as far as real time did";
    std::thread stopper([&] { loop.Stop(); });
    EXPECT_FALSE(loop.RunOnce()) << "a stop ends a paced wait";
    stopper.join();
}

namespace
{
// A source that runs a step of the test when it fires, then has nothing more to do.
class StepSource : public RunLoopSource
{
public:
    explicit StepSource(std::function<void()> step, double due) : m_Step(std::move(step)), m_Due(due) {}
    double NextDueTime() const override { return m_Due; }
    void Fire(double) override
    {
        m_Due = kNeverDue;
        m_Step();
    }

private:
    std::function<void()> m_Step;
    double m_Due;
};
}

// A turn fires the sources it found due without holding a reference to each: whatever removes a source
// during the turn (an earlier source, a nested turn, a reset, another thread) leaves it alive, and still
// due, until the outermost turn ends, and no longer.
TEST_F(RunLoopTest, SourcesRemovedDuringATurnLiveUntilItEnds)
{
    enum class By
    {
        EarlierSource,
        NestedTurn,
        Reset,
        OtherThread,
    };
    for (By by : {By::EarlierSource, By::NestedTurn, By::Reset, By::OtherThread})
    {
        SCOPED_TRACE(int(by));
        RunLoop loop{clock};
        std::vector<std::string> journal;
        auto victim = std::make_shared<JournalSource>(journal, "victim", Now());
        std::weak_ptr<JournalSource> watch = victim;
        auto remove = [&] {
            switch (by)
            {
            case By::EarlierSource:
                loop.RemoveSource(watch.lock().get());
                break;
            case By::NestedTurn:
                loop.DispatchAsync([&] { loop.RemoveSource(watch.lock().get()); });
                loop.RunOnce(kDefaultRunLoopMode, Now());
                break;
            case By::Reset:
                loop.Reset();
                break;
            case By::OtherThread:
                std::thread([&] { loop.RemoveSource(watch.lock().get()); }).join();
                break;
            }
            journal.push_back(watch.expired() ? "victim gone" : "victim alive");
        };
        loop.AddFrameSource(std::make_shared<StepSource>(remove, Now()));
        loop.AddFrameSource(victim);
        victim.reset();
        loop.RunOnce(kDefaultRunLoopMode, Now());
        EXPECT_EQ(journal, (std::vector<std::string>{"victim alive", At("victim", Now())}));
        EXPECT_TRUE(watch.expired()) << "the turn that removed it let it go";
    }
}

// Observers replaced by another thread while a turn runs them: the turn finishes the set it began.
TEST_F(RunLoopTest, ObserversReplacedFromAnotherThreadDuringTheirTurnFinishIt)
{
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> watch = token;
    loop.SetEndOfTurnObserver(&journal, [&] {
        std::thread([&] {
            loop.RemoveEndOfTurnObserver(this);
            loop.SetEndOfTurnObserver(&journal, [&] { journal.push_back("replaced"); });
        }).join();
        journal.push_back("first");
    });
    loop.SetEndOfTurnObserver(this, [&, token = std::move(token)] { journal.push_back("second " + std::to_string(*token)); });
    loop.RunOnce(kDefaultRunLoopMode, Now());
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second 1"}));
    EXPECT_TRUE(watch.expired());
    loop.RunOnce(kDefaultRunLoopMode, Now());
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second 1", "replaced"}));
}

// A block or a source may run the loop again inside its own turn (a blocking alert does): the inner
// turn serves what is due then, and the outer turn goes on with its own work after it.
TEST_F(RunLoopTest, NestedTurnsKeepTheirOwnWork)
{
    auto frame = std::make_shared<JournalSource>(journal, "frame", Now());
    loop.AddFrameSource(frame);
    loop.DispatchAsync([&] {
        journal.push_back("outer block");
        loop.DispatchAsync([&] { journal.push_back("inner block"); });
        loop.RunOnce(kDefaultRunLoopMode, Now());
        journal.push_back("outer block again");
    });
    loop.DispatchAsync([&] { journal.push_back("second outer block"); });
    loop.SetEndOfTurnObserver(this, [&] { journal.push_back("layout"); });
    loop.RunOnce(kDefaultRunLoopMode, Now());
    EXPECT_EQ(journal, (std::vector<std::string>{"outer block", "inner block", At("frame", Now()), "layout",
                                                  "outer block again", "second outer block", "layout"}));
}
