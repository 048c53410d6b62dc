#pragma once
// The wind simulation of one tree: a slowly changing target (direction and strength) plus random
// gusts become a smoothed current wind that drives ten oscillators, packed into the fifteen vectors
// the tree shaders read. Instances share one random source and must not step in parallel.
#include <cstdint>

#include "Runtime/Math/Vector3.h"

// Ten samples at wind strength 0, 1/9, ... 1.
using TreeWindCurve = float[10];

struct TreeWindBranchParameters
{
    TreeWindCurve distance;
    TreeWindCurve adherence;
    TreeWindCurve whip;
    float turbulence;
    float twitch;
    float twitchFrequencyScale;
};

struct TreeWindLeafParameters
{
    TreeWindCurve ripple;
    TreeWindCurve tumble[3];
    TreeWindCurve twitch;
    float twitchFactor;
    float notReadByStep[4];
    float rippleScalar;
};

struct TreeWindParameters
{
    float strengthResponse;
    float directionResponse;
    float anchorOffset;
    float anchorDistanceScale;
    TreeWindCurve oscillatorRates[10];
    float globalHeight;
    float globalHeightExponent;
    TreeWindCurve globalDistance;
    TreeWindCurve globalAdherence;
    TreeWindBranchParameters branch[2];
    TreeWindLeafParameters leaf[2];
    TreeWindCurve frondRipple;
    float frondRippleTile;
    float frondRippleLightingScalar;
    float notReadByStepA[4];
    float globalMotionSpeed;
    float notReadByStepB[5];
    float gustFrequency;
    float gustStrengthMin;
    float gustStrengthMax;
    float gustDurationMin;
    float gustDurationMax;
    float gustRiseScale;
    float gustFallScale;
    float branchAnchor[3];
    float treeScale;
    uint8_t scaleBranch1AdherenceByTreeScale;
    uint8_t scaleBranch2AdherenceByTreeScale;
};

// The output vectors, in the order of the shader properties.
enum TreeWindOutput
{
    kTreeWindVector,
    kTreeWindGlobal,
    kTreeWindBranch,
    kTreeWindBranchTwitch,
    kTreeWindBranchWhip,
    kTreeWindBranchAnchor,
    kTreeWindBranchAdherences,
    kTreeWindTurbulences,
    kTreeWindLeaf1Ripple,
    kTreeWindLeaf1Tumble,
    kTreeWindLeaf1Twitch,
    kTreeWindLeaf2Ripple,
    kTreeWindLeaf2Tumble,
    kTreeWindLeaf2Twitch,
    kTreeWindFrondRipple,
    kTreeWindOutputCount
};

// The shader property names of the outputs, in their order.
extern const char* const kTreeWindOutputNames[kTreeWindOutputCount];

// A draw of the generator every tree shares: a value in [0, 1).
float TreeWindRandom();

class TreeWind
{
public:
    TreeWindParameters parameters = {};
    bool gustsEnabled = false;

    void SetTarget(const Vector3f& direction, float strength);
    void TouchTime(double time) { m_LastTime = time; }
    void Step(bool enabled, double time);
    void StepGust(double time, double delta);
    Vector3f BranchAnchor() const;

    const float* GetOutput(TreeWindOutput which) const { return m_Outputs[which]; }
    const Vector3f& GetCurrentDirection() const { return m_Direction; }
    float GetCurrentStrength() const { return m_Strength; }
    const Vector3f& GetTargetDirection() const { return m_TargetDirection; }
    float GetTargetStrength() const { return m_TargetStrength; }
    double GetLastTime() const { return m_LastTime; }
    float GetCurrentGust() const { return m_Gust; }
    double GetDirectionChangeEnd() const { return m_DirectionEnd; }
    float GetGlobalOffsetX() const { return m_OffsetX; }
    float GetGlobalOffsetY() const { return m_OffsetY; }
    float GetPhase(int oscillator) const { return m_Phases[oscillator]; }

private:
    void WriteRestOutputs();
    void WriteOutputs(float strength);

    float m_Strength = 0.0f;
    Vector3f m_Direction = Vector3f(0.0f, 0.0f, 0.0f);
    double m_LastTime = -1.0;

    float m_Gust = 0.0f;
    double m_GustTarget = 0.0;
    double m_GustStart = 0.0;
    double m_GustStartValue = 0.0;
    double m_GustRiseEnd = 0.0;
    double m_GustFallStart = 0.0;
    double m_GustEnd = 0.0;

    float m_TargetStrength = 0.0f;
    double m_StrengthStart = 0.0;
    double m_StrengthEnd = 0.0;
    float m_StrengthAtStart = 0.0f;

    Vector3f m_TargetDirection = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_MidDirection = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_StartDirection = Vector3f(0.0f, 0.0f, 0.0f);
    double m_DirectionStart = 0.0;
    double m_DirectionEnd = 0.0;

    float m_OffsetX = 0.0f;
    float m_OffsetY = 0.0f;
    float m_Steps[10] = {};
    float m_Phases[10] = {};
    float m_Outputs[kTreeWindOutputCount][4] = {};
};
