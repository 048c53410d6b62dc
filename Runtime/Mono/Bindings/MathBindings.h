#pragma once
// The native side of the managed Gradient and AnimationCurve handle classes and of the math helpers of Bounds,
// Matrix4x4, Quaternion and Mathf.
void RegisterMathBindings();
