#pragma once
// Conversion of curves with weighted (Bezier) tangents into plain Hermite curves sampled at a
// fixed rate, for consumers that only evaluate Hermite segments.
#include "Runtime/Math/AnimationCurve.h"

// True when the curve has two or more keys and any key's weighted mode is set.
template<class T>
bool CurveHasWeightedKeys(const AnimationCurveTpl<T>& curve);

// Writes into destination (normally empty) a copy of source whose weighted segments are replaced
// by keys sampled at rate per time unit with linear tangents. False, and destination untouched,
// when the source has fewer than two keys or no weighted segment, or when rate is not a positive
// finite number.
template<class T>
bool ResampleWeightedSegments(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float rate);
