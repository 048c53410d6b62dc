#pragma once
// Collection of a clone operation: new, unawakened copies of objects registered and paired with
// their sources. The caller holds the global object mutex.
class CloneRemapList;
class GameObject;
class Object;
class Transform;

// A new object of the object's type (registered without taking the global object mutex); when the
// type carries a script binding, the new object is bound to the same script class.
Object* CreateSameTypeObject(const Object& object);

// Copies the subtree of sourceRoot (its transform slots and every GameObject and component) under
// parent, or into a new hierarchy without one. Returns the clone of sourceRoot, or null when the
// transform storage could not be made.
Transform* CloneHierarchy(Transform& sourceRoot, Transform* parent, CloneRemapList& list);

// A GameObject that has no transform: the GameObject and its components alone.
GameObject* CloneGameObjectWithoutHierarchy(GameObject& source, CloneRemapList& list);
