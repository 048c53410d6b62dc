#pragma once
// The renderers whose visibility decides an animation component's culling: those on its transform and every
// transform below it.
#include "Runtime/Core/DynamicArray.h"

class Object;
class Transform;

// Depth first, each transform before its children, children in order; appended to `renderers`.
void CollectCullingRenderers(Transform& root, dynamic_array<Object*>& renderers);
