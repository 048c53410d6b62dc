#pragma once
// The managed classes and methods of "OrvanEngine.GameCenterModule.dll" for the Game Center glue, looked up once
// per domain load. The glue reads the platform class, whose answers it calls by name, and the record classes of
// the arrays it hands to scripts; the method entries are looked up but not read.
#include "Runtime/Scripting/ScriptingTypes.h"

struct GameCenterScriptingClasses
{
    ScriptingClassPtr gameCenterPlatform;
    ScriptingMethodPtr gameCenterPlatform_AchievementCallbackWrapper;
    ScriptingMethodPtr gameCenterPlatform_AuthenticateCallbackWrapper;
    ScriptingMethodPtr gameCenterPlatform_ClearAchievementDescriptions;
    ScriptingMethodPtr gameCenterPlatform_ClearFriends;
    ScriptingMethodPtr gameCenterPlatform_ClearUsers;
    ScriptingMethodPtr gameCenterPlatform_LeaderboardCallbackWrapper;
    ScriptingMethodPtr gameCenterPlatform_PopulateLocalUser;
    ScriptingMethodPtr gameCenterPlatform_ProgressCallbackWrapper;
    ScriptingMethodPtr gameCenterPlatform_SafeSetUserImage;
    ScriptingMethodPtr gameCenterPlatform_ScoreCallbackWrapper;
    ScriptingMethodPtr gameCenterPlatform_ScoreLoaderCallbackWrapper;
    ScriptingMethodPtr gameCenterPlatform_SetAchievementDescription;
    ScriptingMethodPtr gameCenterPlatform_SetAchievementDescriptionImage;
    ScriptingMethodPtr gameCenterPlatform_SetFriendImage;
    ScriptingMethodPtr gameCenterPlatform_SetFriends;
    ScriptingMethodPtr gameCenterPlatform_SetUser;
    ScriptingMethodPtr gameCenterPlatform_SetUserImage;
    ScriptingMethodPtr gameCenterPlatform_TriggerAchievementDescriptionCallback;
    ScriptingMethodPtr gameCenterPlatform_TriggerFriendsCallbackWrapper;
    ScriptingMethodPtr gameCenterPlatform_TriggerResetAchievementCallback;
    ScriptingMethodPtr gameCenterPlatform_TriggerUsersCallbackWrapper;
    ScriptingClassPtr gcAchievementData;
    ScriptingClassPtr gcAchievementDescriptionData;
    ScriptingClassPtr gcScoreData;
    ScriptingClassPtr gcUserProfileData;
};

// Null without a scripting manager.
const GameCenterScriptingClasses* GetGameCenterScriptingClasses();
