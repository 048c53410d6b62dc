// What the moving-hazard manager reads and writes of the camera's post-processing profiles: the profile on an
// object's post-processing component and four effect models of a profile. The post-processing stack provides it.
#pragma once
#include <array>
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

// A reference followed by two floats.
struct ProfileModelA {
    intptr_t reference;
    float first;
    float second;
};
static_assert(sizeof(ProfileModelA) == 16, "a reference and two 32-bit floats");

// Settings blocks read and written whole through the model's accessors.
struct ProfileModelB {
    std::array<float, 14> values;
};
static_assert(sizeof(ProfileModelB) == 56, "a 56-byte settings block");

struct ProfileModelC {
    std::array<float, 66> values;
};
static_assert(sizeof(ProfileModelC) == 264, "a 264-byte settings block");

struct ProfileModelD {
    std::array<float, 4> values;
};

class ProfileModels {
public:
    virtual ~ProfileModels() = default;
    // The profile of the post-processing component on the object: null when it has none.
    virtual zorbel::Ref<Managed::OrvanEngine::Object> ProfileOf(zorbel::Ref<Managed::OrvanEngine::GameObject> object) = 0;
    virtual ProfileModelA GetModelA(zorbel::Ref<Managed::OrvanEngine::Object> profile) = 0;
    virtual void SetModelA(zorbel::Ref<Managed::OrvanEngine::Object> profile, const ProfileModelA& model) = 0;
    virtual ProfileModelB GetModelB(zorbel::Ref<Managed::OrvanEngine::Object> profile) = 0;
    virtual void SetModelB(zorbel::Ref<Managed::OrvanEngine::Object> profile, const ProfileModelB& model) = 0;
    virtual ProfileModelC GetModelC(zorbel::Ref<Managed::OrvanEngine::Object> profile) = 0;
    virtual void SetModelC(zorbel::Ref<Managed::OrvanEngine::Object> profile, const ProfileModelC& model) = 0;
    virtual ProfileModelD GetModelD(zorbel::Ref<Managed::OrvanEngine::Object> profile) = 0;
    virtual void SetModelD(zorbel::Ref<Managed::OrvanEngine::Object> profile, const ProfileModelD& model) = 0;
};

}  // namespace Game
