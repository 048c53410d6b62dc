#pragma once
// Renderers follow their game object's parent changes: while a game object has a registered
// renderer its Transform is of interest to the renderers' hierarchy system, and a new parent
// clears the sorting groups of every renderer on it (the next update finds them again).
// Main thread only.
class GameObject;

// Sets or clears the interest on the game object's Transform (nothing for other transforms).
void SetRendererParentHierarchyInterest(GameObject& gameObject, bool on);
bool HasRendererParentHierarchyInterest(GameObject& gameObject);
// The system's registration, made when first needed; the renderer class's clean-up removes it.
void UnregisterRendererParentHierarchySystem();
