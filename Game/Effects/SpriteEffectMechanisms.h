// Mechanisms several sprite effects share: the wobble curve of twenty-four keys, the timer that wraps above 100,
// the curve time step and the motion level that rises while an object moves.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Random.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Zorbel/Runtime.h"

namespace Game::Effects {

// A new curve with the twenty-four wobble keys, added in time order with the automatic smooth slopes, looping
// before and after its three time units.
zorbel::Ref<Managed::OrvanEngine::AnimationCurve> MakeWobbleCurve();

// How far a curve time moves this frame: an eighth of the frame time, times the speed. Curve times are never
// wrapped; the curve's loop brings them into its keys.
inline float CurveTimeStep(float speed)
{
    return (Managed::OrvanEngine::Time::get_deltaTime() * 0.125f) * speed;
}

// The timer after one step: a result strictly above 100 restarts at 0 (exactly 100 stays); there is no lower bound.
inline float AdvanceWrappingTimer(float timer, float rate)
{
    const float advanced = timer + Managed::OrvanEngine::Time::get_deltaTime() * rate;
    return advanced > 100.0f ? 0.0f : advanced;
}

// The motion step: +0.5 per axis that moved since the last call, the decay, at most 4, and once the level runs
// out a new seed from the shared random generator, every call, for as long as time runs.
template<class E>
void MotionStep(E& e)
{
    e.currentPosition = e.get_transform()->get_position();
    if (e.currentPosition.x != e.lastPosition.x) e.motionLevel += 0.5f;
    if (e.currentPosition.y != e.lastPosition.y) e.motionLevel += 0.5f;
    if (e.currentPosition.z != e.lastPosition.z) e.motionLevel += 0.5f;
    const float decayed = e.motionLevel - Managed::OrvanEngine::Time::get_deltaTime() * e.motionDecay;
    e.motionLevel = decayed < 4.0f ? decayed : 4.0f;
    if (e.motionLevel < 0.0f) {
        e.randomSeed = static_cast<float>(Managed::OrvanEngine::Random::Range(int32_t{0}, int32_t{256}));
        e.motionLevel = 0.0f;
    }
    e.lastPosition = e.currentPosition;
}

}  // namespace Game::Effects
