/*
 * Checks the table that maps shader instance IDs to names: how it is stored and read back, and how
 * shaders are found by name. The first fixture fills a mapper with bare IDs and needs no shaders,
 * while the second creates real ones and installs its mapper as the global manager, which the
 * build lookup goes through. Name lookups try the exact name, then the legacy name table, and a
 * separate set of rules chooses between shaders sharing a name.
 */
#include "Runtime/Shaders/ScriptMapper.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Shaders/LegacyShaderNames.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;

class ScriptMapperTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        mapper = objects.Create();
        // Two entries share a name and are added with the higher ID first, so insertion order and
        // ID order differ and a test can tell them apart.
        mapper->AddShader(9, "Sprites/Default");
        mapper->AddShader(3, "UI/Default");
        mapper->AddShader(5, "Sprites/Default");
    }

    // Lists the IDs in the order the index holds them, without sorting, so callers can check that
    // order; an unknown name gives an empty list.
    static std::vector<int32_t> IDsNamed(const ScriptMapper& source, const char* name)
    {
        std::vector<int32_t> ids;
        auto [begin, end] = source.GetNameIndex().equal_range(core::string(name));
        for (auto it = begin; it != end; ++it)
            ids.push_back(it->second);
        return ids;
    }

    orvan::test::CreatedObjects<ScriptMapper> objects;
    ScriptMapper* mapper = nullptr;
};

TEST_F(ScriptMapperTest, ReadsRebuildTheNameIndexInInstanceIDOrder)
{
    orvan::test::ExpectGlobalManagerSlot<ScriptMapper>(kScriptMapperIndex);
    const std::vector<uint8_t> bytes = orvan::test::ExpectRoundTrips(*mapper, objects, "ScriptMapper");
    ScriptMapper* copy = objects.Create();
    MemoryReadTransfer reader(bytes);
    copy->TransferRead(reader);
    // The entries were added as 9, then 5; after a read they come in ascending ID order.
    EXPECT_EQ(IDsNamed(*copy, "Sprites/Default"), (std::vector<int32_t>{5, 9}));
    EXPECT_EQ(IDsNamed(*copy, "UI/Default"), (std::vector<int32_t>{3}));
    const std::vector<std::string> fields = orvan::test::TopLevelFieldNames(orvan::test::OwnTypeTree(*mapper, "ScriptMapper"));
    // The name index is not among the stored fields, which is why a read has to rebuild it.
    EXPECT_EQ(fields, (std::vector<std::string>{"m_Shaders", "m_PreloadShaders"}));
}

TEST_F(ScriptMapperTest, TheTableIsLeftOutOnlyWhenSkippedAndNotPreloaded)
{
    struct Case
    {
        uint32_t options;
        bool preload;
        bool tablePresent;
    };
    const Case cases[] = {
        {kNoTransferInstructionFlags, false, true},
        {kSkipShaderTable, false, false},
        {kSkipShaderTable, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.options) + (c.preload ? " preloaded" : ""));
        mapper->SetPreloadShaders(c.preload);
        MemoryWriteTransfer writer(c.options);
        mapper->TransferWrite(writer);
        const std::vector<uint8_t> bytes = writer.Bytes();
        // With the table: a 4-byte count, three 12-byte keys, three name lengths, the names padded
        // to 16, 12 and 16, and one byte for the preload flag, 97 in total. Without it only the
        // flag's byte remains.
        EXPECT_EQ(bytes.size(), c.tablePresent ? 4u + 3 * 12 + 3 * 4 + 16 + 12 + 16 + 1 : 1u);

        ScriptMapper* copy = objects.Create();
        // The flag is stored after the table, so the reader cannot learn it from the data in time.
        // It must already have the writer's value, and the same options, to know whether a table
        // comes first.
        copy->SetPreloadShaders(c.preload);
        MemoryReadTransfer reader(bytes, c.options);
        copy->TransferRead(reader);
        EXPECT_FALSE(reader.HadError());
        // Ending exactly at the last byte shows that reader and writer agreed on whether the table
        // is there.
        EXPECT_EQ(reader.Position(), bytes.size());
        EXPECT_EQ(copy->GetObjectToName().size(), c.tablePresent ? 3u : 0u);
    }
}

TEST_F(ScriptMapperTest, AHostileCountFailsTheReadAndKeepsTheTable)
{
    // A little-endian count of 2147483647 entries with no data behind it. The read has to fail
    // before the three existing entries are replaced.
    const std::vector<uint8_t> bytes = {0xff, 0xff, 0xff, 0x7f};
    orvan::test::LogCapture log;
    MemoryReadTransfer reader(bytes);
    mapper->TransferRead(reader);
    EXPECT_TRUE(reader.HadError());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{orvan::test::CorruptedFileMessage("MemoryStream")});
    EXPECT_EQ(mapper->GetObjectToName().size(), 3u);
}

// Shaders in the global script mapper, looked up by name.
class ScriptMapperLookups : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        mapper = mappers.Create();
        // The slot is shared by the whole process, so its former manager is kept and put back in
        // TearDown, which runs before the members, and with them this mapper, are destroyed.
        m_Previous = GetGlobalManager(kScriptMapperIndex);
        SetGlobalManager(kScriptMapperIndex, mapper);
    }
    void TearDown() override { SetGlobalManager(kScriptMapperIndex, m_Previous); }

    // Registers the shader under its real instance ID, so that a lookup can get from the table to
    // the object. The shaders member keeps ownership of the returned pointer.
    Shader* Add(const char* name)
    {
        Shader* shader = shaders.Create();
        shader->SetName(name);
        mapper->AddShader(shader->GetInstanceID(), core::string(name));
        return shader;
    }

    orvan::test::CreatedObjects<ScriptMapper> mappers;
    orvan::test::CreatedObjects<Shader> shaders;
    ScriptMapper* mapper = nullptr;

private:
    GameManager* m_Previous = nullptr;
};

TEST_F(ScriptMapperLookups, ExactNamesWinThenTheLegacyTableWithItsLeadingSpaces)
{
    Shader* specular = Add("Legacy Shaders/Specular");
    Shader* diffuse = Add("Diffuse");
    Shader* legacyDiffuse = Add("Legacy Shaders/Diffuse");
    struct Case
    {
        const char* name;
        Shader* expected;
    };
    // The leading space is part of a legacy name: " Glossy" is in the table and "Glossy" is not.
    // "Diffuse" exists as a shader and wins outright, while " Diffuse" has no exact match and goes
    // through the table to the legacy shader.
    const Case cases[] = {
        {" Glossy", specular},
        {"Glossy", nullptr},
        {"Specular", specular},
        {"Diffuse", diffuse},
        {" Diffuse", legacyDiffuse},
        {"Legacy Shaders/Specular", specular},
        {"Nothing/Here", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mapper->FindShader(core::string(c.name)), c.expected);
    }
    // These ask the table directly, so no shader of the resulting name has to exist. The match is
    // case-sensitive, and an unknown name gives null.
    EXPECT_STREQ(LookupLegacyShaderName("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"), "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass");
    EXPECT_STREQ(LookupLegacyShaderName("Transparent/Cutout/Soft Edge Unlit"), "Legacy Shaders/Transparent/Cutout/Soft Edge Unlit");
    EXPECT_EQ(LookupLegacyShaderName("diffuse"), nullptr);
}

TEST_F(ScriptMapperLookups, OfSameNamedShadersTheLastWinsUnlessItIsHiddenWithFlags61)
{
    // "first" has the lower instance ID (objects made at run time count downwards).
    Shader* first = Add("Sample/Sprite");
    Shader* second = Add("Sample/Sprite");
    if (first->GetInstanceID() > second->GetInstanceID())
        std::swap(first, second);
    EXPECT_EQ(mapper->FindShaderByExactName(core::string("Sample/Sprite")), second);
    // 61 is 1 + 4 + 8 + 16 + 32, and all five bits must be set for a shader to be passed over; 60
    // lacks the lowest one.
    second->SetHideFlags(61);
    EXPECT_EQ(mapper->FindShaderByExactName(core::string("Sample/Sprite")), first);
    first->SetHideFlags(61);
    // With both hidden the first one found stands, because a hidden shader only fails to replace
    // an earlier match. It can still be returned itself.
    EXPECT_EQ(mapper->FindShaderByExactName(core::string("Sample/Sprite")), first);
    // Not every one of the bits: still replaces.
    second->SetHideFlags(60);
    EXPECT_EQ(mapper->FindShaderByExactName(core::string("Sample/Sprite")), second);
    // An entry whose shader is gone is skipped.
    mapper->AddShader(0x7ffffff0, "Sample/Sprite");
    EXPECT_EQ(mapper->FindShaderByExactName(core::string("Sample/Sprite")), second);
}

TEST_F(ScriptMapperLookups, TheBuildLooksUpGloballyAndRecordsOnceUnlessBaked)
{
    Shader* sprite = Add("Sample/Sprite");
    Shader* specular = Add("Legacy Shaders/Specular");
    std::vector<int32_t> dependencies;
    EXPECT_EQ(FindShaderForBuild(core::string("Sample/Sprite"), dependencies, false), sprite);
    EXPECT_EQ(FindShaderForBuild(core::string("Sample/Sprite"), dependencies, false), sprite);
    // What gets recorded is the ID of the shader found, not the legacy name that was asked for.
    EXPECT_EQ(FindShaderForBuild(core::string(" Glossy"), dependencies, false), specular);
    EXPECT_EQ(FindShaderForBuild(core::string("Missing"), dependencies, false), nullptr);
    // Four lookups leave two IDs in order of first use: the repeated one adds nothing, and neither
    // does the one that found no shader.
    EXPECT_EQ(dependencies, (std::vector<int32_t>{sprite->GetInstanceID(), specular->GetInstanceID()}));

    // Baked: only the recorded shaders, by name or by a legacy name's current form.
    std::vector<int32_t> recorded{specular->GetInstanceID()};
    // The shader is still in the global mapper, so a null result shows that the baked lookup does
    // not fall back to it.
    EXPECT_EQ(FindShaderForBuild(core::string("Sample/Sprite"), recorded, true), nullptr);
    EXPECT_EQ(FindShaderForBuild(core::string(" Glossy"), recorded, true), specular);
    // A baked lookup must leave the recorded list as it was.
    EXPECT_EQ(recorded, (std::vector<int32_t>{specular->GetInstanceID()}));
}
}
