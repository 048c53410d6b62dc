#pragma once
// What the object model asks of the transform code when a GameObject's transform component
// changes: replacement by another transform-range component, and the loading repair's fold.
namespace Orvan
{
class Component;
}
class GameObject;

// The new component takes the old transform's parent entry, children, scene-root place, block
// slot and list entry 0; the old one is deleted without messages, the slot's systems are told
// "replaced", and the newcomer resets what the replacement left stale.
void ReplaceTransformComponent(GameObject& gameObject, Orvan::Component& newTransform);
// The removed transform's parent link, children and scene-root place move to the keeper, and with
// copyPose its local position, rotation and scale as well (a rect transform keeper also takes the
// position's x and y as its anchored position).
void FoldTransformComponent(Orvan::Component& keeper, Orvan::Component& removed, bool copyPose);
