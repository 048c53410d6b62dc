#pragma once
// The native side of the managed RectTransform class: the layout rectangle and its anchoring.
void RegisterRectTransformBindings();
