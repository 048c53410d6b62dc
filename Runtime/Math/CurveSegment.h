#pragma once
// Scalar evaluation of one curve segment between a left key and a right key. The curve
// templates call these once per value component.

// The slope that marks a segment as stepped: it holds the left key's value.
bool IsSteppedSlope(float slope);

// Cubic Hermite segment at time t; a segment of zero length gives the left value.
float HermiteInterpolate(float t, float leftTime, float leftValue, float leftOutSlope,
                         float rightTime, float rightValue, float rightInSlope);

// Weighted (Bezier) segment at time t. The weights are those of the tangents actually used
// (the caller passes 1/3 for a side that is not weighted).
float BezierInterpolate(float t, float leftTime, float leftValue, float leftOutSlope, float leftOutWeight,
                        float rightTime, float rightValue, float rightInSlope, float rightInWeight);

// The Bezier parameter u in [0, 1] whose time coordinate equals s, for the time control
// points 0, w0, 1 - w1, 1.
float FindBezierParameter(float s, float w0, float w1);
