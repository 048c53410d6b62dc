#pragma once
// The engine's slot through which other parts ask for the pending RectTransform position changes
// to be applied. The RectTransform class installs its flush at class initialisation.
using RectTransformFlushHook = void (*)();

void SetRectTransformFlushHook(RectTransformFlushHook hook);
RectTransformFlushHook GetRectTransformFlushHook();
// Runs the installed flush; nothing when none is installed.
void FlushPendingRectTransformUpdates();
