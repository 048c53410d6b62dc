/*
 * Checks the answers read from a script class's attributes (required components, single-instance
 * class, execution order) and how long they are kept. The classes come from ScriptFixtures, where
 * Attributed carries the attributes and AttributedChild merely inherits them. The lookups are free
 * functions whose answers outlive one test, so the fixture clears the caches on both sides of a
 * test. One test swaps out the managed helpers to tell a kept answer from a fresh one, and the
 * last follows the order into BuildScriptCache.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptAttributeCaches.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptFixtures.h"

namespace
{
using namespace ScriptFixtures;

class ScriptAttributeCachesTest : public testing::Test
{
protected:
    void SetUp() override { ClearAttributeCaches(); }
    // Needed after the clearing test above all: it leaves failure answers cached for Attributed,
    // which a later lookup would otherwise return.
    void TearDown() override { ClearAttributeCaches(); }
    ScopedMonoManager manager;
};

TEST_F(ScriptAttributeCachesTest, AnswersComeFromTheClassAndItsBasesWithNullTypesLeftOut)
{
    for (const zorbel::Class* klass : {&Attributed::StaticClass(), &AttributedChild::StaticClass()})
    {
        dynamic_array<ScriptingClassPtr> required(kMemTempAlloc);
        GetRequiredComponentClasses(klass, required);
        // The attribute sets its first and third type and leaves the middle one null, so three
        // slots give two entries, in slot order.
        ASSERT_EQ(required.size(), 2u);
        EXPECT_EQ(required[0], &Mover::StaticClass());
        EXPECT_EQ(required[1], &Spawner::StaticClass());
        // For AttributedChild the answer is still Attributed: the class that carries the attribute
        // is returned, not the one asked about.
        EXPECT_EQ(GetDisallowMultipleClass(klass), &Attributed::StaticClass());
        EXPECT_EQ(GetDefaultExecutionOrder(klass), -50);
    }
}

TEST_F(ScriptAttributeCachesTest, AClassWithoutAttributesCachesEmptyAnswers)
{
    dynamic_array<ScriptingClassPtr> required(kMemTempAlloc);
    // A stale entry put in beforehand shows that the call empties the output array even when it
    // has nothing to add.
    required.push_back(&Plain::StaticClass());
    GetRequiredComponentClasses(&Mover::StaticClass(), required);
    EXPECT_TRUE(required.empty());
    EXPECT_EQ(GetDisallowMultipleClass(&Mover::StaticClass()), nullptr);
    EXPECT_EQ(GetDefaultExecutionOrder(&Mover::StaticClass()), 0);
}

TEST_F(ScriptAttributeCachesTest, EachHelperRunsOncePerClassUntilTheCachesAreCleared)
{
    // Kept answers need no managed side: with the helpers gone from the record the same answers come back.
    EXPECT_EQ(GetDefaultExecutionOrder(&Attributed::StaticClass()), -50);
    EXPECT_EQ(GetDisallowMultipleClass(&Attributed::StaticClass()), &Attributed::StaticClass());
    CoreScriptingClasses& record = const_cast<CoreScriptingClasses&>(GetCoreScriptingClasses());
    // The record is shared by the whole process, so a copy is kept and must be put back before the
    // test ends.
    const CoreScriptingClasses saved = record;
    record.attributeHelperEngine_GetDefaultExecutionOrderFor = nullptr;
    record.attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion = nullptr;
    EXPECT_EQ(GetDefaultExecutionOrder(&Attributed::StaticClass()), -50);
    EXPECT_EQ(GetDisallowMultipleClass(&Attributed::StaticClass()), &Attributed::StaticClass());

    // Cleared (as at domain unload), the caches ask again and now get the failure answers.
    CreateManagedAttributeManager();
    GetGlobalCallbacks().domainUnloading.Invoke();
    {
        // The capture lives in its own block, so it covers just the two failing lookups: one
        // message for each null helper.
        orvan::test::LogCapture log;
        EXPECT_EQ(GetDefaultExecutionOrder(&Attributed::StaticClass()), 0);
        EXPECT_EQ(GetDisallowMultipleClass(&Attributed::StaticClass()), nullptr);
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Failed to call function because it was null",
                                      "Failed to call function because it was null"}));
    }
    record = saved;
    DestroyManagedAttributeManager();
    EXPECT_EQ(GetManagedAttributeManager(), nullptr);
}

TEST_F(ScriptAttributeCachesTest, ACacheWithoutAnOrderTakesTheClassDefault)
{
    // An order of 0 counts as not set, so the class's -50 is used; the 7 passed below wins over
    // it.
    MonoScriptCache* cache = BuildScriptCache(&Attributed::StaticClass(), nullptr, 0);
    EXPECT_EQ(cache->executionOrder, -50);
    ReleaseScriptCacheReference(cache);
    cache = BuildScriptCache(&Attributed::StaticClass(), nullptr, 7);
    EXPECT_EQ(cache->executionOrder, 7);
    ReleaseScriptCacheReference(cache);
}
}
