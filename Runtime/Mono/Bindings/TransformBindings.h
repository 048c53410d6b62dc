#pragma once
// The native side of the managed Transform class: poses, conversions and the hierarchy.
void RegisterTransformBindings();
