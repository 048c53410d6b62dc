/*
 * Runs a chain of requests against the social platform, each started from the answer to the one
 * before: sign-in, score, achievement, leaderboard. A failed sign-in ends the chain, while a
 * refused score or achievement is logged and the next request still goes out. The achievement and
 * leaderboard objects are kept in fields because a later callback reads them again.
 */
#include "Game/Stages/GameCenterProbe.h"

#include <cstdio>
#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"

namespace Game {

namespace social = Managed::OrvanEngine::SocialPlatforms;
using social::SocialServices;

namespace {
void WriteGameCenterLine(const std::string& text) {
    Managed::OrvanEngine::Debug::Log(zorbel::Ref<Managed::System::Object>(Managed::System::String::FromUtf8(GameCenterProbe::Prefix + text)));
}
// A null string is logged as "(none)", so a missing error, alias or title does not break the line.
std::string Utf8(const zorbel::Ref<Managed::System::String>& text) { return zorbel::IsNull(text) ? std::string("(none)") : text->ToUtf8(); }
}  // namespace

void GameCenterProbe::Start() {
    // The callback holds its own reference and tests it before use, because the answer may come
    // after Start has returned. The later requests do the same.
    zorbel::Ref<GameCenterProbe> self(this);
    SocialServices::get_Platform()->Authenticate(
        SocialServices::get_localUser(), social::AuthenticateCallback::FromLambda([self](bool success, zorbel::Ref<Managed::System::String> error) {
            if (!zorbel::IsNull(self)) self->Authenticated(success, error);
        }));
}

// Everything after this needs a signed-in user, so a failure logs its error and sends nothing
// more.
void GameCenterProbe::Authenticated(bool success, zorbel::Ref<Managed::System::String> error) {
    if (!success) {
        WriteGameCenterLine("sign-in failed: " + Utf8(error));
        return;
    }
    WriteGameCenterLine("signed in as " + Utf8(SocialServices::get_localUser()->m_UserName));
    zorbel::Ref<GameCenterProbe> self(this);
    // Score is 2 to the power 33 plus 5, or 8589934597. It does not fit in 32 bits: cut to its low
    // 32 bits it would read 5, so the value logged at the end shows whether it came through whole.
    SocialServices::get_Platform()->ReportScore(Score, Managed::System::String::FromUtf8(Board),
                                                social::SuccessCallback::FromLambda([self](bool reported) {
                                                    if (!zorbel::IsNull(self)) self->ScoreReported(reported);
                                                }));
}

// The result only goes into the log; the achievement is reported either way.
void GameCenterProbe::ScoreReported(bool success) {
    WriteGameCenterLine(std::string("score reported: ") + (success ? "yes" : "no"));
    // Kept in the field so that ProgressReported can log the same id and percent that were sent.
    achievement = SocialServices::get_Platform()->NewAchievement();
    achievement->m_ID = Managed::System::String::FromUtf8(Achievement);
    achievement->m_PercentCompleted = Percent;
    zorbel::Ref<GameCenterProbe> self(this);
    SocialServices::get_Platform()->ReportProgress(achievement->m_ID, achievement->m_PercentCompleted,
                                                   social::SuccessCallback::FromLambda([self](bool reported) {
                                                       if (!zorbel::IsNull(self)) self->ProgressReported(reported);
                                                   }));
}

void GameCenterProbe::ProgressReported(bool success) {
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.1f", achievement->m_PercentCompleted);
    WriteGameCenterLine("achievement " + Utf8(achievement->m_ID) + " at " + percent + " reported: " + (success ? "yes" : "no"));
    // The field keeps the object handed to LoadScores, and LeaderboardLoaded reads the results
    // from it.
    leaderboard = SocialServices::get_Platform()->NewLeaderboard();
    leaderboard->id = Managed::System::String::FromUtf8(Board);
    zorbel::Ref<GameCenterProbe> self(this);
    SocialServices::get_Platform()->LoadScores(zorbel::Ref<social::LeaderboardInterface>(leaderboard),
                                               social::SuccessCallback::FromLambda([self](bool loaded) {
                                                   if (!zorbel::IsNull(self)) self->LeaderboardLoaded(loaded);
                                               }));
}

// Title, scores and local score are read only after a successful load.
void GameCenterProbe::LeaderboardLoaded(bool success) {
    if (!success) {
        WriteGameCenterLine("leaderboard failed to load");
        return;
    }
    WriteGameCenterLine("leaderboard " + Utf8(leaderboard->m_Title) + " loaded with " + std::to_string(leaderboard->m_Scores->Length()) +
                        " scores; local score " + std::to_string(leaderboard->m_LocalUserScore->m_Value));
}

ZORBEL_CLASS_BEGIN(GameCenterProbe, "", "GameCenterProbe", GameImage)
    ZORBEL_FIELD(achievement, zorbel::kPrivate)
    ZORBEL_FIELD(leaderboard, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterGameCenterProbe(zorbel::ImageBuilder& b) { b.Add<GameCenterProbe>(); }

}  // namespace Game
