/*
 * Checks asynchronous file reads from the request to the finished status or callback, and the
 * cache of open files. A test fills in a command, queues it and waits for the worker to change its
 * status, or for the callback to record it when one is set. Files hold repeating digits, so the
 * bytes read show which offset they came from. The callback tests share one log through a global
 * pointer, which has to be set before the first request. The last tests use the cache directly and
 * count how often the file handler opens a path.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/OpenFileCache.h"
#include "Tests/Runtime/Files/FilesFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/WaitUntil.h"

namespace orvan::test
{
namespace
{
class AsyncReadManagerTest : public FilesFixture
{
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        CreateAsyncReadManager();
    }
    void TearDown() override
    {
        // Also runs after the test that has already destroyed the manager itself, so a second
        // destroy has to be accepted. The manager goes before the file fixture that its reads
        // depend on.
        DestroyAsyncReadManager();
        FilesFixture::TearDown();
    }

    // Works for commands without a callback. One with a callback keeps its in-progress status, so
    // waiting for it here would not end.
    static void Wait(const AsyncReadCommand& command)
    {
        WaitUntil([&] { return command.GetStatus() != kAsyncReadInProgress; });
    }

    // Queues a single-range read and waits for it.
    static AsyncReadStatus ReadNow(AsyncReadCommand& command, const std::string& path, void* buffer, uint64_t offset, uint64_t size)
    {
        command.path = path.c_str();
        command.buffer = buffer;
        command.offset = offset;
        command.size = size;
        AsyncReadManagerRequest(command);
        // Waiting before the return keeps the command and the buffer, which are locals of the
        // tests, in place until the worker is done with them.
        Wait(command);
        return command.GetStatus();
    }

    // "0123456789" repeated.
    std::string WriteDigits(const std::string& name, size_t length)
    {
        std::string text;
        // The byte at offset n is the digit n % 10, so offset 13 holds '3'.
        for (size_t i = 0; i < length; ++i)
            text += static_cast<char>('0' + i % 10);
        return Write(name, text);
    }
};

TEST_F(AsyncReadManagerTest, QueuedReadCompletesWithTheBytes)
{
    EXPECT_TRUE(IsAsyncReadManagerRunning());
    AsyncReadCommand command;
    char buffer[8] = {};
    // Eight bytes from offset 13 run over the end of a group of ten: 3 to 9, then 0.
    EXPECT_EQ(ReadNow(command, WriteDigits("res.bin", 100), buffer, 13, 8), kAsyncReadDone);
    EXPECT_EQ(std::string(buffer, 8), "34567890");
}

TEST_F(AsyncReadManagerTest, MissingFileShortReadAndCancelFail)
{
    char buffer[8] = {};
    {
        LogCapture log;
        // Asked for twice, because a failed open must not be remembered: the second request tries
        // again and logs again.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            AsyncReadCommand missing;
            EXPECT_EQ(ReadNow(missing, PathOf("missing.bin"), buffer, 0, 1), kAsyncReadFailed);
        }
        const std::string message = "Could not open file " + PathOf("missing.bin") + " for read";
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{message, message}));
    }

    const std::string path = WriteDigits("short.bin", 10);
    AsyncReadCommand past;
    // The file has 10 bytes and the read would end at 5 + 8 = 13. Getting just a part of the range
    // counts as a failure.
    EXPECT_EQ(ReadNow(past, path, buffer, 5, 8), kAsyncReadFailed);

    char untouched[4] = {'x', 'x', 'x', 'x'};
    AsyncReadCommand cancelled;
    // Set before the command is queued, so the worker finds it cancelled from the start. The
    // command still gets a final status, but nothing is written to the buffer.
    cancelled.cancelled = 1;
    EXPECT_EQ(ReadNow(cancelled, path, untouched, 0, 4), kAsyncReadFailed);
    EXPECT_EQ(std::string(untouched, 4), "xxxx");
}

TEST_F(AsyncReadManagerTest, SubReadsGatherRangesAndStopAfterAShortOne)
{
    const std::string path = WriteDigits("gather.bin", 30);
    char a[3] = {};
    char b[4] = {};
    char c[2] = {'-', '-'};
    // The entries are buffer, offset and size. Offset 2 with size 3 gives "234", and offset 20
    // with size 4 gives "0123". The command's own buffer and size stay empty, as the ranges
    // replace them.
    const AsyncReadSubRead complete[] = {{a, 2, 3}, {b, 20, 4}};
    AsyncReadCommand command;
    command.subReads = complete;
    command.subReadCount = 2;
    EXPECT_EQ(ReadNow(command, path, nullptr, 0, 0), kAsyncReadDone);
    EXPECT_EQ(std::string(a, 3), "234");
    EXPECT_EQ(std::string(b, 4), "0123");

    // The first range ends at 32 in a file of 30 bytes. The second could be read in full, but must
    // not be tried after the failure, so its buffer keeps the dashes.
    const AsyncReadSubRead shortFirst[] = {{b, 28, 4}, {c, 0, 2}};
    AsyncReadCommand failing;
    failing.subReads = shortFirst;
    failing.subReadCount = 2;
    EXPECT_EQ(ReadNow(failing, path, nullptr, 0, 0), kAsyncReadFailed);
    EXPECT_EQ(std::string(c, 2), "--");
}

// Shared by the worker, which runs the callback, and the test thread. The mutex guards the two
// vectors. The atomics form a gate: blocking tells the test that a callback has been entered, and
// release lets the callbacks go on.
struct CompletionLog
{
    std::mutex mutex;
    std::vector<const AsyncReadCommand*> order;
    std::vector<AsyncReadStatus> statuses;
    // Open by default, so callbacks are held up just in a test that closes the gate first.
    std::atomic<bool> release{true};
    std::atomic<bool> blocking{false};
};
// The callback is a plain function that gets no context, so it finds the current test's log
// through this pointer.
CompletionLog* s_Log = nullptr;

void RecordCompletion(AsyncReadCommand& command, AsyncReadStatus status)
{
    s_Log->blocking = true;
    // Waits before taking the mutex, so a held callback does not lock the test out of the log.
    WaitUntil([] { return s_Log->release.load(); });
    std::lock_guard<std::mutex> lock(s_Log->mutex);
    s_Log->order.push_back(&command);
    s_Log->statuses.push_back(status);
}

TEST_F(AsyncReadManagerTest, CallbackReceivesTheStatusAndTheFieldStaysQueued)
{
    CompletionLog log;
    s_Log = &log;
    char buffer[2];
    AsyncReadCommand good;
    good.path = WriteDigits("cb.bin", 10).c_str();
    good.buffer = buffer;
    good.size = 2;
    good.callback = &RecordCompletion;
    AsyncReadCommand bad;
    bad.path = PathOf("absent.bin").c_str();
    bad.buffer = buffer;
    bad.size = 2;
    bad.callback = &RecordCompletion;
    {
        LogCapture capture;
        AsyncReadManagerRequest(good);
        AsyncReadManagerRequest(bad);
        // Waits for the entries in the log and not for the status, which does not change for
        // commands with a callback.
        WaitUntil([&] {
            std::lock_guard<std::mutex> lock(log.mutex);
            return log.order.size() == 2;
        });
        EXPECT_EQ(capture.Messages(), std::vector<std::string>{"Could not open file " + PathOf("absent.bin") + " for read"});
    }
    // Both commands have the same priority, so they finish in the order they were queued.
    EXPECT_EQ(log.statuses, (std::vector<AsyncReadStatus>{kAsyncReadDone, kAsyncReadFailed}));
    EXPECT_EQ(good.GetStatus(), kAsyncReadInProgress);
    EXPECT_EQ(bad.GetStatus(), kAsyncReadInProgress);
    s_Log = nullptr;
}

TEST_F(AsyncReadManagerTest, PriorityCommandOvertakesQueuedNormalOnes)
{
    CompletionLog log;
    s_Log = &log;
    const std::string path = WriteDigits("order.bin", 10);
    char buffer[1];
    auto prepare = [&](AsyncReadCommand& command, uint8_t priority) {
        command.path = path.c_str();
        command.buffer = buffer;
        command.size = 1;
        command.callback = &RecordCompletion;
        command.priority = priority;
    };

    // The first command holds the worker in its callback while the rest are queued.
    log.release = false;
    AsyncReadCommand first;
    prepare(first, 0);
    AsyncReadManagerRequest(first);
    // Once the callback has been entered, the worker is stuck in it and takes nothing from the
    // queue. Without this wait, some normal commands could be finished before the urgent one is
    // queued.
    WaitUntil([&] { return log.blocking.load(); });

    // Sized once and not changed afterwards, because the log keeps the addresses of the elements
    // and the checks below compare them.
    std::vector<AsyncReadCommand> normal(100);
    for (AsyncReadCommand& command : normal)
    {
        prepare(command, 0);
        AsyncReadManagerRequest(command);
    }
    AsyncReadCommand urgent;
    prepare(urgent, 1);
    AsyncReadManagerRequest(urgent);
    log.release = true;

    WaitUntil([&] {
        std::lock_guard<std::mutex> lock(log.mutex);
        // The first command, 100 normal ones and the urgent one.
        return log.order.size() == 102;
    });
    ASSERT_EQ(log.order.size(), 102u);
    EXPECT_EQ(log.order[0], &first);
    // Queued last but run right after the one that was already in progress. The normal ones keep
    // their own order behind it, from position 2 on.
    EXPECT_EQ(log.order[1], &urgent);
    for (size_t i = 0; i < normal.size(); ++i)
        EXPECT_EQ(log.order[i + 2], &normal[i]);
    s_Log = nullptr;
}

TEST_F(AsyncReadManagerTest, CommandsQueuedBeforeShutdownStillComplete)
{
    const std::string path = WriteDigits("late.bin", 10);
    std::vector<AsyncReadCommand> commands(20);
    char buffers[20][2];
    for (size_t i = 0; i < commands.size(); ++i)
    {
        commands[i].path = path.c_str();
        commands[i].buffer = buffers[i];
        commands[i].size = 2;
        AsyncReadManagerRequest(commands[i]);
    }
    // Called without waiting for any command. It must work through the queue before it returns, so
    // the statuses can be checked straight away.
    DestroyAsyncReadManager();
    for (const AsyncReadCommand& command : commands)
        EXPECT_EQ(command.GetStatus(), kAsyncReadDone);
    EXPECT_FALSE(IsAsyncReadManagerRunning());
}

TEST_F(AsyncReadManagerTest, SynchronousReadsUseTheirOwnCacheAndClosingForgetsTheFile)
{
    const std::string path = WriteDigits("sync.bin", 10);
    char buffer[3] = {};
    AsyncReadCommand command;
    command.path = path.c_str();
    command.buffer = buffer;
    command.offset = 7;
    command.size = 3;
    AsyncReadManagerSyncRequest(command);
    EXPECT_EQ(command.GetStatus(), kAsyncReadDone);
    EXPECT_EQ(std::string(buffer, 3), "789");
    // The same command is used again although its status is already done. The open count stays at
    // 1, so the second read took the file from the cache.
    AsyncReadManagerSyncRequest(command);
    EXPECT_EQ(handler.Opens(path), 1);

    // Drops the cached file, so the next request has to open the path again and the count goes to
    // 2.
    AsyncReadManagerCloseCachedFile(path.c_str());
    AsyncReadManagerSyncRequest(command);
    EXPECT_EQ(handler.Opens(path), 2);
}

using OpenFileCacheTest = FilesFixture;

TEST_F(OpenFileCacheTest, KeepsTheTenMostRecentlyUsedFilesOpen)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 11; ++i)
        paths.push_back(Write("f" + std::to_string(i), "x"));
    OpenFileCache cache;
    Mutex::AutoLock lock(cache.GetMutex());

    // Ten files in turn, many times: each is opened once.
    for (int round = 0; round < 3; ++round)
    {
        // With the least recently used file giving way, going round in turn is the hardest case:
        // one slot fewer than ten would make every request open its file again.
        for (int i = 0; i < 10; ++i)
            ASSERT_NE(cache.GetFile(paths[i].c_str()), nullptr);
    }
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(handler.Opens(paths[i]), 1) << i;

    // An eleventh file takes the least recently used slot (the first file's), which is reopened next.
    ASSERT_NE(cache.GetFile(paths[10].c_str()), nullptr);
    ASSERT_NE(cache.GetFile(paths[0].c_str()), nullptr);
    EXPECT_EQ(handler.Opens(paths[0]), 2);
    // File 0 took the slot of file 1, by then the oldest, but the count goes up at the next open
    // and file 1 has not been asked for since.
    EXPECT_EQ(handler.Opens(paths[1]), 1);
}

TEST_F(OpenFileCacheTest, FailedOpenFreesItsSlot)
{
    OpenFileCache cache;
    Mutex::AutoLock lock(cache.GetMutex());
    const std::string present = Write("present", "x");
    ASSERT_NE(cache.GetFile(present.c_str()), nullptr);
    LogCapture log;
    EXPECT_EQ(cache.GetFile(PathOf("absent").c_str()), nullptr);
    EXPECT_EQ(log.Count(), 1u);
    // The open file kept its slot: the free one was taken and given back.
    ASSERT_NE(cache.GetFile(present.c_str()), nullptr);
    EXPECT_EQ(handler.Opens(present), 1);
}
}
}
