// OrvanEngine.SocialPlatforms.GameCenter: the scripts' Game Center platform in "OrvanEngine.GameCenterModule.dll".
// Requests go to internal calls; the platform layer answers by calling the named static methods below (or a
// GcLeaderboard's setters), which turn the records it hands over into the social result objects and run the
// caller's callback. Guarded operations answer at once while the local user is not authenticated. Scripts reach
// it through the social platform interface (SocialServices.Platform); the instance holds nothing.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/SocialPlatform.h"
#include "Zorbel/Corlib/List.h"

namespace Managed::OrvanEngine {
// Only declared here; the definition with the file and assembly names is in the .cpp file.
ZORBEL_IMAGE_DECL(GameCenterModuleImage)   // "OrvanEngine.GameCenterModule.dll"
}  // namespace Managed::OrvanEngine

namespace Managed::OrvanEngine::SocialPlatforms::GameCenter {

// One friend or user as the native side delivers it. StoreInArray converts it at once, so the
// record itself is not kept.
struct GcUserProfileData {
    ZORBEL_STRUCT(GcUserProfileData)
    Ref<System::String> userName;
    Ref<System::String> userID;
    int32_t isFriend;   // 1: a friend
    Ref<Texture2D> image;
};

// The fixed description of an achievement. The player's own progress comes separately, in
// GcAchievementData, and both carry an identifier.
struct GcAchievementDescriptionData {
    ZORBEL_STRUCT(GcAchievementDescriptionData)
    Ref<System::String> m_Identifier;
    Ref<System::String> m_Title;
    Ref<Texture2D> m_Image;
    Ref<System::String> m_AchievedDescription;
    Ref<System::String> m_UnachievedDescription;
    // An integer flag: any non-zero value means hidden.
    int32_t m_Hidden;
    int32_t m_Points;
};

// The local player's progress on one achievement, delivered in an array to
// AchievementCallbackWrapper.
struct GcAchievementData {
    ZORBEL_STRUCT(GcAchievementData)
    Ref<System::String> m_Identifier;
    double m_PercentCompleted;
    // An integer flag like m_Hidden: zero is false, anything else is true.
    int32_t m_Completed;
    int32_t m_Hidden;
    int32_t m_LastReportedDate;   // seconds since 1970-01-01 00:00:00
};

// One leaderboard entry. It is used for category loads, for the scores of a board and for the
// local user's own score.
struct GcScoreData {
    ZORBEL_STRUCT(GcScoreData)
    Ref<System::String> m_Category;
    // The lower 32 bits of the score. They are to be read as unsigned, so a negative number here
    // does not mean a negative score.
    int32_t m_ValueLow;
    // The upper 32 bits, which carry the sign of the whole score.
    int32_t m_ValueHigh;
    int32_t m_Date;   // seconds since 1970-01-01 00:00:00
    Ref<System::String> m_FormattedValue;
    Ref<System::String> m_PlayerID;
    int32_t m_Rank;
};

// The records' layout is the platform layer's: fixed sizes in a 64-bit process.
static_assert(sizeof(GcUserProfileData) == 32 && sizeof(GcAchievementDescriptionData) == 48);
// Padding counts in these sizes. GcAchievementData has 8 + 8 + 4 + 4 + 4 = 28 bytes, rounded up to
// 32 for its 8-byte alignment. GcScoreData has 4 bytes of padding after m_Date and 4 after m_Rank,
// which makes 48. Adding, removing or reordering fields changes the layout, and a reordering can
// keep the size and so pass these checks.
static_assert(sizeof(GcAchievementData) == 32 && sizeof(GcScoreData) == 48);

// The four converters each build a new social object from one record and leave the record
// unchanged.
Ref<SocialUserProfile> ToSocialUserProfile(const GcUserProfileData& data);
Ref<SocialAchievementDescription> ToSocialAchievementDescription(const GcAchievementDescriptionData& data);
Ref<SocialAchievement> ToSocialAchievement(const GcAchievementData& data);
Ref<SocialScore> ToSocialScore(const GcScoreData& data);

using SocialPlatforms::AchievementArray;
using SocialPlatforms::AchievementsCallback;
using SocialPlatforms::AuthenticateCallback;
using SocialPlatforms::DescriptionArray;
using SocialPlatforms::DescriptionsCallback;
using SocialPlatforms::ProfileArray;
using SocialPlatforms::ProfilesCallback;
using SocialPlatforms::ScoreArray;
using SocialPlatforms::ScoresCallback;
using SocialPlatforms::SuccessCallback;

// The native partner of a leaderboard load, kept in the platform's list.
class GcLeaderboard final : public System::Object {
    ZORBEL_CLASS(GcLeaderboard, System::Object)
    void ctor(Ref<SocialLeaderboard> board);
    void Finalize() override;
    // Compares references, not IDs: only the very object given to ctor matches.
    bool Contains(Ref<SocialLeaderboard> board) { return m_GenericLeaderboard.Get() == board.Get(); }
    // The four setters are how the native side delivers a load's results. Each writes straight
    // into the script's board.
    void SetScores(Ref<System::Array<GcScoreData>> scoreDatas);
    void SetLocalScore(GcScoreData scoreData);
    void SetMaxRange(uint32_t maxRange);
    void SetTitle(Ref<System::String> title);
    void Internal_LoadScores(Ref<System::String> category, int32_t from, int32_t count, Ref<System::Array<Ref<System::String>>> userIDs,
                             int32_t playerScope, int32_t timeScope, Ref<SuccessCallback> callback);
    bool Loading();
    void Dispose();

    // Handle of the native load: zero before Internal_LoadScores and again after Dispose.
    System::IntPtr m_InternalLeaderboard{0};
    // The script's board that receives the results.
    Ref<SocialLeaderboard> m_GenericLeaderboard;
};

// The instance methods implement the social interface, while the state and the native answers are
// static, so every instance works on the same user, lists and callbacks.
class GameCenterPlatform final : public System::Object, public SocialPlatformInterface {
    ZORBEL_CLASS(GameCenterPlatform, System::Object)
    static constexpr const char* kNotAuthenticated = "Not authenticated with Game Center: the request is answered at once.";

    // Scripts' operations: the social platform interface's, then Game Center's own.
    Ref<SocialLocalUser> get_localUser() override { return GetLocalUser(); }
    // Keeps the callback in s_AuthenticateCallback until AuthenticateCallbackWrapper takes it out.
    void Authenticate(Ref<LocalUserInterface> user, Ref<AuthenticateCallback> callback) override;
    void Authenticate(Ref<LocalUserInterface> user, Ref<SuccessCallback> callback) override;
    void LoadFriends(Ref<LocalUserInterface> user, Ref<SuccessCallback> callback) override;
    void LoadUsers(Ref<System::Array<Ref<System::String>>> userIDs, Ref<ProfilesCallback> callback) override;
    void LoadAchievementDescriptions(Ref<DescriptionsCallback> callback) override;
    void LoadAchievements(Ref<AchievementsCallback> callback) override;
    void ReportProgress(Ref<System::String> id, double progress, Ref<SuccessCallback> callback) override;
    void ReportScore(int64_t score, Ref<System::String> board, Ref<SuccessCallback> callback) override;
    void LoadScores(Ref<System::String> category, Ref<ScoresCallback> callback) override;
    // The board must be a SocialLeaderboard: another implementation raises an invalid-cast error.
    void LoadScores(Ref<LeaderboardInterface> board, Ref<SuccessCallback> callback) override;
    bool IsLeaderboardLoading(Ref<LeaderboardInterface> board) override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI() override;
    Ref<SocialLeaderboard> NewLeaderboard() override;
    Ref<SocialAchievement> NewAchievement() override;
    static void ShowLeaderboardUI(Ref<System::String> leaderboardID, TimeScope timeScope);
    static void ResetAllAchievements(Ref<SuccessCallback> callback);
    static void ShowDefaultAchievementBanner(bool value);
    // Static so that the answers and the guard, which have no instance, can reach the user too.
    static Ref<SocialLocalUser> GetLocalUser();

    // The platform layer's answers.
    static void AuthenticateCallbackWrapper(int32_t result, Ref<System::String> error);
    // Copies login state, name, ID, age flag and image from the native side into the shared user
    // object.
    static void PopulateLocalUser();
    // Must come before the SetFriends calls, since a profile is dropped when the array has no slot
    // for it.
    static void ClearFriends(int32_t size);
    static void ClearUsers(int32_t size);
    static void SetFriends(GcUserProfileData data, int32_t number);
    static void SetUser(GcUserProfileData data, int32_t number);
    static void SetFriendImage(Ref<Texture2D> texture, int32_t number);
    static void SetUserImage(Ref<Texture2D> texture, int32_t number);
    // The array parameter selects between s_friends and s_users.
    static void SafeSetUserImage(Ref<ProfileArray>& array, Ref<Texture2D> texture, int32_t number);
    // The last step of a friends load, after the profiles and images have been set.
    static void TriggerFriendsCallbackWrapper(Ref<SuccessCallback> callback, int32_t result);
    static void TriggerUsersCallbackWrapper(Ref<ProfilesCallback> callback);
    static void ClearAchievementDescriptions(int32_t size);
    static void SetAchievementDescription(GcAchievementDescriptionData data, int32_t number);
    static void SetAchievementDescriptionImage(Ref<Texture2D> texture, int32_t number);
    static void TriggerAchievementDescriptionCallback(Ref<DescriptionsCallback> callback);
    static void AchievementCallbackWrapper(Ref<AchievementsCallback> callback, Ref<System::Array<GcAchievementData>> result);
    static void ScoreLoaderCallbackWrapper(Ref<ScoresCallback> callback, Ref<System::Array<GcScoreData>> result);
    static void ProgressCallbackWrapper(Ref<SuccessCallback> callback, bool success);
    static void ScoreCallbackWrapper(Ref<SuccessCallback> callback, bool success);
    static void LeaderboardCallbackWrapper(Ref<SuccessCallback> callback, bool success);
    static void TriggerResetAchievementCallback(bool result);

    // Process-wide state.
    static inline Ref<AuthenticateCallback> s_AuthenticateCallback;
    // Descriptions gathered between ClearAchievementDescriptions and the trigger call.
    static inline Ref<DescriptionArray> s_adCache;
    // Friends gathered for the next trigger, which also hands this array to the local user.
    static inline Ref<ProfileArray> s_friends;
    static inline Ref<ProfileArray> s_users;
    // Callback of the latest achievement reset request.
    static inline Ref<SuccessCallback> s_ResetAchievements;
    // Null until GetLocalUser or PopulateLocalUser first needs it.
    static inline Ref<SocialLocalUser> m_LocalUser;
    // One record for each accepted board load, created on the first one.
    static inline Ref<System::Collections::Generic::List<Ref<GcLeaderboard>>> m_GcBoards;

private:
    // True lets the operation go on; on false the caller must answer its callback and return.
    static bool RequireAuthenticated();
    static void StoreInArray(const GcUserProfileData& data, Ref<ProfileArray>& array, int32_t number);
    // Takes the array by reference because it may replace it with a new one.
    static void ResizeProfileArray(Ref<ProfileArray>& array, int32_t size);
};

void RegisterGameCenterModuleImage(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::SocialPlatforms::GameCenter
