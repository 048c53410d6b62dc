// The Game Center a run starts with, read from a file.
#include <gtest/gtest.h>

#include <string>

#include "Host/GameKit/GameKitFile.h"
#include "Tests/Support/TempFolder.h"

namespace
{
using host::gamekit::GameKitState;
using host::gamekit::LoadGameKitFile;

// Uses values that differ from what a skipped member would leave where possible, so that a member
// the loader forgets shows up as a failed check.
TEST(GameKitFile, EveryMemberReachesTheState)
{
    orvan::test::TempFolder folder;
    const std::string file = folder.WriteFile("gamekit.json", R"({
        "authenticated": true, "alias": "Ada", "playerID": "G:1", "underage": true, "supportsFriendPlayers": false,
        "friends": [{"alias": "Bo", "playerID": "G:2", "isFriend": true}],
        "players": [{"alias": "Cy", "playerID": "G:3"}],
        "achievements": [{"identifier": "first", "percentComplete": 50, "completed": false, "hidden": true, "lastReportedDate": 86400}],
        "descriptions": [{"identifier": "first", "title": "First", "achievedDescription": "done", "unachievedDescription": "not yet",
                          "hidden": false, "maximumPoints": 10}],
        "scores": [{"leaderboardIdentifier": "board", "value": 8589934597, "date": 60, "formattedValue": "8,589,934,597",
                    "playerID": "G:2", "rank": 1}],
        "leaderboardTitles": {"board": "Best", "other": "Other"},
        "achievementError": "", "scoreError": "offline"
    })").string();
    GameKitState state;
    // An empty string means success; otherwise the text says what went wrong.
    ASSERT_EQ(LoadGameKitFile(file, state), "");
    EXPECT_TRUE(state.frameworkPresent) << "left out: kept";
    EXPECT_TRUE(state.authenticated);
    EXPECT_EQ(state.alias, "Ada");
    EXPECT_EQ(state.playerID, "G:1");
    EXPECT_TRUE(state.underage);
    EXPECT_FALSE(state.supportsFriendPlayers);
    ASSERT_EQ(state.friends.size(), 1u);
    EXPECT_EQ(state.friends[0].alias, "Bo");
    EXPECT_TRUE(state.friends[0].isFriend);
    EXPECT_FALSE(state.friends[0].photo) << "no photo: its load fails";
    ASSERT_EQ(state.players.size(), 1u);
    EXPECT_EQ(state.players[0].playerID, "G:3");
    ASSERT_EQ(state.achievements.size(), 1u);
    EXPECT_EQ(state.achievements[0].percentComplete, 50.0);
    EXPECT_TRUE(state.achievements[0].hidden);
    EXPECT_EQ(state.achievements[0].lastReportedDate, 86400);
    ASSERT_EQ(state.descriptions.size(), 1u);
    EXPECT_EQ(state.descriptions[0].unachievedDescription, "not yet");
    EXPECT_EQ(state.descriptions[0].maximumPoints, 10);
    ASSERT_EQ(state.scores.size(), 1u);
    // 8589934597 is 2 * 4294967296 + 5, so a reader that kept only 32 bits would give 5.
    EXPECT_EQ(state.scores[0].value, (int64_t(2) << 32) + 5) << "the whole 64-bit value";
    EXPECT_EQ(state.scores[0].rank, 1);
    // The titles are held as a list of pairs, so the comparison covers their order as well as
    // their content.
    EXPECT_EQ(state.leaderboardTitles,
              (std::vector<std::pair<std::string, std::string>>{{"board", "Best"}, {"other", "Other"}}));
    EXPECT_EQ(state.scoreError, "offline");
}

// Loading is all or nothing: the caller's state may change only once the whole file has been
// accepted.
TEST(GameKitFile, ABadFileSaysWhatIsWrongAndChangesNothing)
{
    struct Case
    {
        const char* text;
        // Only a fragment of the message; the file name in it is checked separately.
        const char* problem;
    };
    // The cases go from a wrong type and an unknown name to faults inside an array entry, whose
    // message gives the index, here 0. The rank 4294967296 is 2 to the power of 32, one more than
    // 32 bits can hold. The last text breaks off where a value should come, so the parser's own
    // error with its offset is expected.
    const Case cases[] = {
        {R"({"alias": 3})", "\"alias\" is not a text"},
        {R"({"nickname": "x"})", "unknown member \"nickname\""},
        {R"({"friends": {}})", "\"friends\" is not an array"},
        {R"({"scores": [{"value": 1.5}]})", "\"scores\" entry 0 \"value\" is not a whole number"},
        {R"({"scores": [{"rank": 4294967296}]})", "\"rank\" is not a 32-bit whole number"},
        {R"({"leaderboardTitles": {"board": 1}})", "\"board\" is not a text"},
        {R"([])", "is not an object"},
        {R"({"alias": )", "offset"},
    };
    for (const Case& c : cases)
    {
        orvan::test::TempFolder folder;
        const std::string file = folder.WriteFile("gamekit.json", c.text).string();
        GameKitState state;
        // Set before the load so that a loader which reset or partly filled the state would be
        // noticed.
        state.alias = "kept";
        const std::string error = LoadGameKitFile(file, state);
        EXPECT_NE(error.find(c.problem), std::string::npos) << c.text << " gave: " << error;
        EXPECT_NE(error.find("gamekit.json"), std::string::npos) << "names the file: " << error;
        EXPECT_EQ(state.alias, "kept") << c.text;
    }
    GameKitState state;
    // A file that can't be read is reported through the same returned text, so callers have one
    // check to make.
    EXPECT_NE(LoadGameKitFile("/nonexistent/gamekit.json", state), "");
}
}
