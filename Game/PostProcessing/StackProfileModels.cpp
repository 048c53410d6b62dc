/*
 * Gives other game code access to four of a profile's settings records as opaque blocks of bytes.
 * A getter checks the profile, then copies the record out; a setter turns a block back into a
 * record and hands it to the config. A block is a snapshot, so a change takes effect only once the
 * matching setter is called.
 */
#include "Game/PostProcessing/StackProfileModels.h"

#include <cstring>

#include "Game/PostProcessing/PostProcessingBehaviour.h"

namespace Game {

namespace {
// A destroyed or foreign profile raises the null-reference error, as reading its fields would.
Ref<PostProcessingProfile> AsProfile(Ref<Engine::Object> profile) {
    // The cast yields null for another type, so one test covers both a missing and a foreign
    // object, and callers can use the result unchecked.
    Ref<PostProcessingProfile> typed = zorbel::As<PostProcessingProfile>(Ref<Managed::System::Object>(profile.Get()));
    if (zorbel::IsNull(typed)) zorbel::RaiseNullReference();
    return typed;
}

template<class Block, class Values>
Block BlockOf(const Values& values) {
    // Only the sizes are compared. Swapping two floats in a record still compiles but silently
    // changes which setting a block's position refers to.
    static_assert(sizeof(Block) == sizeof(Values));
    Block block;
    std::memcpy(&block, static_cast<const void*>(&values), sizeof block);
    return block;
}

template<class Values, class Block>
Values ValuesOf(const Block& block) {
    static_assert(sizeof(Block) == sizeof(Values));
    // The block holds the record's own bytes, references included, as the profile had them.
    Values values{};
    std::memcpy(static_cast<void*>(&values), &block, sizeof values);
    return values;
}
}  // namespace

Ref<Engine::Object> StackProfileModels::ProfileOf(Ref<Engine::GameObject> object) {
    Ref<PostProcessingBehaviour> behaviour = object->GetComponent<PostProcessingBehaviour>();
    // An object without the behaviour gives null. A null result, from here or from an empty
    // profile slot, must not go to the getters or setters, which raise on it.
    if (zorbel::IsNull(behaviour)) return nullptr;
    return behaviour->profile;
}

ProfileModelA StackProfileModels::GetModelA(Ref<Engine::Object> profile) {
    return BlockOf<ProfileModelA>(AsProfile(profile)->chromaticAberrationConfig->values);
}
void StackProfileModels::SetModelA(Ref<Engine::Object> profile, const ProfileModelA& model) {
    AsProfile(profile)->chromaticAberrationConfig->set_values(ValuesOf<ChromaticAberrationValues>(model));
}
ProfileModelB StackProfileModels::GetModelB(Ref<Engine::Object> profile) {
    return BlockOf<ProfileModelB>(AsProfile(profile)->vignetteConfig->values);
}
void StackProfileModels::SetModelB(Ref<Engine::Object> profile, const ProfileModelB& model) {
    AsProfile(profile)->vignetteConfig->set_values(ValuesOf<VignetteValues>(model));
}
ProfileModelC StackProfileModels::GetModelC(Ref<Engine::Object> profile) {
    return BlockOf<ProfileModelC>(AsProfile(profile)->colorGradingConfig->values);
}
void StackProfileModels::SetModelC(Ref<Engine::Object> profile, const ProfileModelC& model) {
    AsProfile(profile)->colorGradingConfig->set_values(ValuesOf<ColorGradingValues>(model));
}
ProfileModelD StackProfileModels::GetModelD(Ref<Engine::Object> profile) {
    return BlockOf<ProfileModelD>(AsProfile(profile)->filmGrainConfig->values);
}
void StackProfileModels::SetModelD(Ref<Engine::Object> profile, const ProfileModelD& model) {
    AsProfile(profile)->filmGrainConfig->set_values(ValuesOf<FilmGrainValues>(model));
}

// Built on the first call and kept until the program ends, so the reference can be held.
StackProfileModels& TheStackProfileModels() {
    static StackProfileModels models;
    return models;
}

}  // namespace Game
