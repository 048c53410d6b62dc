#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingValues.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Serialization/ManagedRefTransfer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/Cloning/CloneObject.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptFixtures.h"
#include "Tests/Runtime/Mono/Serialization/SerializationFixtures.h"
#include "Tests/Runtime/Mono/Serialization/TestScriptHost.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/StoredObject.h"

namespace
{
using namespace SerializationFixtures;

class ManagedRefTransferTests : public testing::Test
{
protected:
    void SetUp() override { InstallTransformHierarchyWalk(); }
    void TearDown() override
    {
        for (int32_t id : m_Owned)
            if (Object* object = InstanceIdToObject(id))
                DestroyObjectImmediately(object);
    }
    GameObject* ScriptedGameObject(const zorbel::Class& klass, TestScriptHost*& host)
    {
        GameObject* gameObject = CreateGameObjectWithComponents("Scripted", "Transform", nullptr);
        m_Owned.push_back(gameObject->GetInstanceID());
        host = CreateObject<TestScriptHost>();
        gameObject->AppendComponent(*host);
        SetScriptByClass(host->link, *host, &klass, nullptr);
        return gameObject;
    }
    template<class T>
    static T* InstanceOf(const TestScriptHost& host)
    {
        return static_cast<T*>(ManagedMonoBehaviourRef::GetInstance(host));
    }

    ScopedMonoManager m_Manager;
    std::vector<int32_t> m_Owned;
};

TEST_F(ManagedRefTransferTests, FindingTheScriptOfAClassReportsWhyItCannotBeInstantiated)
{
    const struct
    {
        const zorbel::Class* klass;
        const char* message;
        bool found;
    } cases[] = {
        {nullptr, "Instance couldn't be created because type was null.", false},
        {&ScriptFixtures::AbstractScript::StaticClass(), "Can not create instance of abstract class 'AbstractScript'.", false},
        {&ScriptFixtures::IScript::StaticClass(), "Can not create instance of abstract class 'IScript'.", false},
        {&ScriptFixtures::Plain::StaticClass(), nullptr, true},
        {&Everything::StaticClass(), nullptr, true},
    };
    for (const auto& c : cases)
    {
        if (c.klass != nullptr)
        {
            orvan::test::LogCapture quiet;
            CreateMonoScriptForClass(c.klass);
        }
        orvan::test::LogCapture log;
        MonoScript* script = FindMonoScriptForClass(c.klass);
        EXPECT_EQ(script != nullptr, c.found);
        EXPECT_EQ(log.Messages(), c.message != nullptr ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

TEST_F(ManagedRefTransferTests, PlainLinksInstantiateScriptKindsFromMinusTwoUp)
{
    const struct
    {
        int32_t kind;
        bool accepted;
        const char* message;
    } cases[] = {
        {0, true, nullptr},
        {1, true, nullptr},
        {-2, true, nullptr},
        {-4, false, "Can not create instance of abstract class 'Foo'."},
        {-6, false, "Incompatible class Foo : can't be instantiated."},
        {-1, false, "Incompatible class Foo : can't be instantiated."},
    };
    for (const auto& c : cases)
    {
        orvan::test::LogCapture log;
        EXPECT_EQ(CanInstantiateScriptKind(c.kind, "Foo"), c.accepted) << c.kind;
        EXPECT_EQ(log.Messages(), c.message != nullptr ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

TEST_F(ManagedRefTransferTests, CloningAGameObjectCopiesItsScriptFieldsAndRemapsReferences)
{
    TestScriptHost* host = nullptr;
    GameObject* source = ScriptedGameObject(Everything::StaticClass(), host);
    Everything* fields = InstanceOf<Everything>(*host);
    ASSERT_NE(fields, nullptr);
    fields->count = 42;
    fields->name = String::FromUtf8("original");
    fields->pairs = Array<Pair>::New(1);
    fields->pairs->Data()[0] = {3, 4};
    fields->target = Ref<E::Object>(fields);

    auto* copy = dynamic_object_cast<GameObject>(CloneObject(*source));
    ASSERT_NE(copy, nullptr);
    m_Owned.push_back(copy->GetInstanceID());
    auto* copiedHost = dynamic_object_cast<TestScriptHost>(&copy->GetComponentAt(1));
    ASSERT_NE(copiedHost, nullptr);
    Everything* copied = InstanceOf<Everything>(*copiedHost);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, fields);
    EXPECT_EQ(copied->count, 42);
    EXPECT_EQ(copied->name->ToUtf8(), "original");
    ASSERT_TRUE(copied->pairs);
    EXPECT_NE(copied->pairs.Get(), fields->pairs.Get());
    EXPECT_EQ(copied->pairs->Data()[0].second, 4);
    // A reference to the source's own script points at the copy's.
    EXPECT_EQ(copied->target.Get(), static_cast<E::Object*>(copied));
}

TEST_F(ManagedRefTransferTests, HostTypeTreeHasTheScriptReferenceThenTheFields)
{
    TestScriptHost* host = nullptr;
    ScriptedGameObject(Recorder::StaticClass(), host);
    TypeTree tree = orvan::test::DescribedTypeTree("MonoBehaviour", [host](TypeTreeBuilderTransfer& builder) {
        host->TransferTypeTree(builder);
    });
    const TypeTreeIterator script = tree.Root().FindChildByPath("m_Script");
    ASSERT_TRUE(script);
    EXPECT_STREQ(script.Type(), "PPtr<MonoScript>");
    EXPECT_TRUE(tree.Root().FindChildByPath("number"));
    EXPECT_STREQ(tree.Root().FindChildByPath("entries").Type(), "Entry");
}

TEST_F(ManagedRefTransferTests, ConvertingReadWithoutAScriptFieldKeepsTheScriptAndReadsTheFields)
{
    TestScriptHost* host = nullptr;
    ScriptedGameObject(Recorder::StaticClass(), host);
    Recorder* instance = InstanceOf<Recorder>(*host);
    const std::vector<orvan::test::WrittenTypeTreeNode> nodes = {
        {"MonoBehaviour", "Base", -1, 0},
        {"int", "number", 4, 1},
    };
    orvan::test::StoredObject stored(nodes, {5, 0, 0, 0});
    orvan::test::ReadAs(stored, [host](ConvertingReadTransfer& transfer) {
        TransferManagedRef(*host, host->link, transfer, kManagedRefScript);
        TransferManagedRef(*host, host->link, transfer, kManagedRefFields);
    }, "MonoBehaviour");
    EXPECT_EQ(InstanceOf<Recorder>(*host), instance);
    EXPECT_EQ(instance->number, 5);
    EXPECT_EQ(instance->afterCalls, 1);
}
}
