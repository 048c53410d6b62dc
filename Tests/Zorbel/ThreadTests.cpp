// Managed threads: the start method runs once on a thread of its own that the collector knows, the state goes from
// unstarted through running to stopped, and a second start is refused.
#include <gtest/gtest.h>

#include <atomic>

#include "Tests/Zorbel/Fixtures.h"
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/Monitor.h"
#include "Zorbel/Corlib/Threading.h"

using namespace TestManaged;
using Managed::System::Threading::Thread;
using Managed::System::Threading::ThreadStart;
using Managed::System::Threading::ThreadState;
namespace z = zorbel;

namespace {

// Fills its array on the worker, allocating and collecting there, so a collector that did not know the thread
// would lose the array it holds only on its stack.
class ThreadWork final : public Object {
    ZORBEL_CLASS(ThreadWork, Object)
    Ref<Managed::System::Array<int32_t>> filled;
    std::atomic<int> runs{0};
    void Run() {
        Ref<Managed::System::Array<int32_t>> local = Managed::System::Array<int32_t>::New(1000);
        for (int i = 0; i < 50; ++i) (void)Managed::System::Array<int32_t>::New(4096);
        z::Collect();
        for (int32_t i = 0; i < local->Length(); ++i) (*local)[i] = i;
        filled = local;
        ++runs;
    }
};

TEST(ThreadTest, TheStartMethodRunsOnceOnItsOwnThreadAndTheStateFollows) {
    Ref<ThreadWork> work = z::New<ThreadWork>();
    Ref<Thread> thread = z::New<Thread>(ThreadStart::Bind<&ThreadWork::Run>(work.Get()));
    EXPECT_EQ(thread->get_ThreadState(), ThreadState::Unstarted);
    thread->Join();  // not started: nothing to wait for
    thread->Start();
    thread->Join();
    EXPECT_EQ(thread->get_ThreadState(), ThreadState::Stopped);
    EXPECT_EQ(static_cast<int32_t>(ThreadState::Stopped), 16);
    EXPECT_EQ(work->runs.load(), 1);
    ASSERT_TRUE(work->filled);
    for (int32_t i = 0; i < 1000; ++i) ASSERT_EQ((*work->filled)[i], i);
    EXPECT_EQ(Raised([&] { thread->Start(); }), "ThreadStateException: Thread is running or terminated; it cannot restart.");
    thread->Join();

    // Several at once, each its own run; collections on the main thread meanwhile.
    Ref<Thread> threads[4];
    Ref<ThreadWork> works[4];
    for (int i = 0; i < 4; ++i) {
        works[i] = z::New<ThreadWork>();
        threads[i] = z::New<Thread>(ThreadStart::Bind<&ThreadWork::Run>(works[i].Get()));
        threads[i]->Start();
    }
    z::Collect();
    for (int i = 0; i < 4; ++i) {
        threads[i]->Join();
        EXPECT_EQ(works[i]->runs.load(), 1);
        EXPECT_EQ((*works[i]->filled)[999], 999);
    }
}

}  // namespace

ZORBEL_CLASS_BEGIN(ThreadWork, "TestManaged", "ThreadWork", TestImage)
    ZORBEL_FIELD(filled, z::kPublic)
    ZORBEL_METHOD(Run, z::kPublic)
ZORBEL_CLASS_END()
