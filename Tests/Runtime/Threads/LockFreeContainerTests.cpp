#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/LockFreeQueue.h"
#include "Runtime/Threads/LockFreeStack.h"

namespace
{
void* Word(uintptr_t value)
{
    return reinterpret_cast<void*>(value);
}

uintptr_t Value(const void* word)
{
    return reinterpret_cast<uintptr_t>(word);
}

LockFreeNode* NewNode()
{
    auto* node = static_cast<LockFreeNode*>(ORVAN_MALLOC_ALIGNED(kMemThread, sizeof(LockFreeNode), 8));
    *node = LockFreeNode{nullptr, {nullptr, nullptr, nullptr}};
    return node;
}

void FreeChain(LockFreeNode* node)
{
    while (node != nullptr)
    {
        LockFreeNode* next = node->next;
        ORVAN_FREE(kMemThread, node);
        node = next;
    }
}

// Each node carries its number in its first data word.
void PushNumberedNodes(LockFreeStack& stack, LockFreeNode* nodes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        nodes[i].data[0] = Word(uintptr_t(i));
        stack.Push(&nodes[i]);
    }
}

// The stack holds exactly count distinct nodes (a lost node, a duplicate or a cycle fails).
void ExpectEveryNodeBackOnce(LockFreeStack& stack, int count)
{
    std::set<LockFreeNode*> seen;
    int held = 0;
    for (LockFreeNode* node = stack.PopAll(); node != nullptr && held <= count; node = node->next, ++held)
        seen.insert(node);
    EXPECT_EQ(held, count);
    EXPECT_EQ(seen.size(), static_cast<size_t>(count));
}

struct StackDeleter
{
    void operator()(LockFreeStack* stack) const { DestroyLockFreeStack(stack); }
};
using StackPtr = std::unique_ptr<LockFreeStack, StackDeleter>;
}

TEST(LockFreeStack, LivesOnItsOwnCacheLine)
{
    StackPtr stack(CreateLockFreeStack());
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(stack.get()) % 64, 0u);
    EXPECT_TRUE(stack->IsEmpty());
    EXPECT_EQ(stack->Pop(), nullptr);
    EXPECT_EQ(stack->PopAll(), nullptr);
}

TEST(LockFreeStack, PopsInReverseOrderOfPushes)
{
    StackPtr stack(CreateLockFreeStack());
    LockFreeNode nodes[4] = {};
    stack->Push(&nodes[0]);
    stack->Push(&nodes[1]);
    // A chain keeps its own order and lands on top.
    nodes[2].next = &nodes[3];
    stack->PushAll(&nodes[2], &nodes[3]);

    std::vector<LockFreeNode*> popped;
    while (LockFreeNode* node = stack->Pop())
        popped.push_back(node);
    EXPECT_EQ(popped, (std::vector<LockFreeNode*>{&nodes[2], &nodes[3], &nodes[1], &nodes[0]}));
}

TEST(LockFreeStack, PopAllTakesTheWholeChain)
{
    StackPtr stack(CreateLockFreeStack());
    LockFreeNode nodes[3] = {};
    for (LockFreeNode& node : nodes)
        stack->Push(&node);
    LockFreeNode* chain = stack->PopAll();
    EXPECT_TRUE(stack->IsEmpty());
    ASSERT_EQ(chain, &nodes[2]);
    ASSERT_EQ(chain->next, &nodes[1]);
    ASSERT_EQ(chain->next->next, &nodes[0]);
    EXPECT_EQ(chain->next->next->next, nullptr);
}

// A few nodes cycled through pop and push by many threads: with a plain pointer head a node
// popped and pushed back between another thread's read and swap would corrupt the stack (lost
// nodes, a node handed to two threads, or a cycle). Every node must come back exactly once, and
// a node must never be held by two threads at once.
TEST(LockFreeStack, ManyThreadsRecyclingFewNodesLoseAndDuplicateNothing)
{
    constexpr int kNodes = 4;
    constexpr int kThreads = 4;
    constexpr int kRounds = 100000;
    StackPtr stack(CreateLockFreeStack());
    LockFreeNode nodes[kNodes] = {};
    std::atomic<int> holders[kNodes] = {};
    PushNumberedNodes(*stack, nodes, kNodes);

    std::atomic<int> doubleHeld{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round)
            {
                LockFreeNode* node = stack->Pop();
                if (node == nullptr)
                    continue;
                uintptr_t index = Value(node->data[0]);
                if (holders[index].fetch_add(1) != 0)
                    doubleHeld.fetch_add(1);
                holders[index].fetch_sub(1);
                stack->Push(node);
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(doubleHeld.load(), 0);
    ExpectEveryNodeBackOnce(*stack, kNodes);
}

TEST(LockFreeStack, PopChainTakesUpToItsCountFromTheTop)
{
    struct Case
    {
        int pushed;
        uint32_t maxCount;
        uint32_t expectedCount;
    };
    const Case cases[] = {{0, 3, 0}, {4, 0, 0}, {4, 1, 1}, {4, 3, 3}, {4, 4, 4}, {4, 9, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pushed << " pushed, up to " << c.maxCount);
        StackPtr stack(CreateLockFreeStack());
        LockFreeNode nodes[4] = {};
        for (int i = 0; i < c.pushed; ++i)
            stack->Push(&nodes[i]);
        LockFreeNode* last = &nodes[0];
        uint32_t count = 99;
        LockFreeNode* first = stack->PopChain(c.maxCount, last, count);
        ASSERT_EQ(count, c.expectedCount);
        if (count == 0)
        {
            EXPECT_EQ(first, nullptr);
            EXPECT_EQ(last, nullptr);
            EXPECT_EQ(stack->IsEmpty(), c.pushed == 0);
            continue;
        }
        // Stack order: the last pushed first, then down the stack.
        LockFreeNode* node = first;
        for (uint32_t i = 0; i < count; ++i, node = node->next)
            EXPECT_EQ(node, &nodes[c.pushed - 1 - static_cast<int>(i)]);
        EXPECT_EQ(last, &nodes[c.pushed - static_cast<int>(count)]);
        // What is left is exactly the rest, in order.
        int left = 0;
        while (LockFreeNode* rest = stack->Pop())
            EXPECT_EQ(rest, &nodes[c.pushed - static_cast<int>(count) - 1 - left++]);
        EXPECT_EQ(left, c.pushed - static_cast<int>(count));
    }
}

// Chains of one to three nodes taken and pushed back by many threads: a chain walked while
// another thread pops part of it must never be handed out, or a node would be held twice.
TEST(LockFreeStack, ManyThreadsTakingChainsLoseAndDuplicateNothing)
{
    constexpr int kNodes = 6;
    constexpr int kThreads = 4;
    constexpr int kRounds = 50000;
    StackPtr stack(CreateLockFreeStack());
    LockFreeNode nodes[kNodes] = {};
    std::atomic<int> holders[kNodes] = {};
    PushNumberedNodes(*stack, nodes, kNodes);

    std::atomic<int> doubleHeld{0};
    std::atomic<int> wrongCounts{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round)
            {
                LockFreeNode* last = nullptr;
                uint32_t count = 0;
                LockFreeNode* first = stack->PopChain(static_cast<uint32_t>((round + t) % 3 + 1), last, count);
                if (first == nullptr)
                    continue;
                uint32_t walked = 0;
                for (LockFreeNode* node = first;; node = node->next)
                {
                    if (holders[Value(node->data[0])].fetch_add(1) != 0)
                        doubleHeld.fetch_add(1);
                    ++walked;
                    if (node == last || walked > 3)
                        break;
                }
                if (walked != count)
                    wrongCounts.fetch_add(1);
                walked = 0;
                for (LockFreeNode* node = first;; node = node->next)
                {
                    holders[Value(node->data[0])].fetch_sub(1);
                    if (node == last || ++walked > 3)
                        break;
                }
                stack->PushAll(first, last);
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(doubleHeld.load(), 0);
    EXPECT_EQ(wrongCounts.load(), 0);
    ExpectEveryNodeBackOnce(*stack, kNodes);
}

TEST(LockFreeQueue, DequeuesDataWordsInEnqueueOrder)
{
    LockFreeQueue* queue = CreateLockFreeQueue(kMemThread);
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(queue) % 64, 0u);
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(queue->Dequeue(), nullptr);

    LockFreeNode* a = NewNode();
    LockFreeNode* b = NewNode();
    LockFreeNode* c = NewNode();
    LockFreeNode* d = NewNode();
    a->data[0] = Word(1); a->data[1] = Word(2); a->data[2] = Word(3);
    b->data[0] = Word(4); b->data[1] = Word(5); b->data[2] = Word(6);
    c->data[0] = Word(7);
    d->data[0] = Word(8);
    queue->Enqueue(a);
    queue->Enqueue(b);
    c->next = d;
    queue->EnqueueAll(c, d);
    EXPECT_FALSE(queue->IsEmpty());

    // Each returned node is the previous dummy, carrying the item's words.
    std::vector<std::vector<uintptr_t>> items;
    std::vector<LockFreeNode*> returned;
    while (LockFreeNode* node = queue->Dequeue())
    {
        items.push_back({Value(node->data[0]), Value(node->data[1]), Value(node->data[2])});
        returned.push_back(node);
    }
    EXPECT_EQ(items, (std::vector<std::vector<uintptr_t>>{{1, 2, 3}, {4, 5, 6}, {7, 0, 0}, {8, 0, 0}}));
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(queue->GetDummy(), d);
    ASSERT_EQ(returned.size(), 4u);
    EXPECT_EQ(returned[1], a);
    EXPECT_EQ(returned[2], b);
    EXPECT_EQ(returned[3], c);

    DestroyLockFreeQueue(queue);
    for (LockFreeNode* node : returned)
        ORVAN_FREE(kMemThread, node);
}

// Producers and consumers share a small pool of nodes recycled through a lock-free stack, so both
// containers see heavy node reuse. Every item must arrive exactly once and every node must end up
// back in the pool or as the queue's dummy.
TEST(LockFreeQueue, ProducersAndConsumersRecyclingNodesDeliverEveryItemOnce)
{
    constexpr int kProducers = 3;
    constexpr int kConsumers = 3;
    constexpr int kItemsPerProducer = 50000;
    constexpr int kPoolNodes = 16;
    LockFreeQueue* queue = CreateLockFreeQueue(kMemThread);
    StackPtr pool(CreateLockFreeStack());
    for (int i = 0; i < kPoolNodes; ++i)
        pool->Push(NewNode());

    std::vector<std::atomic<uint8_t>> received(kProducers * kItemsPerProducer);
    std::atomic<int> receivedCount{0};
    std::atomic<int> duplicates{0};
    std::atomic<int> outOfOrder{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
        threads.emplace_back([&, p] {
            for (int i = 0; i < kItemsPerProducer; ++i)
            {
                LockFreeNode* node;
                while ((node = pool->Pop()) == nullptr)
                    std::this_thread::yield();
                // A dequeuer whose swap is about to fail may still read a recycled node's words.
                __atomic_store_n(&node->data[0], Word(p), __ATOMIC_RELAXED);
                __atomic_store_n(&node->data[1], Word(i), __ATOMIC_RELAXED);
                __atomic_store_n(&node->data[2], Word(~static_cast<uintptr_t>(p * kItemsPerProducer + i)), __ATOMIC_RELAXED);
                queue->Enqueue(node);
            }
        });
    for (int c = 0; c < kConsumers; ++c)
        threads.emplace_back([&] {
            // One consumer sees each producer's items in the order they were produced.
            std::vector<int> lastSeen(kProducers, -1);
            while (receivedCount.load() < kProducers * kItemsPerProducer)
            {
                LockFreeNode* node = queue->Dequeue();
                if (node == nullptr)
                {
                    std::this_thread::yield();
                    continue;
                }
                uintptr_t producer = Value(node->data[0]);
                uintptr_t index = Value(node->data[1]);
                uintptr_t id = producer * kItemsPerProducer + index;
                if (producer >= kProducers || index >= static_cast<uintptr_t>(kItemsPerProducer) ||
                    Value(node->data[2]) != ~id)
                {
                    duplicates.fetch_add(1);
                }
                else
                {
                    if (received[id].exchange(1) != 0)
                        duplicates.fetch_add(1);
                    if (static_cast<int>(index) <= lastSeen[producer])
                        outOfOrder.fetch_add(1);
                    lastSeen[producer] = static_cast<int>(index);
                }
                receivedCount.fetch_add(1);
                pool->Push(node);
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(duplicates.load(), 0);
    EXPECT_EQ(outOfOrder.load(), 0);
    EXPECT_EQ(receivedCount.load(), kProducers * kItemsPerProducer);
    EXPECT_TRUE(queue->IsEmpty());
    LockFreeNode* nodes = pool->PopAll();
    int pooled = 0;
    for (LockFreeNode* node = nodes; node != nullptr; node = node->next)
        ++pooled;
    // The pool plus the queue's first dummy, less the node serving as the dummy now.
    EXPECT_EQ(pooled, kPoolNodes);
    DestroyLockFreeQueue(queue);
    FreeChain(nodes);
}
