/*
 * Translates between the widths, colours and positions scripts use and the curve keys, gradient
 * keys and point arrays the renderer stores. A write first swaps the caller's pointer for a
 * private record or array, so jobs holding the old one keep their values, and then edits it in
 * place. Width readers and writers share one default, a key of value 1 for an empty curve. The two
 * box functions reduce positions or trail points to a centre and a half size.
 */
#include "Runtime/Graphics/Lines/LineScriptingValues.h"

#include <algorithm>

#include "Runtime/Graphics/Lines/LineParameters.h"
#include "Runtime/Graphics/Lines/TrailPointRing.h"
#include "Runtime/Logging/LogAssert.h"

namespace line_scripting_detail
{
// Keys are picked by position, not by time. With a single key the first and the last are the same,
// so start and end width agree until an end key is added.
float KeyValueOrDefault(const AnimationCurve& curve, bool last)
{
    const int n = curve.GetKeyCount();
    return n == 0 ? 1.0f : curve.GetKey(last ? n - 1 : 0).value;
}

// The trip through bytes leaves each channel a multiple of 1/255; byte 51, for instance, reads as
// 0.2.
ColorRGBAf Quantised(const ColorRGBAf& c)
{
    const ColorRGBA32 bytes(c);
    return ColorRGBAf(bytes.r() / 255.0f, bytes.g() / 255.0f, bytes.b() / 255.0f, bytes.a() / 255.0f);
}

// Gradients read from damaged data may hold fewer than two keys of a kind.
void EnsureTwoKeysOfEachKind(Gradient& gradient)
{
    if (gradient.GetNumColorKeys() < 2)
    {
        const ColorRGBAf first = gradient.GetNumColorKeys() > 0 ? gradient.GetKey(0) : ColorRGBAf(1, 1, 1, 1);
        const GradientColorKey key{first, 0.0f};
        gradient.SetColorKeys(&key, 1);
    }
    if (gradient.GetNumAlphaKeys() < 2)
    {
        const float alpha = gradient.GetNumAlphaKeys() > 0 ? gradient.GetKey(0).a : 1.0f;
        const GradientAlphaKey key{alpha, 0.0f};
        gradient.SetAlphaKeys(&key, 1);
    }
}

Vector3f Min3(const Vector3f& a, const Vector3f& b) { return Vector3f(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)); }
Vector3f Max3(const Vector3f& a, const Vector3f& b) { return Vector3f(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)); }
}

float GetLineStartWidth(const LineParameters& params)
{
    return line_scripting_detail::KeyValueOrDefault(params.widthCurve, false) * params.widthMultiplier;
}

float GetLineEndWidth(const LineParameters& params)
{
    return line_scripting_detail::KeyValueOrDefault(params.widthCurve, true) * params.widthMultiplier;
}

void SetLineStartWidth(LineParameters*& params, float width)
{
    params = LineParameters::Unshare(params);
    AnimationCurve& curve = params->widthCurve;
    if (curve.GetKeyCount() == 0)
        curve.AddKey(Keyframe(0.0f, 1.0f));
    // Dividing here undoes the multiplication in GetLineStartWidth: width 3 with multiplier 2
    // stores 1.5 and reads back as 3. With multiplier 0 the key holds 3 itself, and the getter
    // answers 0 until the multiplier changes.
    curve.GetKey(0).value = width / params->WidthDivisor();
    // The key was written through a reference, so the curve has to be told to drop what it cached
    // from the old value.
    curve.InvalidateCache();
}

void SetLineEndWidth(LineParameters*& params, float width)
{
    params = LineParameters::Unshare(params);
    AnimationCurve& curve = params->widthCurve;
    if (curve.GetKeyCount() == 0)
        curve.AddKey(Keyframe(0.0f, 1.0f));
    const float value = width / params->WidthDivisor();
    // A lone key also defines the start, so overwriting it would change both ends; a key at 1 is
    // added instead. On an empty curve with multiplier 1, width 3 gives keys (0, 1) and (1, 3).
    if (curve.GetKeyCount() > 1)
        curve.GetKey(curve.GetKeyCount() - 1).value = value;
    else
        curve.AddKey(Keyframe(1.0f, value));
    curve.InvalidateCache();
}

ColorRGBAf GetLineStartColor(const LineParameters& params)
{
    const Gradient& g = params.colorGradient;
    return line_scripting_detail::Quantised(g.GetNumColorKeys() > 0 ? g.GetKey(0) : ColorRGBAf(1, 1, 1, 1));
}

ColorRGBAf GetLineEndColor(const LineParameters& params) { return line_scripting_detail::Quantised(params.colorGradient.Evaluate(1.0f)); }

void SetLineStartColor(LineParameters*& params, const ColorRGBAf& color)
{
    params = LineParameters::Unshare(params);
    line_scripting_detail::EnsureTwoKeysOfEachKind(params->colorGradient);
    params->colorGradient.GetKey(0) = line_scripting_detail::Quantised(color);
}

void SetLineEndColor(LineParameters*& params, const ColorRGBAf& color)
{
    params = LineParameters::Unshare(params);
    Gradient& g = params->colorGradient;
    line_scripting_detail::EnsureTwoKeysOfEachKind(g);
    const ColorRGBAf q = line_scripting_detail::Quantised(color);
    // Colour and alpha keys are counted separately but share slots: with 2 colour and 3 alpha
    // keys, r, g and b go to slot 1 and a to slot 2. Assigning the whole colour would overwrite
    // the alpha of a middle key.
    ColorRGBAf& lastColor = g.GetKey(g.GetNumColorKeys() - 1);
    lastColor.r = q.r;
    lastColor.g = q.g;
    lastColor.b = q.b;
    g.GetKey(g.GetNumAlphaKeys() - 1).a = q.a;
}

void SetLinePositionCount(SharedLinePositions*& positions, int32_t count, int32_t instanceID)
{
    if (count < 0)
    {
        ErrorStringObject(kNegativeLinePositionCountError, instanceID);
        count = 0;
    }
    positions = SharedLinePositions::Unshare(positions);
    positions->items.resize(size_t(count), Vector3f(0.0f, 0.0f, 0.0f));
}

void SetLinePosition(SharedLinePositions*& positions, int32_t index, const Vector3f& position, int32_t instanceID)
{
    positions = SharedLinePositions::Unshare(positions);
    if (index < 0 || size_t(index) >= positions->items.size())
    {
        ErrorStringObject(kLineSetPositionOutOfBoundsError, instanceID);
        return;
    }
    positions->items[size_t(index)] = position;
}

Vector3f GetLinePosition(const SharedLinePositions& positions, int32_t index, int32_t instanceID)
{
    if (index < 0 || size_t(index) >= positions.items.size())
    {
        ErrorStringObject(kLineGetPositionOutOfBoundsError, instanceID);
        return Vector3f(0.0f, 0.0f, 0.0f);
    }
    return positions.items[size_t(index)];
}

void ResetLinePositions(SharedLinePositions*& positions)
{
    positions = SharedLinePositions::Unshare(positions);
    positions->items.clear();
    positions->items.reserve(2);
    positions->items.push_back(Vector3f(0.0f, 0.0f, 0.0f));
    positions->items.push_back(Vector3f(0.0f, 0.0f, 1.0f));
}

AABB ComputeLinePositionsBox(const SharedLinePositions& positions, float widthMultiplier, const Vector3f& fallbackCentre)
{
    using namespace line_scripting_detail;
    if (positions.items.empty())
        return AABB(fallbackCentre, Vector3f(0.0f, 0.0f, 0.0f));
    Vector3f lo = positions.items[0], hi = positions.items[0];
    for (const Vector3f& p : positions.items)
    {
        lo = Min3(lo, p);
        hi = Max3(hi, p);
    }
    // The box takes a half size, so half the width goes on each side. Positions (0, 0, 0) and (0,
    // 0, 1) with multiplier 1 give centre (0, 0, 0.5) and half size (0.5, 0.5, 1).
    const float grow = widthMultiplier * 0.5f;
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f + Vector3f(grow, grow, grow));
}

// The ring is only read here, so its box is as fresh as the last UpdateBounds. The head is joined
// separately because the drawn strip starts there, whether or not a point was recorded at that
// place.
AABB ComputeTrailWorldBox(const TrailPointRing& ring, const Vector3f& head, float widthMultiplier)
{
    using namespace line_scripting_detail;
    const bool valid = ring.BoxIsValid();
    const Vector3f lo = Min3(valid ? ring.BoxMin() : Vector3f(0, 0, 0), head);
    const Vector3f hi = Max3(valid ? ring.BoxMax() : Vector3f(0, 0, 0), head);
    const float grow = widthMultiplier * 0.5f;
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f + Vector3f(grow, grow, grow));
}
