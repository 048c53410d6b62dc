/*
 * Checks the tag manager in memory: its built-in names, lookups in both directions, and how stored
 * content is merged with what is built in. Tests hand plain vectors to Apply, which converts them
 * and passes tags, layers and sorting layers on in a single call. A stored name that clashes is
 * logged but still kept under its own number, while name lookup goes on preferring the built-in
 * tag. Sorting layers are reached by id, by name or by a signed value counted from the Default
 * layer.
 */
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class TagManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        tags = CreateObject<TagManager>(kMemResource);
        // A fatal failure here makes gtest skip the test body, so the tests can use tags without
        // checking it.
        ASSERT_NE(tags, nullptr);
    }
    void TearDown() override { DeleteObject(tags); }

    // An entry's position in userTags and layers decides its number: tags count from 20000, layers
    // from 0.
    void Apply(std::vector<std::string> userTags, std::vector<std::string> layers, std::vector<std::pair<std::string, uint32_t>> sorting)
    {
        std::vector<core::string> tagStrings, layerStrings;
        for (const std::string& s : userTags)
            tagStrings.emplace_back(s.c_str());
        for (const std::string& s : layers)
            layerStrings.emplace_back(s.c_str());
        std::vector<SortingLayerEntry> entries(sorting.size());
        for (size_t i = 0; i < sorting.size(); ++i)
        {
            entries[i].name = sorting[i].first.c_str();
            entries[i].uniqueID = sorting[i].second;
        }
        // The arrays live only until this function returns, while tests look the names up
        // afterwards, so the manager has to keep its own copies.
        tags->ApplyStoredContent(tagStrings.data(), tagStrings.size(), layerStrings.data(), layerStrings.size(), entries.data(),
            entries.size());
    }

    static std::string S(const core::string& s) { return s.c_str(); }

    TagManager* tags = nullptr;
};

TEST_F(TagManagerTest, BuiltInTagsAndLayers)
{
    struct TagCase
    {
        int32_t number;
        const char* name;
    };
    const TagCase cases[] = {{0, "Untagged"}, {1, "Respawn"}, {2, "Finish"}, {3, "EditorOnly"}, {5, "MainCamera"},
        {6, "Player"}, {7, "GameController"}, {4, ""}};
    for (const TagCase& c : cases)
        EXPECT_EQ(S(tags->NameFromTag(c.number)), c.name) << c.number;
    EXPECT_EQ(tags->TagFromName("Player"), 6);
    EXPECT_EQ(tags->TagFromName("Nobody"), -1);
    const char* layers[] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", ""};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(S(tags->LayerToName(i)), layers[i]) << i;
    EXPECT_EQ(tags->GetSortingLayerCount(), 1u);
    EXPECT_EQ(S(tags->GetSortingLayer(0).name), "Default");
}

TEST_F(TagManagerTest, LayerIndexOutOfBoundsIsAnError)
{
    // 32 is the first index past the last layer, 31. The cast turns -1 into 4294967295, so a
    // negative index passed as unsigned is caught as too large. Each index gets its own log
    // capture and must give exactly one error.
    for (uint32_t index : {32u, static_cast<uint32_t>(-1)})
    {
        orvan::test::LogCapture log;
        EXPECT_EQ(S(tags->LayerToName(index)), "");
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Layer index out of bounds"});
        EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
    }
}

TEST_F(TagManagerTest, StoredUserTagNamedLikeABuiltInOneIsReported)
{
    orvan::test::LogCapture log;
    Apply({"Enemy", "Player"}, {}, {});
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Default GameObject Tag: Player already registered"});
    EXPECT_EQ(log.Entries()[0].mode, 4);
    EXPECT_EQ(log.Entries()[0].instanceID, tags->GetInstanceID());
    // The name still leads to built-in tag 6, while number 20001 also answers "Player". Lookup by
    // name and by number are therefore not inverse for a clashing tag.
    EXPECT_EQ(tags->TagFromName("Player"), 6);
    EXPECT_EQ(tags->TagFromName("Enemy"), 20000);
    EXPECT_EQ(S(tags->NameFromTag(20001)), "Player");
    std::vector<std::string> written;
    for (const core::string* name : tags->GetUserTagsForWriting(false))
        written.push_back(name->c_str());
    // The clashing tag is still written, so saving again doesn't drop it or shift the numbers of
    // tags stored after it.
    EXPECT_EQ(written, (std::vector<std::string>{"Enemy", "Player"}));
}

TEST_F(TagManagerTest, StoredLayersAboveTheBuiltInRangeAreNamed)
{
    std::vector<std::string> layers(32);
    // Built-in layers can't be renamed by stored data: this entry is ignored without a message, as
    // the single logged line below shows.
    layers[2] = "Renamed built-in";
    layers[8] = "Ground";
    // The repeated name is reported once, for the second use, but both layers keep it.
    layers[9] = "Ground";
    orvan::test::LogCapture log;
    Apply({}, layers, {});
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Default GameObject BitMask: Ground already registered"});
    EXPECT_EQ(S(tags->LayerToName(2)), "Ignore Raycast");
    EXPECT_EQ(S(tags->LayerToName(8)), "Ground");
    EXPECT_EQ(S(tags->LayerToName(9)), "Ground");
}

TEST_F(TagManagerTest, SortingLayerValuesAroundTheDefault)
{
    Apply({}, {}, {{"Back", 5}, {"Default", 0}, {"Front", 9}});
    struct Case
    {
        uint32_t id;
        int32_t value;
    };
    // Back, Default and Front are at positions 0, 1 and 2, so their values are -1, 0 and 1. The
    // unknown id 7 also gives 0, the same as Default; only IsValidSortingLayerID tells the two
    // apart.
    for (Case c : {Case{5, -1}, Case{9, 1}, Case{7, 0}, Case{0, 0}})
        EXPECT_EQ(tags->GetSortingLayerValueFromUniqueID(c.id), c.value) << c.id;
    EXPECT_EQ(tags->GetSortingLayerUniqueIDFromValue(-1), 5u);
    EXPECT_EQ(tags->GetSortingLayerUniqueIDFromValue(1), 9u);
    // Values beyond either end of the list fall back to id 0, the Default layer, and so does an
    // unknown name.
    EXPECT_EQ(tags->GetSortingLayerUniqueIDFromValue(2), 0u);
    EXPECT_EQ(tags->GetSortingLayerUniqueIDFromValue(-2), 0u);
    EXPECT_EQ(tags->GetSortingLayerValueFromName("Front"), 1);
    EXPECT_EQ(tags->GetSortingLayerValueFromName(""), 0);
    EXPECT_EQ(tags->GetSortingLayerUniqueIDFromName("Back"), 5u);
    EXPECT_EQ(tags->GetSortingLayerUniqueIDFromName("Nowhere"), 0u);
    EXPECT_TRUE(tags->IsValidSortingLayerID(0));
    EXPECT_TRUE(tags->IsValidSortingLayerID(9));
    EXPECT_FALSE(tags->IsValidSortingLayerID(7));
}

TEST_F(TagManagerTest, StoredSortingLayersWithoutTheDefaultGetItInFront)
{
    Apply({}, {}, {{"Back", 5}, {"Front", 9}});
    // Two layers go in and three come out. With Default inserted at position 0, Back gets value 1
    // and Front value 2, so neither ends up below Default.
    ASSERT_EQ(tags->GetSortingLayerCount(), 3u);
    EXPECT_EQ(S(tags->GetSortingLayer(0).name), "Default");
    EXPECT_EQ(tags->GetSortingLayerValueFromName("Default"), 0);
    EXPECT_EQ(tags->GetSortingLayerValueFromUniqueID(5), 1);
    EXPECT_EQ(tags->GetSortingLayerValueFromUniqueID(9), 2);
}
}
