// Post-processing profiles for the profile blend until the stack exists: each profile object keeps its four models
// in memory, the camera objects map to their profiles, and every write is counted per model.
#pragma once
#include <map>

#include "Game/Mechanics/ProfileModels.h"

namespace TestSupport {

class ProfileModelsDouble final : public Game::ProfileModels {
public:
    struct Models {
        Game::ProfileModelA a{};
        Game::ProfileModelB b{};
        Game::ProfileModelC c{};
        Game::ProfileModelD d{};
        int writesA = 0, writesB = 0, writesC = 0, writesD = 0;
    };
    using Profile = zorbel::Ref<Managed::OrvanEngine::Object>;

    std::map<const void*, Profile> stacks;
    std::map<const void*, Models> profiles;

    Models& Of(Profile profile) { return profiles[profile.Get()]; }

    Profile ProfileOf(zorbel::Ref<Managed::OrvanEngine::GameObject> object) override {
        auto it = stacks.find(object.Get());
        return it == stacks.end() ? Profile() : it->second;
    }
    Game::ProfileModelA GetModelA(Profile p) override { return Of(p).a; }
    void SetModelA(Profile p, const Game::ProfileModelA& m) override { Of(p).a = m, ++Of(p).writesA; }
    Game::ProfileModelB GetModelB(Profile p) override { return Of(p).b; }
    void SetModelB(Profile p, const Game::ProfileModelB& m) override { Of(p).b = m, ++Of(p).writesB; }
    Game::ProfileModelC GetModelC(Profile p) override { return Of(p).c; }
    void SetModelC(Profile p, const Game::ProfileModelC& m) override { Of(p).c = m, ++Of(p).writesC; }
    Game::ProfileModelD GetModelD(Profile p) override { return Of(p).d; }
    void SetModelD(Profile p, const Game::ProfileModelD& m) override { Of(p).d = m, ++Of(p).writesD; }
};

}  // namespace TestSupport
