/*
 * Carries scripts' social requests to native calls and turns the native answers into social result
 * objects. Most requests first check the cached local user, then pass their arguments and callback
 * through ZORBEL_ICALL; authentication and achievement reset keep their callback in a static slot
 * instead. Friends, users and achievement descriptions arrive piece by piece: a Clear call sizes a
 * shared array, Set calls fill its slots and add images, and a Trigger call hands it over.
 * Achievements and category scores arrive whole, in one array. A board load gets its own
 * GcLeaderboard, whose setters write the results into the script's board.
 */
#include "Managed/Engine/GameCenterModule/GameCenterPlatform.h"

#include <string>

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

// Defines the image that the header declares, so it has to stand in Managed::OrvanEngine, the
// namespace of that declaration, and not in the GameCenter namespace below.
ZORBEL_IMAGE(GameCenterModuleImage, "OrvanEngine.GameCenterModule.dll", "OrvanEngine.GameCenterModule")

}  // namespace Managed::OrvanEngine

namespace Managed::OrvanEngine::SocialPlatforms::GameCenter {

namespace gc_native = Managed::OrvanEngine::native;

// Both macros rely on the joining of adjacent string literals, so name must itself be a literal.
// GC_PLATFORM("Authenticate()") gives the class name, two colons and then Authenticate(). The
// signature text is part of the lookup name and has to agree with the C++ function type given to
// ZORBEL_ICALL beside it.
#define GC_PLATFORM(name) "OrvanEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" name
#define GC_BOARD(name) "OrvanEngine.SocialPlatforms.GameCenter.GcLeaderboard::" name

namespace {
// Builds a managed string from the UTF-8 text and passes it on as a plain object, the parameter
// type that Debug::Log is called with here.
void LogLine(const std::string& text) { Debug::Log(Ref<System::Object>(System::String::FromUtf8(text))); }

// Adds the seconds to the epoch's tick count and marks the result as UTC. For example, 86400 gives
// 1970-01-02 00:00:00, and a negative value gives a time before 1970.
System::DateTime FromUnixSeconds(int32_t seconds) {
    // The seconds are widened to 64 bits before the multiplication, since a present-day time in
    // ticks is far beyond the 32-bit range.
    return System::DateTime::FromTicks(System::DateTime::kUnixEpochTicks + int64_t{seconds} * System::DateTime::kTicksPerSecond,
                                       System::DateTimeKind::Utc);
}

// Asks the native side at each call. The m_Authenticated flag of the local user is only a copy of
// this answer, taken by PopulateLocalUser.
bool GetAuthenticated() { return ZORBEL_ICALL(bool(), GC_PLATFORM("GetAuthenticated()"))(); }

// Refused list requests answer with a zero-length array, so a callback can loop over the result
// without a null check.
template <class T>
Ref<System::Array<T>> EmptyArray() { return System::Array<T>::New(0); }
}  // namespace

// The record carries no presence, so the state is set to Offline for every profile, friend or not.
Ref<SocialUserProfile> ToSocialUserProfile(const GcUserProfileData& data) {
    // Only the value 1 counts as a friend; 0, 2 or -1 all give false. The flags of the achievement
    // records are read differently, as any non-zero value.
    return zorbel::New<SocialUserProfile>(data.userName, data.userID, data.isFriend == 1, UserState::Offline, data.image);
}

// Field order differs between the record and the constructor call: the image is third in both, but
// the hidden flag is turned from an integer into a bool on the way, with any non-zero value
// meaning hidden.
Ref<SocialAchievementDescription> ToSocialAchievementDescription(const GcAchievementDescriptionData& data) {
    return zorbel::New<SocialAchievementDescription>(data.m_Identifier, data.m_Title, data.m_Image, data.m_AchievedDescription,
                                                     data.m_UnachievedDescription, data.m_Hidden != 0, data.m_Points);
}

// The percentage passes through unchanged, and completion comes from its own flag, not from the
// percentage. A record with 100.0 and m_Completed 0 therefore gives an achievement that is not
// completed.
Ref<SocialAchievement> ToSocialAchievement(const GcAchievementData& data) {
    return zorbel::New<SocialAchievement>(data.m_Identifier, data.m_PercentCompleted, data.m_Completed != 0, data.m_Hidden != 0,
                                          FromUnixSeconds(data.m_LastReportedDate));
}

// Each half goes through uint32_t before it is widened, because a negative low half would
// otherwise spread its sign over the upper 32 bits. High 1 and low -1 give 4294967296 + 4294967295
// = 8589934591; high -1 and low -2 give -2.
Ref<SocialScore> ToSocialScore(const GcScoreData& data) {
    // The halves make one signed 64-bit value: high x 2^32 + the low half's 32 bits.
    const uint64_t bits = (uint64_t(uint32_t(data.m_ValueHigh)) << 32) | uint64_t(uint32_t(data.m_ValueLow));
    // The formatted text is taken as delivered and is not built from the 64-bit value, so the two
    // are independent of each other here.
    return zorbel::New<SocialScore>(data.m_Category, static_cast<int64_t>(bits), data.m_PlayerID, FromUnixSeconds(data.m_Date),
                                    data.m_FormattedValue, data.m_Rank);
}

// ---- GcLeaderboard ----------------------------------------------------------------------------------------------

void GcLeaderboard::ctor(Ref<SocialLeaderboard> board) {
    // This is the script's own board object, not a copy. The setters below write into it, and
    // Contains compares against it.
    m_GenericLeaderboard = board;
    // Zero means that no native load has been started. Dispose tests for it, so a record that
    // never loaded makes no native release call.
    m_InternalLeaderboard = System::IntPtr{0};
}

// Releases the native load if Dispose has not already done so, then runs the base finalizer.
void GcLeaderboard::Finalize() {
    // A managed exception from Dispose is caught here so that the base finalizer still runs and
    // nothing of that kind leaves the finalizer. Exceptions of other types are not caught.
    try {
        Dispose();
    } catch (const zorbel::ManagedException&) {
        // The record is gone either way.
    }
    System::Object::Finalize();
}

// Replaces the board's scores as a whole. A null array leaves the old scores in place, while an
// empty array replaces them with an empty list.
void GcLeaderboard::SetScores(Ref<System::Array<GcScoreData>> scoreDatas) {
    if (IsNull(m_GenericLeaderboard) || IsNull(scoreDatas)) return;
    // The new array is filled completely before it is assigned to the board, so a script reading
    // m_Scores does not meet a half-filled list, and an exception during conversion leaves the
    // previous scores.
    Ref<ScoreArray> scores = ScoreArray::New(scoreDatas->Length());
    for (int32_t i = 0; i < scoreDatas->Length(); ++i) scores[i] = ToSocialScore(scoreDatas[i]);
    m_GenericLeaderboard->m_Scores = scores;
}
// Like the other setters, does nothing when the record has no board.
void GcLeaderboard::SetLocalScore(GcScoreData scoreData) {
    if (!IsNull(m_GenericLeaderboard)) m_GenericLeaderboard->m_LocalUserScore = ToSocialScore(scoreData);
}
void GcLeaderboard::SetMaxRange(uint32_t maxRange) {
    if (!IsNull(m_GenericLeaderboard)) m_GenericLeaderboard->m_MaxRange = maxRange;
}
void GcLeaderboard::SetTitle(Ref<System::String> title) {
    if (!IsNull(m_GenericLeaderboard)) m_GenericLeaderboard->m_Title = title;
}

// Starts the native load and keeps the handle it returns, which Loading and Dispose need later.
// The two scopes arrive as plain integers, already converted from their enums by LoadScores.
void GcLeaderboard::Internal_LoadScores(Ref<System::String> category, int32_t from, int32_t count,
                                        Ref<System::Array<Ref<System::String>>> userIDs, int32_t playerScope, int32_t timeScope,
                                        Ref<SuccessCallback> callback) {
    // The record passes itself as the first argument, which tells the native side whose setters
    // the results belong to. The C++ parameter types must follow the order in the signature text:
    // object, string, two integers, array, two integers, callback.
    m_InternalLeaderboard = ZORBEL_ICALL(System::IntPtr(gc_native::Obj, gc_native::Str, int32_t, int32_t, gc_native::Obj, int32_t, int32_t, gc_native::Obj),
                                         GC_BOARD("GcLeaderboard_LoadScores(System.Object,System.String,System.Int32,System.Int32,"
                                                  "System.String[],System.Int32,System.Int32,System.Object)"))(
        this, category.Get(), from, count, gc_native::Raw(userIDs), playerScope, timeScope, gc_native::Raw(callback));
}

// The state is not cached: each call asks the native side about the handle stored by
// Internal_LoadScores.
bool GcLeaderboard::Loading() {
    return ZORBEL_ICALL(bool(System::IntPtr), GC_BOARD("GcLeaderboard_Loading(System.IntPtr)"))(m_InternalLeaderboard);
}

// May be called more than once. The first call releases the handle and sets it to zero, so a
// second call, or the finalizer after an explicit Dispose, finds nothing to release.
void GcLeaderboard::Dispose() {
    if (m_InternalLeaderboard.value != 0) ZORBEL_ICALL(void(System::IntPtr), GC_BOARD("GcLeaderboard_Dispose(System.IntPtr)"))(m_InternalLeaderboard);
    m_InternalLeaderboard = System::IntPtr{0};
}

// ---- GameCenterPlatform: scripts' operations --------------------------------------------------------------------

Ref<SocialLocalUser> GameCenterPlatform::GetLocalUser() {
    // The user object is made on first use and then kept, so the callers share one instance.
    if (IsNull(m_LocalUser)) m_LocalUser = zorbel::New<SocialLocalUser>();
    // Data is fetched here only while the cached ID is still the default one and the native side
    // already reports a login. Once a real ID is stored, this method makes no further refresh;
    // later changes come in through PopulateLocalUser.
    if (GetAuthenticated() && !IsNull(m_LocalUser->m_ID) && m_LocalUser->m_ID->ToUtf8() == SocialUserProfile::kDefaultUserID)
        PopulateLocalUser();
    return m_LocalUser;
}

// The gate in front of the guarded operations. It reads the cached flag, which GetLocalUser may
// have just refreshed, and logs each refusal. It runs no callback itself: the caller must answer
// with false or an empty array, in the form its own callback expects.
bool GameCenterPlatform::RequireAuthenticated() {
    if (GetLocalUser()->m_Authenticated) return true;
    LogLine(kNotAuthenticated);
    return false;
}

// The user argument is ignored, since there is one local user for the process.
void GameCenterPlatform::Authenticate(Ref<LocalUserInterface>, Ref<AuthenticateCallback> callback) {
    // Stored before the native call, so that an answer arriving during the call already finds it.
    // There is a single slot: another call before the answer replaces the callback.
    s_AuthenticateCallback = callback;
    ZORBEL_ICALL(void(), GC_PLATFORM("Authenticate()"))();
}

// Adapts a callback that takes only a success flag to the one that also takes an error text, and
// drops the text. The null test sits inside the lambda, so a caller may pass no callback and the
// wrapper is stored all the same.
void GameCenterPlatform::Authenticate(Ref<LocalUserInterface> user, Ref<SuccessCallback> callback) {
    Authenticate(user, AuthenticateCallback::FromLambda([callback](bool success, Ref<System::String>) {
                     if (!IsNull(callback)) callback->Invoke(success);
                 }));
}

// A refused request still gets its answer, false, before the method returns. Otherwise the
// callback travels with the native call and is expected back in TriggerFriendsCallbackWrapper.
void GameCenterPlatform::LoadFriends(Ref<LocalUserInterface>, Ref<SuccessCallback> callback) {
    if (!RequireAuthenticated()) {
        if (!IsNull(callback)) callback->Invoke(false);
        return;
    }
    ZORBEL_ICALL(void(gc_native::Obj), GC_PLATFORM("LoadFriends(System.Object)"))(gc_native::Raw(callback));
}

// The callback has no success flag, so a refused request shows only as an empty profile array.
// Accepted requests are answered through s_users and TriggerUsersCallbackWrapper.
void GameCenterPlatform::LoadUsers(Ref<System::Array<Ref<System::String>>> userIDs, Ref<ProfilesCallback> callback) {
    if (!RequireAuthenticated()) {
        if (!IsNull(callback)) callback->Invoke(EmptyArray<Ref<SocialUserProfile>>());
        return;
    }
    ZORBEL_ICALL(void(gc_native::Obj, gc_native::Obj), GC_PLATFORM("Internal_LoadUsers(System.String[],System.Object)"))(
        gc_native::Raw(userIDs), gc_native::Raw(callback));
}

// Answers come through the s_adCache array, not with the callback: the native side fills the cache
// first and then triggers the callback.
void GameCenterPlatform::LoadAchievementDescriptions(Ref<DescriptionsCallback> callback) {
    if (!RequireAuthenticated()) {
        if (!IsNull(callback)) callback->Invoke(EmptyArray<Ref<SocialAchievementDescription>>());
        return;
    }
    ZORBEL_ICALL(void(gc_native::Obj), GC_PLATFORM("InternalLoadAchievementDescriptions(System.Object)"))(gc_native::Raw(callback));
}

// Unlike the descriptions, the achievements use no cache; AchievementCallbackWrapper receives them
// as one array of records.
void GameCenterPlatform::LoadAchievements(Ref<AchievementsCallback> callback) {
    if (!RequireAuthenticated()) {
        if (!IsNull(callback)) callback->Invoke(EmptyArray<Ref<SocialAchievement>>());
        return;
    }
    ZORBEL_ICALL(void(gc_native::Obj), GC_PLATFORM("InternalLoadAchievements(System.Object)"))(gc_native::Raw(callback));
}

// The progress value is handed over as given, with no range check or rounding on this side.
void GameCenterPlatform::ReportProgress(Ref<System::String> id, double progress, Ref<SuccessCallback> callback) {
    if (!RequireAuthenticated()) {
        if (!IsNull(callback)) callback->Invoke(false);
        return;
    }
    ZORBEL_ICALL(void(gc_native::Str, double, gc_native::Obj), GC_PLATFORM("InternalReportProgress(System.String,System.Double,System.Object)"))(
        id.Get(), progress, gc_native::Raw(callback));
}

// The score crosses as one 64-bit integer here, whereas scores coming back are split into two
// halves that ToSocialScore joins.
void GameCenterPlatform::ReportScore(int64_t score, Ref<System::String> board, Ref<SuccessCallback> callback) {
    if (!RequireAuthenticated()) {
        if (!IsNull(callback)) callback->Invoke(false);
        return;
    }
    ZORBEL_ICALL(void(int64_t, gc_native::Str, gc_native::Obj), GC_PLATFORM("InternalReportScore(System.Int64,System.String,System.Object)"))(
        score, board.Get(), gc_native::Raw(callback));
}

// Loads by category name alone and returns the scores to the callback. It creates no
// GcLeaderboard, so IsLeaderboardLoading does not report on it.
void GameCenterPlatform::LoadScores(Ref<System::String> category, Ref<ScoresCallback> callback) {
    if (!RequireAuthenticated()) {
        if (!IsNull(callback)) callback->Invoke(EmptyArray<Ref<SocialScore>>());
        return;
    }
    ZORBEL_ICALL(void(gc_native::Str, gc_native::Obj), GC_PLATFORM("InternalLoadScores(System.String,System.Object)"))(
        category.Get(), gc_native::Raw(callback));
}

// Loads into an existing board object. The scores are written into that board through a new
// GcLeaderboard, and the callback only learns whether the load succeeded.
void GameCenterPlatform::LoadScores(Ref<LeaderboardInterface> board, Ref<SuccessCallback> callback) {
    if (!RequireAuthenticated()) {
        if (!IsNull(callback)) callback->Invoke(false);
        return;
    }
    Ref<SocialLeaderboard> generic = zorbel::Cast<SocialLeaderboard>(board);
    // A null board is turned into the managed null-reference error here, before a record is made
    // for it or the interface is used further down.
    if (IsNull(generic)) zorbel::RaiseNullReference();
    Ref<GcLeaderboard> gcBoard = zorbel::New<GcLeaderboard>(generic);
    if (IsNull(m_GcBoards)) m_GcBoards = zorbel::New<System::Collections::Generic::List<Ref<GcLeaderboard>>>();
    // The record joins the static list before the load starts. The list keeps it referenced after
    // this method returns, so it is not finalized, which would dispose the load, and
    // IsLeaderboardLoading can find it.
    m_GcBoards->Add(gcBoard);
    // The query comes through the leaderboard interface; the user filter is the board's own.
    const RankRange range = board->get_range();
    Ref<System::Array<Ref<System::String>>> filter = generic->m_UserIDs;
    // An empty filter is passed as null, so the native side sees one form for no user filter. A
    // list with one ID is passed as it is.
    if (!IsNull(filter) && filter->Length() == 0) filter = nullptr;
    gcBoard->Internal_LoadScores(board->get_id(), range.from, range.count, filter, static_cast<int32_t>(board->get_userScope()),
                                 static_cast<int32_t>(board->get_timeScope()), callback);
}

// Reports false when the user is not authenticated, when no board load was ever started, or when
// no record belongs to this board.
bool GameCenterPlatform::IsLeaderboardLoading(Ref<LeaderboardInterface> board) {
    if (!RequireAuthenticated()) return false;
    // The cast comes before the list check, so a board of a foreign type raises the cast error
    // even when nothing has been loaded.
    Ref<SocialLeaderboard> generic = zorbel::Cast<SocialLeaderboard>(board);
    if (IsNull(m_GcBoards)) return false;
    // Records are matched by object identity, so another board with the same ID does not match.
    // The search stops at the first record that belongs to the board.
    for (int32_t i = 0; i < m_GcBoards->get_Count(); ++i)
        if (Ref<GcLeaderboard> each = m_GcBoards->get_Item(i); each->Contains(generic)) return each->Loading();
    return false;
}

// With no callback to answer, a refused call leaves only the log line.
void GameCenterPlatform::ShowAchievementsUI() {
    if (!RequireAuthenticated()) return;
    ZORBEL_ICALL(void(), GC_PLATFORM("Internal_ShowAchievementsUI()"))();
}

void GameCenterPlatform::ShowLeaderboardUI() {
    if (!RequireAuthenticated()) return;
    ZORBEL_ICALL(void(), GC_PLATFORM("Internal_ShowLeaderboardUI()"))();
}

// The scope crosses as its underlying integer, so the numeric values of TimeScope are part of the
// contract with the native call.
void GameCenterPlatform::ShowLeaderboardUI(Ref<System::String> leaderboardID, TimeScope timeScope) {
    ZORBEL_ICALL(void(gc_native::Str, int32_t), GC_PLATFORM("ShowSpecificLeaderboardUI(System.String,System.Int32)"))(
        leaderboardID.Get(), static_cast<int32_t>(timeScope));
}

// The native call takes no callback, so it waits in a static slot, set first so that an immediate
// answer finds it.
void GameCenterPlatform::ResetAllAchievements(Ref<SuccessCallback> callback) {
    s_ResetAchievements = callback;
    ZORBEL_ICALL(void(), GC_PLATFORM("ResetAllAchievements()"))();
}

void GameCenterPlatform::ShowDefaultAchievementBanner(bool value) {
    ZORBEL_ICALL(void(bool), GC_PLATFORM("ShowDefaultAchievementBanner(System.Boolean)"))(value);
}

// Creates the concrete board type that the board overload of LoadScores requires, so boards made
// here pass its cast.
Ref<SocialLeaderboard> GameCenterPlatform::NewLeaderboard() { return zorbel::New<SocialLeaderboard>(); }
Ref<SocialAchievement> GameCenterPlatform::NewAchievement() { return zorbel::New<SocialAchievement>(); }

// ---- GameCenterPlatform: the platform layer's answers -----------------------------------------------------------

void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result, Ref<System::String> error) {
    // The user is refreshed before the callback runs, so a script that reads the local user inside
    // its callback sees the new state. This happens on failure too, and without a waiting
    // callback.
    PopulateLocalUser();
    if (Ref<AuthenticateCallback> callback = s_AuthenticateCallback; !IsNull(callback)) {
        // The slot is emptied before the call, not after it. A callback that calls Authenticate
        // again stores a new callback there, and clearing afterwards would erase that one.
        s_AuthenticateCallback = nullptr;
        // Only 1 is success.
        callback->Invoke(result == 1, error);
    }
}

// Updates the existing object in place, so scripts that kept a reference see the new values as
// well. The friends list is left alone; TriggerFriendsCallbackWrapper sets it.
void GameCenterPlatform::PopulateLocalUser() {
    if (IsNull(m_LocalUser)) m_LocalUser = zorbel::New<SocialLocalUser>();
    m_LocalUser->m_Authenticated = GetAuthenticated();
    m_LocalUser->m_UserName = Ref<System::String>(ZORBEL_ICALL(gc_native::Str(), GC_PLATFORM("Internal_UserName()"))());
    m_LocalUser->m_ID = Ref<System::String>(ZORBEL_ICALL(gc_native::Str(), GC_PLATFORM("Internal_UserID()"))());
    m_LocalUser->m_Underage = ZORBEL_ICALL(bool(), GC_PLATFORM("GetIsUnderage()"))();
    m_LocalUser->m_Image = gc_native::Result<Texture2D>(ZORBEL_ICALL(gc_native::Obj(), GC_PLATFORM("GetUserImage()"))());
}

// Makes a new array with empty slots only when the length changes; an array of the right length is
// kept with its entries. A negative size counts as zero: -1 gives an array of length 0.
void GameCenterPlatform::ResizeProfileArray(Ref<ProfileArray>& array, int32_t size) {
    if (IsNull(array) || array->Length() != size) array = ProfileArray::New(size < 0 ? 0 : size);
}
void GameCenterPlatform::ClearFriends(int32_t size) { ResizeProfileArray(s_friends, size); }
void GameCenterPlatform::ClearUsers(int32_t size) { ResizeProfileArray(s_users, size); }

// Serves both friends and users; the array is the static one passed by the caller. With three
// slots, numbers 0 to 2 are stored, while 3 or -1 is logged and dropped without an exception into
// the native caller.
void GameCenterPlatform::StoreInArray(const GcUserProfileData& data, Ref<ProfileArray>& array, int32_t number) {
    if (IsNull(array) || number < 0 || number >= array->Length()) {
        LogLine("Game Center: a profile came for index " + std::to_string(number) + ", outside the loaded list; it is dropped.");
        return;
    }
    array[number] = ToSocialUserProfile(data);
}
void GameCenterPlatform::SetFriends(GcUserProfileData data, int32_t number) { StoreInArray(data, s_friends, number); }
void GameCenterPlatform::SetUser(GcUserProfileData data, int32_t number) { StoreInArray(data, s_users, number); }

// Adds a texture to a profile that is already in the list, with the same index rule as
// StoreInArray.
void GameCenterPlatform::SafeSetUserImage(Ref<ProfileArray>& array, Ref<Texture2D> texture, int32_t number) {
    if (IsNull(array) || number < 0 || number >= array->Length()) {
        LogLine("Game Center: an image came for user " + std::to_string(number) + ", outside the loaded list.");
        LogLine("Game Center: the image is dropped.");
        return;
    }
    // A slot may still be empty if its profile has not arrived. The image is then skipped without
    // a log line, so a profile has to be set before its image.
    if (!IsNull(array[number])) array[number]->m_Image = texture;
}
void GameCenterPlatform::SetFriendImage(Ref<Texture2D> texture, int32_t number) { SafeSetUserImage(s_friends, texture, number); }
void GameCenterPlatform::SetUserImage(Ref<Texture2D> texture, int32_t number) { SafeSetUserImage(s_users, texture, number); }

// The friends are attached to the local user before the callback runs, whatever the result, and a
// missing list becomes an empty one. As with authentication, only 1 is reported as success.
void GameCenterPlatform::TriggerFriendsCallbackWrapper(Ref<SuccessCallback> callback, int32_t result) {
    if (IsNull(s_friends)) s_friends = ProfileArray::New(0);
    GetLocalUser()->m_Friends = s_friends;
    if (!IsNull(callback)) callback->Invoke(result == 1);
}

// Hands over s_users itself, not a copy, and never null.
void GameCenterPlatform::TriggerUsersCallbackWrapper(Ref<ProfilesCallback> callback) {
    if (IsNull(s_users)) s_users = ProfileArray::New(0);
    if (!IsNull(callback)) callback->Invoke(s_users);
}

// Sizes the description cache by the same rule as the profile arrays: a matching length keeps the
// array, and a negative size gives an empty one.
void GameCenterPlatform::ClearAchievementDescriptions(int32_t size) {
    if (IsNull(s_adCache) || s_adCache->Length() != size) s_adCache = DescriptionArray::New(size < 0 ? 0 : size);
}

void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data, int32_t number) {
    // Without this, a description that arrives before any Clear call would meet a null array. The
    // empty array makes it the same index error as any other number outside the cache.
    if (IsNull(s_adCache)) s_adCache = DescriptionArray::New(0);
    // Outside the cache raises the index error.
    s_adCache[number] = ToSocialAchievementDescription(data);
}

// Out-of-range images are logged and dropped, in contrast to the descriptions themselves, which
// raise an error. An empty slot is passed over silently.
void GameCenterPlatform::SetAchievementDescriptionImage(Ref<Texture2D> texture, int32_t number) {
    if (IsNull(s_adCache) || number < 0 || number >= s_adCache->Length()) {
        LogLine("Game Center: an achievement image came for index " + std::to_string(number) + ", outside the loaded descriptions.");
        return;
    }
    if (!IsNull(s_adCache[number])) s_adCache[number]->m_Image = texture;
}

// Without a callback nothing happens, not even the log line. An empty result is logged but still
// delivered, so the requester gets an answer.
void GameCenterPlatform::TriggerAchievementDescriptionCallback(Ref<DescriptionsCallback> callback) {
    if (IsNull(callback)) return;
    if (IsNull(s_adCache)) s_adCache = DescriptionArray::New(0);
    if (s_adCache->Length() == 0) LogLine("Game Center: no achievement descriptions were returned.");
    callback->Invoke(s_adCache);
}

// Converts the records one by one in the order received. A null result is treated like an empty
// one: the callback gets a zero-length array.
void GameCenterPlatform::AchievementCallbackWrapper(Ref<AchievementsCallback> callback, Ref<System::Array<GcAchievementData>> result) {
    if (IsNull(callback)) return;
    const int32_t count = IsNull(result) ? 0 : result->Length();
    if (count == 0) LogLine("Game Center: no achievements were returned.");
    Ref<AchievementArray> achievements = AchievementArray::New(count);
    for (int32_t i = 0; i < count; ++i) achievements[i] = ToSocialAchievement(result[i]);
    callback->Invoke(achievements);
}

// Answers the category overload of LoadScores. It works like the achievement wrapper, except that
// an empty result is not logged.
void GameCenterPlatform::ScoreLoaderCallbackWrapper(Ref<ScoresCallback> callback, Ref<System::Array<GcScoreData>> result) {
    if (IsNull(callback)) return;
    const int32_t count = IsNull(result) ? 0 : result->Length();
    Ref<ScoreArray> scores = ScoreArray::New(count);
    for (int32_t i = 0; i < count; ++i) scores[i] = ToSocialScore(result[i]);
    callback->Invoke(scores);
}

// The callback arrives as an argument, having travelled with the request, so several reports can
// be in progress without sharing a slot.
void GameCenterPlatform::ProgressCallbackWrapper(Ref<SuccessCallback> callback, bool success) {
    if (!IsNull(callback)) callback->Invoke(success);
}
void GameCenterPlatform::ScoreCallbackWrapper(Ref<SuccessCallback> callback, bool success) {
    if (!IsNull(callback)) callback->Invoke(success);
}
// Carries only the success flag, because the scores reach the board separately through the
// GcLeaderboard setters.
void GameCenterPlatform::LeaderboardCallbackWrapper(Ref<SuccessCallback> callback, bool success) {
    if (!IsNull(callback)) callback->Invoke(success);
}
// The answer brings no callback with it, so the one stored by ResetAllAchievements is used.
void GameCenterPlatform::TriggerResetAchievementCallback(bool result) {
    if (!IsNull(s_ResetAchievements)) s_ResetAchievements->Invoke(result);
}

#undef GC_PLATFORM
#undef GC_BOARD

// From here to the last ZORBEL_CLASS_END, the tables name the types and their members to the
// runtime. Overloaded methods are entered with ZORBEL_METHOD_SIG and a full pointer type, because
// the bare name would be ambiguous. The static ShowLeaderboardUI therefore has a plain function
// pointer type, and its virtual namesake a member pointer type.
ZORBEL_STRUCT_BEGIN(GcUserProfileData, "OrvanEngine.SocialPlatforms.GameCenter", "GcUserProfileData", GameCenterModuleImage)
    ZORBEL_FIELD(userName, zorbel::kPublic)
    ZORBEL_FIELD(userID, zorbel::kPublic)
    ZORBEL_FIELD(isFriend, zorbel::kPublic)
    ZORBEL_FIELD(image, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(GcAchievementDescriptionData, "OrvanEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData", GameCenterModuleImage)
    ZORBEL_FIELD(m_Identifier, zorbel::kPublic)
    ZORBEL_FIELD(m_Title, zorbel::kPublic)
    ZORBEL_FIELD(m_Image, zorbel::kPublic)
    ZORBEL_FIELD(m_AchievedDescription, zorbel::kPublic)
    ZORBEL_FIELD(m_UnachievedDescription, zorbel::kPublic)
    ZORBEL_FIELD(m_Hidden, zorbel::kPublic)
    ZORBEL_FIELD(m_Points, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(GcAchievementData, "OrvanEngine.SocialPlatforms.GameCenter", "GcAchievementData", GameCenterModuleImage)
    ZORBEL_FIELD(m_Identifier, zorbel::kPublic)
    ZORBEL_FIELD(m_PercentCompleted, zorbel::kPublic)
    ZORBEL_FIELD(m_Completed, zorbel::kPublic)
    ZORBEL_FIELD(m_Hidden, zorbel::kPublic)
    ZORBEL_FIELD(m_LastReportedDate, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(GcScoreData, "OrvanEngine.SocialPlatforms.GameCenter", "GcScoreData", GameCenterModuleImage)
    ZORBEL_FIELD(m_Category, zorbel::kPublic)
    ZORBEL_FIELD(m_ValueLow, zorbel::kPublic)
    ZORBEL_FIELD(m_ValueHigh, zorbel::kPublic)
    ZORBEL_FIELD(m_Date, zorbel::kPublic)
    ZORBEL_FIELD(m_FormattedValue, zorbel::kPublic)
    ZORBEL_FIELD(m_PlayerID, zorbel::kPublic)
    ZORBEL_FIELD(m_Rank, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(GcLeaderboard, "OrvanEngine.SocialPlatforms.GameCenter", "GcLeaderboard", GameCenterModuleImage)
    ZORBEL_METHOD(ctor, zorbel::kPublic)
    ZORBEL_METHOD(Finalize, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Contains, zorbel::kAssembly)
    ZORBEL_METHOD(SetScores, zorbel::kAssembly)
    ZORBEL_METHOD(SetLocalScore, zorbel::kAssembly)
    ZORBEL_METHOD(SetMaxRange, zorbel::kAssembly)
    ZORBEL_METHOD(SetTitle, zorbel::kAssembly)
    ZORBEL_METHOD(Internal_LoadScores, zorbel::kAssembly)
    ZORBEL_METHOD(Loading, zorbel::kAssembly)
    ZORBEL_METHOD(Dispose, zorbel::kPublic)
    ZORBEL_FIELD(m_InternalLeaderboard, zorbel::kPrivate)
    ZORBEL_FIELD(m_GenericLeaderboard, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(GameCenterPlatform, "OrvanEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", GameCenterModuleImage)
    ZORBEL_IMPLEMENTS(SocialPlatformInterface)
    ZORBEL_METHOD(get_localUser, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD_SIG(Authenticate, void (Self::*)(Ref<LocalUserInterface>, Ref<AuthenticateCallback>), zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD_SIG(Authenticate, void (Self::*)(Ref<LocalUserInterface>, Ref<SuccessCallback>), zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(LoadFriends, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(LoadUsers, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(LoadAchievementDescriptions, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(LoadAchievements, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ReportProgress, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ReportScore, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD_SIG(LoadScores, void (Self::*)(Ref<System::String>, Ref<ScoresCallback>), zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD_SIG(LoadScores, void (Self::*)(Ref<LeaderboardInterface>, Ref<SuccessCallback>), zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(IsLeaderboardLoading, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ShowAchievementsUI, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD_SIG(ShowLeaderboardUI, void (Self::*)(), zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD_SIG(ShowLeaderboardUI, void (*)(Ref<System::String>, TimeScope), zorbel::kPublic)
    ZORBEL_METHOD(NewLeaderboard, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(NewAchievement, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ResetAllAchievements, zorbel::kPublic)
    ZORBEL_METHOD(ShowDefaultAchievementBanner, zorbel::kPublic)
    ZORBEL_METHOD(GetLocalUser, zorbel::kPublic)
    ZORBEL_METHOD(AuthenticateCallbackWrapper, zorbel::kPrivate)
    ZORBEL_METHOD(PopulateLocalUser, zorbel::kPrivate)
    ZORBEL_METHOD(ClearFriends, zorbel::kPrivate)
    ZORBEL_METHOD(ClearUsers, zorbel::kPrivate)
    ZORBEL_METHOD(SetFriends, zorbel::kPrivate)
    ZORBEL_METHOD(SetUser, zorbel::kPrivate)
    ZORBEL_METHOD(SafeSetUserImage, zorbel::kPrivate)
    ZORBEL_METHOD(SetFriendImage, zorbel::kPrivate)
    ZORBEL_METHOD(SetUserImage, zorbel::kPrivate)
    ZORBEL_METHOD(TriggerFriendsCallbackWrapper, zorbel::kPrivate)
    ZORBEL_METHOD(TriggerUsersCallbackWrapper, zorbel::kPrivate)
    ZORBEL_METHOD(ClearAchievementDescriptions, zorbel::kPrivate)
    ZORBEL_METHOD(SetAchievementDescription, zorbel::kPrivate)
    ZORBEL_METHOD(SetAchievementDescriptionImage, zorbel::kPrivate)
    ZORBEL_METHOD(TriggerAchievementDescriptionCallback, zorbel::kPrivate)
    ZORBEL_METHOD(AchievementCallbackWrapper, zorbel::kPrivate)
    ZORBEL_METHOD(ScoreLoaderCallbackWrapper, zorbel::kPrivate)
    ZORBEL_METHOD(ProgressCallbackWrapper, zorbel::kPrivate)
    ZORBEL_METHOD(ScoreCallbackWrapper, zorbel::kPrivate)
    ZORBEL_METHOD(LeaderboardCallbackWrapper, zorbel::kPrivate)
    ZORBEL_METHOD(TriggerResetAchievementCallback, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_AuthenticateCallback, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_adCache, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_friends, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_users, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_ResetAchievements, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(m_LocalUser, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(m_GcBoards, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterGameCenterModuleImage(zorbel::ImageBuilder& b) {
    // These are the six types that have tables above. A new type needs both its table and a line
    // here to become part of the image.
    b.Add<GcUserProfileData>();
    b.Add<GcAchievementDescriptionData>();
    b.Add<GcAchievementData>();
    b.Add<GcScoreData>();
    b.Add<GcLeaderboard>();
    b.Add<GameCenterPlatform>();
}

}  // namespace Managed::OrvanEngine::SocialPlatforms::GameCenter
