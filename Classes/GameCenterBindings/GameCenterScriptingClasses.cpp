/*
 * Lists the managed classes and methods of the Game Center module that native code needs and hands
 * them out as one struct of runtime pointers. Each table entry ties a managed name to a field by
 * its byte offset, and the record template works from that table and the assembly's name. The
 * bindings reach the result through GetGameCenterScriptingClasses, for the platform class and for
 * the element classes of the arrays they build.
 */
#include "Classes/GameCenterBindings/GameCenterScriptingClasses.h"

#include <cstddef>
#include <iterator>

#include "Runtime/Scripting/ModuleScriptingClasses.h"

namespace
{
// An offset carries no type, so the compiler cannot notice an entry that pairs a class kind with a
// method's field or the reverse; kind and field must be matched by hand. Class entries pass
// nullptr as the method.
#define GAME_CENTER_ENTRY(kind, klass, method, field) \
    {kind, "OrvanEngine.SocialPlatforms.GameCenter", klass, method, offsetof(GameCenterScriptingClasses, field)}
// A field added to the struct also needs an entry here, or this table gives the record nothing to
// fill it with. CallManaged looks methods up by name and does not read the method fields, so
// renaming a managed method concerns both its entry here and the name the glue sends.
// GcLeaderboard has no entry, as the bindings take its class from StaticClass.
const ScriptingClassRecordEntry kGameCenterEntries[] = {
    GAME_CENTER_ENTRY(kRequiredClassEntry, "GameCenterPlatform", nullptr, gameCenterPlatform),
    GAME_CENTER_ENTRY(kRequiredMethodEntry, "GameCenterPlatform", "AchievementCallbackWrapper", gameCenterPlatform_AchievementCallbackWrapper),
    GAME_CENTER_ENTRY(kRequiredMethodEntry, "GameCenterPlatform", "AuthenticateCallbackWrapper", gameCenterPlatform_AuthenticateCallbackWrapper),
    GAME_CENTER_ENTRY(kRequiredMethodEntry, "GameCenterPlatform", "ClearAchievementDescriptions", gameCenterPlatform_ClearAchievementDescriptions),
    GAME_CENTER_ENTRY(kRequiredMethodEntry, "GameCenterPlatform", "ClearFriends", gameCenterPlatform_ClearFriends),
    GAME_CENTER_ENTRY(kRequiredMethodEntry, "GameCenterPlatform", "ClearUsers", gameCenterPlatform_ClearUsers),
    GAME_CENTER_ENTRY(kRequiredMethodEntry, "GameCenterPlatform", "LeaderboardCallbackWrapper", gameCenterPlatform_LeaderboardCallbackWrapper),
    GAME_CENTER_ENTRY(kRequiredMethodEntry, "GameCenterPlatform", "PopulateLocalUser", gameCenterPlatform_PopulateLocalUser),
    GAME_CENTER_ENTRY(kRequiredMethodEntry, "GameCenterPlatform", "ProgressCallbackWrapper", gameCenterPlatform_ProgressCallbackWrapper),
    GAME_CENTER_ENTRY(kRequiredMethodEntry, "GameCenterPlatform", "SafeSetUserImage", gameCenterPlatform_SafeSetUserImage),
    GAME_CENTER_ENTRY(kRequiredMethodEntry, "GameCenterPlatform", "ScoreCallbackWrapper", gameCenterPlatform_ScoreCallbackWrapper),
    GAME_CENTER_ENTRY(kRequiredMethodEntry, "GameCenterPlatform", "ScoreLoaderCallbackWrapper", gameCenterPlatform_ScoreLoaderCallbackWrapper),
    GAME_CENTER_ENTRY(kRequiredMethodEntry, "GameCenterPlatform", "SetAchievementDescription", gameCenterPlatform_SetAchievementDescription),
    GAME_CENTER_ENTRY(kRequiredMethodEntry, "GameCenterPlatform", "SetAchievementDescriptionImage", gameCenterPlatform_SetAchievementDescriptionImage),
    GAME_CENTER_ENTRY(kRequiredMethodEntry, "GameCenterPlatform", "SetFriendImage", gameCenterPlatform_SetFriendImage),
    GAME_CENTER_ENTRY(kRequiredMethodEntry, "GameCenterPlatform", "SetFriends", gameCenterPlatform_SetFriends),
    GAME_CENTER_ENTRY(kRequiredMethodEntry, "GameCenterPlatform", "SetUser", gameCenterPlatform_SetUser),
    GAME_CENTER_ENTRY(kRequiredMethodEntry, "GameCenterPlatform", "SetUserImage", gameCenterPlatform_SetUserImage),
    GAME_CENTER_ENTRY(kRequiredMethodEntry, "GameCenterPlatform", "TriggerAchievementDescriptionCallback", gameCenterPlatform_TriggerAchievementDescriptionCallback),
    GAME_CENTER_ENTRY(kRequiredMethodEntry, "GameCenterPlatform", "TriggerFriendsCallbackWrapper", gameCenterPlatform_TriggerFriendsCallbackWrapper),
    GAME_CENTER_ENTRY(kRequiredMethodEntry, "GameCenterPlatform", "TriggerResetAchievementCallback", gameCenterPlatform_TriggerResetAchievementCallback),
    GAME_CENTER_ENTRY(kRequiredMethodEntry, "GameCenterPlatform", "TriggerUsersCallbackWrapper", gameCenterPlatform_TriggerUsersCallbackWrapper),
    GAME_CENTER_ENTRY(kRequiredClassEntry, "GcAchievementData", nullptr, gcAchievementData),
    GAME_CENTER_ENTRY(kRequiredClassEntry, "GcAchievementDescriptionData", nullptr, gcAchievementDescriptionData),
    GAME_CENTER_ENTRY(kRequiredClassEntry, "GcScoreData", nullptr, gcScoreData),
    GAME_CENTER_ENTRY(kRequiredClassEntry, "GcUserProfileData", nullptr, gcUserProfileData),
};
#undef GAME_CENTER_ENTRY

// A named array because a template argument may be the address of an object with static storage
// but not a string literal. The entry count comes from std::size and so follows the table as it
// grows.
constexpr char kAssembly[] = "OrvanEngine.GameCenterModule.dll";
using Record = ModuleScriptingClassRecord<GameCenterScriptingClasses, kAssembly, kGameCenterEntries, std::size(kGameCenterEntries)>;
}

// Callers must be ready for null, and test it before reading a field, as the bindings do for both
// arrays and static answers.
const GameCenterScriptingClasses* GetGameCenterScriptingClasses()
{
    return Record::Get();
}
