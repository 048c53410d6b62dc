#include <gtest/gtest.h>

#include "Runtime/Wind/TreeWind.h"

namespace
{
// Runs first in its program: the generator is shared by every tree of the process.
TEST(TreeWind, TheSharedGeneratorStartsFromTheSeedZeroState)
{
    EXPECT_EQ(TreeWindRandom(), 0.58413965f);
    EXPECT_EQ(TreeWindRandom(), 0.58408242f);
    EXPECT_EQ(TreeWindRandom(), 0.67360693f);
}

void Ramp(TreeWindCurve& curve, float scale)
{
    for (int i = 0; i < 10; ++i)
        curve[i] = scale * static_cast<float>(i);
}

TreeWind MakeWind()
{
    TreeWind wind;
    TreeWindParameters& p = wind.parameters;
    p.strengthResponse = 1.0f;
    p.directionResponse = 1.0f;
    for (int k = 0; k < 10; ++k)
        Ramp(p.oscillatorRates[k], static_cast<float>(k + 1));
    Ramp(p.globalDistance, 0.1f);
    p.globalHeight = 4.0f;
    p.globalHeightExponent = 2.0f;
    p.globalMotionSpeed = 2.0f;
    p.treeScale = 1.0f;
    p.anchorDistanceScale = 1.0f;
    return wind;
}

TEST(TreeWind, StepsTowardItsTarget)
{
    TreeWind wind = MakeWind();
    wind.TouchTime(0.0);
    wind.SetTarget(Vector3f(1, 0, 0), 1.0f);
    // From no direction to +x: e = 0.5, so the turn takes 0.75 s; the strength change 1 s.
    EXPECT_DOUBLE_EQ(wind.GetDirectionChangeEnd(), 0.75);

    struct Row
    {
        double time;
        float strength;
        float phase0;
    };
    // Strength follows v = u^2 (3 - 2u); each phase adds dt x curve k at that strength (curve 0 is 9 x A).
    const Row rows[] = {
        {0.0, 0.0f, 0.0f},    // dt 0: nothing moves
        {0.5, 0.5f, 0.5f * 4.5f},
        {1.0, 1.0f, 0.5f * 4.5f + 0.5f * 9.0f},
        {2.0, 1.0f, 0.5f * 4.5f + 0.5f * 9.0f + 9.0f},
    };
    for (const Row& row : rows)
    {
        wind.Step(true, row.time);
        EXPECT_FLOAT_EQ(wind.GetCurrentStrength(), row.strength) << row.time;
        EXPECT_FLOAT_EQ(wind.GetPhase(0), row.phase0) << row.time;
        EXPECT_FLOAT_EQ(wind.GetOutput(kTreeWindVector)[3], row.strength) << row.time;
    }
    // dt x speed 2 x direction.x 1 x strength: 0.5 x 2 x 0.5, then 0.5 x 2 x 1, then 1 x 2 x 1 (the blend from no
    // direction already normalises to +x).
    EXPECT_FLOAT_EQ(wind.GetGlobalOffsetX(), 3.5f);
    const float* vector = wind.GetOutput(kTreeWindVector);
    EXPECT_EQ(vector[0], 1.0f);
    EXPECT_EQ(vector[1], 0.0f);
    const float* global = wind.GetOutput(kTreeWindGlobal);
    EXPECT_FLOAT_EQ(global[1], 0.9f);    // A = 1 samples the tenth point
    EXPECT_FLOAT_EQ(global[2], 0.25f);
    EXPECT_FLOAT_EQ(global[3], 2.0f);
}

TEST(TreeWind, DirectionTransitionsTakeTheirResponseTime)
{
    TreeWind wind = MakeWind();
    wind.TouchTime(0.0);
    wind.SetTarget(Vector3f(1, 0, 0), 0.5f);
    wind.Step(true, 10.0);
    ASSERT_EQ(wind.GetCurrentDirection(), Vector3f(1, 0, 0));
    wind.SetTarget(Vector3f(1, 0, 0), 0.5f);    // the same target: no new transition
    EXPECT_DOUBLE_EQ(wind.GetDirectionChangeEnd(), 0.75);
    wind.SetTarget(Vector3f(-1, 0, 0), 0.5f);   // the opposite way: the full response
    EXPECT_DOUBLE_EQ(wind.GetDirectionChangeEnd(), 11.0);
    wind.SetTarget(Vector3f(1, 0, 0), 0.5f);    // back to the current direction: half of it
    EXPECT_DOUBLE_EQ(wind.GetDirectionChangeEnd(), 10.5);
}

TEST(TreeWind, UntouchedTimeDoesNotJumpTheNextStep)
{
    TreeWind wind = MakeWind();
    wind.TouchTime(0.0);
    wind.SetTarget(Vector3f(0, 0, 1), 1.0f);
    wind.Step(true, 2.0);
    const float phase = wind.GetPhase(0);
    wind.TouchTime(100.0);
    wind.Step(true, 100.5);
    EXPECT_FLOAT_EQ(wind.GetPhase(0), phase + 0.5f * 9.0f);
}

TEST(TreeWind, TwitchOfAZeroRateIsZeroAndTheRestOutputsKeepThePhases)
{
    TreeWind wind = MakeWind();
    for (float& v : wind.parameters.oscillatorRates[5])
        v = 0.0f;
    wind.parameters.leaf[0].twitchFactor = 3.0f;
    wind.parameters.leaf[1].twitchFactor = 3.0f;
    wind.TouchTime(0.0);
    wind.SetTarget(Vector3f(0, 0, 1), 1.0f);
    wind.Step(true, 1.0);
    EXPECT_EQ(wind.GetOutput(kTreeWindLeaf1Twitch)[1], 0.0f);
    EXPECT_FLOAT_EQ(wind.GetOutput(kTreeWindLeaf2Twitch)[1], 10.0f * 3.0f / 81.0f);    // curve 8 at A = 1: 9 x 9
    const float phase = wind.GetPhase(3);
    wind.Step(false, 2.0);
    EXPECT_EQ(wind.GetPhase(3), phase);
    const float* vector = wind.GetOutput(kTreeWindVector);
    EXPECT_EQ(vector[0], 1.0f);
    EXPECT_EQ(vector[3], 0.0f);
    EXPECT_EQ(wind.GetOutput(kTreeWindLeaf1Ripple)[2], 1.0f);
    EXPECT_EQ(wind.GetOutput(kTreeWindFrondRipple)[3], 1.0f);
    EXPECT_EQ(wind.GetOutput(kTreeWindGlobal)[2], 1.0f);
}

TEST(TreeWind, AGustNeverPushesStrengthPastOne)
{
    TreeWind wind = MakeWind();
    TreeWindParameters& p = wind.parameters;
    p.gustFrequency = 1e6f;    // a gust starts at every chance
    p.gustStrengthMin = 1.0f;
    p.gustStrengthMax = 1.0f;
    p.gustDurationMin = 1.0f;
    p.gustDurationMax = 1.0f;
    p.gustRiseScale = 1.0f;
    p.gustFallScale = 1.0f;
    wind.TouchTime(0.0);
    wind.SetTarget(Vector3f(0, 0, 1), 0.8f);
    wind.Step(true, 5.0);
    ASSERT_FLOAT_EQ(wind.GetCurrentStrength(), 0.8f);
    wind.gustsEnabled = true;
    for (double time = 5.0; time < 25.0; time += 0.1)
    {
        wind.Step(true, time);
        EXPECT_LE(wind.GetCurrentGust(), 1.0f - 0.8f + 1e-6f) << time;
        EXPECT_LE(wind.GetOutput(kTreeWindVector)[3], 1.0f);
    }
}
}
