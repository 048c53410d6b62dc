// Game Center sign-in, players and photos over the GameKit fake, with the managed side recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/GameCenter.h"
#include "Host/Darwin/Clock.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/GameKit/GameKit.h"

namespace
{
// The managed side is replaced by callbacks that write strings into three lists, so a test states
// what it expects as text. Method calls and focus changes go into one list, which makes their
// order relative to each other testable. Textures created and images loaded have lists of their
// own.
class GameCenterTest : public testing::Test
{
protected:
    // One test calls this a second time from its body. It gives back a fresh fake and a fresh
    // managed side but does not empty the three lists.
    void SetUp() override
    {
        host::darwin::HostClock().Reset(host::darwin::ClockMode::Virtual);
        host::gamekit::ResetFakeGameKit();
        ResetGameCenter();
        GameCenterManagedSide side;
        side.invoke = [this](const char* method, const std::vector<std::any>& arguments) { calls.push_back(Describe(method, arguments)); };
        // The handle is an int holding the count of textures so far, so the first texture prints
        // as #1 and the second as #2.
        side.createRuntimeTexture2D = [this](int width, int height, int format) {
            textures.push_back(std::to_string(width) + "x" + std::to_string(height) + "/" + std::to_string(format));
            return std::make_shared<int>(static_cast<int>(textures.size()));
        };
        side.loadImageIntoTexture = [this](const GameCenterObject& texture, const std::vector<uint8_t>& png) {
            loads.push_back("texture " + std::to_string(*std::static_pointer_cast<int>(texture)) + " <- " + std::to_string(png.size()) + " bytes");
            return true;
        };
        side.setPlayerFocus = [this](bool focused) { calls.push_back(std::string("focus ") + (focused ? "1" : "0")); };
        SetGameCenterManagedSide(side);
    }
    void TearDown() override
    {
        // Pending completions write into this fixture's lists through the captured this, so they
        // are run out before anything is reset.
        Settle();
        ResetGameCenter();
        host::gamekit::ResetFakeGameKit();
    }
    // Lets GameKit's completions run and their main-thread halves after them.
    void Settle()
    {
        // One round waits for the worker and then serves the main queue once. Several are run
        // because a main-thread half can start more GameKit work, as photos follow the friend
        // list.
        for (int round = 0; round < 6; ++round)
        {
            host::gamekit::WaitForGameKit();
            host::foundation::RunLoop::Main().RunOnce(host::foundation::kDefaultRunLoopMode, host::darwin::HostClock().Uptime());
        }
    }
    static std::string Describe(const char* method, const std::vector<std::any>& arguments)
    {
        std::string text = std::string(method) + "(";
        for (size_t i = 0; i < arguments.size(); ++i)
        {
            // The pointer form of any_cast gives null on another type, so the types are tried in
            // turn. A bool is not an int here: a flag prints as 0 or 1 only if it was passed as an
            // int.
            const std::any& argument = arguments[i];
            text += i ? "," : "";
            if (const int* number = std::any_cast<int>(&argument))
                text += std::to_string(*number);
            else if (const auto* string = std::any_cast<std::optional<std::string>>(&argument))
                text += *string ? "\"" + **string + "\"" : "null";
            else if (const auto* object = std::any_cast<GameCenterObject>(&argument))
                text += *object ? "#" + std::to_string(*std::static_pointer_cast<int>(*object)) : "null";
            else if (const auto* record = std::any_cast<GcUserProfileData>(&argument))
                text += "{" + record->userName.value_or("null") + "," + record->userID.value_or("null") + "," +
                    std::to_string(record->isFriend) + ",#" + std::to_string(*std::static_pointer_cast<int>(record->image)) + "}";
        }
        return text + ")";
    }

    std::vector<std::string> calls;
    std::vector<std::string> textures;
    std::vector<std::string> loads;
};

TEST_F(GameCenterTest, SignInWithoutGameKitOrWhenSignedInAnswersAtOnce)
{
    // There is no Settle and no ExecuteGameCenterCallbacks before the check, so the answer has to
    // arrive inside GameCenterAuthenticate itself.
    host::gamekit::FakeGameKit().frameworkPresent = false;
    GameCenterAuthenticate();
    EXPECT_EQ(calls, std::vector<std::string>{"AuthenticateCallbackWrapper(0,\"GameCenter is not supported\")"});
    EXPECT_FALSE(GameCenterGetAuthenticated());
    EXPECT_EQ(GameCenterUserName(), "");

    ResetGameCenter();
    SetUp();
    // SetUp left the first answer in the list, and the comparison below is with the whole list.
    calls.clear();
    host::gamekit::FakeGameKit().authenticated = true;
    host::gamekit::FakeGameKit().alias = "Ana";
    GameCenterAuthenticate();
    EXPECT_EQ(calls, std::vector<std::string>{"AuthenticateCallbackWrapper(1,null)"});
    EXPECT_EQ(GameCenterUserName(), "Ana");
    // Signed in without a photo yet: a placeholder of 76 by 76.
    EXPECT_TRUE(GameCenterGetUserImage());
    EXPECT_EQ(textures, std::vector<std::string>{"76x76/5"});
}

TEST_F(GameCenterTest, TheSignInViewTakesTheFocusAndTheResultIsQueued)
{
    host::gamekit::FakeGameKit().localPhoto = host::gamekit::Photo{32, 32, std::vector<uint8_t>(10, 1)};
    GameCenterAuthenticate();
    // A view name stands for GameKit asking to show its sign-in, which takes the focus away. The
    // later call with no view and true ends the sign-in and gives the focus back.
    host::gamekit::DriveAuthentication(std::string("sign-in"), false, "");
    Settle();
    host::gamekit::DriveAuthentication(std::nullopt, true, "");
    Settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"focus 0", "focus 1"}));
    // Until this call the list holds the focus changes alone, because the result waits in the
    // queue.
    ExecuteGameCenterCallbacks();
    EXPECT_EQ(calls.back(), "AuthenticateCallbackWrapper(1,null)");
    EXPECT_EQ(loads, std::vector<std::string>{"texture 1 <- 10 bytes"});
    EXPECT_EQ(textures, std::vector<std::string>{"32x32/5"});

    // A failure carries its text to the managed side in place of the null that goes with success.
    host::gamekit::DriveAuthentication(std::nullopt, false, "The user cancelled.");
    Settle();
    ExecuteGameCenterCallbacks();
    EXPECT_EQ(calls.back(), "AuthenticateCallbackWrapper(0,\"The user cancelled.\")");
}

TEST_F(GameCenterTest, FriendsComeWithPlaceholdersThenPhotosThenOneQueuedCallback)
{
    host::gamekit::FakeGameKit().authenticated = true;
    // Only A and C have photos, so B shows what happens when a photo cannot be had.
    host::gamekit::FakeGameKit().friends = {{"A", "p1", true, host::gamekit::Photo{8, 8, {1, 2}}},
                                            {"B", "p2", true, std::nullopt},
                                            {"C", "p3", true, host::gamekit::Photo{4, 4, {3}}}};
    auto callback = std::make_shared<int>(99);
    GameCenterLoadFriends(callback);
    Settle();
    // Seven is one ClearFriends, three SetFriends and three SetFriendImage.
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[0], "ClearFriends(3)");
    EXPECT_EQ(calls[1], "SetFriends({A,p1,1,#1},0)");
    EXPECT_EQ(calls[2], "SetFriends({B,p2,1,#2},1)");
    EXPECT_EQ(calls[3], "SetFriends({C,p3,1,#3},2)");
    // Only the method name is checked, so the photos may come in any order. rfind with position 0
    // is a prefix test.
    for (size_t i = 4; i < 7; ++i)
        EXPECT_EQ(calls[i].rfind("SetFriendImage(", 0), 0u) << calls[i];
    // A failed photo leaves a new placeholder; the two that came are loaded into textures.
    EXPECT_EQ(loads.size(), 2u);

    // One queued call per frame, in order.
    calls.clear();
    // An empty list of ids still queues its callback, behind the one left by the friends. The
    // third execute below finds nothing more to deliver.
    GameCenterLoadUsers({}, callback);
    Settle();
    EXPECT_TRUE(calls.empty());
    ExecuteGameCenterCallbacks();
    ExecuteGameCenterCallbacks();
    ExecuteGameCenterCallbacks();
    EXPECT_EQ(calls, (std::vector<std::string>{"TriggerFriendsCallbackWrapper(#99,1)", "TriggerUsersCallbackWrapper(#99)"}));
}

TEST_F(GameCenterTest, OtherPlayersAreFriendsWhenTheFriendListHoldsThem)
{
    // p1 is a friend here but has false in its player record. The expected 1 for A therefore has
    // to come from the friend list, while p9 stays 0.
    host::gamekit::FakeGameKit().friends = {{"A", "p1", true, std::nullopt}};
    host::gamekit::FakeGameKit().players = {{"A", "p1", false, std::nullopt}, {"Z", "p9", false, std::nullopt}};
    GameCenterLoadUsers({"p1", "p9"}, nullptr);
    Settle();
    ASSERT_GE(calls.size(), 3u);
    // The next two checks compare 21 characters, which runs through the index and stops before the
    // closing bracket.
    EXPECT_EQ(calls[0], "ClearUsers(2)");
    EXPECT_EQ(calls[1].substr(0, 21), "SetUser({A,p1,1,#1},0");
    EXPECT_EQ(calls[2].substr(0, 21), "SetUser({Z,p9,0,#2},1");
}
}
