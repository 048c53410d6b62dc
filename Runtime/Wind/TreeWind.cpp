/*
 * Turns a wind target into smoothly changing shader values. SetTarget only records where a change
 * of direction or strength starts and when it ends, counted from the time of the latest Step. Step
 * then moves the clock, the gust, the direction, the strength and the oscillator phases, in that
 * order, and fills the output table from them. A disabled step writes fixed rest values instead
 * and leaves the blends and phases as they were. All instances draw their gusts from one random
 * generator, so their sequences depend on each other.
 */
#include "Runtime/Wind/TreeWind.h"

#include <algorithm>
#include <cmath>

const char* const kTreeWindOutputNames[kTreeWindOutputCount] = {"_ST_WindVector", "_ST_WindGlobal", "_ST_WindBranch",
    "_ST_WindBranchTwitch", "_ST_WindBranchWhip", "_ST_WindBranchAnchor", "_ST_WindBranchAdherences",
    "_ST_WindTurbulences", "_ST_WindLeaf1Ripple", "_ST_WindLeaf1Tumble", "_ST_WindLeaf1Twitch", "_ST_WindLeaf2Ripple",
    "_ST_WindLeaf2Tumble", "_ST_WindLeaf2Twitch", "_ST_WindFrondRipple"};

namespace
{
// The engine generator's state for seed 0 (each word the previous times 1812433253 plus one).
struct Xorshift128
{
    uint32_t x = 0, y = 1, z = 1812433254u, w = 1900727103u;
};

// Initialised once, on first use, however many threads ask at once.
Xorshift128& SharedGenerator()
{
    static Xorshift128 generator;
    return generator;
}

// The curve has ten points spread evenly over strengths 0 to 1. Strength 0.5 gives s = 4.5, the
// mean of points 4 and 5.
float Sample(const TreeWindCurve& curve, float strength)
{
    const float s = 9.0f * strength;
    int low = static_cast<int>(s);
    float fraction = s - static_cast<float>(low);
    int high = low + 1;
    // At strength 1 the upper neighbour would be point 10, past the end of the curve, so both
    // indices stay on the last point.
    if (low >= 9)
    {
        low = high = 9;
        fraction = 0.0f;
    }
    else if (low < 0)
    {
        low = high = 0;
        fraction = 0.0f;
    }
    return curve[low] * (1.0f - fraction) + curve[high] * fraction;
}

Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

float Clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }

void Set(float (&out)[4], float a, float b, float c, float d)
{
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out[3] = d;
}
}

// One xorshift step; the low 23 bits are scaled to 0 to 1. The largest value, 0x7FFFFF, rounds to
// exactly 1, so callers must accept both ends.
float TreeWindRandom()
{
    Xorshift128& g = SharedGenerator();
    const uint32_t t = g.x ^ (g.x << 11);
    g.x = g.y;
    g.y = g.z;
    g.z = g.w;
    g.w = g.w ^ (g.w >> 19) ^ t ^ (t >> 8);
    return static_cast<float>(g.w & 0x7FFFFFu) * 1.1920930e-7f;
}

void TreeWind::SetTarget(const Vector3f& direction, float strength)
{
    const double start = m_LastTime;
    const float directionResponse = parameters.directionResponse;
    // Only a changed target restarts the blend. Passing the same direction again leaves a running
    // blend and its end time alone.
    if (!(direction == m_TargetDirection))
    {
        m_TargetDirection = direction;
        m_StartDirection = m_Direction;
        m_DirectionStart = start;
        // For unit vectors e is 0 when the directions agree and 1 when they are opposite, so a
        // turn takes between half and all of directionResponse. At a right angle e is 0.5 and the
        // turn takes 0.75 of it.
        const float e = 1.0f - (Dot(m_Direction, direction) + 1.0f) * 0.5f;
        m_DirectionEnd = start + (directionResponse * e + directionResponse * 0.5f * (1.0f - e));
        // Opposite directions average to zero. The blend then keeps the start direction in its
        // first half and the target in its second, since Step normalizes the result.
        m_MidDirection = NormalizedOrZero((m_Direction + direction) * 0.5f);
    }
    if (strength != m_TargetStrength)
    {
        const float d = std::fabs(strength - m_Strength);
        const float response = parameters.strengthResponse;
        m_StrengthStart = start;
        // The same rule on the strength difference: a change of 0.2 takes 0.2 + 0.4 = 0.6 of
        // strengthResponse.
        m_StrengthEnd = start + (response * d + response * 0.5f * (1.0f - d));
        m_StrengthAtStart = m_Strength;
        m_TargetStrength = strength;
    }
}

Vector3f TreeWind::BranchAnchor() const
{
    const Vector3f v(m_Direction.x, m_Direction.y + parameters.anchorOffset, m_Direction.z);
    const Vector3f base(parameters.branchAnchor[0], parameters.branchAnchor[1], parameters.branchAnchor[2]);
    return base + NormalizedOrZero(v) * parameters.treeScale * parameters.anchorDistanceScale;
}

void TreeWind::StepGust(double time, double delta)
{
    const TreeWindParameters& p = parameters;
    // A new gust can begin after the last one has ended or while it holds its peak, but not during
    // its rise or fall.
    if (time > m_GustEnd || (m_GustRiseEnd < time && time < m_GustFallStart))
    {
        double r = TreeWindRandom();
        // For a positive delta the factor cancels out: gustFrequency 5 starts a gust when r is
        // above 0.95. A zero delta starts none.
        if (delta * (1.0 - r) < p.gustFrequency * delta * 0.01)
        {
            m_GustStart = time;
            // The rise begins at the present gust value, so a gust that follows another on its
            // plateau does not jump.
            m_GustStartValue = m_Gust;
            r = TreeWindRandom();
            // Strength and gust together never pass 1.
            m_GustTarget = std::min(p.gustStrengthMin * r + p.gustStrengthMax * (1.0 - r), 1.0 - m_Strength);
            const double d = std::fabs(m_GustTarget - m_Strength);
            const double response = p.strengthResponse * d + p.strengthResponse * 0.5 * (1.0 - d);
            const double scale = m_GustTarget > m_Gust ? p.gustRiseScale : p.gustFallScale;
            r = TreeWindRandom();
            // The rise lasts one to two responses times the scale, and the fall below two to
            // three; r = 1 gives the shorter time.
            m_GustRiseEnd = time + scale * (response * r + 2.0 * response * (1.0 - r));
            r = TreeWindRandom();
            m_GustFallStart = m_GustRiseEnd + (p.gustDurationMin * r + p.gustDurationMax * (1.0 - r));
            r = TreeWindRandom();
            m_GustEnd = m_GustFallStart + p.gustFallScale * (2.0 * response * r + 3.0 * response * (1.0 - r));
        }
    }
    double gust = m_Gust;
    if (time < m_GustRiseEnd)
    {
        const double g = (time - m_GustStart) / (m_GustRiseEnd - m_GustStart);
        // A logistic curve: g = 0 gives about 0.0025, 0.5 gives 0.5 and 1 gives about 0.9975, so
        // the ends are nearly but not exactly reached.
        const double s = 1.0 / (std::exp(-(12.0 * g - 6.0)) + 1.0);
        gust = m_GustTarget * s + m_GustStartValue * (1.0 - s);
    }
    else if (m_GustFallStart < time && m_GustEnd > 0.0 && m_GustEnd > m_GustFallStart)
    {
        const double g = (time - m_GustFallStart) / (m_GustEnd - m_GustFallStart);
        // There is no upper bound on time here. Past m_GustEnd g exceeds 1, s grows beyond 1 and
        // the gust turns negative; the clamp below then holds it at 0 until the next gust.
        const double s = 0.5 * g + 0.5 / (std::exp(-(12.0 * g - 6.0)) + 1.0);
        gust = m_GustTarget * (1.0 - s);
    }
    // The negated comparison also catches a NaN, which becomes 1.
    if (!(gust < 1.0))
        gust = 1.0;
    if (!(gust > 0.0))
        gust = 0.0;
    m_Gust = static_cast<float>(gust);
}

void TreeWind::Step(bool enabled, double time)
{
    // A last time of -1 means no step has been taken yet. The delta is then 0, so the phases do
    // not leap by the whole clock value.
    const double dt = m_LastTime == -1.0 ? 0.0 : time - m_LastTime;
    // Stored even when disabled, so the first step after enabling again sees a normal delta and
    // SetTarget starts from a current time.
    m_LastTime = time;
    if (!enabled)
    {
        WriteRestOutputs();
        return;
    }
    // Runs before the strength blend, so the gust is limited by the strength of the previous step.
    if (gustsEnabled)
        StepGust(time, dt);

    double u = m_DirectionEnd == m_DirectionStart
                   ? 1.0
                   : std::clamp((time - m_DirectionStart) / (m_DirectionEnd - m_DirectionStart), 0.0, 1.0);
    // Half linear, half smoothstep: u = 0.25 gives 0.125 + 0.078 = 0.203. The first half of f runs
    // from the start to the middle direction, the second from there to the target.
    const double f = 0.5 * u + 0.5 * u * u * (3.0 - 2.0 * u);
    Vector3f direction;
    if (f < 0.5)
    {
        const float g = static_cast<float>(2.0 * f);
        direction = m_StartDirection * (1.0f - g) + m_MidDirection * g;
    }
    else
    {
        const float g = static_cast<float>(2.0 * (f - 0.5));
        direction = m_MidDirection * (1.0f - g) + m_TargetDirection * g;
    }
    m_Direction = NormalizedOrZero(direction);

    // Equal start and end times give 0 here, unlike the 1 used for the direction, so the strength
    // stays at m_StrengthAtStart.
    u = m_StrengthEnd == m_StrengthStart
            ? 0.0
            : std::clamp((time - m_StrengthStart) / (m_StrengthEnd - m_StrengthStart), 0.0, 1.0);
    const float v = static_cast<float>(u * u * (3.0 - 2.0 * u));
    m_Strength = m_TargetStrength * v + m_StrengthAtStart * (1.0f - v);

    const float strength = Clamp01(static_cast<double>(m_Gust) + m_Strength);
    const double motion = dt * parameters.globalMotionSpeed;
    m_OffsetX = static_cast<float>(m_OffsetX + motion * m_Direction.x * strength);
    m_OffsetY = static_cast<float>(m_OffsetY + motion * m_Direction.y * strength);
    for (int k = 0; k < 10; ++k)
    {
        // Phases add up rate times delta instead of being computed from the absolute time, so a
        // change in strength alters their speed without a jump in position. Phase 0 is global, 1
        // and 2 are the branches, 3 to 8 the two leaf groups and 9 the fronds.
        m_Steps[k] = static_cast<float>(dt * Sample(parameters.oscillatorRates[k], strength));
        m_Phases[k] += m_Steps[k];
    }
    WriteOutputs(strength);
}

// The argument is wind and gust strength together, already clamped to 0 to 1, and is the position
// at which each curve is sampled.
void TreeWind::WriteOutputs(float a)
{
    const TreeWindParameters& p = parameters;
    float(&o)[kTreeWindOutputCount][4] = m_Outputs;
    Set(o[kTreeWindVector], m_Direction.x, m_Direction.y, m_Direction.z, a);
    Set(o[kTreeWindGlobal], m_Phases[0], Sample(p.globalDistance, a), p.globalHeight == 0.0f ? 1.0f : 1.0f / p.globalHeight,
        p.globalHeightExponent);
    Set(o[kTreeWindBranch], m_Phases[1], Sample(p.branch[0].distance, a), m_Phases[2], Sample(p.branch[1].distance, a));
    Set(o[kTreeWindBranchTwitch], p.branch[0].twitch, p.branch[0].twitchFrequencyScale, p.branch[1].twitch,
        p.branch[1].twitchFrequencyScale);
    // Only the first two components are written. Components skipped here and in the other partly
    // filled rows are skipped by WriteRestOutputs too, so they keep what they held.
    o[kTreeWindBranchWhip][0] = Sample(p.branch[0].whip, a);
    o[kTreeWindBranchWhip][1] = Sample(p.branch[1].whip, a);
    const Vector3f anchor = BranchAnchor();
    const float anchorLength = Magnitude(anchor);
    // The anchor goes out as a unit direction plus its length; a zero anchor must not be divided
    // by its length.
    if (anchorLength > 0.0f)
        Set(o[kTreeWindBranchAnchor], anchor.x / anchorLength, anchor.y / anchorLength, anchor.z / anchorLength,
            anchorLength);
    else
        Set(o[kTreeWindBranchAnchor], 0.0f, 0.0f, 0.0f, 0.0f);
    const float scale1 = p.scaleBranch1AdherenceByTreeScale ? p.treeScale : 1.0f;
    const float scale2 = p.scaleBranch2AdherenceByTreeScale ? p.treeScale : 1.0f;
    o[kTreeWindBranchAdherences][0] = Sample(p.globalAdherence, a);
    o[kTreeWindBranchAdherences][1] = Sample(p.branch[0].adherence, a) * scale1;
    o[kTreeWindBranchAdherences][2] = Sample(p.branch[1].adherence, a) * scale2;
    o[kTreeWindTurbulences][0] = p.branch[0].turbulence;
    o[kTreeWindTurbulences][1] = p.branch[1].turbulence;
    const int ripple[2] = {kTreeWindLeaf1Ripple, kTreeWindLeaf2Ripple};
    const int tumble[2] = {kTreeWindLeaf1Tumble, kTreeWindLeaf2Tumble};
    const int twitch[2] = {kTreeWindLeaf1Twitch, kTreeWindLeaf2Twitch};
    for (int leaf = 0; leaf < 2; ++leaf)
    {
        const TreeWindLeafParameters& l = p.leaf[leaf];
        const int first = leaf * 3;    // phases 3, 4, 5 and 6, 7, 8
        o[ripple[leaf]][0] = m_Phases[first + 3];
        o[ripple[leaf]][1] = Sample(l.ripple, a);
        o[ripple[leaf]][2] = l.rippleScalar;
        Set(o[tumble[leaf]], m_Phases[first + 4], Sample(l.tumble[0], a), Sample(l.tumble[1], a), Sample(l.tumble[2], a));
        const float rate = Sample(p.oscillatorRates[first + 5], a);
        o[twitch[leaf]][0] = Sample(l.twitch, a);
        // A rate near zero would make the quotient explode, so it yields 0. With twitchFactor 2
        // and rate 4 the value is 5.
        o[twitch[leaf]][1] = rate < 1.1920929e-7f ? 0.0f : 10.0f * l.twitchFactor / rate;
        o[twitch[leaf]][2] = m_Phases[first + 5];
    }
    Set(o[kTreeWindFrondRipple], m_Phases[9], Sample(p.frondRipple, a), p.frondRippleTile, p.frondRippleLightingScalar);
}

// Overwrites the outputs only. The phases stay as they are, so the motion continues from them when
// the wind is enabled again.
void TreeWind::WriteRestOutputs()
{
    float(&o)[kTreeWindOutputCount][4] = m_Outputs;
    Set(o[kTreeWindVector], 1.0f, 0.0f, 0.0f, 0.0f);
    Set(o[kTreeWindGlobal], 0.0f, 0.0f, 1.0f, 1.0f);
    Set(o[kTreeWindBranch], 0.0f, 0.0f, 0.0f, 0.0f);
    Set(o[kTreeWindBranchTwitch], 0.0f, 0.0f, 0.0f, 0.0f);
    o[kTreeWindBranchWhip][0] = o[kTreeWindBranchWhip][1] = 0.0f;
    o[kTreeWindBranchAnchor][0] = o[kTreeWindBranchAnchor][1] = o[kTreeWindBranchAnchor][2] = 0.0f;
    o[kTreeWindBranchAdherences][0] = o[kTreeWindBranchAdherences][1] = o[kTreeWindBranchAdherences][2] = 0.0f;
    o[kTreeWindTurbulences][0] = o[kTreeWindTurbulences][1] = 0.0f;
    Set(o[kTreeWindLeaf1Tumble], 0.0f, 0.0f, 0.0f, 0.0f);
    Set(o[kTreeWindLeaf2Tumble], 0.0f, 0.0f, 0.0f, 0.0f);
    for (int which : {kTreeWindLeaf1Twitch, kTreeWindLeaf2Twitch})
        o[which][0] = o[which][1] = o[which][2] = 0.0f;
    for (int which : {kTreeWindLeaf1Ripple, kTreeWindLeaf2Ripple})
    {
        o[which][0] = o[which][1] = 0.0f;
        o[which][2] = 1.0f;
    }
    Set(o[kTreeWindFrondRipple], 0.0f, 0.0f, 0.0f, 1.0f);
}
