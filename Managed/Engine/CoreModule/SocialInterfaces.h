// What the social platform reads of the objects scripts hand it (OrvanEngine.SocialPlatforms): the local user's
// sign-in state and a leaderboard's query (its id, whose scores, which ranks, over what time).
#pragma once
#include <cstdint>

#include "Zorbel/ClassDecl.h"
#include "Zorbel/Corlib/CommonTypes.h"

namespace Managed::OrvanEngine::SocialPlatforms {

using zorbel::Ref;

enum class UserState : int32_t { Online = 0, OnlineAndAway = 1, OnlineAndBusy = 2, Offline = 3, Playing = 4 };
enum class UserScope : int32_t { Global = 0, FriendsOnly = 1 };
enum class TimeScope : int32_t { Today = 0, Week = 1, AllTime = 2 };

// The ranks a leaderboard query covers: count ranks from the first.
struct RankRange {
    ZORBEL_STRUCT(RankRange)
    int32_t from;
    int32_t count;
};

class LocalUserInterface {
    ZORBEL_INTERFACE(LocalUserInterface)
    virtual bool get_authenticated() = 0;
};

class LeaderboardInterface {
    ZORBEL_INTERFACE(LeaderboardInterface)
    virtual Ref<System::String> get_id() = 0;
    virtual UserScope get_userScope() = 0;
    virtual RankRange get_range() = 0;
    virtual TimeScope get_timeScope() = 0;
};

}  // namespace Managed::OrvanEngine::SocialPlatforms

ZORBEL_ENUM_DECL(Managed::OrvanEngine::SocialPlatforms::UserState)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::SocialPlatforms::UserScope)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::SocialPlatforms::TimeScope)
