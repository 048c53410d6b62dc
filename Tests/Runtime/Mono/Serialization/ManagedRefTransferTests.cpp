/*
 * Binds script classes to host components and checks how a host finds, clones, describes and reads
 * its script. ScriptedGameObject builds the usual setup, a Transform with a host appended after
 * it, and InstanceOf reaches the managed object behind that host. The later tests take a host
 * through a type tree builder, a converting read and a truncated binary read, where the script
 * reference comes before the script's fields because it decides which fields there are. Log
 * messages are part of several expected results, so captures are opened close to the calls they
 * judge.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Scripting/Serialization/ManagedRefTransfer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ScriptingInterface.h"
#include "Runtime/Cloning/CloneObject.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptFixtures.h"
#include "Tests/Runtime/Mono/Serialization/SerializationFixtures.h"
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
        // IDs are kept and looked up again, so an object that is already gone is skipped and not
        // destroyed through a stale pointer.
        for (int32_t id : m_Owned)
            if (Object* object = InstanceIdToObject(id))
                DestroyObjectImmediately(object);
    }
    // Transform becomes component 0 and the host component 1, an order the cloning test relies on.
    // The host is appended before its script is set, and it is returned through the reference
    // argument.
    GameObject* ScriptedGameObject(const zorbel::Class& klass, ::MonoBehaviour*& host)
    {
        GameObject* gameObject = CreateGameObjectWithComponents("Scripted", "Transform", nullptr);
        m_Owned.push_back(gameObject->GetInstanceID());
        host = CreateObject<::MonoBehaviour>();
        gameObject->AppendComponent(*host);
        SetScriptByClass(host->GetScriptReference(), *host, &klass, nullptr);
        return gameObject;
    }
    // The cast is unchecked, so T must be the class the host was bound to. A host without an
    // instance gives null, which tests rule out before using the result.
    template<class T>
    static T* InstanceOf(const ::MonoBehaviour& host)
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
            // Creating the script may log messages of its own. This capture takes them and closes
            // before the next one opens, so the list checked below comes from the lookup alone.
            orvan::test::LogCapture quiet;
            CreateMonoScriptForClass(c.klass);
        }
        orvan::test::LogCapture log;
        MonoScript* script = FindMonoScriptForClass(c.klass);
        EXPECT_EQ(script != nullptr, c.found);
        // A case without a message expects an empty list, so a successful lookup must also be
        // silent.
        EXPECT_EQ(log.Messages(), c.message != nullptr ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

TEST_F(ManagedRefTransferTests, AComponentBoundByClassRecordsItsScriptAsset)
{
    // The script asset has to exist before the component is bound, since the binding is given a
    // class alone and must find the asset's ID from it.
    MonoScript* script = CreateMonoScriptForClass(&Everything::StaticClass());
    ASSERT_NE(script, nullptr);
    GameObject* gameObject = CreateGameObjectWithComponents("Scripted", "Transform", nullptr);
    m_Owned.push_back(gameObject->GetInstanceID());
    auto* host = CreateObject<::MonoBehaviour>();
    gameObject->AppendComponent(*host);

    ::MonoBehaviour::GetScriptInterface().bindScript(
        *host, reinterpret_cast<ScriptingClass*>(const_cast<zorbel::Class*>(&Everything::StaticClass())), nullptr);
    // Without the recorded ID the component would run its script now but have nothing to name it
    // by when written out.
    EXPECT_EQ(host->GetScriptReference().GetScriptInstanceID(), script->GetInstanceID());
    EXPECT_NE(InstanceOf<Everything>(*host), nullptr);
}

TEST_F(ManagedRefTransferTests, PlainLinksInstantiateScriptKindsFromMinusTwoUp)
{
    // The table is the rule, not a plain comparison with -2: kind -1 is larger than -2 and is
    // still refused. Kind -4 is refused with a message different from that of -6 and -1.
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
    ::MonoBehaviour* host = nullptr;
    GameObject* source = ScriptedGameObject(Everything::StaticClass(), host);
    Everything* fields = InstanceOf<Everything>(*host);
    ASSERT_NE(fields, nullptr);
    fields->count = 42;
    fields->name = String::FromUtf8("original");
    fields->pairs = Array<Pair>::New(1);
    fields->pairs->Data()[0] = {3, 4};
    // The script refers to itself, the simplest reference that lies inside the cloned objects and
    // so has to be redirected.
    fields->target = Ref<E::Object>(fields);

    auto* copy = dynamic_object_cast<GameObject>(CloneObject(*source));
    ASSERT_NE(copy, nullptr);
    m_Owned.push_back(copy->GetInstanceID());
    // Index 1, because the copy keeps the source's order with the Transform first.
    auto* copiedHost = dynamic_object_cast<::MonoBehaviour>(&copy->GetComponentAt(1));
    ASSERT_NE(copiedHost, nullptr);
    Everything* copied = InstanceOf<Everything>(*copiedHost);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, fields);
    EXPECT_EQ(copied->count, 42);
    EXPECT_EQ(copied->name->ToUtf8(), "original");
    ASSERT_TRUE(copied->pairs);
    // The array must be copied and not shared, or a change made by one script would show up in the
    // other.
    EXPECT_NE(copied->pairs.Get(), fields->pairs.Get());
    EXPECT_EQ(copied->pairs->Data()[0].second, 4);
    // A reference to the source's own script points at the copy's.
    EXPECT_EQ(copied->target.Get(), static_cast<E::Object*>(copied));
}

TEST_F(ManagedRefTransferTests, HostTypeTreeHasTheScriptReferenceThenTheFields)
{
    ::MonoBehaviour* host = nullptr;
    ScriptedGameObject(Recorder::StaticClass(), host);
    TypeTree tree = orvan::test::DescribedTypeTree("MonoBehaviour", [host](TypeTreeBuilderTransfer& builder) {
        host->TransferTypeTree(builder);
    });
    const TypeTreeIterator script = tree.Root().FindChildByPath("m_Script");
    ASSERT_TRUE(script);
    EXPECT_STREQ(script.Type(), "PPtr<MonoScript>");
    EXPECT_TRUE(tree.Root().FindChildByPath("number"));
    // The node carries the name 'Entry' as its type, where offsetArray in ManagedRecordFieldTests
    // is a 'vector'.
    EXPECT_STREQ(tree.Root().FindChildByPath("entries").Type(), "Entry");
    std::vector<std::string> order;
    for (TypeTreeIterator child = tree.Root().FirstChild(); child; child = child.NextSibling())
        order.emplace_back(child.Name());
    // The order is fixed because a binary stream holds values without names: a reader that took
    // the fields in another order would misread them.
    EXPECT_EQ(order, (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Script", "m_Name", "number", "entries"}));
}

TEST_F(ManagedRefTransferTests, ConvertingReadWithoutAScriptFieldKeepsTheScriptAndReadsTheFields)
{
    ::MonoBehaviour* host = nullptr;
    ScriptedGameObject(Recorder::StaticClass(), host);
    Recorder* instance = InstanceOf<Recorder>(*host);
    const std::vector<orvan::test::WrittenTypeTreeNode> nodes = {
        {"MonoBehaviour", "Base", -1, 0},
        {"int", "number", 4, 1},
    };
    orvan::test::StoredObject stored(nodes, {5, 0, 0, 0});
    orvan::test::ReadAs(stored, [host](ConvertingReadTransfer& transfer) {
        // The script step runs first and finds nothing in this data. It must leave the bound
        // script alone, or the second step would have no instance to read into.
        TransferManagedRef(*host, host->GetScriptReference(), transfer, kManagedRefScript);
        TransferManagedRef(*host, host->GetScriptReference(), transfer, kManagedRefFields);
    }, "MonoBehaviour");
    EXPECT_EQ(InstanceOf<Recorder>(*host), instance);
    EXPECT_EQ(instance->number, 5);
    // One read of the fields gives one call, although TransferManagedRef ran twice.
    EXPECT_EQ(instance->afterCalls, 1);
}

TEST_F(ManagedRefTransferTests, ADamagedStreamLeavesTheScriptItsInstanceAndItsFields)
{
    // Created first so that the binding records a real ID. With an ID of 0 the check below that
    // the script is unchanged would prove little.
    ASSERT_NE(CreateMonoScriptForClass(&Recorder::StaticClass()), nullptr);
    ::MonoBehaviour* host = nullptr;
    ScriptedGameObject(Recorder::StaticClass(), host);
    ASSERT_NE(host->GetScriptReference().GetScriptInstanceID(), 0);
    Recorder* instance = InstanceOf<Recorder>(*host);
    ASSERT_NE(instance, nullptr);
    instance->number = 5;
    orvan::test::MemoryWriteTransfer writer;
    host->TransferWrite(writer);
    const std::vector<uint8_t> bytes = writer.Bytes();
    // Changed after writing: the stream holds 5 and the object 9, so a field taken from the stream
    // can be told from one left alone.
    instance->number = 9;
    const int32_t script = host->GetScriptReference().GetScriptInstanceID();

    // Cut inside the script reference's ID, then inside the name's length.
    for (size_t cut : {size_t{17}, size_t{30}})
    {
        // Keeps the iterator arithmetic below inside the buffer and makes sure that something is
        // really cut off.
        ASSERT_LT(cut, bytes.size());
        orvan::test::LogCapture log;
        orvan::test::MemoryReadTransfer reader(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
        host->TransferRead(reader);
        EXPECT_TRUE(reader.HadError()) << cut;
        EXPECT_EQ(host->GetScriptReference().GetScriptInstanceID(), script) << cut;
        EXPECT_EQ(InstanceOf<Recorder>(*host), instance) << cut;
        // Both cuts fall before number in the stream, so neither the stored 5 nor a class default
        // may replace the 9. This differs from the truncated converting read in
        // ManagedConvertingAndRemapTests, which ends in defaults.
        EXPECT_EQ(instance->number, 9) << cut;
        // Needed because the loop below would pass on an empty list. The number of messages is
        // left open, but their text is not.
        ASSERT_FALSE(log.Messages().empty()) << cut;
        for (const std::string& message : log.Messages())
            EXPECT_EQ(message, "The file 'MemoryStream' is corrupted! Remove it and launch orvan again!\n[Position out of bounds!]") << cut;
    }
}
}
