#pragma once
// Gradient: a colour over a parameter from 0 to 1, made of up to eight colour keys and up to
// eight alpha keys, blended between keys or stepped. OptimizedGradient is the flat table of
// breakpoints built from it for fast evaluation per particle.
#include <cstdint>

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Simd/float4.h"

// Script-side key records.
struct GradientColorKey
{
    ColorRGBAf color;
    float time;
};
static_assert(sizeof(GradientColorKey) == 20);

struct GradientAlphaKey
{
    float alpha;
    float time;
};
static_assert(sizeof(GradientAlphaKey) == 8);

struct OptimizedGradient;

class Gradient
{
public:
    enum { kMaxNumKeys = 8 };
    enum Mode : int32_t
    {
        kModeBlend = 0,
        kModeFixed = 1,
    };

    // Two white keys of each kind at 0 and 1, blended.
    Gradient();

    // Takes at most eight keys (the colour keys' alpha is ignored) and sorts them by time;
    // fewer than two keys become two keys of the first key's value at 0 and 1.
    void SetColorKeys(const GradientColorKey* keys, int count);
    void SetAlphaKeys(const GradientAlphaKey* keys, int count);
    // Repairs key sets read from serialized data.
    void ValidateColorKeys();
    void ValidateAlphaKeys();

    // Compares only the keys in use.
    bool operator==(const Gradient& other) const;
    bool operator!=(const Gradient& other) const { return !(*this == other); }

    void BuildOptimized(OptimizedGradient& out) const;

    // The colours at four times in [0, 1], channels packed as bytes.
    void Evaluate4(const float4& times, ColorRGBA32 out[4]) const;
    // The colour at one time in [0, 1], as floats.
    ColorRGBAf Evaluate(float time) const;

    int GetNumColorKeys() const { return m_NumColorKeys; }
    int GetNumAlphaKeys() const { return m_NumAlphaKeys; }
    int GetMode() const { return m_Mode; }
    void SetMode(int mode) { m_Mode = mode; }
    ColorRGBAf& GetKey(int index) { return m_Keys[index]; }
    const ColorRGBAf& GetKey(int index) const { return m_Keys[index]; }
    uint16_t GetColorTime(int index) const { return m_ColorTimes[index]; }
    uint16_t GetAlphaTime(int index) const { return m_AlphaTimes[index]; }

private:
    friend class GradientTransfer;

    ColorRGBAf m_Keys[kMaxNumKeys];
    uint16_t m_ColorTimes[kMaxNumKeys];
    uint16_t m_AlphaTimes[kMaxNumKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
    int32_t m_Mode;
};

// A gradient's quantised key time: trunc(clamp(t, 0, 1) * 65535 + 0.5); NaN counts as 0.
uint16_t QuantizeGradientTime(float t);

struct OptimizedGradient
{
    enum { kMaxBreakpoints = 16 };
    ColorRGBA32 colors[kMaxBreakpoints];
    float times[kMaxBreakpoints];
    float rcpDeltaTimes[kMaxBreakpoints];
    int32_t keyCount;
};

// The key table of a gradient: every colour and alpha key time once, sorted (in fixed mode one
// step before each key, so the step lands on the key's colour), closed by 1.0 and padded with
// 1.0 to a multiple of four; the colours at those times and the inverse spans between them.
// Stored key counts above eight count as eight.
void GradientKeyTableBuild(const Gradient& gradient, OptimizedGradient& out);
