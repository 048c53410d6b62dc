/*
 * Covers the scripting manager over its whole life: opening the listed assemblies, building the
 * class records, running proxy hooks, keeping script caches and storing its own content. Building
 * a ScopedMonoManager opens the assemblies, then builds the registered records and then fires the
 * loaded hook; destroying it releases what was built. Builders, proxies and callbacks are
 * registered in process-wide lists that outlive a manager, so the tests reset their counters just
 * before they create one. The transfer tests write a manager and read it back in binary form and
 * through a type tree. The remaining tests cover the class proxies and the refusal to invoke a
 * null method.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Scripting/ManagedInvokers.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassProxy.h"
#include "Runtime/Scripting/ScriptingClassRegistry.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/StoredObject.h"
#include "Zorbel/Corlib/AppDomain.h"

namespace
{
// The manager occupies its global slot exactly as long as it lives; the three accessors inside the
// block lead to the same object.
TEST(MonoManager, IsGlobalManagerFiveWhileItLives)
{
    EXPECT_EQ(GetMonoManagerPtr(), nullptr);
    {
        ScopedMonoManager manager;
        EXPECT_EQ(GetMonoManagerPtr(), &manager.Get());
        EXPECT_EQ(&GetScriptingManager(), &manager.Get());
        EXPECT_EQ(GetGlobalManager(kMonoManagerIndex), &manager.Get());
    }
    EXPECT_EQ(GetMonoManagerPtr(), nullptr);
}

TEST(MonoManager, IndexesEachOpenAssemblyByFileNameAndStem)
{
    // Entries keep their position even when they do not open: "Missing.dll" holds index 2 and the
    // empty name index 3, so the second "TestScripts.dll" is 4 and the core module is 5.
    ScopedMonoManager manager({{"OrvanEngine.dll", 0}, {"Managed/TestScripts.dll", 0}, {"Missing.dll", 2}, {"", 0},
        {"TestScripts.dll", 0}, {"OrvanEngine.CoreModule.dll", 2}});
    MonoManager& m = manager.Get();
    EXPECT_EQ(m.FindAssemblyIndex("OrvanEngine.dll"), 0);
    EXPECT_EQ(m.FindAssemblyIndex("OrvanEngine"), 0);
    EXPECT_EQ(m.FindAssemblyIndex("Managed/TestScripts.dll"), 1);
    EXPECT_EQ(m.FindAssemblyIndex("TestScripts"), 1);          // the first of two entries keeps the stem
    // The whole file name is matched with its folder, so entry 1, "Managed/TestScripts.dll", does
    // not answer to this name and entry 4 does.
    EXPECT_EQ(m.FindAssemblyIndex("TestScripts.dll"), 4);
    EXPECT_EQ(m.FindAssemblyIndex("Missing.dll"), -1);
    EXPECT_EQ(m.GetAssemblyImage(2), nullptr);
    EXPECT_EQ(m.GetAssemblyName(2), "");
    EXPECT_EQ(m.GetAssemblyName(4), "TestScripts.dll");
    // The six entries end at index 5; an index past the end gives an empty name instead of
    // failing.
    EXPECT_EQ(m.GetAssemblyName(6), "");
    EXPECT_EQ(m.GetAssemblyIndex(m.GetAssemblyImage(5)), 5);
    // A null image matches the first entry that has none, which is the missing assembly at index
    // 2, so the result does not tell whether an image was found.
    EXPECT_EQ(m.GetAssemblyIndex(nullptr), 2);
}

TEST(MonoManager, WithoutAssembliesNothingIsFoundAndTheCatcherIsNotRegistered)
{
    // The event is static and keeps its handlers from earlier managers, so it is cleared to make
    // sure that a handler seen below comes from this one.
    Managed::System::AppDomain::s_unhandledException = nullptr;
    // The list is given explicitly as empty, because a manager built without arguments opens a set
    // of assemblies of its own.
    ScopedMonoManager manager(std::vector<AssemblyEntry>{});
    EXPECT_EQ(FindClassInAssembly("OrvanEngine.dll", "OrvanEngine", "Object"), nullptr);
    EXPECT_EQ(manager.Get().GetCommonClasses().engineImage, nullptr);
    EXPECT_EQ(Managed::System::AppDomain::s_unhandledException.Object(), nullptr);
    EXPECT_EQ(GetCoreScriptingClasses().orvanSynchronizationContext_ExecuteTasks, nullptr);
    // Data without scripts: the absent entries are expected, so nothing is reported and nothing null is called.
    EXPECT_EQ(manager.AwakeMessages(), std::vector<std::string>{});
}

TEST(MonoManager, ListedAssembliesWithoutTheCoreModuleReportEachMissingRequiredEntry)
{
    // One listed assembly is enough to make missing required entries count as errors, unlike the
    // empty list in the test above, which stays silent.
    ScopedMonoManager manager({{"Missing.dll", 0}});
    // The listed assembly that does not open, then every required entry of the core record, at each of its two builds.
    ASSERT_EQ(manager.AwakeMessages().size(), 1 + 2 * 248u);
    // The count is 1 + 2 * 248 = 497 messages. The one about the assembly comes first, and the
    // entries of the first build follow from index 1.
    EXPECT_EQ(manager.AwakeMessages().front(), "The scripting assembly 'Missing.dll' could not be opened; its classes will not be found.");
    EXPECT_EQ(manager.AwakeMessages()[1],
        "Unable to find type [OrvanEngine.CoreModule.dll]Orvan.Collections.DeallocateOnJobCompletionAttribute");
    // Index 0 is the assembly's message, so index 19 is the nineteenth missing entry. The position
    // depends on the order of the required entries in the core record; adding one before it moves
    // this index.
    EXPECT_EQ(manager.AwakeMessages()[19],
        "Unable to find method Internal_ApplicationWantsToQuit in [OrvanEngine.CoreModule.dll]OrvanEngine.Application");
}

TEST(MonoManager, RegistersTheUnhandledExceptionCatcher)
{
    Managed::System::AppDomain::s_unhandledException = nullptr;
    ScopedMonoManager manager;
    EXPECT_NE(Managed::System::AppDomain::s_unhandledException.Object(), nullptr);
}

// Shared by the tests that register CountingBuilder. The builder stays registered after its test,
// so managers in later tests count here too, and each test sets this to 0 right before it creates
// its manager.
int gBuilds = 0;
void CountingBuilder() { ++gBuilds; }

// Sets the reference count directly, so the caller has to pass one use for each holder that will
// release the record later.
MonoScriptCache* NewCache(uint64_t key, int32_t uses)
{
    MonoScriptCache* cache = ORVAN_NEW(MonoScriptCache, kMemScriptManager);
    cache->registryKey = key;
    cache->refCount.store(uses);
    return cache;
}

TEST(MonoManager, ScriptCachesAreRegisteredOncePerKeyAndReleasedWithTheirLastOtherUser)
{
    ScopedMonoManager manager;
    MonoManager& m = manager.Get();
    EXPECT_EQ(m.FindScriptCache(7), nullptr);
    EXPECT_EQ(m.RegisterScriptCache(nullptr), nullptr);

    // The count of 2 stands for the registry and for this test as the other holder. Registering
    // does not add to it: it still reads 2 further down.
    MonoScriptCache* shared = NewCache(7, 2);
    MonoScriptCache* late = NewCache(7, 1);
    EXPECT_EQ(m.RegisterScriptCache(shared), shared);
    EXPECT_EQ(m.RegisterScriptCache(late), shared);   // the first record keeps the key
    EXPECT_EQ(m.FindScriptCache(7), shared);
    // The registry did not take this record, so its single reference still belongs to the test,
    // which has to release it.
    ReleaseScriptCacheReference(late);

    // Used by another holder besides the registry: both stay.
    m.ReleaseScriptCache(7);
    EXPECT_EQ(m.FindScriptCache(7), shared);
    EXPECT_EQ(shared->refCount.load(), 2);
    // The holder lets go; the registry's own reference no longer keeps the record.
    ReleaseScriptCacheReference(shared);
    // The holder's release took the count from 2 to 1. What was left was the registry's own
    // reference, and that is when the entry is removed.
    EXPECT_EQ(m.FindScriptCache(7), nullptr);
    EXPECT_EQ(m.GetScriptCaches().Size(), 0u);
    m.ReleaseScriptCache(7);   // an unknown key is ignored
}

TEST(ScriptingClassRecords, ABuilderRegisteredTwiceRunsOncePerDomainLoad)
{
    // The same function is registered twice on purpose; the pair counts as one builder, so a
    // single domain load raises gBuilds to 1 and not to 2.
    RegisterScriptingClassRecord(&CountingBuilder, nullptr);
    RegisterScriptingClassRecord(&CountingBuilder, nullptr);
    gBuilds = 0;
    ScopedMonoManager manager;
    EXPECT_EQ(gBuilds, 1);
}

// The two start-up moments other modules time: the assemblies are open before the domain's records are
// built, and the domain is ready (its records built) when the loaded hook fires.
std::vector<std::string> gStartupMoments;
// Appends the number of builds so far, which shows where this moment lies in relation to the
// building of the records.
void AssembliesOpened() { gStartupMoments.push_back("assemblies " + std::to_string(gBuilds)); }
void DomainReady() { gStartupMoments.push_back("domain " + std::to_string(gBuilds)); }

TEST(MonoManager, TheAssembliesOpenBeforeTheDomainIsSetUpAndTheLoadedHookFollowsIt)
{
    // Registered here as well, so that the test also works when run alone; if an earlier test has
    // registered the builder, this changes nothing.
    RegisterScriptingClassRecord(&CountingBuilder, nullptr);
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.scriptAssembliesOpened.Register(&AssembliesOpened);
    callbacks.scriptingManagerLoaded.Register(&DomainReady);
    gBuilds = 0;
    gStartupMoments.clear();
    {
        ScopedMonoManager manager;
    }
    // The callbacks are global, so without this each later manager would go on appending to
    // gStartupMoments.
    callbacks.scriptAssembliesOpened.Unregister(&AssembliesOpened);
    callbacks.scriptingManagerLoaded.Unregister(&DomainReady);
    // The 0 shows that no record had been built when the assemblies opened, and the 1 that the
    // builder had run by the time the loaded hook fired.
    EXPECT_EQ(gStartupMoments, (std::vector<std::string>{"assemblies 0", "domain 1"}));
}

TEST(ScriptingClassRecords, TheCoreRecordIsRebuiltPerDomainAndReleasedWithTheManager)
{
    {
        ScopedMonoManager manager;
        const CoreScriptingClasses* record = GetCoreScriptingClassesIfBuilt();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->object, &Managed::OrvanEngine::Object::StaticClass());
        EXPECT_NE(record->stackTraceUtility_ExtractStringFromExceptionInternal, nullptr);
        EXPECT_EQ(record->component, &Managed::OrvanEngine::Component::StaticClass());
    }
    // The record goes with its manager, so a pointer to it must not be kept beyond the manager's
    // life.
    EXPECT_EQ(GetCoreScriptingClassesIfBuilt(), nullptr);
}

TEST(ScriptingClassRecords, TheCoreRecordResolvesEveryRequiredEntryOfTheEngineWithoutAMessage)
{
    orvan::test::LogCapture log;
    ScopedMonoManager manager;
    const CoreScriptingClasses& record = GetCoreScriptingClasses();
    // Treats the record as an array of pointers, which holds as long as its members are all
    // pointer-sized. The count then follows from its size.
    const void* const* entries = reinterpret_cast<const void* const*>(&record);
    const size_t count = sizeof(CoreScriptingClasses) / sizeof(void*);
    // A fixed number, so that adding or removing an entry shows up here and the expected counts in
    // these tests are looked at again.
    EXPECT_EQ(count, 335u);
    size_t found = 0;
    for (size_t i = 0; i < count; ++i)
        found += entries[i] != nullptr;
    // Every required entry, and the optional ones the build has.
    EXPECT_GE(found, 282u);
    EXPECT_EQ(manager.AwakeMessages(), std::vector<std::string>{});

    // Nested player-loop types of the same name under two groups are two classes.
    ASSERT_NE(record.earlyUpdate_ClearLines, nullptr);
    ASSERT_NE(record.fixedUpdate_ClearLines, nullptr);
    EXPECT_NE(record.earlyUpdate_ClearLines, record.fixedUpdate_ClearLines);
    // ClassName gives the bare name without the enclosing group, so it cannot tell the two
    // ClearLines classes apart; their pointers can.
    EXPECT_STREQ(zorbel::ClassName(record.earlyUpdate_ClearLines), "ClearLines");
    EXPECT_NE(record.application_Internal_ApplicationWantsToQuit, nullptr);
    EXPECT_NE(record.sceneManager_Internal_SceneLoaded, nullptr);
    EXPECT_NE(record.animationCurve, nullptr);
    // An optional class the build lacks stays null in silence.
    EXPECT_EQ(record.helpURLAttribute, nullptr);
    // The image-effect markers are optional and the core module has them.
    EXPECT_NE(record.imageEffectOpaque, nullptr);
    EXPECT_NE(record.imageEffectAfterScale, nullptr);
    EXPECT_NE(record.imageEffectTransformsToLDR, nullptr);
}

std::vector<std::string> gProxyCalls;
TEST(ScriptingClassProxies, InitAndCleanupRunInRegistrationOrderSkippingNulls)
{
    // Proxies stay registered for the rest of the process, so the test works from the count it
    // finds instead of assuming a fixed one.
    size_t before = GetScriptingClassProxyCount();
    RegisterScriptingClassProxy("::Scripting::Tests::FirstProxy", [] { gProxyCalls.push_back("init 1"); },
        [] { gProxyCalls.push_back("cleanup 1"); });
    // This proxy has no init function. It must be skipped at start-up without stopping its cleanup
    // from running later.
    RegisterScriptingClassProxy("::Scripting::Tests::SecondProxy", nullptr, [] { gProxyCalls.push_back("cleanup 2"); });
    EXPECT_EQ(GetScriptingClassProxyCount(), before + 2);
    EXPECT_STREQ(GetScriptingClassProxyName(before + 1), "::Scripting::Tests::SecondProxy");
    gProxyCalls.clear();
    {
        ScopedMonoManager manager;
        // Checked while the manager is alive: the init has run, and no cleanup has yet.
        EXPECT_EQ(gProxyCalls, std::vector<std::string>{"init 1"});
    }
    EXPECT_EQ(gProxyCalls, (std::vector<std::string>{"init 1", "cleanup 1", "cleanup 2"}));
}

TEST(MonoManagerTransfer, BinaryFormRoundTripsAndTypeTreeNamesTheFields)
{
    ScopedMonoManager source({{"OrvanEngine.dll", 0}, {"OrvanEngine.CoreModule.dll", 2}});
    orvan::test::MemoryWriteTransfer writer;
    source.Get().TransferWrite(writer);
    // The expected size comes to 72 bytes. A string is stored as a 4-byte length and its
    // characters, padded to a multiple of 4: "OrvanEngine.dll" takes 4 + 15 = 19, rounded up to
    // 20.
    std::vector<uint8_t> bytes = writer.Bytes();
    // 4 (no scripts) + 4 + (4 + 15 + 1 pad) + (4 + 26 + 2 pad) + 4 + 2 * 4
    EXPECT_EQ(bytes.size(), 4u + 4u + 20u + 32u + 4u + 8u);

    MonoManager* copy = CreateObject<MonoManager>(kMemScriptManager);
    orvan::test::MemoryReadTransfer reader(bytes);
    copy->TransferRead(reader);
    // The error flag is checked before the contents, so a failed read is not mistaken for wrong
    // data.
    EXPECT_FALSE(reader.HadError());
    ASSERT_EQ(copy->GetAssemblyNames().size(), 2u);
    EXPECT_EQ(copy->GetAssemblyNames()[1], "OrvanEngine.CoreModule.dll");
    EXPECT_EQ(copy->GetAssemblyTypes()[1], 2);

    TypeTree tree = orvan::test::DescribedTypeTree("MonoManager", [copy](TypeTreeBuilderTransfer& builder) { copy->TransferTypeTree(builder); });
    // Level 1 holds the direct fields of the root. Their order has to match the order in which the
    // binary form writes them, since the tree describes that layout.
    std::vector<std::string> names;
    for (const TypeTreeNode& node : tree.m_Nodes)
        if (node.m_Level == 1)
            names.push_back(tree.GetFieldName(node));
    EXPECT_EQ(names, (std::vector<std::string>{"m_Scripts", "m_AssemblyNames", "m_AssemblyTypes"}));
    // Node 0 is the root, and its version is the one stored with the manager's data.
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 3);
    // The copy replaced global manager 5; the source's destruction must not clear the copy's slot.
    DeleteObject(copy);
}

std::vector<int32_t> ScriptsOf(const MonoManager& manager)
{
    return std::vector<int32_t>(manager.GetScripts().begin(), manager.GetScripts().end());
}

TEST(MonoManagerTransfer, ConvertingReadGivesTheStoredScriptsSortedLikeTheBinaryRead)
{
    ScopedMonoManager source({{"OrvanEngine.dll", 0}, {"OrvanEngine.CoreModule.dll", 2}});
    MonoManager& manager = source.Get();
    // Unsorted with a repeat, as a stored set may come from an older writer.
    dynamic_array<int32_t> scripts(kMemScriptManager);
    for (int32_t id : {40, 17, 40, 23})
        scripts.push_back(id);
    // Just the scripts change; the assembly names and types are handed back as they were. The
    // script array is moved in and must not be used afterwards.
    manager.SetStoredContent(std::move(scripts), manager.GetAssemblyNames(), manager.GetAssemblyTypes());
    // The bytes and the tree come from the same manager, so the tree describes exactly the layout
    // that is read back below.
    const std::vector<uint8_t> bytes = orvan::test::WrittenBytes(manager);
    const TypeTree tree = orvan::test::OwnTypeTree(manager, "MonoManager");

    MonoManager* binary = CreateObject<MonoManager>(kMemScriptManager);
    orvan::test::MemoryReadTransfer reader(bytes);
    binary->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    // Reading sorts the IDs and drops the repeat: 40, 17, 40, 23 becomes 17, 23, 40.
    EXPECT_EQ(ScriptsOf(*binary), (std::vector<int32_t>{17, 23, 40}));
    DeleteObject(binary);

    MonoManager* converted = CreateObject<MonoManager>(kMemScriptManager);
    // This read finds the fields through the stored type tree instead of assuming the current
    // layout, and it has to end with the same sorted set as the binary read.
    orvan::test::ReadThroughTypeTree(*converted, tree, bytes, "MonoManager");
    EXPECT_EQ(ScriptsOf(*converted), (std::vector<int32_t>{17, 23, 40}));
    ASSERT_EQ(converted->GetAssemblyNames().size(), 2u);
    EXPECT_EQ(converted->GetAssemblyNames()[0], "OrvanEngine.dll");
    EXPECT_EQ(converted->GetAssemblyNames()[1], "OrvanEngine.CoreModule.dll");
    EXPECT_EQ(std::vector<int32_t>(converted->GetAssemblyTypes().begin(), converted->GetAssemblyTypes().end()),
        (std::vector<int32_t>{0, 2}));
    DeleteObject(converted);
}

TEST(MonoManagerTransfer, ATruncatedStreamFailsAndKeepsTheOldContent)
{
    ScopedMonoManager source({{"OrvanEngine.dll", 0}});
    orvan::test::MemoryWriteTransfer writer;
    source.Get().TransferWrite(writer);
    std::vector<uint8_t> bytes = writer.Bytes();
    // The whole stream is 4 + 4 + 20 + 4 + 4 = 36 bytes. Cutting 6 leaves 30, which ends inside
    // the count of the assembly types at bytes 28 to 31, so the names can still be read before the
    // failure.
    bytes.resize(bytes.size() - 6);
    orvan::test::LogCapture log;
    orvan::test::MemoryReadTransfer reader(bytes);
    source.Get().TransferRead(reader);
    EXPECT_TRUE(reader.HadError());
    // The read went into the manager that wrote the stream, and its one assembly entry is still
    // there after the failure.
    EXPECT_EQ(source.Get().GetAssemblyNames().size(), 1u);
    const std::vector<std::string> messages = log.Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], orvan::test::CorruptedFileMessage("MemoryStream"));
}
}

namespace
{
TEST(ScriptingClassProxies, ResolveTheirClassPinAnArrayAndCacheFieldOffsets)
{
    {
        ScopedMonoManager manager;
        EXPECT_EQ(gObjectProxy.GetClass(), &Managed::OrvanEngine::Object::StaticClass());
        // A strong handle keeps its target from being collected, so the array stays alive for as
        // long as the proxy holds the handle.
        EXPECT_EQ(gObjectProxy.GetArrayHandle().mode, kGCHandleStrong);
        EXPECT_NE(gObjectProxy.GetArrayHandle().cachedTarget, nullptr);
        // The offset is resolved with the class. It reads 16 while the domain is loaded and goes
        // back to -1 afterwards, so it must not be used without a live manager.
        EXPECT_EQ(gObjectProxyFields.cachedPtr.offset, 16);
        // The immediate-mode GUI module is not part of this build: its proxy stays unresolved.
        EXPECT_EQ(gGUIContentProxy.GetClass(), nullptr);
        EXPECT_EQ(gGUIContentProxy.GetArrayHandle().handle, -1);
        EXPECT_EQ(gGUIContentProxyFields.tooltip.offset, -1);
    }
    // After the manager is gone, a resolved proxy looks just like one that was never resolved:
    // null class, handle -1 and offset -1.
    EXPECT_EQ(gObjectProxy.GetClass(), nullptr);
    EXPECT_EQ(gObjectProxy.GetArrayHandle().handle, -1);
    EXPECT_EQ(gObjectProxyFields.cachedPtr.offset, -1);
    EXPECT_EQ(gObjectProxyFields.cachedPtr.field, nullptr);
}

TEST(ScriptingClassProxies, EveryProxyRegistersOnceInModuleOrder)
{
    // The list may be longer than the constant, because other tests append proxies of their own.
    // The checks below therefore stay within the first kScriptingClassProxyCount entries.
    ASSERT_GE(GetScriptingClassProxyCount(), kScriptingClassProxyCount);
    std::set<std::string> names;
    for (size_t i = 0; i < kScriptingClassProxyCount; ++i)
        EXPECT_TRUE(names.insert(GetScriptingClassProxyName(i)).second) << GetScriptingClassProxyName(i);
    // Spot checks across the list: first and last, a nested class (its whole path), generic classes, and
    // the two with fields.
    const std::pair<size_t, const char*> rows[] = {
        {0, "::Scripting::OrvanEngine::DetailPrototypeProxy"},
        {8, "::Scripting::OrvanEngine::Experimental::TerrainAPI::TerrainUtilityProxy"},
        {39, "::Scripting::OrvanEngine::GUIContentProxy"},
        {52, "::Scripting::OrvanEngine::ParticleSystem::ParticleProxy"},
        {101, "::Scripting::Orvan::Profiling::ProfilerMarker::AutoScopeProxy"},
        {109, "::Scripting::OrvanEngine::ObjectProxy"},
        {205, "::Scripting::OrvanEngine::Events::OrvanEvent_1Proxy"},
        {kScriptingClassProxyCount - 1, "::Scripting::OrvanEngine::XR::XRNodeStateProxy"},
    };
    // The expected positions follow the registration order, so inserting a proxy in the middle
    // shifts the later rows of this table.
    for (const auto& [index, name] : rows)
        EXPECT_STREQ(GetScriptingClassProxyName(index), name) << index;
}

TEST(ScriptingClassProxies, ClassesOfTheBuildResolveAndAbsentOnesStayNullWithoutAMessage)
{
    // Holds the addresses of the global proxies and not their classes, so the same table can be
    // read while the manager lives and again after it is gone.
    const std::pair<const ScriptingClassProxy*, const char*> present[] = {{&gAttributeHelperEngineProxy, "AttributeHelperEngine"},
        {&gComponentProxy, "Component"}, {&gBehaviourProxy, "Behaviour"}, {&gDefaultExecutionOrderProxy, "DefaultExecutionOrder"},
        {&gMonoBehaviourProxy, "MonoBehaviour"}, {&gScriptableObjectProxy, "ScriptableObject"},
        {&gStackTraceUtilityProxy, "StackTraceUtility"}, {&gUnhandledExceptionHandlerProxy, "UnhandledExceptionHandler"},
        {&gOrvanExceptionProxy, "OrvanException"}, {&gOrvanSynchronizationContextProxy, "OrvanSynchronizationContext"}};
    {
        orvan::test::LogCapture log;
        ScopedMonoManager manager;
        for (const auto& [proxy, name] : present)
        {
            ASSERT_NE(proxy->GetClass(), nullptr) << name;
            // The std::string on the right makes this compare the text; two plain character
            // pointers would be compared by address.
            EXPECT_EQ(zorbel::ClassName(proxy->GetClass()), std::string(name));
            EXPECT_EQ(proxy->GetArrayHandle().mode, kGCHandleStrong);
        }
        // The immediate-mode GUI module is not part of this build.
        EXPECT_EQ(gGUIStyleProxy.GetClass(), nullptr);
        EXPECT_EQ(gGUIStyleProxy.GetArrayHandle().handle, -1);
        // Other messages would pass here; what must not appear is one that mentions the absent
        // class.
        for (const std::string& message : log.Messages())
            EXPECT_EQ(message.find("GUIStyle"), std::string::npos) << message;
    }
    for (const auto& [proxy, name] : present)
        EXPECT_EQ(proxy->GetClass(), nullptr) << name;
}
}

namespace
{
TEST(ManagedInvokers, ANullMethodIsRefusedWithItsMessageAndLeavesTheSlotEmpty)
{
    // With no assemblies listed, the ExecuteTasks entry of the core record is null, which is the
    // case the invoker has to refuse.
    ScopedMonoManager manager(std::vector<AssemblyEntry>{});
    // Starts the slot with a non-null value that is never dereferenced. If the invoker left the
    // slot alone, the check for null would fail, so passing shows that it was cleared.
    ScriptingExceptionPtr slot = reinterpret_cast<ScriptingExceptionPtr>(&manager);
    orvan::test::LogCapture log;
    Invoke_OrvanSynchronizationContext_ExecuteTasks(&slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Failed to call function because it was null"});
}
}
