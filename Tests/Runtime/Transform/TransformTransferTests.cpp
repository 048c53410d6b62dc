/*
 * Checks how a Transform's stored form is written, read, converted, described as a type tree,
 * remapped and repaired. The stored layout is the Component part, then rotation, position and
 * scale as 10 floats, then a child count, the child references and the father; with
 * kCopyThroughMemory it ends after the floats. ByteCursor takes written bytes apart and
 * StoredTransformBytes composes bytes to read, and the Component part comes from Component's own
 * write in both directions, so no test fixes its size. Woken transforms come from Root and
 * MakeTransformObject, while Bare gives unwoken ones whose links the tests set directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/GenerateTypeTree.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"

using namespace orvan::test;

namespace
{
// Reads the values a binary write put down, in order.
class ByteCursor
{
public:
    ByteCursor(const std::vector<uint8_t>& bytes, size_t start) : m_Bytes(bytes), m_Position(start) {}
    template<class T>
    T Next()
    {
        // Zeroed first, so a read past the end returns 0 after the failed expectation instead of
        // leftover memory.
        T value{};
        EXPECT_LE(m_Position + sizeof(T), m_Bytes.size());
        if (m_Position + sizeof(T) <= m_Bytes.size())
            std::memcpy(&value, m_Bytes.data() + m_Position, sizeof(T));
        // Advances even when the read did not fit, so every later read fails too and Position()
        // cannot equal the size by accident.
        m_Position += sizeof(T);
        return value;
    }
    std::vector<float> Floats(int count)
    {
        std::vector<float> values;
        for (int i = 0; i < count; ++i)
            values.push_back(Next<float>());
        return values;
    }
    // A stored reference outside a serialized file: the instance ID, then a path ID of 0.
    int32_t Reference()
    {
        // 12 bytes with no padding: 4 for the instance ID, 8 for the path ID. The two reads are
        // separate statements because their order matters.
        int32_t id = Next<int32_t>();
        EXPECT_EQ(Next<int64_t>(), 0);
        return id;
    }
    size_t Position() const { return m_Position; }

private:
    // Refers to the caller's vector, which must outlive the cursor. Once that vector is assigned
    // new bytes, a cursor made earlier holds a position that belongs to the old ones.
    const std::vector<uint8_t>& m_Bytes;
    size_t m_Position;
};

// What the Component part writes before the Transform's own fields.
size_t ComponentPrefixSize(Transform& t, uint32_t options)
{
    MemoryWriteTransfer prefix(options);
    // The qualified call bypasses virtual dispatch, so only the base part is written and not the
    // Transform's fields. The options must be those of the full write the size is compared with.
    t.Orvan::Component::TransferWrite(prefix);
    return prefix.Bytes().size();
}

std::vector<uint8_t> Write(Transform& t, uint32_t options)
{
    MemoryWriteTransfer writer(options);
    t.TransferWrite(writer);
    return writer.Bytes();
}

// Stored bytes of a Transform written field by field: its own Component part first.
class StoredTransformBytes
{
public:
    StoredTransformBytes(Transform& owner, uint32_t options = 0) : m_Writer(options) { owner.Orvan::Component::TransferWrite(m_Writer); }
    // The appending methods return the builder itself, so one expression can make a temporary,
    // fill it and end in Bytes(), which returns a copy that outlives the temporary.
    StoredTransformBytes& Floats(std::initializer_list<float> values)
    {
        for (float v : values)
            m_Writer.GetCachedWriter().Write(v);
        return *this;
    }
    StoredTransformBytes& Int(int32_t value)
    {
        m_Writer.WriteInt32(value);
        return *this;
    }
    StoredTransformBytes& Reference(int32_t id)
    {
        // Must stay in step with ByteCursor::Reference: the 32-bit ID, then a 64-bit path ID.
        m_Writer.GetCachedWriter().Write(id);
        m_Writer.GetCachedWriter().Write(int64_t(0));
        return *this;
    }
    std::vector<uint8_t> Bytes() { return m_Writer.Bytes(); }

private:
    MemoryWriteTransfer m_Writer;
};

Transform* MakeBareTransform()
{
    // Reset but never woken and given no GameObject, so what is read into it is checked through
    // the serialized getters.
    Transform* t = CreateObject<Transform>();
    t->Reset();
    return t;
}

// Adds unwoken transforms to the woken trees of the base fixture. A bare transform may point at a
// root's objects, but must not be put in a root's child list: the base tear-down frees a tree
// through each child's GameObject, which a bare one lacks.
class TransformTransferTest : public TransformObjectTest
{
protected:
    void TearDown() override
    {
        TransformObjectTest::TearDown();
        for (Transform* t : bare)
        {
            // The links are dropped before the delete because they may point at root objects the
            // base tear-down has just freed, or at bare transforms deleted earlier in this loop.
            TransformInternal::Children(*t).clear();
            TransformInternal::SetFather(*t, nullptr);
            DeleteObject(t);
        }
    }
    Transform* Bare()
    {
        bare.push_back(MakeBareTransform());
        return bare.back();
    }
    std::vector<Transform*> bare;
};
}

TEST_F(TransformTransferTest, BinaryWriteStoresTheSlotThenTheLinks)
{
    Transform* r = Root("r");
    Transform* a = MakeTransformObject("a", r);
    Transform* b = MakeTransformObject("b", r);
    // Each field gets different values, so fields written in the wrong order or mixed up would
    // show.
    a->SetLocalPosition(Vector3f(1, 2, 3));
    a->SetLocalRotation(Quaternionf(0, 0, 1, 0));
    a->SetLocalScale(Vector3f(4, 5, 6));

    std::vector<uint8_t> bytes = Write(*a, 0);
    ByteCursor cursor(bytes, ComponentPrefixSize(*a, 0));
    EXPECT_EQ(cursor.Floats(4), (std::vector<float>{0, 0, 1, 0}));
    EXPECT_EQ(cursor.Floats(3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(cursor.Floats(3), (std::vector<float>{4, 5, 6}));
    // A leaf still stores its count, 0, and the father follows at once: 40 + 4 + 12 bytes after
    // the prefix.
    EXPECT_EQ(cursor.Next<int32_t>(), 0);
    EXPECT_EQ(cursor.Reference(), r->GetInstanceID());
    EXPECT_EQ(cursor.Position(), bytes.size());
    // The slot's values were copied into the stored fields on the way.
    EXPECT_EQ(a->GetSerializedLocalPosition(), Vector3f(1, 2, 3));

    bytes = Write(*r, 0);
    // 40 bytes skip the 10 floats of rotation, position and scale, leaving the cursor on the child
    // count.
    ByteCursor root(bytes, ComponentPrefixSize(*r, 0) + 40);
    EXPECT_EQ(root.Next<int32_t>(), 2);
    EXPECT_EQ(root.Reference(), a->GetInstanceID());
    EXPECT_EQ(root.Reference(), b->GetInstanceID());
    // A root has no father, which is stored as ID 0 rather than left out.
    EXPECT_EQ(root.Reference(), 0);
    EXPECT_EQ(root.Position(), bytes.size());
}

TEST_F(TransformTransferTest, BinaryReadResolvesOnlyTransforms)
{
    Transform* r = Root("r");
    Transform* a = MakeTransformObject("a", r);
    Transform* t = Bare();
    // Four child entries follow the count, but only the first names a Transform. The last
    // reference is the father.
    std::vector<uint8_t> bytes = StoredTransformBytes(*t)
                                     .Floats({0, 1, 0, 0, 7, 8, 9, 2, 2, 2})
                                     .Int(4)
                                     .Reference(a->GetInstanceID())
                                     .Reference(r->GetGameObject().GetInstanceID())   // not a transform
                                     .Reference(0)
                                     .Reference(-987654)                            // nothing
                                     .Reference(r->GetInstanceID())
                                     .Bytes();
    MemoryReadTransfer reader(bytes);
    t->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    EXPECT_EQ(reader.Position(), bytes.size());
    EXPECT_EQ(t->GetSerializedLocalRotation(), Quaternionf(0, 1, 0, 0));
    EXPECT_EQ(t->GetSerializedLocalPosition(), Vector3f(7, 8, 9));
    EXPECT_EQ(t->GetSerializedLocalScale(), Vector3f(2, 2, 2));
    // References that do not resolve to a Transform stay in the list as null, so the size still
    // matches the stored count and later children keep their index.
    EXPECT_EQ(t->GetChildren().size(), 4u);
    EXPECT_EQ(t->GetChildren()[0], a);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(t->GetChildren()[i], nullptr) << i;
    EXPECT_EQ(t->GetParent(), r);
}

TEST_F(TransformTransferTest, CopyingThroughMemoryLeavesTheLinksAndFillsTheSlot)
{
    Transform* r = Root("r");
    Transform* a = MakeTransformObject("a", r);
    std::vector<uint8_t> bytes = Write(*a, kCopyThroughMemory);
    // Only the 40 bytes of floats follow the prefix: no count, no children and no father, although
    // a has a parent.
    EXPECT_EQ(bytes.size(), ComponentPrefixSize(*a, kCopyThroughMemory) + 40);

    // Read into a woken root: its links stay, its slot takes the values.
    bytes = StoredTransformBytes(*r, kCopyThroughMemory).Floats({0, 0, 0, 1, 5, 6, 7, 3, 3, 3}).Bytes();
    MemoryReadTransfer reader(bytes, kCopyThroughMemory);
    r->TransferRead(reader);
    EXPECT_EQ(reader.Position(), bytes.size());
    // Both directions of the link are checked, since either could be lost on its own.
    EXPECT_EQ(r->GetChildren().size(), 1u);
    EXPECT_EQ(a->GetParent(), r);
    EXPECT_EQ(r->GetLocalPosition(), Vector3f(5, 6, 7));
    EXPECT_EQ(r->GetLocalScale(), Vector3f(3, 3, 3));
    EXPECT_EQ(r->GetHierarchyUnsynced()->transformType[0], 1u);
}

TEST_F(TransformTransferTest, DamagedChildCountFailsWithoutTouchingTheLinks)
{
    Transform* t = Bare();
    Transform* child = Bare();
    // A child is linked beforehand so that a list cleared or resized before the failure would
    // show.
    TransformInternal::Children(*t).push_back(child);
    // The count claims 1000 children, which would take 12,000 bytes, while a single 12-byte
    // reference follows.
    std::vector<uint8_t> bytes = StoredTransformBytes(*t).Floats({0, 0, 0, 1, 0, 0, 0, 1, 1, 1}).Int(1000).Reference(0).Bytes();
    LogCapture log;
    MemoryReadTransfer reader(bytes);
    t->TransferRead(reader);
    EXPECT_TRUE(reader.HadError());
    EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(t->GetChildren().size(), 1u);
    EXPECT_EQ(t->GetChildren()[0], child);
}

TEST_F(TransformTransferTest, TypeTreeListsTheStoredFieldsAfterTheComponentOnes)
{
    struct Node
    {
        const char* type;
        const char* name;
        int level;
    };
    // The nodes in depth-first order, with level 1 for the Transform's own fields. The first 13
    // are the three value fields with their components; the links take the other 9.
    const std::vector<Node> own = {
        {"Quaternionf", "m_LocalRotation", 1}, {"float", "x", 2}, {"float", "y", 2}, {"float", "z", 2}, {"float", "w", 2},
        {"Vector3f", "m_LocalPosition", 1}, {"float", "x", 2}, {"float", "y", 2}, {"float", "z", 2},
        {"Vector3f", "m_LocalScale", 1}, {"float", "x", 2}, {"float", "y", 2}, {"float", "z", 2},
        {"vector", "m_Children", 1}, {"Array", "Array", 2}, {"int", "size", 3},
        {"PPtr<Transform>", "data", 3}, {"int", "m_FileID", 4}, {"SInt64", "m_PathID", 4},
        {"PPtr<Transform>", "m_Father", 1}, {"int", "m_FileID", 2}, {"SInt64", "m_PathID", 2},
    };
    Transform* t = Bare();
    // The same table serves both layouts, as the one for copying through memory is a prefix of the
    // full one.
    for (uint32_t options : {0u, static_cast<uint32_t>(kCopyThroughMemory)})
    {
        TypeTree tree;
        GenerateTypeTree(*t, tree, options);
        EXPECT_STREQ(TypeTreeIterator(&tree, 0).Type(), "Transform");
        size_t first = 0;
        // Skips however many nodes the Component part has. If the name is never found, first ends
        // at the node count and the count check below fails.
        while (first < tree.NodeCount() && std::strcmp(TypeTreeIterator(&tree, first).Name(), "m_LocalRotation") != 0)
            ++first;
        const size_t expectedCount = options == 0 ? own.size() : 13;
        ASSERT_EQ(tree.NodeCount() - first, expectedCount) << options;
        for (size_t i = 0; i < expectedCount; ++i)
        {
            TypeTreeIterator it(&tree, first + i);
            EXPECT_STREQ(it.Type(), own[i].type) << i;
            EXPECT_STREQ(it.Name(), own[i].name) << i;
            EXPECT_EQ(it.GetNode().m_Level, own[i].level) << i;
        }
        if (options == 0)
        {
            // Entry 14 of the table is the Array node inside m_Children, the one that must carry
            // the array flag.
            EXPECT_EQ(TypeTreeIterator(&tree, first + 14).GetNode().m_IsArray, 1);
        }
    }
}

TEST_F(TransformTransferTest, ConvertingReadFollowsTheStoredTree)
{
    Transform* r = Root("r");
    Transform* a = MakeTransformObject("a", r);
    Transform* b = MakeTransformObject("b", r);
    r->SetLocalPosition(Vector3f(1, 2, 3));
    Transform* kept = Bare();
    struct Case
    {
        uint32_t storedOptions;
        std::vector<Transform*> children;
        Transform* father;
    };
    // The children and father expected after the read. Each target starts with kept as both its
    // child and its father, so a field that was read can be told from one left alone.
    const Case cases[] = {
        {0, {a, b}, nullptr},
        {kCopyThroughMemory, {kept}, kept},   // the stored layout has no links: they stay
    };
    for (const Case& c : cases)
    {
        TypeTree tree;
        // The tree and the bytes must be made with the same options, or the tree would describe
        // another layout than the one stored.
        GenerateTypeTree(*r, tree, c.storedOptions);
        std::vector<uint8_t> bytes = Write(*r, c.storedOptions);
        // A new target for each case, so nothing from the case before can pass for a result.
        Transform* t = Bare();
        TransformInternal::Children(*t).push_back(kept);
        TransformInternal::SetFather(*t, kept);
        MemoryCacheReader cacher(bytes.data(), bytes.size());
        ConvertingReadTransfer transfer;
        transfer.SetupConvertingRead(tree.Root(), cacher, 0, bytes.size(), 0, kMemBaseObject);
        transfer.BeginField("Base", "Transform", true);
        t->TransferConvertingRead(transfer);
        transfer.EndField();
        EXPECT_TRUE(transfer.Balanced());
        // The whole stored object was consumed, links included where the tree has them.
        EXPECT_EQ(transfer.End(), bytes.size());
        EXPECT_EQ(t->GetSerializedLocalPosition(), Vector3f(1, 2, 3));
        EXPECT_EQ(std::vector<Transform*>(t->GetChildren().begin(), t->GetChildren().end()), c.children);
        EXPECT_EQ(t->GetParent(), c.father);
    }
}

namespace
{
// Maps instance IDs through a table and records what it was asked.
struct TableRemap : GenerateIDFunctor
{
    std::map<int32_t, int32_t> table;
    std::vector<int32_t> visited;
    int32_t GenerateInstanceID(int32_t id, uint32_t) override
    {
        visited.push_back(id);
        auto found = table.find(id);
        // An ID missing from the table maps to itself, which is why the father r is still r after
        // the rewrite.
        return found != table.end() ? found->second : id;
    }
};
}

TEST_F(TransformTransferTest, RemapVisitsChildrenAndFatherAndWritesBackTransformsOnly)
{
    Transform* r = Root("r");
    Transform* a = MakeTransformObject("a", r);
    Transform* b = MakeTransformObject("b", r);
    Transform* t = Bare();
    Transform* x = Bare();
    TransformInternal::Children(*t).push_back(a);
    TransformInternal::Children(*t).push_back(b);
    TransformInternal::SetFather(*t, r);

    TableRemap remap;
    // The child a maps to another Transform and b to a GameObject, so the rewrite meets one usable
    // target and one of the wrong type.
    remap.table = {{a->GetInstanceID(), x->GetInstanceID()}, {b->GetInstanceID(), r->GetGameObject().GetInstanceID()}};
    // With false as the last argument the IDs are passed to the functor but its answers are not
    // stored, so the first child is still a.
    ReferenceRemapTransfer collect(0, &remap, false);
    t->TransferRemap(collect);
    // The component's own reference to its GameObject (none here) comes first.
    EXPECT_EQ(remap.visited, (std::vector<int32_t>{0, a->GetInstanceID(), b->GetInstanceID(), r->GetInstanceID()}));
    EXPECT_EQ(t->GetChildren()[0], a);

    remap.visited.clear();
    ReferenceRemapTransfer skip(kCopyThroughMemory, &remap, true);
    t->TransferRemap(skip);
    // With this option no reference is visited at all, not even the component's own one to its
    // GameObject.
    EXPECT_TRUE(remap.visited.empty());

    ReferenceRemapTransfer rewrite(0, &remap, true);
    t->TransferRemap(rewrite);
    EXPECT_EQ(t->GetChildren()[0], x);
    EXPECT_EQ(t->GetChildren()[1], nullptr);   // remapped to something that is not a transform
    EXPECT_EQ(t->GetParent(), r);
}

namespace
{
struct StoredValues
{
    Quaternionf rotation;
    Vector3f position;
    Vector3f scale;
};
}

TEST_F(TransformTransferTest, CheckConsistencyRepairsStoredValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        StoredValues stored;
        StoredValues repaired;
    };
    // In order: a zero quaternion becomes identity; a length of 1.000001 is expected back as it
    // was; a length of 1.1 is normalized, giving w = 1.1 / 1.1; non-finite position and scale
    // components become 0 while their finite neighbours stay, so a scale of (nan, 2, 2) gives (0,
    // 2, 2); a NaN in w alone gives identity, not a zero quaternion.
    const Case cases[] = {
        {{Quaternionf(0, 0, 0, 0), Vector3f(1, 2, 3), Vector3f(1, 1, 1)}, {Quaternionf(0, 0, 0, 1), Vector3f(1, 2, 3), Vector3f(1, 1, 1)}},
        {{Quaternionf(0, 0, 0, 1.000001f), Vector3f(0, 0, 0), Vector3f(1, 1, 1)}, {Quaternionf(0, 0, 0, 1.000001f), Vector3f(0, 0, 0), Vector3f(1, 1, 1)}},
        {{Quaternionf(0, 0, 0, 1.1f), Vector3f(0, 0, 0), Vector3f(1, 1, 1)}, {Quaternionf(0, 0, 0, 1.1f / 1.1f), Vector3f(0, 0, 0), Vector3f(1, 1, 1)}},
        {{Quaternionf(nan, 0, 0, 1), Vector3f(inf, -inf, nan), Vector3f(nan, 2, 2)}, {Quaternionf(0, 0, 0, 1), Vector3f(0, 0, 0), Vector3f(0, 2, 2)}},
        {{Quaternionf(0, 0, 0, nan), Vector3f(0, 0, 0), Vector3f(1, 1, 1)}, {Quaternionf(0, 0, 0, 1), Vector3f(0, 0, 0), Vector3f(1, 1, 1)}},
    };
    for (const Case& c : cases)
    {
        Transform* t = Bare();
        // The setter takes position before rotation, unlike the order of StoredValues.
        t->SetSerializedLocalValues(c.stored.position, c.stored.rotation, c.stored.scale);
        LogCapture log;
        t->CheckConsistency();
        EXPECT_EQ(t->GetSerializedLocalRotation(), c.repaired.rotation);
        EXPECT_EQ(t->GetSerializedLocalPosition(), c.repaired.position);
        EXPECT_EQ(t->GetSerializedLocalScale(), c.repaired.scale);
        // Values are repaired silently, whereas broken child links are logged as errors.
        EXPECT_EQ(log.Count(), 0u);
    }
}

TEST_F(TransformTransferTest, CheckConsistencyRepairsParentAndChildLinks)
{
    Transform* p = Bare();
    Transform* c1 = Bare();
    Transform* c2 = Bare();
    Transform* foreign = Bare();
    Transform* orphan = Bare();
    Transform* missing = Bare();   // names p as its parent but is not listed
    Transform* q = Bare();
    for (Transform* child : {c1, c2, missing})
        TransformInternal::SetFather(*child, p);
    TransformInternal::SetFather(*foreign, q);
    // A reference to p's own list, so the changes made by both checks below are seen through it.
    dynamic_array<Transform*>& children = TransformInternal::Children(*p);
    // The entries cover a null, c1 three times, c2 twice, a child whose father is q and one with
    // no father. The cast gives the braced list a single element type, which a plain nullptr would
    // prevent.
    for (Transform* entry : {static_cast<Transform*>(nullptr), c1, c1, foreign, c2, c1, orphan, c2})
        children.push_back(entry);

    LogCapture log;
    // Run first: a child that its father does not list appends itself, without a log. The check of
    // p afterwards then finds missing as a valid entry and keeps it last.
    missing->CheckConsistency();
    EXPECT_EQ(children.back(), missing);
    EXPECT_EQ(log.Count(), 0u);
    p->CheckConsistency();
    // The first entry of each real child survives, in the original order.
    EXPECT_EQ(std::vector<Transform*>(children.begin(), children.end()), (std::vector<Transform*>{c1, c2, missing}));
    // The errors follow list order, with a duplicate reported at its first extra entry: null at
    // index 0, c1 at 2, foreign at 3, orphan at 6, c2 at 7. The third c1, at index 5, adds no
    // second error. The null entry has no ID of its own, so p's is given.
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"CheckConsistency: Transform child can't be loaded", p->GetInstanceID()},
        {"CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent", c1->GetInstanceID()},
        {"CheckConsistency: Transform child has another parent", foreign->GetInstanceID()},
        {"CheckConsistency: Transform child has another parent", orphan->GetInstanceID()},
        {"CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent", c2->GetInstanceID()},
    };
    std::vector<std::pair<std::string, int32_t>> logged;
    for (const CapturedLogEntry& entry : log.Entries())
    {
        EXPECT_EQ(entry.type, LogType_Error);
        logged.push_back({entry.message, entry.instanceID});
    }
    EXPECT_EQ(logged, expected);
}
