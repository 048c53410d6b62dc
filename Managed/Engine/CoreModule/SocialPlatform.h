// The social platform scripts talk to (OrvanEngine.SocialPlatforms): signing the local user in, friends and users,
// achievements, scores and leaderboards, and the service's own screens. Answers come later through the callbacks.
// SocialServices holds the platform this player uses: Game Center, whose module provides it.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/SocialResults.h"
#include "Zorbel/Corlib/Delegate.h"

namespace Managed::OrvanEngine::SocialPlatforms {

using ProfileArray = System::Array<Ref<SocialUserProfile>>;
using DescriptionArray = System::Array<Ref<SocialAchievementDescription>>;
using AchievementArray = System::Array<Ref<SocialAchievement>>;
using ScoreArray = System::Array<Ref<SocialScore>>;
using SuccessCallback = System::Action<bool>;
using AuthenticateCallback = System::Action<bool, Ref<System::String>>;
using ProfilesCallback = System::Action<Ref<ProfileArray>>;
using DescriptionsCallback = System::Action<Ref<DescriptionArray>>;
using AchievementsCallback = System::Action<Ref<AchievementArray>>;
using ScoresCallback = System::Action<Ref<ScoreArray>>;

class SocialPlatformInterface {
    ZORBEL_INTERFACE(SocialPlatformInterface)
    virtual Ref<SocialLocalUser> get_localUser() = 0;
    virtual void Authenticate(Ref<LocalUserInterface> user, Ref<AuthenticateCallback> callback) = 0;
    virtual void Authenticate(Ref<LocalUserInterface> user, Ref<SuccessCallback> callback) = 0;
    virtual void LoadFriends(Ref<LocalUserInterface> user, Ref<SuccessCallback> callback) = 0;
    virtual void LoadUsers(Ref<System::Array<Ref<System::String>>> userIDs, Ref<ProfilesCallback> callback) = 0;
    virtual void LoadAchievementDescriptions(Ref<DescriptionsCallback> callback) = 0;
    virtual void LoadAchievements(Ref<AchievementsCallback> callback) = 0;
    virtual void ReportProgress(Ref<System::String> id, double progress, Ref<SuccessCallback> callback) = 0;
    virtual void ReportScore(int64_t score, Ref<System::String> board, Ref<SuccessCallback> callback) = 0;
    virtual void LoadScores(Ref<System::String> leaderboardID, Ref<ScoresCallback> callback) = 0;
    virtual void LoadScores(Ref<LeaderboardInterface> board, Ref<SuccessCallback> callback) = 0;
    virtual bool IsLeaderboardLoading(Ref<LeaderboardInterface> board) = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardUI() = 0;
    virtual Ref<SocialLeaderboard> NewLeaderboard() = 0;
    virtual Ref<SocialAchievement> NewAchievement() = 0;
};

class SocialServices final : public System::Object {
    ZORBEL_CLASS(SocialServices, System::Object)
    static constexpr const char* kPlatformTypeName =
        "OrvanEngine.SocialPlatforms.GameCenter.GameCenterPlatform, OrvanEngine.GameCenterModule";
    static constexpr const char* kNoPlatform = "No social platform: the Game Center module is not loaded.";

    // The platform set last; until one is set, a new Game Center platform (null, logged once, without its module).
    static Ref<SocialPlatformInterface> get_Platform();
    static void set_Platform(Ref<SocialPlatformInterface> platform);
    // The platform's local user (null without a platform).
    static Ref<SocialLocalUser> get_localUser();

    static inline Ref<SocialPlatformInterface> s_Platform;
    static inline bool s_NoPlatformLogged = false;
};

void RegisterSocialPlatformTypes(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::SocialPlatforms
