/*
 * Checks which static methods are invoked before and after a scene load, and in what order. The
 * fixture fills a manager whose lists refer to each other by index: execution orders hold method
 * indices, methods hold class indices, and classes hold assembly and namespace indices. A
 * recording invoker takes the place of the real calls, so a run becomes a list of strings to
 * compare. Other tests reach the manager through its global slot and the scene-loading callback,
 * and must empty that slot again before the fixture goes away.
 */
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/StoredObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;

class RecordingInvoker : public IRuntimeInitializeMethodInvoker
{
public:
    // Notes the call before answering, so a method that could not be invoked still shows up in the
    // list. False for the class "Missing" plays the part of a failed call, after which the run
    // must go on.
    bool InvokeStaticMethod(const char* assemblyName, const char* namespaceName, const char* className, const char* methodName) override
    {
        // An empty namespace leaves its dot in place, as in
        // "OrvanEngine.CoreModule.dll:.Boot.Early".
        std::string call = std::string(assemblyName) + ":" + namespaceName + "." + className + "." + methodName;
        calls.push_back(call);
        return std::string(className) != "Missing";
    }
    std::vector<std::string> calls;
};

void Push(dynamic_array<int32_t>& list, std::initializer_list<int32_t> values)
{
    for (int32_t v : values)
        list.push_back(v);
}

class RuntimeInitializeOnLoadManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        manager = Create();
        Fill(*manager);
    }
    RuntimeInitializeOnLoadManager* Create() { return objects.Create(); }
    // Engine class Boot (two methods) and game class Game.Setup (two methods, one of a missing class).
    static void Fill(RuntimeInitializeOnLoadManager& target)
    {
        // The classes below refer to these names by position, so the order of the pushes matters:
        // the engine assembly is 0 and the game assembly is 1.
        target.GetAssemblyNames().push_back(core::string("OrvanEngine.CoreModule.dll"));
        target.GetAssemblyNames().push_back(core::string("Game.dll"));
        // The empty string takes index 0, so a class without a namespace still has a valid index.
        target.GetNamespaceNames().push_back(core::string(""));
        target.GetNamespaceNames().push_back(core::string("Game"));
        RuntimeInitializeClassInfo boot;
        boot.assemblyNameIndex = 0;
        boot.namespaceIndex = 0;
        boot.className = "Boot";
        // A class owns a run of numOfMethods entries in the method list, starting at methodIndex:
        // 0 and 1 for Boot, 2 for Setup, 3 for Missing.
        boot.numOfMethods = 2;
        boot.methodIndex = 0;
        boot.isOrvanClass = true;
        RuntimeInitializeClassInfo setup;
        setup.assemblyNameIndex = 1;
        setup.namespaceIndex = 1;
        setup.className = "Setup";
        setup.numOfMethods = 1;
        setup.methodIndex = 2;
        // Copies the assembly, namespace and method count of Setup; only the name and the method
        // index differ.
        RuntimeInitializeClassInfo missing = setup;
        missing.className = "Missing";
        missing.methodIndex = 3;
        target.GetClassInfos().push_back(boot);
        target.GetClassInfos().push_back(setup);
        target.GetClassInfos().push_back(missing);
        // The position in this array is the method index that the execution orders use: 0 Early, 1
        // Late, 2 Init, 3 Gone. The number in each pair is the index of the class.
        const std::pair<int32_t, const char*> methods[] = {{0, "Early"}, {0, "Late"}, {1, "Init"}, {2, "Gone"}};
        for (const auto& [classIndex, name] : methods)
        {
            RuntimeInitializeMethodInfo method;
            method.classIndex = classIndex;
            method.methodName = name;
            // Gives 100, 99 or 98 depending on the class, so the round-trip test has a value that
            // is not the default to look for.
            method.orderNumber = 100 - classIndex;
            target.GetClassMethodInfos().push_back(method);
        }
        // These lists hold method indices: Early runs before the load and Late after it.
        Push(target.GetBeforeOrvanMethodExecutionOrders(), {0});
        Push(target.GetAfterOrvanMethodExecutionOrders(), {1});
        // Out-of-range indices are recorded too: they must be skipped.
        Push(target.GetBeforeMethodExecutionOrders(), {3, 2, 9, -1});
    }

    orvan::test::CreatedObjects<RuntimeInitializeOnLoadManager> objects;
    RuntimeInitializeOnLoadManager* manager = nullptr;
};

// Runs the before-load phase, then the after-load phase, with "--" between them so that a method
// run in the wrong phase shows up in the comparison.
std::vector<std::string> RunBoth(const RuntimeInitializeOnLoadManager& manager)
{
    RecordingInvoker invoker;
    manager.RunInitializeOnLoadMethods(true, invoker);
    invoker.calls.push_back("--");
    manager.RunInitializeOnLoadMethods(false, invoker);
    return invoker.calls;
}

// Before the load, index 0 gives Early from the engine list, then the game list 3, 2, 9, -1 gives
// Gone and Init and skips the last two. After the load, only index 1, Late, is recorded.
const std::vector<std::string> kExpectedCalls = {
    "OrvanEngine.CoreModule.dll:.Boot.Early", "Game.dll:Game.Missing.Gone", "Game.dll:Game.Setup.Init", "--",
    "OrvanEngine.CoreModule.dll:.Boot.Late",
};

TEST_F(RuntimeInitializeOnLoadManagerTest, EngineMethodsRunFirstInRecordedOrderAndBadIndicesAreSkipped)
{
    EXPECT_EQ(RunBoth(*manager), kExpectedCalls);
}

// Scene loading reaches the manager only through the before-awake callbacks, and only the
// first scene's load runs the before-load phase.
TEST_F(RuntimeInitializeOnLoadManagerTest, OnlyTheFirstSceneLoadRunsTheBeforeLoadMethods)
{
    // The class callbacks (run here) hook the manager into scene loading.
    EnsureGameObjectSystemStarted();
    // Without this registration the Invoke calls below would never reach the manager, and the
    // modes that expect no calls would pass for the wrong reason.
    ASSERT_TRUE(GetGlobalCallbacks().sceneLoadedBeforeAwake.Contains(&RunBeforeSceneLoadMethodsCallback));
    // The callback gets no manager as an argument and finds it through this global slot.
    SetGlobalManager(kRuntimeInitializeOnLoadManagerIndex, manager);
    RecordingInvoker invoker;
    SetRuntimeInitializeMethodInvoker(&invoker);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    for (int mode : {0, 1, 2})
    {
        // Each mode is judged on its own calls, so those of the previous pass are dropped first.
        invoker.calls.clear();
        GetGlobalCallbacks().sceneLoadedBeforeAwake.Invoke(1, queue, mode);
        SCOPED_TRACE(mode);
        // Only mode 2 runs the before-load phase: the three expected calls that stand ahead of the
        // "--" mark. Modes 0 and 1 must invoke nothing.
        EXPECT_EQ(invoker.calls, mode == 2 ? std::vector<std::string>(kExpectedCalls.begin(), kExpectedCalls.begin() + 3)
                                           : std::vector<std::string>{});
    }
    // The invoker is a local and the manager belongs to the fixture, so both global pointers are
    // cleared before either goes away.
    SetRuntimeInitializeMethodInvoker(nullptr);
    SetGlobalManager(kRuntimeInitializeOnLoadManagerIndex, nullptr);
}

TEST_F(RuntimeInitializeOnLoadManagerTest, TransformsGetHierarchiesOnlyWhenGameMethodsWillRun)
{
    EnsureGameObjectSystemStarted();
    InstallTransformHierarchyWalk();
    SetGlobalManager(kRuntimeInitializeOnLoadManagerIndex, manager);
    // The engine's Early method stays recorded in both passes, so it is the game methods alone
    // that decide whether a hierarchy is made.
    for (bool gameMethods : {false, true})
    {
        SCOPED_TRACE(gameMethods);
        // Clearing first matters for the second pass too: it then adds index 2, Init, to an empty
        // list.
        if (!gameMethods)
            manager->GetBeforeMethodExecutionOrders().clear();
        else
            Push(manager->GetBeforeMethodExecutionOrders(), {2});
        // A new transform for each pass, so a hierarchy made in one pass cannot be mistaken for
        // the result of the other.
        Transform* transform = CreateObject<Transform>();
        AwakeFromLoadQueue queue(kMemTempAlloc);
        queue.Add(*transform);
        // Calls the registered function directly with mode 2, the one that counts as the first
        // scene's load.
        RunBeforeSceneLoadMethodsCallback(1, queue, 2);
        EXPECT_EQ(transform->GetHierarchyUnsynced() != nullptr, gameMethods);
        DeleteObject(transform);
    }
    SetGlobalManager(kRuntimeInitializeOnLoadManagerIndex, nullptr);
}

TEST_F(RuntimeInitializeOnLoadManagerTest, AnEmptyManagerInvokesNothing)
{
    RecordingInvoker invoker;
    RuntimeInitializeOnLoadManager* empty = Create();
    // With no execution orders recorded, neither phase may look into the equally empty class and
    // method lists.
    empty->RunInitializeOnLoadMethods(true, invoker);
    empty->RunInitializeOnLoadMethods(false, invoker);
    EXPECT_TRUE(invoker.calls.empty());
}

TEST_F(RuntimeInitializeOnLoadManagerTest, BinaryAndConvertingReadsRoundTrip)
{
    MemoryWriteTransfer writer;
    manager->TransferWrite(writer);
    const std::vector<uint8_t> bytes = writer.Bytes();
    // The data holds strings of odd length and bools, so the total is a multiple of four only if
    // the writer pads after them.
    EXPECT_EQ(bytes.size() % 4, 0u);

    RuntimeInitializeOnLoadManager* binary = Create();
    MemoryReadTransfer reader(bytes);
    binary->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    EXPECT_EQ(reader.Position(), bytes.size());
    // Comparing the calls checks the name, class and order lists together. The next two lines
    // cover fields that the call strings do not show.
    EXPECT_EQ(RunBoth(*binary), kExpectedCalls);
    EXPECT_TRUE(binary->GetClassInfos()[0].isOrvanClass);
    // Method 2 is Init of class 1, so its number is 100 - 1 = 99.
    EXPECT_EQ(binary->GetClassMethodInfos()[2].orderNumber, 99);

    TypeTree tree = orvan::test::DescribedTypeTree("RuntimeInitializeOnLoadManager", [&](TypeTreeBuilderTransfer& b) { manager->TransferTypeTree(b); });
    const std::vector<std::string> fields = orvan::test::TopLevelFieldNames(tree);
    // Pins the names and the order of the stored fields: changing either here means a different
    // layout for stored data.
    EXPECT_EQ(fields, (std::vector<std::string>{"m_AssemblyNames", "m_NamespaceNames", "m_ClassInfos", "m_ClassMethodInfos",
                          "m_BeforeOrvanMethodExecutionOrders", "m_AfterOrvanMethodExecutionOrders", "m_BeforeMethodExecutionOrders",
                          "m_AfterMethodExecutionOrders"}));
    orvan::test::StoredObject stored(tree, bytes);
    RuntimeInitializeOnLoadManager* converted = Create();
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { converted->TransferConvertingRead(t); }, "RuntimeInitializeOnLoadManager");
    EXPECT_EQ(RunBoth(*converted), kExpectedCalls);
}
}
