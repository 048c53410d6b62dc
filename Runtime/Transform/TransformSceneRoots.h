#pragma once
// Scene-root membership: a transform without a parent is a root of at most one scene, linked into
// that scene's root list (kept by the runtime scene manager) and pointing back at the scene.
class RuntimeScene;
class Transform;

// Appends the transform to the scene's root list and records the scene in it; nothing when it is
// already in a root list, or there is no scene manager or no root list for the scene.
void AddRootToScene(RuntimeScene& scene, Transform& transform);
// Unlinks the transform from its scene's root list and clears its scene; nothing when not listed.
void RemoveRootFromScene(Transform& transform);
