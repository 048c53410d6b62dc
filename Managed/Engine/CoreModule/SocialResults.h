// The social platform's result objects (OrvanEngine.SocialPlatforms): a user profile, the local user, an
// achievement and its description, a score and a leaderboard. Plain holders with their defaults and text forms;
// the local user and the leaderboard answer the platform through their interfaces.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SocialInterfaces.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/CommonTypes.h"

namespace Managed::OrvanEngine::SocialPlatforms {

using zorbel::Ref;

class SocialUserProfile : public System::Object {
    ZORBEL_CLASS(SocialUserProfile, System::Object)
    static constexpr const char* kDefaultUserName = "Player";
    static constexpr const char* kDefaultUserID = "0";
    // The default name and ID, not a friend, offline, a new 32 x 32 image.
    void ctor();
    void ctor(Ref<System::String> name, Ref<System::String> id, bool friend_, UserState state, Ref<Texture2D> image);
    Ref<System::String> ToString() override;

    Ref<System::String> m_UserName;
    Ref<System::String> m_ID;
    bool m_IsFriend = false;
    UserState m_State = UserState::Online;
    Ref<Texture2D> m_Image;
};

class SocialLocalUser final : public SocialUserProfile, public LocalUserInterface {
    ZORBEL_CLASS(SocialLocalUser, SocialUserProfile)
    void ctor();
    bool get_authenticated() override { return m_Authenticated; }

    Ref<System::Array<Ref<SocialUserProfile>>> m_Friends;
    bool m_Authenticated = false;
    bool m_Underage = false;
};

class SocialAchievement final : public System::Object {
    ZORBEL_CLASS(SocialAchievement, System::Object)
    static constexpr const char* kDefaultID = "unknown";
    void ctor(Ref<System::String> id, double percent, bool completed, bool hidden, System::DateTime lastReportedDate);
    // Not completed, not hidden, reported at the epoch.
    void ctor(Ref<System::String> id, double percent);
    void ctor();
    Ref<System::String> ToString() override;

    bool m_Completed = false;
    bool m_Hidden = false;
    System::DateTime m_LastReportedDate{};
    Ref<System::String> m_ID;
    double m_PercentCompleted = 0;
};

class SocialAchievementDescription final : public System::Object {
    ZORBEL_CLASS(SocialAchievementDescription, System::Object)
    void ctor(Ref<System::String> id, Ref<System::String> title, Ref<Texture2D> image, Ref<System::String> achievedDescription,
              Ref<System::String> unachievedDescription, bool hidden, int32_t points);
    Ref<System::String> ToString() override;

    Ref<System::String> m_Title;
    Ref<Texture2D> m_Image;
    Ref<System::String> m_AchievedDescription;
    Ref<System::String> m_UnachievedDescription;
    bool m_Hidden = false;
    int32_t m_Points = 0;
    Ref<System::String> m_ID;
};

class SocialScore final : public System::Object {
    ZORBEL_CLASS(SocialScore, System::Object)
    static constexpr const char* kDefaultFormattedValue = "0";
    static constexpr const char* kDefaultUserID = "0";
    // Dated now, the default formatted value and user ID, rank -1.
    void ctor(Ref<System::String> leaderboardID, int64_t value);
    void ctor(Ref<System::String> leaderboardID, int64_t value, Ref<System::String> userID, System::DateTime date,
              Ref<System::String> formattedValue, int32_t rank);
    Ref<System::String> ToString() override;

    System::DateTime m_Date{};
    Ref<System::String> m_FormattedValue;
    Ref<System::String> m_UserID;
    int32_t m_Rank = 0;
    Ref<System::String> m_LeaderboardID;
    int64_t m_Value = 0;
};

class SocialLeaderboard final : public System::Object, public LeaderboardInterface {
    ZORBEL_CLASS(SocialLeaderboard, System::Object)
    static constexpr const char* kDefaultID = "Invalid";
    // Ranks 1 to 10, everyone, all time, not loading, no scores yet.
    void ctor();
    Ref<System::String> ToString() override;
    Ref<System::String> get_id() override { return id; }
    UserScope get_userScope() override { return userScope; }
    RankRange get_range() override { return RankRange{rangeFrom, rangeCount}; }
    TimeScope get_timeScope() override { return timeScope; }

    bool m_Loading = false;
    Ref<SocialScore> m_LocalUserScore;
    uint32_t m_MaxRange = 0;
    Ref<System::Array<Ref<SocialScore>>> m_Scores;
    Ref<System::String> m_Title;
    Ref<System::Array<Ref<System::String>>> m_UserIDs;
    Ref<System::String> id;
    UserScope userScope = UserScope::Global;
    int32_t rangeFrom = 0;
    int32_t rangeCount = 0;
    TimeScope timeScope = TimeScope::Today;
};

void RegisterSocialResults(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::SocialPlatforms

