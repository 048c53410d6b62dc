/*
 * Checks how a script class is turned into a method cache: its classification, the slots its
 * methods land in, the messages logged for wrong signatures, and the shared lifetime of the
 * result. Most tests wrap BuildScriptCache in a BuiltCache, which owns one reference and keeps the
 * log, then compare slots with methods looked up by name. The lifetime and execution-order tests
 * go through MonoScript objects, whose caches are shared through the registry in the fixture's
 * manager. Each test gets a fresh manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptFixtures.h"
#include "Zorbel/Corlib/List.h"

namespace
{
using namespace ScriptFixtures;

// A cache built and released within the test; the log is captured around the build.
struct BuiltCache
{
    explicit BuiltCache(const zorbel::Class* klass)
    {
        // The capture ends with this constructor, so the entries have to be copied out here, and
        // messages logged later by the test body do not reach them.
        orvan::test::LogCapture capture;
        cache = BuildScriptCache(klass, nullptr, 0);
        entries = capture.Entries();
    }
    // Gives back the single reference the build returned, which is why copying is deleted: a copy
    // would release the same reference a second time.
    ~BuiltCache() { ReleaseScriptCacheReference(cache); }
    BuiltCache(const BuiltCache&) = delete;
    BuiltCache& operator=(const BuiltCache&) = delete;

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const auto& entry : entries)
            messages.push_back(entry.message);
        return messages;
    }

    MonoScriptCache* cache;
    std::vector<orvan::test::CapturedLogEntry> entries;
};

// Returns the first method of that name in iteration order, so an overloaded name yields one
// overload. Null means no match, and a comparison with an empty slot would then pass, so the name
// must exist on the class given.
const zorbel::Method* MethodOf(const zorbel::Class* klass, const char* name)
{
    zorbel::Iter iter{};
    while (const zorbel::Method* method = zorbel::NextMethod(klass, &iter))
        if (std::string(zorbel::MethodName(method)) == name)
            return method;
    return nullptr;
}

// Message handlers sit behind the fixed slots in the same method table, so message i has slot
// kScriptMethodSlotCount + i. An unknown name gives -1, which callers rule out before indexing the
// cache.
int MessageSlot(const char* name)
{
    for (size_t i = 0; i < GetMessageIdentifierCount(); ++i)
        if (std::string(GetMessageIdentifier(static_cast<int>(i))->name) == name)
            return kScriptMethodSlotCount + static_cast<int>(i);
    return -1;
}

class MonoScriptCacheTest : public testing::Test
{
protected:
    // As a fixture member it outlives the locals of the test body, so each BuiltCache releases its
    // cache while the manager still exists.
    ScopedMonoManager manager;
};

TEST_F(MonoScriptCacheTest, ClassesAreClassifiedAndUnusableOnesGetNoMethods)
{
    struct Case
    {
        const char* label;
        const zorbel::Class* klass;
        int32_t type;
    };
    // An interface counts as abstract, and a closed instantiation such as List<int32_t> still
    // counts as generic. A null class also yields a cache object, marked as missing.
    const Case cases[] = {
        {"component script", &Mover::StaticClass(), kScriptTypeMonoBehaviour},
        {"scriptable script", &Settings::StaticClass(), kScriptTypeScriptableObject},
        {"abstract", &AbstractScript::StaticClass(), kScriptTypeAbstract},
        {"interface", &IScript::StaticClass(), kScriptTypeAbstract},
        {"generic", &Managed::System::Collections::Generic::List<int32_t>::StaticClass(), kScriptTypeGeneric},
        {"plain class", &Plain::StaticClass(), kScriptTypeNotDerived},
        {"no class", nullptr, kScriptTypeMissing},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        BuiltCache built(c.klass);
        EXPECT_EQ(built.cache->scriptType, c.type);
        EXPECT_EQ(built.cache->klass, c.klass);
        // The key is the bitwise complement of the class address widened to 64 bits. A null class
        // therefore has the key 0xFFFFFFFFFFFFFFFF.
        EXPECT_EQ(built.cache->registryKey, ~static_cast<uint64_t>(reinterpret_cast<uintptr_t>(c.klass)));
        EXPECT_EQ(built.cache->refCount.load(), 1);
        // Negative script types mark classes that cannot be used as scripts, and for those the
        // method table stays empty instead of being filled with nulls.
        EXPECT_EQ(built.cache->methods.empty(), c.type < 0);
        EXPECT_TRUE(built.entries.empty());
    }
}

TEST_F(MonoScriptCacheTest, FixedSlotsHaveTheirNamesInOrder)
{
    // The position in this list is the slot number, so Update is 0 and
    // OnDidApplyAnimationProperties is 20. Start and Main appear twice, at 5 and 6 and again at 12
    // and 13, because a plain and a coroutine form have separate slots. The null entries are slots
    // without a name until one is registered.
    const char* const expected[kScriptMethodSlotCount] = {"Update", "LateUpdate", "FixedUpdate", "Awake",
        "__internalAwake", "Start", "Main", "OnRenderObject", "OnEnable", "OnEnableINTERNAL", "OnDisable",
        "OnDisableINTERNAL", "Start", "Main", "OnRenderImage", "OnDrawGizmos", "OnGUI", "OnValidate", "OnDestroy",
        "OnAudioFilterRead", "OnDidApplyAnimationProperties", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    for (int slot = 0; slot < kScriptMethodSlotCount; ++slot)
    {
        if (expected[slot] == nullptr)
        {
            EXPECT_EQ(GetScriptMethodSlotName(slot), nullptr) << slot;
        }
        else
        {
            EXPECT_STREQ(GetScriptMethodSlotName(slot), expected[slot]) << slot;
        }
    }
}

TEST_F(MonoScriptCacheTest, InstanceMethodsFillTheirSlotsAndDerivedScriptsInheritTheirBases)
{
    BuiltCache mover(&Mover::StaticClass());
    const zorbel::Class* moverClass = &Mover::StaticClass();
    ASSERT_EQ(mover.cache->methods.size(), kScriptMethodSlotCount + GetMessageIdentifierCount());
    EXPECT_EQ(mover.cache->GetMethod(kSlotUpdate), MethodOf(moverClass, "Update"));
    EXPECT_EQ(mover.cache->GetMethod(kSlotLateUpdate), MethodOf(moverClass, "LateUpdate"));
    EXPECT_EQ(mover.cache->GetMethod(kSlotStart), MethodOf(moverClass, "Start"));
    // An ordinary Start fills both Start slots with the same method. Spawner below shows the other
    // case, where the plain slot stays null and the method is found in the coroutine slot alone.
    EXPECT_EQ(mover.cache->GetMethod(kSlotCoroutineStart), MethodOf(moverClass, "Start"));
    EXPECT_EQ(mover.cache->GetMethod(kSlotOnDestroy), MethodOf(moverClass, "OnDestroy"));
    EXPECT_EQ(mover.cache->GetMethod(kSlotAwake), nullptr); // static
    EXPECT_EQ(mover.cache->GetMethod(kSlotFixedUpdate), nullptr);

    BuiltCache fast(&FastMover::StaticClass());
    // FastMover's table mixes levels of the hierarchy: Update comes from Mover, while its own
    // LateUpdate replaces the inherited one.
    EXPECT_EQ(fast.cache->GetMethod(kSlotUpdate), MethodOf(moverClass, "Update"));
    EXPECT_EQ(fast.cache->GetMethod(kSlotLateUpdate), MethodOf(&FastMover::StaticClass(), "LateUpdate"));

    BuiltCache spawner(&Spawner::StaticClass());
    EXPECT_EQ(spawner.cache->GetMethod(kSlotStart), nullptr);
    EXPECT_EQ(spawner.cache->GetMethod(kSlotCoroutineStart), MethodOf(&Spawner::StaticClass(), "Start"));
    EXPECT_TRUE(spawner.entries.empty());
}

TEST_F(MonoScriptCacheTest, WrongSignaturesAreLoggedOnceAndLeftOut)
{
    BuiltCache bad(&BadSignatures::StaticClass());
    // The list is compared unsorted and in full, so order, count and exact text matter, down to
    // the missing space in "Script error(BadSignatures)" of the audio message. A second report of
    // the same method would fail the test.
    const std::vector<std::string> expected = {
        "Script error (BadSignatures): Update() can not take parameters.",
        "Script error (BadSignatures): OnEnable() can not be a coroutine.",
        "Script error (BadSignatures): OnRenderImage.\nThe function must have exactly 2 parameters.\nThe function will be ignored.",
        "Script error(BadSignatures): OnAudioFilterRead.\nThe function parameters have to be of type: System.Single[] and "
        "System.Int32.\nThe function will be ignored.",
    };
    EXPECT_EQ(bad.Messages(), expected);
    for (const auto& entry : bad.entries)
    {
        EXPECT_EQ(entry.type, LogType_Error);
        EXPECT_EQ(entry.file, "Runtime/Mono/MonoScriptCache");
        EXPECT_EQ(entry.identifier, manager.Get().GetInstanceID());
    }
    for (int slot : {kSlotUpdate, kSlotOnEnable, kSlotOnRenderImage, kSlotOnAudioFilterRead})
        EXPECT_EQ(bad.cache->GetMethod(slot), nullptr) << slot;
    // A refused method does not stop the rest of the class from being cached.
    EXPECT_NE(bad.cache->GetMethod(kSlotOnDestroy), nullptr);
}

TEST_F(MonoScriptCacheTest, MessageHandlersAreCheckedAgainstTheMessageParameter)
{
    ASSERT_GT(GetMessageIdentifierCount(), 0u);
    BuiltCache listener(&Listener::StaticClass());
    // Written in sorted order to match the sorted messages below, which keeps the test independent
    // of the order in which handlers are checked. The deprecation text comes first because "O"
    // sorts before "S".
    const std::vector<std::string> expected = {
        "OnLevelWasLoaded was found on Listener\nThis message has been deprecated and will be removed in a later version of "
        "Orvan.\nAdd a delegate to SceneManager.sceneLoaded instead to get notifications after scene loading has completed",
        "Script error: OnApplicationFocus\nref keyword is not allowed in bool parameter.\nThe message will be ignored.",
        "Script error: OnApplicationQuit\nThe message must have 0 or 1 parameters.\nThe message will be ignored.",
        "Script error: OnBecameVisible\nThe message may not have any parameters.\nThe message will be ignored.",
    };
    std::vector<std::string> messages = listener.Messages();
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ(messages, expected);
    // rfind with position 0 can match at the very start alone, so it acts as a prefix test.
    // Refusals are errors, while the deprecation notice is a warning and its handler stays in the
    // table.
    for (const auto& entry : listener.entries)
        EXPECT_EQ(entry.type, entry.message.rfind("Script error", 0) == 0 ? LogType_Error : LogType_Warning) << entry.message;
    struct Case
    {
        const char* message;
        bool kept;
    };
    const Case cases[] = {{"OnApplicationFocus", false}, {"OnApplicationQuit", false}, {"OnBecameVisible", false},
        {"OnApplicationPause", true}, {"OnJointBreak", true}, {"OnLevelWasLoaded", true}, {"OnTransformParentChanged", true}};
    for (const Case& c : cases)
    {
        const int slot = MessageSlot(c.message);
        ASSERT_GE(slot, 0) << c.message;
        EXPECT_EQ(listener.cache->GetMethod(slot) != nullptr, c.kept) << c.message;
    }
}

TEST_F(MonoScriptCacheTest, ByReferenceMessageParametersAreRefusedNamingOutOrRef)
{
    BuiltCache listener(&ByRefListener::StaticClass());
    struct Case
    {
        const char* message;
        const char* keyword;
    };
    const Case cases[] = {{"OnApplicationFocus", "out"}, {"OnApplicationPause", "ref"}};
    // The texts are built in the order of the cases, which is already alphabetical, so they line
    // up with the sorted messages.
    std::vector<std::string> expected;
    for (const Case& c : cases)
        expected.push_back(std::string("Script error: ") + c.message + "\n" + c.keyword +
            " keyword is not allowed in bool parameter.\nThe message will be ignored.");
    std::vector<std::string> messages = listener.Messages();
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ(messages, expected);
    for (const auto& entry : listener.entries)
        EXPECT_EQ(entry.type, LogType_Error) << entry.message;
    for (const Case& c : cases)
    {
        const int slot = MessageSlot(c.message);
        ASSERT_GE(slot, 0) << c.message;
        EXPECT_EQ(listener.cache->GetMethod(slot), nullptr) << c.message;
    }
}

TEST_F(MonoScriptCacheTest, OneSharedCachePerClassIsFreedWithItsLastHolderAndRebuiltAfter)
{
    int builds = 0;
    // The callback's user data arrives as a const pointer. Casting that away is valid because the
    // counter it points to is a non-const local.
    auto onBuilt = [](const void* counter, MonoScriptCache&) { ++*static_cast<int*>(const_cast<void*>(counter)); };
    GetGlobalCallbacks().scriptCacheBuilt.Register(nullptr, onBuilt, &builds);

    MonoScript* first = CreateMonoScriptForClass(&Mover::StaticClass());
    MonoScript* second = CreateMonoScriptForClass(&Mover::StaticClass());
    MonoScriptCache* cache = first->GetScriptCache();
    EXPECT_EQ(second->GetScriptCache(), cache);
    EXPECT_EQ(builds, 1);
    // The registry and the two script assets.
    EXPECT_EQ(cache->refCount.load(), 3);
    RetainScriptCache(cache);
    EXPECT_EQ(cache->refCount.load(), 4);
    ReleaseScriptCacheReference(cache);
    // Deleting a script gives back its reference: the count was 3 again after the release above,
    // so 2 remain, the registry's and the second script's.
    DeleteObject(first);
    EXPECT_EQ(cache->refCount.load(), 2);
    EXPECT_EQ(manager.Get().GetScriptCaches().Size(), 1u);
    // With the last script gone, the registry's own reference does not keep the cache alive and
    // the entry disappears. The local cache pointer must not be read from here on.
    DeleteObject(second);
    EXPECT_EQ(manager.Get().GetScriptCaches().Size(), 0u);

    MonoScript* third = CreateMonoScriptForClass(&Mover::StaticClass());
    EXPECT_EQ(builds, 2);
    DeleteObject(third);
    // The callback holds the address of a local, so it has to be removed before the test returns.
    // An ASSERT that failed earlier would return without reaching this line, whereas the EXPECT
    // checks carry on.
    GetGlobalCallbacks().scriptCacheBuilt.Unregister(onBuilt, &builds);
}

TEST_F(MonoScriptCacheTest, AcquiringARegisteredCacheOverwritesItsOrderOnlyWhenGiven)
{
    MonoScript* script = CreateMonoScriptForClass(&Mover::StaticClass());
    MonoScriptCache* cache = script->GetScriptCache();
    EXPECT_EQ(AcquireScriptCache(&Mover::StaticClass(), nullptr, 0), cache);
    EXPECT_EQ(cache->executionOrder, 0);
    // The order is written into the existing shared cache, not into a new one, so every script of
    // the class sees 15 afterwards.
    EXPECT_EQ(AcquireScriptCache(&Mover::StaticClass(), nullptr, 15), cache);
    EXPECT_EQ(cache->executionOrder, 15);
    DeleteObject(script);
}

// A slot checker answers with the method to be stored, or with null to refuse it.
const zorbel::Method* KeepIfNoParameters(const zorbel::Method* method, const zorbel::Class*, MonoScript*, ScriptingManager&)
{
    return zorbel::MethodParamCount(method) == 0 ? method : nullptr;
}

TEST_F(MonoScriptCacheTest, AnimationSlotsAreFilledOnceRegisteredWithTheirChecker)
{
    SetScriptMethodSlot(kSlotOnStateEnter, &KeepIfNoParameters, "OnDestroy");
    BuiltCache mover(&Mover::StaticClass());
    // The slot table outlives the test, so the registration is undone as soon as the cache is
    // built. The cache keeps the method it already found, which the check below relies on. A
    // leftover name could also upset the test that expects unnamed slots.
    SetScriptMethodSlot(kSlotOnStateEnter, nullptr, nullptr);
    EXPECT_EQ(mover.cache->GetMethod(kSlotOnStateEnter), MethodOf(&Mover::StaticClass(), "OnDestroy"));
}
}
