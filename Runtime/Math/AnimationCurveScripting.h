#pragma once
// The native side of the managed AnimationCurve API: curves owned by managed objects, keys
// read by index with the managed exception on a bad index, and the managed WrapMode values.
#include "Runtime/Math/AnimationCurve.h"

class ScriptingExceptions;

// Copies the keys, dropping those whose time or value is not finite, and sorts them.
AnimationCurve* CreateAnimationCurve(const Keyframe* keys, int count);
void DestroyAnimationCurve(AnimationCurve* curve);
// The same curve, or two present curves with equal keys and modes.
bool AnimationCurvesEqual(const AnimationCurve* a, const AnimationCurve* b);

// The key at index; outside [0, count) raises "GetKey" as an index exception and gives the
// default keyframe.
Keyframe GetKeyForScript(const AnimationCurve& curve, int index, ScriptingExceptions& exceptions);
// Makes keys refer to the curve's keys without owning them.
void GetKeysForScript(AnimationCurve& curve, dynamic_array<Keyframe>& keys);

// Managed WrapMode to the stored mode: 4 ping-pong, 2 repeat, 0 default, anything else clamp.
int WrapModeFromScript(int managedWrapMode);
// Stored mode to managed WrapMode: ping-pong 4, repeat 2, default 0, clamp and unknown 8.
int WrapModeToScript(int storedMode);
void SetPreWrapModeFromScript(AnimationCurve& curve, int managedWrapMode);
void SetPostWrapModeFromScript(AnimationCurve& curve, int managedWrapMode);
int GetPreWrapModeForScript(const AnimationCurve& curve);
int GetPostWrapModeForScript(const AnimationCurve& curve);
