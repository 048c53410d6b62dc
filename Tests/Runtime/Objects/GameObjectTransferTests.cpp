// The stored forms of GameObject, Component and Behaviour through the engine's transfer kinds.
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Tests/Support/StoredObject.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/GameObjectTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;
using orvan::test::StoredObject;
using orvan::test::WrittenTypeTreeNode;
using Bytes = std::vector<uint8_t>;

// Only the object's own fields are written, with no root field or header around them, so the first
// byte belongs to the first stored field.
Bytes Write(Object& object, uint32_t options)
{
    MemoryWriteTransfer transfer(options);
    object.TransferWrite(transfer);
    return transfer.Bytes();
}

// True when the read neither failed nor stopped short of the data's end.
bool Read(Object& object, const Bytes& bytes, uint32_t options)
{
    MemoryReadTransfer transfer(bytes, options);
    object.TransferRead(transfer);
    return !transfer.HadError() && transfer.Position() == bytes.size();
}

// Appends the value as four bytes, lowest first: 5 becomes 5, 0, 0, 0. The cast to unsigned comes
// before the shift so that negative values keep their bit pattern.
void PutInt32(Bytes& out, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

// Appends the 12 bytes of a stored reference: a 4-byte file ID and an 8-byte path ID, written here
// as two zero halves. In these in-memory streams the file ID slot carries the instance ID, and 0
// stands for a null reference.
void PutPPtr(Bytes& out, int32_t fileID)
{
    PutInt32(out, fileID);
    PutInt32(out, 0);
    PutInt32(out, 0);
}

// "level type name size meta" for every node of the type tree of the object.
std::vector<std::string> DescribeTypeTree(Object& object, uint32_t options)
{
    TypeTree tree;
    TypeTreeBuilderTransfer builder(tree, options, &object, static_cast<size_t>(object.GetTypeDescriptor()->size));
    // The object describes its fields only, so the root node that holds them has to be opened and
    // closed around the call.
    builder.BeginField("Base", object.GetTypeDescriptor()->className, nullptr, 0);
    object.TransferTypeTree(builder);
    builder.EndField();
    std::vector<std::string> lines;
    // Nodes are listed in tree order, each parent ahead of its children, so the level is enough to
    // recover the nesting.
    for (size_t i = 0; i < tree.NodeCount(); ++i)
    {
        TypeTreeIterator node(&tree, i);
        char meta[16];
        std::snprintf(meta, sizeof(meta), "0x%X", node.GetNode().m_MetaFlag);
        lines.push_back(std::to_string(node.GetNode().m_Level) + " " + node.Type() + " " + node.Name() + " "
            + std::to_string(node.GetNode().m_ByteSize) + " " + meta);
    }
    return lines;
}

// Replaces the IDs found in its map and hands back all others unchanged. It also records each ID
// it is asked about with the flags, so a test can tell a reference that was visited but kept from
// one that was never visited.
class MapFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t id, uint32_t metaFlags) override
    {
        seen.push_back({id, metaFlags});
        auto found = map.find(id);
        return found != map.end() ? found->second : id;
    }
    std::map<int32_t, int32_t> map;
    std::vector<std::pair<int32_t, uint32_t>> seen;
};

class GameObjectTransferTest : public GameObjectTestFixture
{
};

TEST_F(GameObjectTransferTest, RoundTripKeepsTheListAndTheFields)
{
    GameObject* source = Root("Source");
    TestComponent* component = AddTestComponent(*source, "c");
    source->SetLayer(5);
    source->SetTag(7);
    const Bytes bytes = Write(*source, 0);

    // The list is a count and one reference per entry (instance ID, path ID 0), then the fields.
    Bytes expected;
    // Two entries: the Transform that Root created and the component attached above.
    PutInt32(expected, 2);
    PutPPtr(expected, source->GetComponentAt(0).GetInstanceID());
    PutPPtr(expected, component->GetInstanceID());
    PutInt32(expected, 5);
    // A name is its length, its characters and zero padding up to a multiple of four: 6 characters
    // are followed by 2 zeros. The explicit length 8 below keeps those zeros in the std::string.
    PutInt32(expected, 6);
    for (char c : std::string("Source\0\0", 8))
        expected.push_back(static_cast<uint8_t>(c));
    // The tag as two bytes, lowest first, then one byte for the active flag.
    expected.insert(expected.end(), {7, 0, 1});
    EXPECT_EQ(bytes, expected);

    GameObject* copy = CreateObject<GameObject>();
    ASSERT_TRUE(Read(*copy, bytes, 0));
    ASSERT_EQ(copy->GetComponentCount(), 2);
    EXPECT_EQ(&copy->GetComponentAt(1), component);
    // The stored list holds references only, so the type index in the entry has to be worked out
    // from the component that the reference resolves to.
    EXPECT_EQ(copy->GetComponentTypeIndexAt(1), static_cast<int32_t>(component->GetCachedTypeIndex()));
    EXPECT_EQ(copy->GetLayer(), 5u);
    EXPECT_EQ(copy->GetTag(), 7);
    EXPECT_TRUE(copy->IsActive());
    EXPECT_STREQ(copy->GetName(), "Source");
    // The entries point to components that still belong to source. The list is emptied first so
    // that deleting the copy has no entries to act on.
    copy->GetComponentContainerInternal().clear();
    DeleteObject(copy);
}

TEST_F(GameObjectTransferTest, CopyThroughMemorySkipsTheOwnerLinks)
{
    GameObject* source = Root("G");
    TestBehaviour* behaviour = AddTestBehaviour(*source, "b");
    behaviour->SetEnabled(false);
    const Bytes gameObjectBytes = Write(*source, kCopyThroughMemory);
    // Layer 4, name 8 (length 4, "G" and 3 bytes of padding), tag 2, active flag 1: 15 bytes, with
    // no room for a component list.
    EXPECT_EQ(gameObjectBytes.size(), 4u + 8u + 2u + 1u);
    // A behaviour copied through memory is its enabled byte and the padding.
    EXPECT_EQ(Write(*behaviour, kCopyThroughMemory), (Bytes{0, 0, 0, 0}));

    TestBehaviour* copy = CreateObject<TestBehaviour>();
    // Read demands that the data is used up to its end, so the three padding bytes must be
    // consumed as well as the enabled byte.
    ASSERT_TRUE(Read(*copy, Write(*behaviour, kCopyThroughMemory), kCopyThroughMemory));
    EXPECT_FALSE(copy->GetEnabled());
    // The owner was not in the data, so the new behaviour stays detached although its source has a
    // GameObject.
    EXPECT_EQ(copy->GetGameObjectPtr(), nullptr);
    DeleteObject(copy);
}

TEST_F(GameObjectTransferTest, ReferencesOfTheWrongTypeReadAsNull)
{
    GameObject* owner = Root("Owner");
    TestComponent* component = AddTestComponent(*owner, "c");

    // A component whose stored GameObject is another component.
    Bytes bytes;
    PutPPtr(bytes, component->GetInstanceID());
    TestComponent* detached = CreateObject<TestComponent>();
    // A reference to the wrong class is not a read error: the read succeeds and uses all 12 bytes,
    // and only the link is dropped.
    ASSERT_TRUE(Read(*detached, bytes, 0));
    EXPECT_EQ(detached->GetGameObjectPtr(), nullptr);
    bytes.clear();
    PutPPtr(bytes, owner->GetInstanceID());
    ASSERT_TRUE(Read(*detached, bytes, 0));
    EXPECT_EQ(detached->GetGameObjectPtr(), owner);
    // The owner's list never got an entry for this component, so the one-sided link is cut before
    // the component is deleted.
    ComponentAccess::SetGameObjectInternal(*detached, nullptr);
    DeleteObject(detached);

    // A GameObject whose list names a GameObject: the entry is null with type index 0.
    GameObject* copy = CreateObject<GameObject>();
    Bytes list;
    PutInt32(list, 2);
    PutPPtr(list, owner->GetInstanceID());
    PutPPtr(list, component->GetInstanceID());
    // Written for a copy through memory, the GameObject leaves out its list, so these bytes are
    // exactly what follows the list in the full form.
    const Bytes tail = Write(*owner, kCopyThroughMemory);
    list.insert(list.end(), tail.begin(), tail.end());
    ASSERT_TRUE(Read(*copy, list, 0));
    // The unusable entry is kept as null instead of being removed, so the component after it stays
    // at index 1.
    ASSERT_EQ(copy->GetComponentCount(), 2);
    // Read through the container, because GetComponentAt returns a reference and this entry has no
    // component to refer to.
    EXPECT_EQ(copy->GetComponentContainer()[0].component, nullptr);
    EXPECT_EQ(copy->GetComponentTypeIndexAt(0), 0);
    EXPECT_EQ(&copy->GetComponentAt(1), component);
    copy->GetComponentContainerInternal().clear();
    DeleteObject(copy);
}

TEST_F(GameObjectTransferTest, DamagedComponentCountFailsAndKeepsTheList)
{
    GameObject* target = Root("Target");
    Bytes bytes;
    // Claims 268,435,456 entries, over 3 GB at 12 bytes each, while the data holds one. The count
    // has to be rejected against the data that is left, before the existing list is touched.
    PutInt32(bytes, 0x10000000);
    PutPPtr(bytes, 0);
    orvan::test::LogCapture log;
    EXPECT_FALSE(Read(*target, bytes, 0));
    // The Transform from creation is still in place: the failed read did not clear or resize the
    // list.
    EXPECT_EQ(target->GetComponentCount(), 1);
    EXPECT_STREQ(target->GetName(), "Target");
    EXPECT_EQ(log.Messages(), std::vector<std::string>{orvan::test::CorruptedFileMessage("MemoryStream")});
}

TEST_F(GameObjectTransferTest, TypeTreesHaveTheStoredLayout)
{
    GameObject* gameObject = Root("G");
    TestBehaviour* behaviour = AddTestBehaviour(*gameObject, "b");
    // A size of -1 marks a node whose length varies, which also makes the nodes around it
    // variable. An entry is 12 bytes, 4 for the file ID and 8 for the path ID.
    EXPECT_EQ(DescribeTypeTree(*gameObject, 0), (std::vector<std::string>{
        "0 GameObject Base -1 0x8000",
        "1 vector m_Component -1 0x8041",
        "2 Array Array -1 0x4041",
        "3 int size 4 0x41",
        "3 ComponentPair data 12 0x41",
        "4 PPtr<Component> component 12 0x41",
        "5 int m_FileID 4 0x800041",
        "5 SInt64 m_PathID 8 0x800041",
        "1 unsigned int m_Layer 4 0x0",
        "1 string m_Name -1 0x8000",
        "2 Array Array -1 0x4001",
        "3 int size 4 0x1",
        "3 char data 1 0x1",
        "1 UInt16 m_Tag 2 0x0",
        "1 bool m_IsActive 1 0x0",
    }));
    // The full tree has 15 nodes; the vector and the 6 nodes below it are gone, which leaves 8.
    EXPECT_EQ(DescribeTypeTree(*gameObject, kCopyThroughMemory).size(), 8u);
    // The root's 13 bytes are 12 for the owner reference and 1 for the flag. Padding is not part
    // of the size, so the memory form below counts 1 although 4 bytes are written.
    EXPECT_EQ(DescribeTypeTree(*behaviour, 0), (std::vector<std::string>{
        "0 TestBehaviour Base 13 0x8000",
        "1 PPtr<GameObject> m_GameObject 12 0x41",
        "2 int m_FileID 4 0x800041",
        "2 SInt64 m_PathID 8 0x800041",
        "1 UInt8 m_Enabled 1 0x4101",
    }));
    EXPECT_EQ(DescribeTypeTree(*behaviour, kCopyThroughMemory), (std::vector<std::string>{
        "0 TestBehaviour Base 1 0x8000",
        "1 UInt8 m_Enabled 1 0x4101",
    }));
}

TEST_F(GameObjectTransferTest, RemapRedirectsTheListAndTheOwner)
{
    GameObject* a = Root("A");
    GameObject* b = Root("B");
    TestComponent* onA = AddTestComponent(*a, "a");
    TestBehaviour* onB = AddTestBehaviour(*b, "b");

    MapFunctor functor;
    functor.map[onA->GetInstanceID()] = onB->GetInstanceID();
    functor.map[a->GetInstanceID()] = b->GetInstanceID();
    GameObject* probe = CreateObject<GameObject>();
    // The entry and the owner below are set directly, not by attaching, so onA still belongs to a
    // and no callbacks run.
    probe->GetComponentContainerInternal().push_back(ComponentPair::FromComponent(onA));
    TestComponent* detached = CreateObject<TestComponent>();
    ComponentAccess::SetGameObjectInternal(*detached, a);

    // Without write-back the references are only visited, with the strong-reference flags.
    ReferenceRemapTransfer visit(0, &functor, false);
    probe->TransferRemap(visit);
    detached->TransferRemap(visit);
    // One ID from the probe's list and one from the owner link of the detached component.
    ASSERT_EQ(functor.seen.size(), 2u);
    EXPECT_EQ(functor.seen[0], (std::pair<int32_t, uint32_t>{onA->GetInstanceID(), 0x41u}));
    // The functor offered onB for this entry, but without write-back its answer is ignored.
    EXPECT_EQ(&probe->GetComponentAt(0), onA);

    // Copying through memory leaves the links alone.
    ReferenceRemapTransfer skipping(kCopyThroughMemory | kCloneReadFlag, &functor, true);
    probe->TransferRemap(skipping);
    detached->TransferRemap(skipping);
    // The count is still 2: the links are not even shown to the functor, although this transfer
    // may write.
    EXPECT_EQ(functor.seen.size(), 2u);

    ReferenceRemapTransfer writing(0, &functor, true);
    probe->TransferRemap(writing);
    detached->TransferRemap(writing);
    EXPECT_EQ(&probe->GetComponentAt(0), onB);
    // The entry now holds a component of another class, so its cached type index must change
    // together with the pointer; type queries test the index.
    EXPECT_EQ(probe->GetComponentTypeIndexAt(0), static_cast<int32_t>(onB->GetCachedTypeIndex()));
    EXPECT_EQ(detached->GetGameObjectPtr(), b);

    // A replacement of the wrong class becomes null.
    functor.map[b->GetInstanceID()] = onA->GetInstanceID();
    // The owner is b since the last remap, and b now maps to a component, which cannot be a
    // GameObject.
    detached->TransferRemap(writing);
    EXPECT_EQ(detached->GetGameObjectPtr(), nullptr);

    // onB belongs to b, so the entry is dropped before the probe is deleted.
    probe->GetComponentContainerInternal().clear();
    DeleteObject(probe);
    DeleteObject(detached);
}

// Stored layouts of older versions, read by the converting read.
std::vector<WrittenTypeTreeNode> StoredGameObjectLayout(int16_t version, bool pairs)
{
    std::vector<WrittenTypeTreeNode> nodes = orvan::test::RootNode("GameObject");
    nodes[0].version = version;
    orvan::test::AddContainerNode(nodes, 1, "vector", "m_Component");
    if (pairs)
    {
        orvan::test::AddValueNode(nodes, 3, "pair", "data", 16);
        orvan::test::AddValueNode(nodes, 4, "int", "first", 4);
        orvan::test::AddValueNode(nodes, 4, "PPtr<Component>", "second", 12);
    }
    else
    {
        orvan::test::AddValueNode(nodes, 3, "ComponentPair", "data", 12);
        orvan::test::AddValueNode(nodes, 4, "PPtr<Component>", "component", 12);
    }
    // The reference sits at level 4 in both forms, so its two fields are added at level 5 for
    // either.
    orvan::test::AddValueNode(nodes, 5, "int", "m_FileID", 4);
    orvan::test::AddValueNode(nodes, 5, "SInt64", "m_PathID", 8);
    orvan::test::AddValueNode(nodes, 1, "unsigned int", "m_Layer", 4);
    orvan::test::AddStringNode(nodes, 1, "m_Name");
    orvan::test::AddValueNode(nodes, 1, "UInt16", "m_Tag", 2);
    orvan::test::AddValueNode(nodes, 1, "bool", "m_IsActive", 1);
    orvan::test::FinishTree(nodes);
    return nodes;
}

// Opens the root field by hand, since the object reads only the fields inside it. Balanced then
// checks that the object closed each field it opened, including on the conversion paths.
void ReadConverting(GameObject& target, StoredObject& stored)
{
    stored.transfer.BeginField("Base", "GameObject", true);
    target.TransferConvertingRead(stored.transfer);
    stored.transfer.EndField();
    EXPECT_TRUE(stored.transfer.Balanced());
    stored.transfer.End();
}

TEST_F(GameObjectTransferTest, ConvertingReadTakesOldPairsAndOldActiveFlags)
{
    GameObject* owner = Root("Owner");
    TestComponent* component = AddTestComponent(*owner, "c");

    // Version 4: {class ID, reference} pairs; a null reference is dropped.
    Bytes data;
    PutInt32(data, 2);
    PutInt32(data, 114);
    PutPPtr(data, component->GetInstanceID());
    // The second pair has a class ID but a null reference, so it is the one that must disappear.
    PutInt32(data, 4);
    PutPPtr(data, 0);
    PutInt32(data, 3);
    PutInt32(data, 2);
    // The two characters of the name with 2 bytes of padding, tag 9 as two bytes, and an active
    // flag of 0.
    data.insert(data.end(), {'O', 'k', 0, 0, 9, 0, 0});
    StoredObject version4(StoredGameObjectLayout(4, true), data);
    GameObject* read = CreateObject<GameObject>();
    ReadConverting(*read, version4);
    // Two pairs were stored and one remains. The stored class ID does not serve as the type index,
    // which again comes from the component itself.
    ASSERT_EQ(read->GetComponentCount(), 1);
    EXPECT_EQ(&read->GetComponentAt(0), component);
    EXPECT_EQ(read->GetComponentTypeIndexAt(0), static_cast<int32_t>(component->GetCachedTypeIndex()));
    EXPECT_EQ(read->GetLayer(), 3u);
    EXPECT_STREQ(read->GetName(), "Ok");
    EXPECT_EQ(read->GetTag(), 9);
    // This GameObject is not persistent, so the stored 0 is honoured even at an old version.
    EXPECT_FALSE(read->IsActive());
    read->GetComponentContainerInternal().clear();
    DeleteObject(read);

    // Version 3 of a persistent GameObject is active whatever was stored; version 6 keeps the flag.
    for (int16_t version : {int16_t(3), int16_t(6)})
    {
        Bytes inactive;
        PutInt32(inactive, 1);
        // The class ID exists only in the pair form; this condition must match the one that picks
        // the layout below, or the bytes and their description would disagree.
        if (version <= 4)
            PutInt32(inactive, 114);
        PutPPtr(inactive, component->GetInstanceID());
        PutInt32(inactive, 0);
        // An empty name is just its length 0, with neither characters nor padding after it.
        PutInt32(inactive, 0);
        inactive.insert(inactive.end(), {0, 0, 0});
        StoredObject stored(StoredGameObjectLayout(version, version <= 4), inactive);
        GameObject* persistent = CreateObject<GameObject>();
        // Set before the read, because the conversion of the active flag depends on it.
        SetPersistentFlag(*persistent, true);
        ReadConverting(*persistent, stored);
        // The stored flag is 0 in both rounds: version 3 overrides it with true, version 6 gives
        // false.
        EXPECT_EQ(persistent->IsActive(), version == 3) << version;
        ASSERT_EQ(persistent->GetComponentCount(), 1) << version;
        EXPECT_EQ(&persistent->GetComponentAt(0), component);
        persistent->GetComponentContainerInternal().clear();
        // The flag was set for the read alone and is taken back before the object is deleted.
        SetPersistentFlag(*persistent, false);
        DeleteObject(persistent);
    }
}
}
