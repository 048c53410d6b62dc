// Handles across collections, finalisers on demand, attached threads.
#include <gtest/gtest.h>
#include <gc/gc.h>

#include <string>
#include <thread>
#include <vector>

#include "Tests/Zorbel/Fixtures.h"

using namespace TestManaged;
namespace z = zorbel;

namespace {

// Objects made here are referenced only through the returned handles once the frame is gone.
[[gnu::noinline]] std::vector<uint32_t> MakeHandles(int count, bool weak, int32_t mark) {
    std::vector<uint32_t> handles;
    for (int i = 0; i < count; ++i) {
        Ref<Component> c = z::Allocate<Component>();
        // The mark plus the index gives every object its own number, so a block that was freed and
        // reused can be told from the original.
        c->health = mark + i;
        handles.push_back(weak ? z::NewWeakHandle(c.Object()) : z::NewStrongHandle(c.Object()));
    }
    return handles;
}

[[gnu::noinline]] void ChurnAndCollect() {
    // Each object is dropped at once. The allocations exist to overwrite blocks that were freed,
    // so that an object lost by mistake does not keep looking intact.
    for (int i = 0; i < 20000; ++i) (void)z::Allocate<Component>();   // reuses freed blocks
    z::Collect();
    z::Collect();
}

// A string array reachable only through the returned handle, each element made here and referenced nowhere else.
[[gnu::noinline]] uint32_t MakeTextArray(int count) {
    Ref<Managed::System::Array<Ref<String>>> texts = Managed::System::Array<Ref<String>>::New(count);
    for (int i = 0; i < count; ++i) texts[i] = String::FromUtf8("text" + std::to_string(1000 + i));
    return z::NewStrongHandle(texts.Object());
}

[[gnu::noinline]] void ChurnTextsAndCollect() {
    // Collecting first frees any string the array failed to keep alive; the loop can then
    // overwrite it with text that matches no expected element.
    z::Collect();
    for (int i = 0; i < 20000; ++i) (void)String::FromUtf8("other" + std::to_string(1000 + i % 1000));
    z::Collect();
}

}  // namespace

// An array of a reference class whose own objects hold no pointers (strings) still holds references: the
// collector traces it, so its elements outlive collections that reuse every free block of their size.
TEST(ZorbelGc, StringArraysKeepTheirElements)
{
    // The trait tells the collector to skip an object's contents. It must be absent for an array
    // of strings, although a string itself holds no references, and present for an array of
    // integers.
    EXPECT_EQ(z::ArrayClassOf(&String::StaticClass(), 1)->traits & z::kTraitPointerFree, 0u);
    EXPECT_NE(z::ArrayClassOf(&z::ClassOf<int32_t>(), 1)->traits & z::kTraitPointerFree, 0u);
    constexpr int kCount = 300;
    const uint32_t handle = MakeTextArray(kCount);
    ChurnTextsAndCollect();
    auto* texts = static_cast<Managed::System::Array<Ref<String>>*>(z::HandleTarget(handle));
    ASSERT_NE(texts, nullptr);
    int wrong = 0;
    for (int i = 0; i < kCount; ++i)
        if (!(*texts)[i] || (*texts)[i]->ToUtf8() != "text" + std::to_string(1000 + i)) ++wrong;
    EXPECT_EQ(wrong, 0);
    z::FreeHandle(handle);
}

TEST(ZorbelGc, HandlesAcrossCollections)
{
    constexpr int kCount = 200;
    std::vector<uint32_t> strong = MakeHandles(kCount, false, 1000);
    std::vector<uint32_t> weak = MakeHandles(kCount, true, 5000);
    std::vector<uint32_t> freed = MakeHandles(kCount, false, 9000);
    // Freeing these handles leaves their objects as garbage next to the ones that must survive,
    // and the strong handles must still find their own targets afterwards.
    for (uint32_t h : freed) z::FreeHandle(h);
    ChurnAndCollect();

    int strongIntact = 0, weakCleared = 0;
    for (int i = 0; i < kCount; ++i) {
        auto* c = static_cast<Component*>(z::HandleTarget(strong[i]));
        // The class alone proves little, since the churn fills blocks with the same class; the
        // number in health shows that this is the original object.
        strongIntact += c && c->health == 1000 + i && z::ObjectClass(c) == &Component::StaticClass();
        weakCleared += z::HandleTarget(weak[i]) == nullptr;
    }
    EXPECT_EQ(strongIntact, kCount);
    // Conservative scanning may keep a few alive through stale words; nearly all must go.
    EXPECT_GE(weakCleared, kCount * 9 / 10);
    for (uint32_t h : strong) z::FreeHandle(h);
    for (uint32_t h : weak) z::FreeHandle(h);
}

TEST(ZorbelGc, HandleValuesAndTargets)
{
    Ref<Component> live = z::Allocate<Component>();
    uint32_t s = z::NewStrongHandle(live.Object());
    uint32_t w = z::NewWeakHandle(live.Object());
    // A weak handle to null is still an allocated handle: it resolves to null and has to be freed
    // like the others.
    uint32_t n = z::NewWeakHandle(nullptr);
    EXPECT_NE(s, 0u);
    EXPECT_NE(w, 0u);
    EXPECT_NE(s, w);
    EXPECT_EQ(z::HandleTarget(s), live.Object());
    EXPECT_EQ(z::HandleTarget(w), live.Object());   // a live weak target still resolves
    EXPECT_EQ(z::HandleTarget(n), nullptr);
    EXPECT_EQ(z::HandleTarget(0), nullptr);
    z::FreeHandle(s);
    z::FreeHandle(w);
    z::FreeHandle(n);
    uint32_t again = z::NewStrongHandle(live.Object());   // freed slots are reused
    // The very same value comes back, so a stale copy of a freed handle can name a different
    // object later. Holders must drop the value when they free it.
    EXPECT_EQ(again, s);
    z::FreeHandle(again);
}

TEST(ZorbelGc, FreeingABadHandleIsReportedNotFatal)
{
    // A static can be used by a lambda without captures, and clearing it keeps repeated runs in
    // one process apart.
    static std::vector<std::string> logged;
    logged.clear();
    z::SetLogHandler([](z::LogLevel, const char* m) { logged.emplace_back(m); });
    uint32_t h = z::NewStrongHandle(nullptr);
    // This first call is valid even though the target is null. The second finds the slot no longer
    // allocated and handle 0 is rejected as invalid, which accounts for the two messages.
    z::FreeHandle(h);
    z::FreeHandle(h);
    z::FreeHandle(0);
    z::SetLogHandler(nullptr);
    EXPECT_EQ(logged, (std::vector<std::string>{"Freeing a GC handle that is not allocated",
                                                "Freeing an invalid GC handle"}));
}

namespace {
[[gnu::noinline]] void MakeGarbage(int count, bool suppress) {
    for (int i = 0; i < count; ++i) {
        Ref<Finalizable> f = z::Allocate<Finalizable>();
        if (suppress) z::SuppressFinalize(f.Object());
    }
}
}  // namespace

TEST(ZorbelGc, FinalizersRunOnlyWhenAskedAndNotWhenSuppressed)
{
    // The counter is static and shared, so finalisers left over from other tests are run before it
    // is reset.
    z::RunPendingFinalizers();
    Finalizable::s_finalized = 0;
    MakeGarbage(100, true);
    ChurnAndCollect();
    z::RunPendingFinalizers();
    EXPECT_EQ(Finalizable::s_finalized, 0);

    MakeGarbage(100, false);
    ChurnAndCollect();
    EXPECT_EQ(Finalizable::s_finalized, 0);   // nothing runs during collection
    z::RunPendingFinalizers();
    // The lower bound allows for a few objects kept by stale words on the stack; the upper bound
    // shows that none was finalised twice.
    EXPECT_GE(Finalizable::s_finalized, 90);
    EXPECT_LE(Finalizable::s_finalized, 100);
}

TEST(ZorbelGc, FinalizeAllRunsTheFinalizersOfReachableObjectsOnce)
{
    z::RunPendingFinalizers();
    Finalizable::s_finalized = 0;
    Ref<Finalizable> kept = z::Allocate<Finalizable>();
    // One object is held by a local and the other by a strong handle, so neither is garbage and a
    // collection would not finalise them. FinalizeAll has to reach both, hence 2.
    const uint32_t handle = z::NewStrongHandle(z::Allocate<Finalizable>().Object());
    z::FinalizeAll();
    EXPECT_EQ(Finalizable::s_finalized, 2);
    z::FinalizeAll();
    z::Collect();
    z::RunPendingFinalizers();
    EXPECT_EQ(Finalizable::s_finalized, 2) << "each finaliser runs once";
    z::FreeHandle(handle);
    // This use keeps the local reference needed up to the end of the test.
    EXPECT_NE(kept.Object(), nullptr);
}

TEST(ZorbelGc, AttachedThreadsAllocateWhileTheMainThreadCollects)
{
    std::atomic<int> intact{0};
    EXPECT_TRUE(z::IsMainThread());   // the thread that started the runtime
    std::thread worker([&] {
        EXPECT_EQ(z::CurrentThread(), nullptr);
        // The thread attaches before its first allocation, because the collector must know this
        // stack to find the array that is held only there.
        z::Thread* t = z::AttachThread(z::CurrentDomain());
        EXPECT_NE(t, nullptr);
        EXPECT_FALSE(z::IsMainThread());   // attaching does not make a thread the main one
        EXPECT_EQ(z::AttachThread(z::CurrentDomain()), t);   // attaching twice attaches once
        EXPECT_EQ(z::CurrentThread(), t);
        auto arr = Array<Ref<Component>>::New(500);
        for (int i = 0; i < 500; ++i) {
            arr[i] = z::Allocate<Component>();
            arr[i]->health = i;
            // Collects at 0, 100, 200, 300 and 400, while the array is partly filled and the main
            // thread may be collecting too.
            if (i % 100 == 0) z::Collect();
        }
        int ok = 0;
        for (int i = 0; i < 500; ++i) ok += arr[i]->health == i;
        intact = ok;
    });
    for (int i = 0; i < 5; ++i) z::Collect();
    worker.join();
    EXPECT_EQ(intact.load(), 500);
}

namespace {
[[gnu::noinline]] std::vector<uint32_t> WeakToFinalizable(int count) {
    std::vector<uint32_t> handles;
    for (int i = 0; i < count; ++i) handles.push_back(z::NewWeakHandle(z::Allocate<Finalizable>().Object()));
    return handles;
}
}  // namespace

TEST(ZorbelGc, WeakHandlesClearBeforeFinalizersRun)
{
    z::RunPendingFinalizers();
    std::vector<uint32_t> weak = WeakToFinalizable(100);
    ChurnAndCollect();
    int cleared = 0;
    for (uint32_t h : weak) cleared += z::HandleTarget(h) == nullptr;   // short weak: no resurrection tracking
    // Checked while the finalisers are still pending, so clearing cannot depend on their having
    // run.
    EXPECT_GE(cleared, 90);
    z::RunPendingFinalizers();
    for (uint32_t h : weak) z::FreeHandle(h);
}
