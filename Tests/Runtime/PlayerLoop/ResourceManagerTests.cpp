/*
 * Checks how a resource manager looks up object IDs by path, survives being stored and read back,
 * and loads what a resource depends on. The fixture fills one manager with three path entries and
 * two dependency records. The read tests write it out and compare a second manager with it, once
 * read directly and once converted through a type tree. The last test uses a fake persistent
 * manager that notes load requests, so their order can be compared.
 */
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/PlayerLoop/ResourceManager.h"
#include "Tests/Support/Objects/FakePersistentManager.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/StoredObject.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;

using Entries = std::vector<std::pair<std::string, int32_t>>;

// Copies the entries in iteration order into plain pairs, so that one comparison covers paths, IDs
// and the order of equal keys.
Entries ContainerOf(const ResourceManager& manager)
{
    Entries out;
    for (const auto& [path, object] : manager.GetContainer())
        out.emplace_back(path.c_str(), object);
    return out;
}

dynamic_array<int32_t> Ids(std::initializer_list<int32_t> values)
{
    dynamic_array<int32_t> ids(kMemDynamicArray);
    for (int32_t id : values)
        ids.push_back(id);
    return ids;
}

std::vector<int32_t> ToVector(const dynamic_array<int32_t>& ids)
{
    return std::vector<int32_t>(ids.begin(), ids.end());
}

class ResourceManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        manager = Create();
        // The two "prefabs/hero" entries are added on either side of "levels/one". The container
        // sorts by path, so it yields 30, 12, 14, with the equal keys still in the order they were
        // added.
        manager->AddResource(core::string("prefabs/hero"), 12);
        manager->AddResource(core::string("levels/one"), 30);
        manager->AddResource(core::string("prefabs/hero"), 14);
        // Recorded for 30 before 12, yet ExpectSameContent finds 12 at index 0: the records are
        // kept sorted by object ID.
        manager->SetDependencies(30, Ids({12, 14}));
        // An empty list still makes a record, which is why two records are expected.
        manager->SetDependencies(12, Ids({}));
    }
    ResourceManager* Create() { return objects.Create(); }
    void ExpectSameContent(const ResourceManager& copy)
    {
        EXPECT_EQ(ContainerOf(copy), (Entries{{"levels/one", 30}, {"prefabs/hero", 12}, {"prefabs/hero", 14}}));
        // An assertion and not an expectation, because the next line indexes into the array.
        ASSERT_EQ(copy.GetDependentAssets().size(), 2u);
        EXPECT_EQ(copy.GetDependentAssets()[0].object, 12);
        ASSERT_NE(copy.FindDependencies(30), nullptr);
        EXPECT_EQ(ToVector(copy.FindDependencies(30)->dependencies), (std::vector<int32_t>{12, 14}));
        // An ID without a record gives null, unlike 12, whose record exists but is empty. Being
        // next to 30, it also catches a sorted search that returns the nearest record.
        EXPECT_EQ(copy.FindDependencies(31), nullptr);
    }

    orvan::test::CreatedObjects<ResourceManager> objects;
    ResourceManager* manager = nullptr;
};

TEST_F(ResourceManagerTest, LookupLowerCasesThePathAndKeepsEqualKeysInOrder)
{
    ResourceManager::Range range = manager->FindResourcesByPath(core::string("Prefabs/HERO"));
    std::vector<int32_t> found;
    for (auto it = range.first; it != range.second; ++it)
        found.push_back(it->second);
    EXPECT_EQ(found, (std::vector<int32_t>{12, 14}));
    // Only whole paths match: "prefabs" is merely the start of a key, so the range comes back
    // empty, with both ends equal.
    range = manager->FindResourcesByPath(core::string("prefabs"));
    EXPECT_EQ(range.first, range.second);
}

TEST_F(ResourceManagerTest, BinaryRoundTrip)
{
    MemoryWriteTransfer writer;
    manager->TransferWrite(writer);
    const std::vector<uint8_t> bytes = writer.Bytes();
    ResourceManager* copy = Create();
    MemoryReadTransfer reader(bytes);
    copy->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    // The reader must use up exactly what the writer produced; a field missing on one side would
    // shift this position.
    EXPECT_EQ(reader.Position(), bytes.size());
    ExpectSameContent(*copy);
}

TEST_F(ResourceManagerTest, ConvertingReadThroughItsOwnTypeTree)
{
    MemoryWriteTransfer writer;
    manager->TransferWrite(writer);
    // The tree describes the layout of the bytes written above, and the converting read uses it to
    // find the fields.
    TypeTree tree = orvan::test::DescribedTypeTree("ResourceManager", [&](TypeTreeBuilderTransfer& b) { manager->TransferTypeTree(b); });
    // Node 0 is the root, so a first field at node 1 exists only if there is more than one node.
    ASSERT_GT(tree.NodeCount(), 1u);
    EXPECT_STREQ(tree.GetFieldName(tree.m_Nodes[1]), "m_Container");
    orvan::test::StoredObject stored(tree, writer.Bytes());
    ResourceManager* copy = Create();
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { copy->TransferConvertingRead(t); }, "ResourceManager");
    ExpectSameContent(*copy);
}

TEST_F(ResourceManagerTest, AHostileCountFailsTheReadAndKeepsTheContent)
{
    // In little-endian order this is 0x7fffffff, a count of 2147483647 entries with no data behind
    // it.
    const std::vector<uint8_t> bytes = {0xff, 0xff, 0xff, 0x7f};
    orvan::test::LogCapture log;
    MemoryReadTransfer reader(bytes);
    manager->TransferRead(reader);
    EXPECT_TRUE(reader.HadError());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{orvan::test::CorruptedFileMessage("MemoryStream")});
    // The three entries from SetUp are still there, so a failed read must not clear the container
    // first.
    EXPECT_EQ(manager->GetContainer().size(), 3u);
}

// Resource r depends on a (another class) and script s1; a depends on script s2 and back on r.
TEST_F(ResourceManagerTest, DependenciesLoadScriptsFirstAndACycleEndsEachPass)
{
    FakePersistentManager files;
    const TypeDescriptor* scriptClass = GetTypeRegistry()->FindTypeByName("MonoScript");
    ASSERT_NE(scriptClass, nullptr);
    // The class only has to differ from MonoScript, so that the scripts-first pass leaves r and a
    // out.
    const int32_t r = files.AddStoredObject("resources.assets", 1, BuildSettings::GetClassTypeStatic());
    const int32_t a = files.AddStoredObject("resources.assets", 2, BuildSettings::GetClassTypeStatic());
    const int32_t s1 = files.AddStoredObject("resources.assets", 3, scriptClass);
    const int32_t s2 = files.AddStoredObject("resources.assets", 4, scriptClass);
    manager->SetDependencies(r, Ids({a, s1}));
    manager->SetDependencies(a, Ids({s2, r}));

    manager->PreloadResourceDependencies(r);
    // The first pass walks r and a but requests only scripts: s2 through a, then s1. The second
    // requests everything: a, then its s2 and r, then s1. r is requested when a leads back to it
    // but is not walked again, which ends the cycle.
    EXPECT_EQ(files.loadRequests, (std::vector<int32_t>{s2, s1, a, s2, r, s1}));

    files.loadRequests.clear();
    // s1 has no dependency record, so nothing is requested, not even s1 itself.
    manager->PreloadResourceDependencies(s1);
    EXPECT_TRUE(files.loadRequests.empty());
}

}
