/*
 * Checks how text and script assets are stored and how a script asset finds its class. Objects are
 * written to plain bytes in memory, read into a fresh copy, or described as a type tree, and sizes
 * and fields are compared exactly. The script tests run under a scripting manager made by their
 * fixture: stored names are first initialised, then resolved to a cache that holds the class, and
 * the manager's list of scripts is searched by class or name. Each test deletes the objects it
 * creates.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptFixtures.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/StoredObject.h"

namespace
{
using ScriptFixtures::Boss;
using ScriptFixtures::Mover;
using ScriptFixtures::Outer;
using orvan::test::WrittenTypeTreeNode;

// The bytes are the object's fields alone, with no header in front, which is why the tests can add
// up the expected size field by field.
std::vector<uint8_t> WriteObject(Object& object)
{
    orvan::test::MemoryWriteTransfer writer;
    object.TransferWrite(writer);
    return writer.Bytes();
}

// The level is the depth in the tree: 0 for the object itself, 1 for its direct fields.
struct NodeSummary
{
    std::string name;
    std::string type;
    uint32_t flags;
    int level;
    bool operator==(const NodeSummary&) const = default;
};

// Flattens the described tree into plain strings, since names are looked up through the tree and
// it ends with this call. The bits 0x4000 and 0x8000 are cleared from the flags, so expected
// values are written without them: 0x4004001 would come out as 0x4000001.
template<class T>
std::vector<NodeSummary> DescribeNodes(T& object, const char* className)
{
    TypeTree tree = orvan::test::DescribedTypeTree(className, [&](TypeTreeBuilderTransfer& b) { object.TransferTypeTree(b); });
    std::vector<NodeSummary> nodes;
    for (const TypeTreeNode& node : tree.m_Nodes)
        nodes.push_back({tree.GetFieldName(node), tree.GetTypeName(node), node.m_MetaFlag & ~0xC000u, node.m_Level});
    return nodes;
}

TEST(TextAsset, TextWritesItsLengthBytesAndPaddingAndRoundTripsAnyBytes)
{
    struct Case
    {
        std::string text;
        size_t size; // after the 8-byte empty name
    };
    // A text is stored as a 4-byte length, its bytes, and padding up to a multiple of four. The
    // five bytes of "hello" take three more, while the last text has exactly four and takes none.
    // That one is built with an explicit length, as its zero byte would otherwise end it after
    // "a".
    const Case cases[] = {{"", 4}, {"hello", 4 + 5 + 3}, {std::string("a\0b\xff", 4), 4 + 4}};
    for (const Case& c : cases)
    {
        TextAsset* asset = CreateObject<TextAsset>();
        asset->SetScriptText(core::string(c.text.data(), c.text.size(), kMemString));
        std::vector<uint8_t> bytes = WriteObject(*asset);
        EXPECT_EQ(bytes.size(), 4 + c.size);
        TextAsset* copy = CreateObject<TextAsset>();
        orvan::test::MemoryReadTransfer reader(bytes);
        copy->TransferRead(reader);
        EXPECT_FALSE(reader.HadError());
        // Compared by pointer and length, so that the bytes after an embedded zero count too.
        EXPECT_EQ(std::string(copy->GetScriptText().data(), copy->GetScriptText().size()), c.text);
        DeleteObject(asset);
        DeleteObject(copy);
    }
}

TEST(TextAsset, TypeTreeMarksTheScriptFieldAndATruncatedReadKeepsTheText)
{
    TextAsset* asset = CreateObject<TextAsset>();
    asset->SetScriptText(core::string("kept", kMemString));
    const std::vector<NodeSummary> nodes = DescribeNodes(*asset, "TextAsset");
    // The root comes first, then four nodes for each string: the field, its Array, the size and
    // the character. The name therefore takes nodes 1 to 4 and the script text 5 to 8.
    ASSERT_EQ(nodes.size(), 9u);
    EXPECT_EQ(nodes[5], (NodeSummary{"m_Script", "string", 0x4000001u, 1}));
    EXPECT_EQ(nodes[6].name, "Array");
    EXPECT_EQ(nodes[8].type, "char");

    // An empty name, then a text that claims nine bytes where only one follows. The read has to
    // fail without replacing the text set above, and to log one message.
    std::vector<uint8_t> bytes = {0, 0, 0, 0, 9, 0, 0, 0, 'x'};
    orvan::test::LogCapture log;
    orvan::test::MemoryReadTransfer reader(bytes);
    asset->TransferRead(reader);
    EXPECT_TRUE(reader.HadError());
    EXPECT_EQ(asset->GetScriptText(), "kept");
    EXPECT_EQ(log.Messages(), std::vector<std::string>{orvan::test::CorruptedFileMessage("MemoryStream")});
    DeleteObject(asset);
}

class MonoScriptTest : public testing::Test
{
protected:
    ScopedMonoManager manager;

    // Gives the script an empty object name and its stored names. Tests that need the class follow
    // with AwakeAfterLoad or ResolveClass, and the caller deletes the script.
    MonoScript* NewScript(const char* className, const char* ns, const char* assembly = "TestScripts.dll")
    {
        MonoScript* script = CreateObject<MonoScript>();
        script->Init(core::string(kMemString), core::string(className, kMemString), core::string(ns, kMemString),
            core::string(assembly, kMemString));
        return script;
    }
};

TEST_F(MonoScriptTest, BinaryFormRoundTripsWithTheAssemblyNameAndTheTypeTreeDescribesIt)
{
    MonoScript* script = NewScript("Outer/Inner", "N");
    // A negative order shows that the sign survives the round trip.
    script->SetExecutionOrder(-20);
    std::vector<uint8_t> bytes = WriteObject(*script);
    // name 4, order 4, hash 16, "Outer/Inner" 4 + 11 + 1, "N" 4 + 1 + 3, "TestScripts.dll" 4 + 15 + 1
    EXPECT_EQ(bytes.size(), 4u + 4u + 16u + 16u + 8u + 20u);
    MonoScript* copy = CreateObject<MonoScript>();
    orvan::test::MemoryReadTransfer reader(bytes);
    copy->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    EXPECT_EQ(copy->GetStoredClassName(), "Outer/Inner");
    EXPECT_EQ(copy->GetFullClassName(), "N.Outer/Inner");
    EXPECT_EQ(copy->GetAssemblyName(), "TestScripts.dll");
    EXPECT_EQ(copy->GetExecutionOrder(), -20);

    std::vector<std::string> fields;
    for (const NodeSummary& node : DescribeNodes(*copy, "MonoScript"))
    {
        // Only direct fields are listed; the Array, size and character nodes inside the strings
        // lie deeper. The object name does not carry the flags that the script's own fields share.
        if (node.level == 1)
        {
            fields.push_back(node.name);
            if (node.name != "m_Name")
            {
                EXPECT_EQ(node.flags, MonoScript::kFieldFlags) << node.name;
            }
        }
    }
    EXPECT_EQ(fields, (std::vector<std::string>{"m_Name", "m_ExecutionOrder", "m_PropertiesHash", "m_ClassName",
                          "m_Namespace", "m_AssemblyName"}));
    // Described a second time because the summaries above leave out the version, which is held by
    // the root node.
    TypeTree tree = orvan::test::DescribedTypeTree("MonoScript", [&](TypeTreeBuilderTransfer& b) { copy->TransferTypeTree(b); });
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 5);
    DeleteObject(script);
    DeleteObject(copy);
}

TEST_F(MonoScriptTest, ConvertingReadWithoutAssemblyNameLeavesItEmptyAndResolvesToAMissingCache)
{
    // A stored form of an older layout: the name, the order, the class name and the namespace only.
    std::vector<WrittenTypeTreeNode> nodes = {
        {"MonoScript", "Base", -1, 0},
        {"string", "m_Name", -1, 1}, {"Array", "Array", -1, 2, true}, {"int", "size", 4, 3}, {"char", "data", 1, 3},
        {"int", "m_ExecutionOrder", 4, 1},
        {"string", "m_ClassName", -1, 1}, {"Array", "Array", -1, 2, true}, {"int", "size", 4, 3}, {"char", "data", 1, 3},
        {"string", "m_Namespace", -1, 1}, {"Array", "Array", -1, 2, true}, {"int", "size", 4, 3}, {"char", "data", 1, 3},
    };
    // Read in the order of the nodes: an empty name, the order 7, then "Mover" and "Tests", each
    // with its length of 5 and three bytes of padding.
    std::vector<uint8_t> data = {0, 0, 0, 0, 7, 0, 0, 0, 5, 0, 0, 0, 'M', 'o', 'v', 'e', 'r', 0, 0, 0,
        5, 0, 0, 0, 'T', 'e', 's', 't', 's', 0, 0, 0};
    // The flag goes on the Array node of each of the three strings, the fields whose bytes are
    // padded in the data.
    for (WrittenTypeTreeNode& node : nodes)
        if (node.fieldName == "Array")
            node.metaFlags = 0x4000;
    orvan::test::StoredObject stored(nodes, data);
    MonoScript* script = CreateObject<MonoScript>();
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { script->TransferConvertingRead(t); }, "MonoScript");
    EXPECT_EQ(script->GetExecutionOrder(), 7);
    EXPECT_EQ(script->GetStoredClassName(), "Mover");
    EXPECT_EQ(script->GetNamespace(), "Tests");
    EXPECT_EQ(script->GetAssemblyName(), "");
    // Waking after a load from disk does not resolve the class yet; PrepareLoadedAsset does. With
    // an empty assembly name no class can be found, so the script moves from not initialised to
    // missing, and asking for its class gives null.
    script->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(script->GetScriptType(), kScriptTypeNotInitialized);
    script->PrepareLoadedAsset();
    EXPECT_EQ(script->GetScriptType(), kScriptTypeMissing);
    EXPECT_EQ(GetMonoScriptClass(script), nullptr);
    DeleteObject(script);
}

TEST_F(MonoScriptTest, ResolvingFindsTheClassAndAFixedNameTakesTheClassCache)
{
    MonoScript* script = NewScript("Mover", "Tests");
    // Unlike the load from disk, this mode resolves the class at once.
    script->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(GetMonoScriptClass(script), &Mover::StaticClass());
    EXPECT_EQ(script->GetScriptType(), kScriptTypeMonoBehaviour);

    MonoScript* broken = NewScript("Mover", "Wrong");
    broken->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(broken->GetScriptType(), kScriptTypeMissing);
    // Initialising again only replaces the wrong namespace; ResolveClass then looks the class up
    // anew. The pointers are equal because scripts of the same class share one cache.
    broken->Init(core::string(kMemString), core::string("Mover", kMemString), core::string("Tests", kMemString),
        core::string("TestScripts.dll", kMemString));
    broken->ResolveClass();
    EXPECT_EQ(broken->GetScriptCache(), script->GetScriptCache());
    DeleteObject(script);
    DeleteObject(broken);
}

TEST_F(MonoScriptTest, RunTimeScriptsStoreNestedPathsAndAreFoundByClassAndName)
{
    MonoScript* inner = CreateMonoScriptForClass(&Outer::Inner::StaticClass());
    MonoScript* boss = CreateMonoScriptForClass(&Boss::StaticClass());
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(inner->GetStoredClassName(), "Outer/Inner");
    EXPECT_EQ(inner->GetNamespace(), "N");
    EXPECT_EQ(inner->GetAssemblyName(), "TestScripts.dll");
    EXPECT_EQ(inner->GetFullClassName(), "N.Outer/Inner");
    EXPECT_EQ(GetMonoScriptClass(inner), &Outer::Inner::StaticClass());

    // A reference to the manager's own list, so the later addition would show in it. Creating the
    // two scripts has already entered them, in ascending order of ID, and adding an ID that is
    // present changes nothing.
    const dynamic_array<int32_t>& scripts = manager.Get().GetScripts();
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_LT(scripts[0], scripts[1]);
    manager.Get().AddScript(boss->GetInstanceID());
    EXPECT_EQ(scripts.size(), 2u);

    EXPECT_EQ(FindMonoScriptByClass(scripts, &Boss::StaticClass()), boss);
    // The class exists, but no script asset was created for it, so there is nothing to find.
    EXPECT_EQ(FindMonoScriptByClass(scripts, &Mover::StaticClass()), nullptr);
    struct Case
    {
        const char* name;
        MonoScript* expected;
    };
    // A name matches either in full or as the stored class name without its namespace. Part of a
    // namespace, as in "Enemies.Boss", is not enough, and a nested class needs its outer class in
    // the path, so "N.Inner" and "Inner" find nothing.
    const Case cases[] = {{"Game.Enemies.Boss", boss}, {"Enemies.Boss", nullptr}, {"Boss", boss},
        {"N.Outer/Inner", inner}, {"Outer/Inner", inner}, {"N.Inner", nullptr}, {"Inner", nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(FindMonoScriptByName(scripts, c.name), c.expected) << c.name;

    // A destroyed script asset leaves a stale ID that the searches skip.
    DeleteObject(boss);
    EXPECT_EQ(FindMonoScriptByName(scripts, "Game.Enemies.Boss"), nullptr);
    DeleteObject(inner);
}

TEST_F(MonoScriptTest, WithoutLoadedAssembliesResolutionKeepsTheCache)
{
    MonoScript* script = NewScript("Mover", "Tests");
    // Resolved once while the assemblies are loaded, so there is a cache that could be lost.
    script->ResolveClass();
    MonoScriptCache* cache = script->GetScriptCache();
    ASSERT_NE(cache, nullptr);
    {
        // Within this scope the manager has no assemblies. Resolving then leaves the earlier
        // result alone, whereas a wrong name with the assemblies loaded turns the script into a
        // missing one.
        ScopedMonoManager empty(std::vector<AssemblyEntry>{});
        script->ResolveClass();
        EXPECT_EQ(script->GetScriptCache(), cache);
    }
    DeleteObject(script);
}
}
