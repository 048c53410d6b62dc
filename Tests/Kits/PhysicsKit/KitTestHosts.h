#pragma once
// What the kit's tests give it as a host: an allocator that counts live blocks, an error callback
// that records reports, and dispatchers that run each task at once or when the test says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"

namespace physkit::test
{
class CountingAllocator final : public AllocatorCallback
{
public:
    void* allocate(size_t size, const char*, const char*, int) override
    {
        ++live;
        ++made;
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    }
    void deallocate(void* ptr) override
    {
        --live;
        std::free(ptr);
    }
    int live = 0;
    // Every block ever given out.
    int made = 0;
};

class RecordingErrors final : public ErrorCallback
{
public:
    void reportError(ErrorCode code, const char* message, const char*, int) override
    {
        codes.push_back(code);
        messages.push_back(message);
    }
    std::vector<ErrorCode> codes;
    std::vector<std::string> messages;
};

// Runs each task on the submitting thread, as it is submitted.
class InlineDispatcher final : public CpuDispatcher
{
public:
    void submitTask(BaseTask& task) override
    {
        submitted.push_back(task.getName());
        task.run();
        task.release();
    }
    uint32_t getWorkerCount() const override { return 1; }
    std::vector<std::string> submitted;
};

// Keeps the submitted tasks until RunAll.
class HeldDispatcher final : public CpuDispatcher
{
public:
    void submitTask(BaseTask& task) override { held.push_back(&task); }
    uint32_t getWorkerCount() const override { return 1; }
    // Runs them in submission order, and those they submit on their way.
    void RunAll()
    {
        for (size_t i = 0; i < held.size(); ++i)
        {
            ran.push_back(held[i]->getName());
            held[i]->run();
            held[i]->release();
        }
        held.clear();
    }
    std::vector<BaseTask*> held;
    std::vector<std::string> ran;
};

// A foundation and a physics object over the counting allocator and the recording error callback;
// at the end of the test both are released and every block must be back.
class KitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        foundation = CreateFoundation(kFoundationVersion, allocator, errors);
        ASSERT_NE(foundation, nullptr);
        physics = CreateBasePhysics(kPhysicsVersion, *foundation, TolerancesScale());
        ASSERT_NE(physics, nullptr);
    }
    void TearDown() override
    {
        physics->release();
        foundation->release();
        EXPECT_EQ(allocator.live, 0);
    }

    CountingAllocator allocator;
    RecordingErrors errors;
    Foundation* foundation = nullptr;
    Physics* physics = nullptr;
};

// A KitTest with one scene, made from the descriptor the test fills (the inline dispatcher set here), material 0,
// and the actors the test makes, released with the scene at the end.
class KitSceneTest : public KitTest
{
protected:
    void MakeScene(SceneDesc& desc)
    {
        desc.cpuDispatcher = &dispatcher;
        scene = physics->createScene(desc);
        physics->getMaterials(&material, 1, 0);
    }
    void TearDown() override
    {
        for (Actor* actor : actors)
            actor->release();
        if (scene != nullptr)
            scene->release();
        KitTest::TearDown();
    }

    InlineDispatcher dispatcher;
    Scene* scene = nullptr;
    Material* material = nullptr;
    std::vector<Actor*> actors;
};
}
