/*
 * Builds the social result objects, gives them their text forms and describes them to the runtime.
 * Short constructors pass defaults on to the fullest one of their class, which alone assigns the
 * fields, while the local user first runs its base's constructor. The ToString methods build UTF-8
 * text with the small helpers at the top and convert it to a managed string at the end. The
 * objects check none of the values they are given. RegisterSocialResults adds the enums and
 * classes to the image.
 */
#include "Managed/Engine/CoreModule/SocialResults.h"

#include <string>

#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine::SocialPlatforms {

namespace {
Ref<System::String> Text(const char* utf8) { return System::String::FromUtf8(utf8); }
// A null string becomes empty text, so the ToString methods can print objects whose strings were
// never set.
std::string Utf8(const Ref<System::String>& text) { return IsNull(text) ? std::string() : text->ToUtf8(); }
// Spelled with a capital, as .NET prints a bool.
std::string Flag(bool value) { return value ? "True" : "False"; }
std::string Seconds(const System::DateTime& date) {
    // Whole seconds since the Unix epoch. A tick is 100 ns, so a date 15,000,000 ticks past the
    // epoch gives 15,000,000 / 10,000,000 = 1; the fraction is cut off. Dates before the epoch
    // give negative numbers, cut towards zero.
    return std::to_string((date.get_Ticks() - System::DateTime::kUnixEpochTicks) / System::DateTime::kTicksPerSecond);
}
}  // namespace

void SocialUserProfile::ctor() {
    // The state passed here is Offline, although the field's own initializer says Online; an
    // object whose constructor has run therefore starts offline. Each profile gets its own
    // texture, not a shared one.
    ctor(Text(kDefaultUserName), Text(kDefaultUserID), false, UserState::Offline, zorbel::New<Texture2D>(32, 32));
}
void SocialUserProfile::ctor(Ref<System::String> name, Ref<System::String> id, bool friend_, UserState state, Ref<Texture2D> image) {
    // References are stored as given, so the profile shares the image with its caller.
    m_UserName = name;
    m_ID = id;
    m_IsFriend = friend_;
    m_State = state;
    m_Image = image;
}
Ref<System::String> SocialUserProfile::ToString() {
    // The state is printed as its number and the image is left out. A default profile reads "0 -
    // Player - False - 3", where 3 is Offline.
    return System::String::FromUtf8(Utf8(m_ID) + " - " + Utf8(m_UserName) + " - " + Flag(m_IsFriend) + " - " +
                                    std::to_string(static_cast<int32_t>(m_State)));
}

void SocialLocalUser::ctor() {
    // The base part must be set up explicitly, because ctor is an ordinary method and C++ does not
    // chain it. Without this call the name, ID and image would stay null.
    SocialUserProfile::ctor();
    // An empty array, not null, so code can walk the friends before they have been loaded.
    m_Friends = System::Array<Ref<SocialUserProfile>>::New(0);
    m_Authenticated = false;
    m_Underage = false;
}

// The other two constructors end here. Percent and completed are independent: 100 percent does not
// set the completed flag.
void SocialAchievement::ctor(Ref<System::String> id, double percent, bool completed, bool hidden, System::DateTime lastReportedDate) {
    m_ID = id;
    m_PercentCompleted = percent;
    m_Completed = completed;
    m_Hidden = hidden;
    m_LastReportedDate = lastReportedDate;
}
void SocialAchievement::ctor(Ref<System::String> id, double percent) {
    // The epoch serves as the date of an achievement not yet reported, and ToString prints it as
    // 0.
    ctor(id, percent, false, false, System::DateTime::FromTicks(System::DateTime::kUnixEpochTicks, System::DateTimeKind::Utc));
}
// Goes through the two-argument constructor, which supplies the remaining defaults.
void SocialAchievement::ctor() { ctor(Text(kDefaultID), 0.0); }
Ref<System::String> SocialAchievement::ToString() {
    // std::to_string writes a double with six decimals, so a default achievement reads "unknown -
    // 0.000000 - False - False - 0".
    return System::String::FromUtf8(Utf8(m_ID) + " - " + std::to_string(m_PercentCompleted) + " - " + Flag(m_Completed) + " - " +
                                    Flag(m_Hidden) + " - " + Seconds(m_LastReportedDate));
}

void SocialAchievementDescription::ctor(Ref<System::String> id, Ref<System::String> title, Ref<Texture2D> image,
                                        Ref<System::String> achievedDescription, Ref<System::String> unachievedDescription, bool hidden,
                                        int32_t points) {
    // This is the only constructor and it has no defaults, so the caller supplies every value.
    m_ID = id;
    m_Title = title;
    m_Image = image;
    m_AchievedDescription = achievedDescription;
    m_UnachievedDescription = unachievedDescription;
    m_Hidden = hidden;
    m_Points = points;
}
Ref<System::String> SocialAchievementDescription::ToString() {
    // Points come before the hidden flag here, the reverse of the constructor's order. The image
    // is not printed.
    return System::String::FromUtf8(Utf8(m_ID) + " - " + Utf8(m_Title) + " - " + Utf8(m_AchievedDescription) + " - " +
                                    Utf8(m_UnachievedDescription) + " - " + std::to_string(m_Points) + " - " + Flag(m_Hidden));
}

void SocialScore::ctor(Ref<System::String> leaderboardID, int64_t value) {
    // Rank -1 marks a score without a rank, since real ranks start at 1. The formatted value stays
    // "0" whatever the value is: a score of 1500 made this way has m_Value 1500 and
    // m_FormattedValue "0".
    ctor(leaderboardID, value, Text(kDefaultUserID), System::DateTime::get_Now(), Text(kDefaultFormattedValue), -1);
}
void SocialScore::ctor(Ref<System::String> leaderboardID, int64_t value, Ref<System::String> userID, System::DateTime date,
                       Ref<System::String> formattedValue, int32_t rank) {
    m_LeaderboardID = leaderboardID;
    m_Value = value;
    m_UserID = userID;
    m_Date = date;
    m_FormattedValue = formattedValue;
    m_Rank = rank;
}
Ref<System::String> SocialScore::ToString() {
    // The leaderboard ID is printed under the label Category, and the formatted value is left out.
    // A score of 1500 on board "b" made by the short constructor starts "Rank: '-1' Value: '1500'
    // Category: 'b' PlayerID: '0'".
    return System::String::FromUtf8("Rank: '" + std::to_string(m_Rank) + "' Value: '" + std::to_string(m_Value) + "' Category: '" +
                                    Utf8(m_LeaderboardID) + "' PlayerID: '" + Utf8(m_UserID) + "' Date: '" + Seconds(m_Date) + "'");
}

void SocialLeaderboard::ctor() {
    id = Text(kDefaultID);
    m_Title = Text(kDefaultID);
    // The range is a first rank and a count, not a first and a last: 1 and 10 cover ranks 1 to 10,
    // while 11 and 10 would cover 11 to 20. get_range packs these two public fields into a
    // RankRange on each call, so a script's change shows in the next query.
    rangeFrom = 1;
    rangeCount = 10;
    userScope = UserScope::Global;
    timeScope = TimeScope::AllTime;
    m_Loading = false;
    // A placeholder score of 0 with rank -1, so the local user's score is not null before anything
    // has loaded.
    m_LocalUserScore = zorbel::New<SocialScore>(Text(kDefaultID), int64_t{0});
    m_MaxRange = 0;
    // ToString reads the length of this array and of m_UserIDs without a null check, so both must
    // always hold an array, even an empty one.
    m_Scores = System::Array<Ref<SocialScore>>::New(0);
    m_UserIDs = System::Array<Ref<System::String>>::New(0);
}
Ref<System::String> SocialLeaderboard::ToString() {
    // The second number in Range is the count, not the last rank, and the scopes are printed as
    // numbers. A new leaderboard reads "ID: 'Invalid' Title: 'Invalid' Loading: 'False' Range:
    // [1,10] MaxRange: '0' Scores: '0' UserScope: '0' TimeScope: '2' UserFilter: '0'".
    return System::String::FromUtf8("ID: '" + Utf8(id) + "' Title: '" + Utf8(m_Title) + "' Loading: '" + Flag(m_Loading) +
                                    "' Range: [" + std::to_string(rangeFrom) + "," + std::to_string(rangeCount) + "] MaxRange: '" +
                                    std::to_string(m_MaxRange) + "' Scores: '" + std::to_string(m_Scores->Length()) + "' UserScope: '" +
                                    std::to_string(static_cast<int32_t>(userScope)) + "' TimeScope: '" +
                                    std::to_string(static_cast<int32_t>(timeScope)) + "' UserFilter: '" +
                                    std::to_string(m_UserIDs->Length()) + "'");
}

// In these tables an overloaded ctor is listed with its full signature, because the name alone
// would not tell the compiler which overload is meant. A changed parameter list must be changed in
// its row as well.
ZORBEL_CLASS_BEGIN(SocialUserProfile, "OrvanEngine.SocialPlatforms", "SocialUserProfile", CoreModuleImage)
    ZORBEL_METHOD_SIG(ctor, void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD_SIG(ctor, void (Self::*)(Ref<System::String>, Ref<System::String>, bool, UserState, Ref<Texture2D>), zorbel::kPublic)
    ZORBEL_METHOD(ToString, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_FIELD(m_UserName, zorbel::kFamily)
    ZORBEL_FIELD(m_ID, zorbel::kFamily)
    ZORBEL_FIELD(m_IsFriend, zorbel::kFamily)
    ZORBEL_FIELD(m_State, zorbel::kFamily)
    ZORBEL_FIELD(m_Image, zorbel::kFamily)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SocialLocalUser, "OrvanEngine.SocialPlatforms", "SocialLocalUser", CoreModuleImage)
    ZORBEL_IMPLEMENTS(LocalUserInterface)
    ZORBEL_METHOD(get_authenticated, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ctor, zorbel::kPublic)
    ZORBEL_FIELD(m_Friends, zorbel::kPrivate)
    ZORBEL_FIELD(m_Authenticated, zorbel::kPrivate)
    ZORBEL_FIELD(m_Underage, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SocialAchievement, "OrvanEngine.SocialPlatforms", "SocialAchievement", CoreModuleImage)
    ZORBEL_METHOD_SIG(ctor, void (Self::*)(Ref<System::String>, double, bool, bool, System::DateTime), zorbel::kPublic)
    ZORBEL_METHOD_SIG(ctor, void (Self::*)(Ref<System::String>, double), zorbel::kPublic)
    ZORBEL_METHOD_SIG(ctor, void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD(ToString, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_FIELD(m_Completed, zorbel::kPrivate)
    ZORBEL_FIELD(m_Hidden, zorbel::kPrivate)
    ZORBEL_FIELD(m_LastReportedDate, zorbel::kPrivate)
    ZORBEL_FIELD(m_ID, zorbel::kPrivate)
    ZORBEL_FIELD(m_PercentCompleted, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SocialAchievementDescription, "OrvanEngine.SocialPlatforms", "SocialAchievementDescription", CoreModuleImage)
    ZORBEL_METHOD(ctor, zorbel::kPublic)
    ZORBEL_METHOD(ToString, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_FIELD(m_Title, zorbel::kPrivate)
    ZORBEL_FIELD(m_Image, zorbel::kPrivate)
    ZORBEL_FIELD(m_AchievedDescription, zorbel::kPrivate)
    ZORBEL_FIELD(m_UnachievedDescription, zorbel::kPrivate)
    ZORBEL_FIELD(m_Hidden, zorbel::kPrivate)
    ZORBEL_FIELD(m_Points, zorbel::kPrivate)
    ZORBEL_FIELD(m_ID, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SocialScore, "OrvanEngine.SocialPlatforms", "SocialScore", CoreModuleImage)
    ZORBEL_METHOD_SIG(ctor, void (Self::*)(Ref<System::String>, int64_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(ctor, void (Self::*)(Ref<System::String>, int64_t, Ref<System::String>, System::DateTime, Ref<System::String>, int32_t),
                      zorbel::kPublic)
    ZORBEL_METHOD(ToString, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_FIELD(m_Date, zorbel::kPrivate)
    ZORBEL_FIELD(m_FormattedValue, zorbel::kPrivate)
    ZORBEL_FIELD(m_UserID, zorbel::kPrivate)
    ZORBEL_FIELD(m_Rank, zorbel::kPrivate)
    ZORBEL_FIELD(m_LeaderboardID, zorbel::kPrivate)
    ZORBEL_FIELD(m_Value, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SocialLeaderboard, "OrvanEngine.SocialPlatforms", "SocialLeaderboard", CoreModuleImage)
    ZORBEL_IMPLEMENTS(LeaderboardInterface)
    ZORBEL_METHOD(ctor, zorbel::kPublic)
    ZORBEL_METHOD(ToString, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_id, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_userScope, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_range, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_timeScope, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_FIELD(m_Loading, zorbel::kPrivate)
    ZORBEL_FIELD(m_LocalUserScore, zorbel::kPrivate)
    ZORBEL_FIELD(m_MaxRange, zorbel::kPrivate)
    ZORBEL_FIELD(m_Scores, zorbel::kPrivate)
    ZORBEL_FIELD(m_Title, zorbel::kPrivate)
    ZORBEL_FIELD(m_UserIDs, zorbel::kPrivate)
    ZORBEL_FIELD(id, zorbel::kPublic)
    ZORBEL_FIELD(userScope, zorbel::kPublic)
    ZORBEL_FIELD(rangeFrom, zorbel::kPublic)
    ZORBEL_FIELD(rangeCount, zorbel::kPublic)
    ZORBEL_FIELD(timeScope, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterSocialResults(zorbel::ImageBuilder& b) {
    b.Add<UserState>();
    b.Add<UserScope>();
    b.Add<TimeScope>();
    // The profile is added before the local user that derives from it. The interfaces that the
    // local user and the leaderboard implement are added by RegisterSocialPlatformTypes, after
    // this function returns.
    b.Add<SocialUserProfile>();
    b.Add<SocialLocalUser>();
    b.Add<SocialAchievement>();
    b.Add<SocialAchievementDescription>();
    b.Add<SocialScore>();
    b.Add<SocialLeaderboard>();
}

}  // namespace Managed::OrvanEngine::SocialPlatforms

using Managed::OrvanEngine::SocialPlatforms::TimeScope;
using Managed::OrvanEngine::SocialPlatforms::UserScope;
using Managed::OrvanEngine::SocialPlatforms::UserState;

// The enum tables stand at global scope, which is why the image is named in full and the using
// lines above bring in the short enum names. A new enum value needs a row here as well.
ZORBEL_ENUM_BEGIN(UserState, "OrvanEngine.SocialPlatforms", "UserState", Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(Online)
    ZORBEL_ENUM_VALUE(OnlineAndAway)
    ZORBEL_ENUM_VALUE(OnlineAndBusy)
    ZORBEL_ENUM_VALUE(Offline)
    ZORBEL_ENUM_VALUE(Playing)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(UserScope, "OrvanEngine.SocialPlatforms", "UserScope", Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(Global)
    ZORBEL_ENUM_VALUE(FriendsOnly)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(TimeScope, "OrvanEngine.SocialPlatforms", "TimeScope", Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(Today)
    ZORBEL_ENUM_VALUE(Week)
    ZORBEL_ENUM_VALUE(AllTime)
ZORBEL_ENUM_END()
