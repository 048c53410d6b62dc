/*
 * Reads managed objects from stored data through a type tree, and passes their object references
 * through a remapping functor. StoreCurrentLayout turns a live instance into bytes plus a matching
 * tree, or a test writes both by hand to imitate an older or byte-swapped layout; ReadStored then
 * plays them into an instance. The remap tests run the same TransferManagedObject entry point with
 * a ReferenceRemapTransfer, once to collect IDs and once more to write the answers back. What an
 * instance held before a read matters as much as what was stored, since several checks are about
 * values that must survive.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Scripting/Serialization/TransferKindRegistry.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/Serialization/SerializationFixtures.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/TestComponents.h"
#include "Tests/Support/StoredObject.h"

namespace
{
using namespace SerializationFixtures;
using orvan::test::StoredObject;
using orvan::test::WrittenTypeTreeNode;

template<class T>
T* NewManaged()
{
    return static_cast<T*>(NewScriptingObjectAndConstruct(&T::StaticClass()));
}

// The class's name is passed as the root type, which is why the hand-written trees below name
// their first node after T. The instance is read in place, so whatever the caller put in it
// beforehand is still there for fields the data lacks.
template<class T>
void ReadStored(StoredObject& stored, T* instance)
{
    orvan::test::ReadAs(stored, [instance](ConvertingReadTransfer& transfer) {
        TransferManagedObject(transfer, instance, &T::StaticClass(), nullptr);
    }, T::StaticClass().name);
}

// Bytes and tree come from two passes over the same instance through the same entry point, so the
// tree describes exactly the bytes beside it. Describing a different instance or class would make
// the read interpret the bytes wrongly.
template<class T>
StoredObject StoreCurrentLayout(T* instance)
{
    orvan::test::MemoryWriteTransfer writer;
    TransferManagedObject(writer, instance, &T::StaticClass(), nullptr);
    TypeTree tree = orvan::test::DescribedTypeTree(T::StaticClass().name, [instance](TypeTreeBuilderTransfer& builder) {
        TransferManagedObject(builder, instance, &T::StaticClass(), nullptr);
    });
    return StoredObject(std::move(tree), writer.Bytes());
}

// Remembers every reference it sees and maps one instance ID to another.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override
    {
        // Recorded before mapping, so the list holds the IDs as they arrived and not the ones
        // handed back.
        seen.push_back({instanceID, metaFlags});
        return instanceID == from ? to : instanceID;
    }
    std::vector<std::pair<int32_t, uint32_t>> seen;
    // With both left at -1 the functor changes nothing: -1 maps to itself and other IDs are
    // returned as they came.
    int32_t from = -1;
    int32_t to = -1;
};

class ManagedConvertingAndRemapTests : public testing::Test
{
protected:
    // Runs before the fixture's members are destroyed, so the native objects are deleted while the
    // scripting manager still exists.
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObject(object);
    }
    // The component is deleted again in TearDown. A test that deletes its object itself must call
    // CreateObject directly, or it would be deleted twice.
    TestComponent* MakeComponent()
    {
        TestComponent* component = CreateObject<TestComponent>();
        m_Objects.push_back(component);
        return component;
    }

    ScopedMonoManager m_Manager;
    std::vector<Object*> m_Objects;
};

TEST_F(ManagedConvertingAndRemapTests, ConvertingReadOfTheCurrentLayoutRestoresEveryField)
{
    Everything* source = NewManaged<Everything>();
    source->count = 7;
    source->name = String::FromUtf8("named");
    source->position = {1, 2, 3};
    source->transform.m10 = 5;
    source->shorts = Array<int16_t>::New(2);
    // The value goes in the second element, so a wrong element size or a lost count shows up; a
    // check of element 0 alone could miss both.
    source->shorts->Data()[1] = -4;
    source->pairs = Array<Pair>::New(2);
    source->pairs->Data()[1] = {8, 9};
    source->names = Array<Ref<String>>::New(1);
    source->names->Data()[0] = String::FromUtf8("x");
    StoredObject stored = StoreCurrentLayout(source);

    // A second, untouched instance: the values checked below can then come from nowhere but the
    // stored bytes.
    Everything* read = NewManaged<Everything>();
    ReadStored(stored, read);
    EXPECT_EQ(read->count, 7);
    EXPECT_EQ(read->name->ToUtf8(), "named");
    EXPECT_EQ(read->position.y, 2.0f);
    EXPECT_EQ(read->transform.m10, 5.0f);
    ASSERT_TRUE(read->shorts);
    EXPECT_EQ(read->shorts->Data()[1], -4);
    ASSERT_TRUE(read->pairs);
    EXPECT_EQ(read->pairs->Data()[1].second, 9);
    EXPECT_EQ(read->names->Data()[0]->ToUtf8(), "x");
    ASSERT_TRUE(read->entry);   // created before the data is looked at
}

// Stored data that ends inside the object: the object takes its class's defaults, not the fields read so far.
TEST_F(ManagedConvertingAndRemapTests, ConvertingReadThatRunsOutOfTheDataLeavesTheClassDefaults)
{
    Everything* source = NewManaged<Everything>();
    source->count = 7;
    source->name = String::FromUtf8("named");
    source->names = Array<Ref<String>>::New(1);
    StoredObject whole = StoreCurrentLayout(source);
    // Copied before the tree is moved out of the stored object. The tree still describes the full
    // layout; the data alone is halved, so the read must run into the end.
    std::vector<uint8_t> cut = whole.bytes;
    cut.resize(cut.size() / 2);
    StoredObject stored(std::move(whole.tree), cut);

    Everything* read = NewManaged<Everything>();
    orvan::test::LogCapture log;
    ReadStored(stored, read);
    // The failure has to be reported; the wording is left open here.
    EXPECT_FALSE(log.Messages().empty());
    // The source held 7, 'named' and a one-element array. None of them may appear, since a
    // half-read object would mix stored values with defaults.
    EXPECT_EQ(read->count, 0);
    EXPECT_FALSE(read->name);
    EXPECT_FALSE(read->names);
}

TEST_F(ManagedConvertingAndRemapTests, ConvertingReadFollowsAnOlderLayout)
{
    // count stored as SInt16, name stored as an int, position without z, a field the class no longer has.
    const std::vector<WrittenTypeTreeNode> nodes = {
        {"Everything", "Base", -1, 0},
        {"SInt16", "count", 2, 1, false, 1, -1, 0x4000},
        {"int", "name", 4, 1},
        {"int", "removed", 4, 1},
        {"Vector3f", "position", 8, 1},
        {"float", "x", 4, 2},
        {"float", "y", 4, 2},
        {"string", "big", -1, 1, false, 1, -1, 0x8000},
        {"Array", "Array", -1, 2, true, 1, -1, 0x4001},
        {"int", "size", 4, 3},
        {"char", "data", 1, 3},
    };
    // 0xfb 0xff is -5 as a little-endian SInt16, followed by two padding bytes, then name = 1 and
    // removed = 2.
    std::vector<uint8_t> bytes = {0xfb, 0xff, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
    const float xy[2] = {10, 20};
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(xy), reinterpret_cast<const uint8_t*>(xy) + 8);
    // The length of the empty string stored as 'big'. It has to be stepped over even though it
    // cannot be converted.
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    StoredObject stored(nodes, bytes);

    Everything* read = NewManaged<Everything>();
    // These starting values differ from what a new object would plausibly hold, so a field that
    // was kept can be told from one that was reset.
    read->flag = true;
    read->name = String::FromUtf8("before");
    read->position = {1, 2, 3};
    read->big = 99;
    orvan::test::LogCapture log;
    ReadStored(stored, read);
    // The sign must survive the widening: the same two bytes taken as unsigned would give 65531.
    EXPECT_EQ(read->count, -5);
    EXPECT_TRUE(read->flag);                    // absent: kept
    EXPECT_EQ(read->name->ToUtf8(), "");       // stored as another type: empty, and said so
    // The whole list is compared, so the narrower 'count', the unknown 'removed' and the fields
    // absent from the data must pass without a message.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
        "The field 'name' is stored as 'int', which cannot be read as 'string'; it keeps its value.",
        "The field 'big' is stored as 'string', which cannot be read as 'SInt64'; it keeps its value."}));
    EXPECT_EQ(read->big, 99);   // no conversion: the value stays
    EXPECT_EQ(read->position.x, 10.0f);
    // The stored position has no z, so the struct is filled member by member: x comes from the
    // data while z stays at 3.
    EXPECT_EQ(read->position.z, 3.0f);
}

TEST_F(ManagedConvertingAndRemapTests, ConvertingReadSwapsOtherByteOrderAndReusesMatchingArrays)
{
    const std::vector<WrittenTypeTreeNode> nodes = {
        {"IntArrayHost", "Base", -1, 0},
        {"vector", "values", -1, 1, false, 1, -1, 0x8000},
        {"Array", "Array", -1, 2, true, 1, -1, 0x4000},
        {"int", "size", 4, 3},
        {"int", "data", 4, 3},
    };
    // A count of 2, then 1 and 256, most significant byte first. Read without swapping, the last
    // four bytes would give 65536 and the count would be 33554432.
    const std::vector<uint8_t> bigEndian = {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 1, 0};
    const struct
    {
        int32_t before;
        bool same;
    } cases[] = {{2, true}, {5, false}};
    // The stored array has two elements. An existing array of length 2 is filled in place and
    // stays the same object; one of length 5 cannot hold exactly two and is replaced.
    for (const auto& c : cases)
    {
        StoredObject stored(nodes, bigEndian, true);
        IntArrayHost* host = NewManaged<IntArrayHost>();
        host->values = Array<int32_t>::New(c.before);
        auto* array = host->values.Get();
        ReadStored(stored, host);
        ASSERT_TRUE(host->values);
        EXPECT_EQ(host->values.Get() == array, c.same);
        ASSERT_EQ(host->values->Length(), 2);
        EXPECT_EQ(host->values->Data()[0], 1);
        EXPECT_EQ(host->values->Data()[1], 256);
    }
}

TEST_F(ManagedConvertingAndRemapTests, RemapVisitsEveryReferenceAndWritesBackWhenCloning)
{
    TestComponent* original = MakeComponent();
    TestComponent* clone = MakeComponent();
    References* refs = NewManaged<References>();
    refs->target = Ref<E::Object>(static_cast<E::Object*>(WrapperForObject(original)));
    // Element 1 is left null so that the pass meets an empty reference between two set ones.
    refs->targets = Array<Ref<E::Object>>::New(3);
    refs->targets->Data()[0] = refs->target;
    refs->targets->Data()[2] = refs->target;

    RecordingFunctor functor;
    functor.from = original->GetInstanceID();
    functor.to = clone->GetInstanceID();
    // Built with false, this pass reports references without storing the functor's answers.
    ReferenceRemapTransfer collect(0x2002000, &functor, false);
    TransferManagedObject(collect, refs, &References::StaticClass(), nullptr);
    const int32_t id = original->GetInstanceID();
    // target, the three elements in order, then the null nested holder's reference.
    EXPECT_EQ(functor.seen, (std::vector<std::pair<int32_t, uint32_t>>{{id, 0}, {id, 0}, {0, 0}, {id, 0}, {0, 0}}));
    // The functor answered with the clone's ID for this reference, yet the field still points at
    // the original.
    EXPECT_EQ(GetInstanceIDFromScriptingWrapper(refs->target.Get()), id);
    EXPECT_TRUE(refs->holder);   // null nested objects are created on the way

    ReferenceRemapTransfer cloning(0x4080, &functor, true);
    TransferManagedObject(cloning, refs, &References::StaticClass(), nullptr);
    EXPECT_EQ(GetInstanceIDFromScriptingWrapper(refs->target.Get()), clone->GetInstanceID());
    EXPECT_EQ(GetInstanceIDFromScriptingWrapper(refs->targets->Data()[2].Get()), clone->GetInstanceID());
    // The null element was offered as ID 0, which is not 'from', so 0 came back and the element
    // stays null.
    EXPECT_FALSE(refs->targets->Data()[1]);
}

TEST_F(ManagedConvertingAndRemapTests, RemapTurnsDestroyedReferencesIntoNullAndFillsNullArraysOnlyOnWriteBack)
{
    // Not made with MakeComponent, because the test deletes it itself and TearDown must not do so
    // again.
    TestComponent* doomed = CreateObject<TestComponent>();
    References* refs = NewManaged<References>();
    refs->target = Ref<E::Object>(static_cast<E::Object*>(WrapperForObject(doomed)));
    DeleteObject(doomed);

    RecordingFunctor functor;
    ReferenceRemapTransfer collect(0, &functor, false);
    TransferManagedObject(collect, refs, &References::StaticClass(), nullptr);
    // Happens even in a pass that does not write back: the wrapper outlived its native object, and
    // the field is cleared on the way.
    EXPECT_FALSE(refs->target);
    EXPECT_FALSE(refs->targets);

    // The same functor and the same object; the last argument alone decides that the null array
    // becomes an empty one.
    ReferenceRemapTransfer writeBack(0, &functor, true);
    TransferManagedObject(writeBack, refs, &References::StaticClass(), nullptr);
    ASSERT_TRUE(refs->targets);
    EXPECT_EQ(refs->targets->Length(), 0);
}
}
