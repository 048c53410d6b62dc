#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "Host/Foundation/Assertions.h"
#include "Host/Foundation/ClassRegistry.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/Foundation/OperationQueue.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/SearchPaths.h"
#include "Tests/Support/TempFolder.h"

using namespace host::foundation;

namespace
{
struct ConnectionDelegate
{
    virtual ~ConnectionDelegate() = default;
    virtual std::string Kind() const { return "base"; }
};
struct CustomConnectionDelegate : ConnectionDelegate
{
    std::string Kind() const override { return "custom"; }
};
struct Unrelated
{
};
}

TEST(HostClassRegistry, NamedClassesAreMadeOnlyAsWhatTheyDeriveFrom)
{
    ClassRegistry registry;
    registry.Register<CustomConnectionDelegate, ConnectionDelegate>("CustomConnectionDelegate");
    registry.Register<Unrelated>("Unrelated");

    EXPECT_TRUE(registry.Contains("CustomConnectionDelegate"));
    EXPECT_TRUE(registry.IsSubclassOf<ConnectionDelegate>("CustomConnectionDelegate"));
    EXPECT_FALSE(registry.IsSubclassOf<ConnectionDelegate>("Unrelated"));
    EXPECT_FALSE(registry.IsSubclassOf<ConnectionDelegate>("Missing"));

    auto made = registry.Create<ConnectionDelegate>("CustomConnectionDelegate");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Kind(), "custom");
    EXPECT_NE(registry.Create<CustomConnectionDelegate>("CustomConnectionDelegate"), nullptr);
    EXPECT_EQ(registry.Create<ConnectionDelegate>("Unrelated"), nullptr);
    EXPECT_EQ(registry.Create<ConnectionDelegate>("Missing"), nullptr);
}

TEST(HostNotificationCenter, DeliveryByNameAndSenderInOrder)
{
    NotificationCenter center;
    int sender = 0, otherSender = 0;
    std::vector<std::string> journal;
    center.AddObserver("Ping", nullptr, [&](const Notification& n) {
        journal.push_back("any sender:" + std::any_cast<std::string>(n.userInfo.at("text")));
    });
    center.AddObserver("Ping", &sender, [&](const Notification&) { journal.push_back("my sender"); });
    center.AddObserver("", nullptr, [&](const Notification& n) { journal.push_back("every name:" + n.name); });

    center.Post("Ping", &sender, {{"text", std::string("hi")}});
    center.Post("Ping", &otherSender, {{"text", std::string("yo")}});
    center.Post("Pong");
    EXPECT_EQ(journal, (std::vector<std::string>{"any sender:hi", "my sender", "every name:Ping", "any sender:yo",
                                                  "every name:Ping", "every name:Pong"}));
}

TEST(HostNotificationCenter, RemovedObserversAreNotCalledEvenMidPostOrOnTheQueue)
{
    host::darwin::Clock clock;
    RunLoop loop(clock);
    NotificationCenter center;
    std::vector<std::string> journal;
    NotificationCenter::ObserverToken second = 0, queued = 0;
    center.AddObserver("Event", nullptr, [&](const Notification&) {
        journal.push_back("first");
        center.RemoveObserver(second);
    });
    second = center.AddObserver("Event", nullptr, [&](const Notification&) { journal.push_back("second"); });
    queued = center.AddObserver("Event", nullptr, [&](const Notification&) { journal.push_back("queued"); }, &loop);

    center.Post("Event");
    EXPECT_EQ(journal, (std::vector<std::string>{"first"})) << "queue observers wait for a run-loop turn";
    loop.RunOnce();
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "queued"}));

    center.Post("Event");
    center.RemoveObserver(queued);
    loop.RunOnce();
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "queued", "first"}));
    EXPECT_EQ(center.ObserverCount(), 1u);

    // A delivery still waiting on the queue when its centre goes away is dropped.
    {
        NotificationCenter shortLived;
        shortLived.AddObserver("Event", nullptr, [&](const Notification&) { journal.push_back("late"); }, &loop);
        shortLived.Post("Event");
    }
    loop.RunOnce();
    EXPECT_EQ(journal.back(), "first");
}

TEST(HostAssertions, ReportsAreLoggedRecordedAndTheProgramGoesOn)
{
    ClearRecordedProgrammingErrors();
    LogCaptureScope log;
    ReportProgrammingError("[OrvanAppController startOrvan:] called after Orvan has been initialized",
                           "-[OrvanAppController startOrvan:]", "OrvanAppController.cpp", 42);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "*** Assertion failure in -[OrvanAppController startOrvan:], OrvanAppController.cpp:42",
                                  "[OrvanAppController startOrvan:] called after Orvan has been initialized"}));
    auto reports = RecordedProgrammingErrors();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].line, 42);
    EXPECT_EQ(reports[0].function, "-[OrvanAppController startOrvan:]");
    ClearRecordedProgrammingErrors();
    EXPECT_TRUE(RecordedProgrammingErrors().empty());
}

TEST(HostAssertionsDeathTest, FatalModeEndsTheProcess)
{
    EXPECT_DEATH(
        {
            SetAssertionMode(AssertionMode::Fatal);
            ReportProgrammingError("junk == 0", "isDebuggerAttachedToConsole", "main.cpp", 1);
        },
        "");
}

TEST(HostOperationQueue, OperationsRunInParallelUpToTheLimit)
{
    OperationQueue queue("org.orvan.connections", 3);
    EXPECT_EQ(queue.Name(), "org.orvan.connections");
    std::atomic<int> running{0}, peak{0}, done{0};
    std::mutex mutex;
    std::set<std::thread::id> threads;
    for (int i = 0; i < 12; ++i)
    {
        queue.AddOperation([&] {
            int now = ++running;
            int seen = peak.load();
            while (now > seen && !peak.compare_exchange_weak(seen, now))
            {
            }
            {
                std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
            }
            std::this_thread::yield();
            --running;
            ++done;
        });
    }
    queue.WaitUntilAllOperationsAreFinished();
    EXPECT_EQ(done.load(), 12);
    EXPECT_LE(peak.load(), 3);
    EXPECT_LE(threads.size(), 3u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(HostSearchPaths, FoldersAreMadeUnderTheHome)
{
    orvan::test::TempFolder home;
    struct Case
    {
        SearchPathDirectory directory;
        const char* relative;
    };
    for (auto [directory, relative] : {Case{SearchPathDirectory::Documents, "Documents"},
                                       Case{SearchPathDirectory::Library, "Library"},
                                       Case{SearchPathDirectory::Caches, "Library/Caches"}})
    {
        auto path = SearchPathForDirectory(home.Path(), directory);
        ASSERT_TRUE(path.has_value()) << relative;
        EXPECT_EQ(*path, home / relative);
        EXPECT_TRUE(std::filesystem::is_directory(*path));
    }
    EXPECT_FALSE(SearchPathForDirectory(home.Path(), SearchPathDirectory(4)).has_value());

    home.WriteFile("blocked", "a file where a folder should go");
    LogCaptureScope log;
    EXPECT_FALSE(SearchPathForDirectory(home / "blocked", SearchPathDirectory::Documents).has_value());
    EXPECT_EQ(log.Messages().size(), 1u);
}
