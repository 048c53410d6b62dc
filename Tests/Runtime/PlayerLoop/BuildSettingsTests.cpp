/*
 * Checks how build settings are stored, read back and searched for scenes. The round trips fill
 * one object, write it to memory and read the bytes into a second object, either directly or
 * through a type tree that describes the stored layout. Reading also judges the stored version:
 * data that is too old or has no version is marked incompatible and logged, but the read itself
 * goes on without an error. Other tests pin the field list, the level names and the scene matching
 * rules.
 */
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeDescriptor.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/StoredObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using orvan::test::DescribedTypeTree;
using orvan::test::LogCapture;
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;
using orvan::test::StoredObject;

// Serves for build tags as well, which are held in the same list type.
SceneList Scenes(std::initializer_list<const char*> paths)
{
    SceneList scenes(kMemDynamicArray);
    for (const char* path : paths)
        scenes.push_back(core::string(path));
    return scenes;
}

// Copies into standard strings, so that whole lists can be compared with literals and printed when
// they differ.
std::vector<std::string> Strings(const SceneList& list)
{
    std::vector<std::string> out;
    for (const core::string& s : list)
        out.emplace_back(s.c_str());
    return out;
}

Hash128 MakeHash(uint64_t a, uint64_t b)
{
    Hash128 hash;
    hash.u64[0] = a;
    hash.u64[1] = b;
    return hash;
}

// Gives each test a fresh settings object. Create can be called again for more, which the round
// trips need for a source and a separate copy; a copy starts with defaults, so filled values can
// only have come from the read.
class BuildSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        settings = Create();
    }
    BuildSettings* Create() { return objects.Create(); }
    // A fully filled manager whose data is current.
    void Fill(BuildSettings& target)
    {
        target.SetScenes(Scenes({"Assets/Levels/Start.scene", "Assets/Game.scene"}));
        target.SetBuildTags(Scenes({"beta"}));
        target.SetBuildGUID(SerializedGUID{{1, 2, 3, 4}});
        // Has to be a version that the read accepts: with the default 1.6.0 the copy would be
        // marked incompatible and ExpectFilled would fail.
        target.SetVersion("6.1.2f3");
        target.SetIsDebugBuild(false);
        dynamic_array<RuntimeClassHash> classes(kMemDynamicArray);
        classes.push_back(RuntimeClassHash{TimeManager::GetClassTypeStatic(), MakeHash(5, 6)});
        // The null type goes in second but is expected first in the copy, so the order by type
        // address is really put to the test.
        classes.push_back(RuntimeClassHash{nullptr, MakeHash(7, 8)});
        target.SetRuntimeClassHashes(classes);
        dynamic_array<ScriptHash> scripts(kMemDynamicArray);
        scripts.push_back(ScriptHash{MakeHash(9, 10), MakeHash(11, 12)});
        target.SetScriptHashes(scripts);
        dynamic_array<int32_t> apis(kMemDynamicArray);
        apis.push_back(8);
        apis.push_back(11);
        target.SetGraphicsAPIs(apis);
    }
    // Compares a copy with the values set by Fill. The size checks are ASSERTs because the
    // elements are indexed right after them; a failed one leaves only this helper, not the test
    // that called it.
    void ExpectFilled(const BuildSettings& copy)
    {
        EXPECT_TRUE(copy.IsCompatible());
        EXPECT_EQ(Strings(copy.GetScenes()), (std::vector<std::string>{"Assets/Levels/Start.scene", "Assets/Game.scene"}));
        EXPECT_EQ(Strings(copy.GetBuildTags()), std::vector<std::string>{"beta"});
        EXPECT_EQ(copy.GetBuildGUID().data[3], 4u);
        EXPECT_STREQ(copy.GetVersion().c_str(), "6.1.2f3");
        EXPECT_FALSE(copy.GetIsDebugBuild());
        EXPECT_TRUE(copy.GetHasShadows());
        ASSERT_EQ(copy.GetRuntimeClassHashes().size(), 2u);
        // Sorted by type address: the null type first.
        EXPECT_EQ(copy.GetRuntimeClassHashes()[0].type, nullptr);
        EXPECT_EQ(copy.GetRuntimeClassHashes()[1].type, TimeManager::GetClassTypeStatic());
        EXPECT_EQ(copy.GetRuntimeClassHashes()[1].hash, MakeHash(5, 6));
        ASSERT_EQ(copy.GetScriptHashes().size(), 1u);
        EXPECT_EQ(copy.GetScriptHashes()[0].second, MakeHash(11, 12));
        ASSERT_EQ(copy.GetGraphicsAPIs().size(), 2u);
        EXPECT_EQ(copy.GetGraphicsAPIs()[1], 11);
    }
    // Describes the layout from the settings object itself, so the tree fits the bytes that
    // TransferWrite produces and the two can be paired as one stored object.
    TypeTree OwnTypeTree()
    {
        return DescribedTypeTree("BuildSettings", [&](TypeTreeBuilderTransfer& b) { settings->TransferTypeTree(b); });
    }

    orvan::test::CreatedObjects<BuildSettings> objects;
    BuildSettings* settings = nullptr;
};

TEST_F(BuildSettingsTest, DefaultsAndLevelNames)
{
    EXPECT_STREQ(settings->GetVersion().c_str(), "1.6.0");
    EXPECT_TRUE(settings->GetEnableDynamicBatching());
    EXPECT_TRUE(settings->GetUsesOnMouseEvents());
    EXPECT_FALSE(settings->GetHasClusterRendering());
    // A new object counts as compatible although its version is 1.6.0. The same version is refused
    // once it has been read from data, so the verdict comes from reading.
    EXPECT_TRUE(settings->IsCompatible());

    settings->SetScenes(Scenes({"a", "b", "", "d", "e"}));
    settings->AwakeAfterLoad(kDefaultAwakeFromLoad);
    // Names come from the position alone: the empty path in third place still gets level2, and the
    // paths themselves play no part.
    EXPECT_EQ(Strings(settings->GetLevelNames()), (std::vector<std::string>{"level0", "level1", "level2", "level3", "level4"}));
    EXPECT_STREQ(settings->GetLevelName(2).c_str(), "level2");
    // Five is one past the last level. Like -1, it gives an empty name instead of an access
    // outside the list.
    EXPECT_STREQ(settings->GetLevelName(5).c_str(), "");
    EXPECT_STREQ(settings->GetLevelName(-1).c_str(), "");
}

TEST_F(BuildSettingsTest, FindSceneIndexFollowsTheMatchingRules)
{
    // Three forms of a scene match without regard to case: the bare file name, the path without
    // its Assets/ prefix and extension, and the full path. Mixed forms fail, such as a path that
    // drops only the prefix or only the extension. Two scenes are called Start, so the bare name
    // finds index 0 and the second is reached only by a longer path.
    settings->SetScenes(Scenes({"Assets/Levels/Start.scene", "Assets/Other/Start.scene", "Menus/Title.scene", "assets/Deep/A.b.scene"}));
    const std::pair<const char*, int> cases[] = {
        {"start", 0},                       // file name, first of two
        {"Levels/Start", 0},                // without extension and Assets/
        {"assets/levels/start.scene", 0},   // full path, any case
        {"Other/Start", 1},
        {"Title", 2},
        {"Menus/Title", 2},                 // not in Assets/: only the extension goes
        {"Deep/A.b", 3},                    // the last dot cuts
        {"A.b", 3},
        {"Levels/Start.scene", -1},
        {"Assets/Levels/Start", -1},
        {"Nope/Start", -1},
        {"", -1},
    };
    for (const auto& [name, index] : cases)
        EXPECT_EQ(settings->FindSceneIndex(core::string(name)), index) << name;
    // Shows the middle form on its own: prefix and extension are both cut.
    EXPECT_STREQ(GetSceneMatchPath(core::string("Assets/Levels/Start.scene")).c_str(), "Levels/Start");
}

TEST_F(BuildSettingsTest, BinaryRoundTrip)
{
    Fill(*settings);
    MemoryWriteTransfer writer;
    settings->TransferWrite(writer);
    const std::vector<uint8_t> bytes = writer.Bytes();
    // The bools and strings have uneven lengths, so this holds only if the writer pads the data to
    // four bytes.
    EXPECT_EQ(bytes.size() % 4, 0u);

    BuildSettings* copy = Create();
    MemoryReadTransfer reader(bytes);
    copy->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    // The reader must use up exactly what was written. A field handled on one side only would show
    // here even if the values compared below happened to agree.
    EXPECT_EQ(reader.Position(), bytes.size());
    ExpectFilled(*copy);
}

TEST_F(BuildSettingsTest, TypeTreeListsTheSeventeenFieldsAtVersionTwo)
{
    TypeTree tree = OwnTypeTree();
    // The order counts as much as the names, since a direct binary read has nothing but the
    // sequence of fields to go by.
    const std::vector<std::string> fields = orvan::test::TopLevelFieldNames(tree);
    EXPECT_EQ(fields, (std::vector<std::string>{"scenes", "preloadedPlugins", "enabledVRDevices", "buildTags", "buildGUID",
                          "hasShadows", "hasSoftShadows", "hasLocalLightShadows", "enableDynamicBatching", "isDebugBuild",
                          "usesOnMouseEvents", "hasClusterRendering", "m_Version", "m_AuthToken", "runtimeClassHashes",
                          "scriptHashes", "m_GraphicsAPIs"}));
    // Node 0 is the root, so its version is that of the whole type.
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 2);
}

TEST_F(BuildSettingsTest, ConvertingReadThroughItsOwnTypeTree)
{
    Fill(*settings);
    MemoryWriteTransfer writer;
    settings->TransferWrite(writer);
    StoredObject stored(OwnTypeTree(), writer.Bytes());
    BuildSettings* copy = Create();
    // Unlike the direct read, this one is guided by the stored tree, yet it must give the same
    // result for a tree that matches the current layout.
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { copy->TransferConvertingRead(t); }, "BuildSettings");
    ExpectFilled(*copy);
}

// Too old or absent versions must not end the process: the settings are marked unusable.
TEST_F(BuildSettingsTest, VersionCheckMarksOldDataUnusable)
{
    // The limit lies between 4.6.9f1 and 5.0.0a1, so even an alpha of 5.0.0 passes. 1.6.0 is the
    // default of a new object, so settings written without setting a version are refused when
    // read.
    const std::pair<const char*, bool> cases[] = {{"4.6.9f1", false}, {"5.0.0a1", true}, {"6.1.2f3", true}, {"1.6.0", false}};
    for (const auto& [version, compatible] : cases)
    {
        SCOPED_TRACE(version);
        BuildSettings* source = Create();
        source->SetVersion(version);
        MemoryWriteTransfer writer;
        source->TransferWrite(writer);
        BuildSettings* copy = Create();
        MemoryReadTransfer reader(writer.Bytes());
        // Starts after the source has been written, so only messages from the read are compared.
        LogCapture log;
        copy->TransferRead(reader);
        EXPECT_EQ(copy->IsCompatible(), compatible);
        EXPECT_EQ(log.Messages(), compatible ? std::vector<std::string>{} : std::vector<std::string>{"Incompatible build settings."});
        // An old version is a verdict on the content, not a broken stream, so the reader reports
        // no error in any of the cases.
        EXPECT_FALSE(reader.HadError());
    }
}

TEST_F(BuildSettingsTest, ConvertingReadWithoutAVersionIsUnusable)
{
    std::vector<orvan::test::WrittenTypeTreeNode> nodes = orvan::test::RootNode("BuildSettings");
    // The stored tree has a single one-byte field below the root, and the one data byte is its
    // value. With no version field in the data, the settings must end up unusable even though they
    // were compatible before the read.
    orvan::test::AddValueNode(nodes, 1, "bool", "isDebugBuild", 1);
    StoredObject stored(nodes, std::vector<uint8_t>{0});
    LogCapture log;
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { settings->TransferConvertingRead(t); }, "BuildSettings");
    EXPECT_FALSE(settings->GetIsDebugBuild());
    EXPECT_FALSE(settings->IsCompatible());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Incompatible build settings."});
}

TEST_F(BuildSettingsTest, UnregisteredClassIDKeepsAPlaceholderType)
{
    // Accepted by the version check, unlike the default.
    settings->SetVersion("5.0.0f1");
    MemoryWriteTransfer writer;
    settings->TransferWrite(writer);
    std::vector<uint8_t> bytes = writer.Bytes();
    // The hash count sits before the script hashes and graphics APIs (two empty arrays).
    const size_t countAt = bytes.size() - 12;
    // The data ends in three counts of four bytes each: class hashes, script hashes and graphics
    // APIs, all zero, hence the 12. The tail keeps the last two, so they can be put back behind
    // the new entry.
    std::vector<uint8_t> tail(bytes.begin() + static_cast<long>(countAt) + 4, bytes.end());
    bytes.resize(countAt);
    // A count of one and the class ID, 8 bytes together. With the 16 hash bytes that follow, 24
    // bytes take the place of the 4-byte zero count, and the data stays aligned to four.
    const int32_t entry[] = {1, 987654};
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(entry), reinterpret_cast<const uint8_t*>(entry) + 8);
    bytes.insert(bytes.end(), 16, 0xAB);
    bytes.insert(bytes.end(), tail.begin(), tail.end());

    BuildSettings* copy = Create();
    MemoryReadTransfer reader(bytes);
    copy->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    ASSERT_EQ(copy->GetRuntimeClassHashes().size(), 1u);
    const TypeDescriptor* type = copy->GetRuntimeClassHashes()[0].type;
    // The unknown ID must not turn into a null type, because the ID would then be lost; the
    // placeholder carries it.
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->persistentTypeID, 987654);
}
}
