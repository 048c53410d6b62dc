// Mechanisms several sprite effects share: the wobble curve of twenty-four keys, the timer that wraps above 100,
// the curve time step, the motion level that rises while an object moves, the two phases that restart above
// 6.28, the sine wobble of the game time and the clamp into 0 to 1.
#pragma once
#include <cmath>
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

// Where an effect keeps the position the motion step reads and the value it draws: currentPosition and
// randomSeed, unless the effect names its own.
template<class E> concept HasMotionNames = requires(E& e) { e.MotionPosition(); e.MotionSeed(); };
template<class E>
Managed::OrvanEngine::Vector3& MotionPositionOf(E& e)
{
    if constexpr (HasMotionNames<E>) return e.MotionPosition();
    else return e.currentPosition;
}
template<class E>
float& MotionSeedOf(E& e)
{
    if constexpr (HasMotionNames<E>) return e.MotionSeed();
    else return e.randomSeed;
}

// The motion step: +0.5 per axis that moved since the last call, the decay, at most 4, and once the level runs
// out a new seed from the shared random generator, every call, for as long as time runs.
template<class E>
void MotionStep(E& e)
{
    Managed::OrvanEngine::Vector3& position = MotionPositionOf(e);
    position = e.get_transform()->get_position();
    if (position.x != e.lastPosition.x) e.motionLevel += 0.5f;
    if (position.y != e.lastPosition.y) e.motionLevel += 0.5f;
    if (position.z != e.lastPosition.z) e.motionLevel += 0.5f;
    const float decayed = e.motionLevel - Managed::OrvanEngine::Time::get_deltaTime() * e.motionDecay;
    e.motionLevel = decayed < 4.0f ? decayed : 4.0f;
    if (e.motionLevel < 0.0f) {
        MotionSeedOf(e) = static_cast<float>(Managed::OrvanEngine::Random::Range(int32_t{0}, int32_t{256}));
        e.motionLevel = 0.0f;
    }
    e.lastPosition = position;
}

// The phases' time step: the frame time, or a draw from the shared generator between 1 and the maximum, divided
// by 5 and then times the frame time. The draw comes before the frame time is read.
inline float PhaseTimeStep(bool randomStep, float randomStepMax)
{
    if (!randomStep) return Managed::OrvanEngine::Time::get_deltaTime();
    const float drawn = Managed::OrvanEngine::Random::Range(1.0f, randomStepMax);
    return (drawn / 5.0f) * Managed::OrvanEngine::Time::get_deltaTime();
}

struct PhasePair {
    float& first;
    bool advanceFirst;
    float firstSpeed;
    float& second;
    bool advanceSecond;
    float secondSpeed;
};

// One step of two phases sharing one time step (at most one draw). A phase strictly above the float 6.28
// restarts at exactly 0, also one whose advance is off; there is no lower bound.
inline void AdvancePhases(const PhasePair& phases, bool randomStep, float randomStepMax)
{
    const float step = PhaseTimeStep(randomStep, randomStepMax);
    if (phases.advanceFirst) phases.first = phases.first + step * phases.firstSpeed;
    if (phases.advanceSecond) phases.second = phases.second + step * phases.secondSpeed;
    if (phases.first > 6.28f) phases.first = 0.0f;
    if (phases.second > 6.28f) phases.second = 0.0f;
}

// The wobble: the C library's single-precision sine of the game time times the speed, then times 0.05; 0 when
// off.
inline float WobbleOf(bool animate, float speed)
{
    if (!animate) return 0.0f;
    const float angle = Managed::OrvanEngine::Time::get_time() * speed;
    return ::sinf(angle) * 0.05f;
}

// The value a switchable timer feeds its property: the timer after one step of the rate times 0.01, times the
// frame time (a result below 0 restarts at 1; no upper bound, and a NaN stays), or the fixed value while off.
inline float ValueTimerStep(bool animate, float rate, float& timer, float fixed)
{
    if (!animate) return fixed;
    timer = timer + (rate * 0.01f) * Managed::OrvanEngine::Time::get_deltaTime();
    if (timer < 0.0f) timer = 1.0f;
    return timer;
}

// Into 0 to 1, changed only when outside; a NaN fails both tests and stays.
inline void ClampIntoUnit(float& value)
{
    if (value > 1.0f) value = 1.0f;
    else if (value < 0.0f) value = 0.0f;
}

}  // namespace Game::Effects
