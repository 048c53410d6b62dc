// The services stage's Game Center probe: through the active social platform it authenticates the local user,
// then reports a score of Score to Board and the achievement Achievement at Percent, loads Board's leaderboard and
// logs what came back ("GameCenterProbe: ...": the user's alias, each answer, the loaded local score's value, the
// reported achievement's percent). Without a Game Center it logs the failed sign-in with its error.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/SocialPlatform.h"

namespace Game {

class GameCenterProbe final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(GameCenterProbe, Managed::OrvanEngine::MonoBehaviour)
    static constexpr const char* Prefix = "GameCenterProbe: ";
    static constexpr const char* Board = "orvan.level.best";
    static constexpr int64_t Score = (int64_t{1} << 33) + 5;
    static constexpr const char* Achievement = "orvan.level.half";
    static constexpr double Percent = 50.0;

    void Start();

private:
    void Authenticated(bool success, zorbel::Ref<Managed::System::String> error);
    void ScoreReported(bool success);
    void ProgressReported(bool success);
    void LeaderboardLoaded(bool success);
    zorbel::Ref<Managed::OrvanEngine::SocialPlatforms::SocialAchievement> achievement;
    zorbel::Ref<Managed::OrvanEngine::SocialPlatforms::SocialLeaderboard> leaderboard;
};

void RegisterGameCenterProbe(zorbel::ImageBuilder& b);

}  // namespace Game
