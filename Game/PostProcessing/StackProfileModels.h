// The moving-hazard manager's view of the stack's profiles: the profile on an object's post-processing behaviour,
// and four settings records of a profile as whole blocks: A chromatic aberration (a texture reference and its
// intensity), B vignette (strength, softness and curvature are its eighth to tenth values), C colour grading (its
// eighth value is the exposure in stops) and D film grain (its second value is the amount).
#pragma once
#include "Game/Mechanics/ProfileModels.h"

namespace Game {

class StackProfileModels final : public ProfileModels {
public:
    template<class T>
    using Ref = zorbel::Ref<T>;
    Ref<Managed::OrvanEngine::Object> ProfileOf(Ref<Managed::OrvanEngine::GameObject> object) override;
    ProfileModelA GetModelA(Ref<Managed::OrvanEngine::Object> profile) override;
    void SetModelA(Ref<Managed::OrvanEngine::Object> profile, const ProfileModelA& model) override;
    ProfileModelB GetModelB(Ref<Managed::OrvanEngine::Object> profile) override;
    void SetModelB(Ref<Managed::OrvanEngine::Object> profile, const ProfileModelB& model) override;
    ProfileModelC GetModelC(Ref<Managed::OrvanEngine::Object> profile) override;
    void SetModelC(Ref<Managed::OrvanEngine::Object> profile, const ProfileModelC& model) override;
    ProfileModelD GetModelD(Ref<Managed::OrvanEngine::Object> profile) override;
    void SetModelD(Ref<Managed::OrvanEngine::Object> profile, const ProfileModelD& model) override;
};

// The stack's models, installed for the moving-hazard manager when the game's image is filled.
StackProfileModels& TheStackProfileModels();

}  // namespace Game
